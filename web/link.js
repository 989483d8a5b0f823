'use strict';
// A link to the screen: the Link control gives an address that brings whoever opens it to the
// screen it was made on: the program, the drawing time and the keys the program has taken so far,
// ?keys=…, written as meshshot's --keys takes them (\n Enter, \e Esc, \b Backspace, \l Left arrow,
// \u Up arrow, \\ a backslash). Opened, the page plays those keys into its first run at once
// (without the beeps of the pictures passed on the way); keys the program cannot take (a bad
// escape, or more than it replays at once) are refused with one line, and the program does not
// run them at all. A page opened as a file (mesh.html) gives what a copy of it elsewhere takes
// instead, and the panel says so; a link pasted under Open opens its screen.
//   mesh.link()            the address of a link to the screen now, or null when the keys are too many
//   mesh.shareText(link)   what to send someone else for that link
//   mesh.openLink(text)    opens the screen of a link pasted as text; why not, if it cannot
(() => {
  const canvas = document.getElementById('canvas');
  const endedText = document.getElementById('ended-text');
  let replay = new URLSearchParams(location.search).get('keys');  // for the first run only

  mesh.on('run', () => {
    mesh.module.meshReplay = replay || '';
    replay = null;
  });
  mesh.on('end', () => {
    if (mesh.module.meshRefused) endedText.textContent = `The keys in this address cannot be typed: ${mesh.module.meshRefused}.`;
  });

  mesh.link = () => {
    const module = mesh.module;
    const keys = (module && module.meshKeys) || '';
    if (module && keys.length > module.meshLongestKeys) return null;
    const address = new URL(location.href);
    address.hash = '';
    address.searchParams.set('program', mesh.program);
    if (keys) address.searchParams.set('keys', keys); else address.searchParams.delete('keys');
    return address.href;
  };

  // What to send someone else: the address; from a file, which opens only on this computer, the
  // part of it that a copy of mesh.html anywhere takes (under Open, below).
  const fromFile = location.protocol === 'file:';
  mesh.shareText = (address) => {
    if (!fromFile) return address;
    return 'mesh.html' + new URL(address).search;
  };

  // A link pasted under Open: the same page, with the program, the drawing time and the keys of
  // the link (an address from anywhere, or only its part from "?" on; line breaks and blanks that
  // a mail brought into it are left out). Nothing, and the reason, when it holds none of them.
  const linkParts = ['program', 'draw', 'keys'];
  mesh.openLink = (text) => {
    text = text.replace(/\s+/g, '');
    const asked = new URLSearchParams(text.includes('?') ? text.slice(text.indexOf('?') + 1).split('#')[0] : '');
    if (!linkParts.some((name) => asked.has(name))) return 'This is not a link to a screen of mesh: it has no "?program=".';
    const address = new URL(location.href);
    address.search = '';
    address.hash = '';
    for (const name of linkParts) if (asked.has(name)) address.searchParams.set(name, asked.get(name));
    location.assign(address.href);
    return null;
  };

  // The control, and the address it gives, ready to be copied; and a link to open.
  const button = mesh.addControl('link-button', 'Link', 'An address that opens this screen, or open one');

  const panel = document.createElement('div');
  panel.id = 'link';
  panel.className = 'overlay';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Link');
  panel.hidden = true;
  const label = document.createElement('label');
  const field = document.createElement('input');
  field.readOnly = true;
  field.size = 40;
  const note = document.createElement('p');
  note.textContent = 'mesh.html is a file on this computer, and an address of it opens only here. Someone with ' +
                     'their own copy of mesh.html opens this screen by pasting the text above under Open, in ' +
                     'its Link.';
  const openLabel = document.createElement('label');
  const openField = document.createElement('input');
  openField.id = 'link-open';
  openField.size = 40;
  openField.placeholder = fromFile ? 'mesh.html?program=…' : 'an address of mesh';
  openLabel.append('Open: ', openField);
  const open = document.createElement('button');
  open.type = 'button';
  open.textContent = 'Open';
  const problem = document.createElement('p');
  problem.setAttribute('role', 'alert');
  const close = document.createElement('button');
  close.type = 'button';
  close.id = 'link-close';
  close.textContent = 'Close';
  const opening = document.createElement('p');
  opening.append(openLabel, ' ', open);
  panel.append(label, note, opening, problem, close);
  document.getElementById('screen').append(panel);

  function closePanel() {
    panel.hidden = true;
    canvas.focus();
  }
  function openPasted() {
    problem.textContent = mesh.openLink(openField.value) || '';
  }
  button.addEventListener('click', () => {
    const address = mesh.link();
    if (address === null) {
      label.textContent = `Too many keys for a link: at most ${mesh.module.meshLongestKeys} characters of them.`;
    } else {
      label.replaceChildren(fromFile ? 'To show someone this screen, send them: ' : 'A link to this screen: ', field);
      field.value = mesh.shareText(address);
      if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => {});
    }
    note.hidden = !fromFile || address === null;
    problem.textContent = '';
    panel.hidden = false;
    if (address !== null) field.select();
    (address === null ? close : field).focus();
  });
  open.addEventListener('click', openPasted);
  openField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') openPasted();
  });
  close.addEventListener('click', closePanel);
  panel.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closePanel();
  });
  panel.addEventListener('click', (event) => event.stopPropagation());  // the screen takes no focus
})();
