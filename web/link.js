'use strict';
// A link to the screen: the Link control gives an address that brings whoever opens it to the
// screen it was made on: the program, the drawing time and the keys the program has taken so far,
// ?keys=…, written as meshshot's --keys takes them (\n Enter, \e Esc, \b Backspace, \l Left arrow,
// \u Up arrow, \\ a backslash). Opened, the page plays those keys into its first run at once
// (without the beeps of the pictures passed on the way); keys the program cannot take (a bad
// escape, or more than it replays at once) are refused with one line, and the program does not
// run them at all.
//   mesh.link()   the address of a link to the screen now, or null when the keys are too many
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

  // The control, and the address it gives, ready to be copied.
  const button = mesh.addControl('link-button', 'Link', 'An address that opens this screen');

  const panel = document.createElement('div');
  panel.id = 'link';
  panel.className = 'overlay';
  panel.hidden = true;
  const label = document.createElement('label');
  const field = document.createElement('input');
  field.readOnly = true;
  field.size = 40;
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'Close';
  label.append('A link to this screen: ', field);
  panel.append(label, ' ', close);
  document.getElementById('screen').append(panel);

  function closePanel() {
    panel.hidden = true;
    canvas.focus();
  }
  button.addEventListener('click', () => {
    const address = mesh.link();
    if (address === null) {
      label.textContent = `Too many keys for a link: at most ${mesh.module.meshLongestKeys} characters of them.`;
    } else {
      label.replaceChildren('A link to this screen: ', field);
      field.value = address;
      if (navigator.clipboard) navigator.clipboard.writeText(address).catch(() => {});
    }
    panel.hidden = false;
    if (address !== null) field.select();
    (address === null ? close : field).focus();
  });
  close.addEventListener('click', closePanel);
  panel.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closePanel();
  });
  panel.addEventListener('click', (event) => event.stopPropagation());  // the screen takes no focus
})();
