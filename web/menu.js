'use strict';
// The Menu and Help. On a small screen, or a page zoomed in, the header keeps to one row and the
// Menu holds the other controls (elsewhere they stand in the header and the Menu is not shown):
// it opens below the header and closes when a control in it is used, at Esc, or when the focus or
// a touch goes elsewhere. Help, from the Menu or the header, opens the page's help over the page,
// at any size and zoom; Esc or Close closes it, and the screen takes the keys again.
(() => {
  const header = document.querySelector('header');
  const menu = document.getElementById('menu');
  const menuButton = document.getElementById('menu-button');
  const help = document.getElementById('help');
  const canvas = document.getElementById('canvas');

  function openMenu(open) {
    header.classList.toggle('menu-open', open);
    menuButton.setAttribute('aria-expanded', String(open));
  }
  menuButton.addEventListener('click', () => {
    const open = !header.classList.contains('menu-open');
    openMenu(open);
    if (open) menu.querySelector('a, select, button:not([hidden])').focus();
  });
  menu.addEventListener('click', (event) => { if (event.target.closest('button')) openMenu(false); });
  menu.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !header.classList.contains('menu-open')) return;
    event.preventDefault();
    openMenu(false);
    menuButton.focus();
  });
  header.addEventListener('focusout', (event) => {
    if (!menu.contains(event.relatedTarget) && event.relatedTarget !== menuButton) openMenu(false);
  });
  document.addEventListener('pointerdown', (event) => { if (!header.contains(event.target)) openMenu(false); });

  document.getElementById('help-button').addEventListener('click', () => help.showModal());
  help.addEventListener('close', () => canvas.focus());
})();
