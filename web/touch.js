'use strict';
// Input without a physical keyboard: keys on the page fitted to what the program waits for
// (shown on a touch device, and whenever the Keys button asks for them), and text typed
// key by key from a paste, a phone keyboard or an input method. Every key goes the one way a
// typed key goes, mesh.type: into the program's keyboard buffer of 15 keys, echoed and edited by
// the program as it would be from the keyboard.
//   mesh.typeText(text, gesture)  types a text key by key (a line break is Enter; characters the
//                                 PC keyboard has not are left out), until the keyboard buffer
//                                 is full: the rest would be lost, and a paste of any size costs
//                                 only what is kept; how many keys were taken
//   mesh.touchKeys                {shown, mode, show(on)}: the keys on the page and what they
//                                 are for ("loading", "question", "drawing", "signal", "choice",
//                                 "report", "ended")
(() => {
  const panel = document.getElementById('touch-keys');
  const toggle = document.getElementById('touch-toggle');
  const typeIn = document.getElementById('type-in');
  const canvas = document.getElementById('canvas');
  const screenArea = document.getElementById('screen');
  const hint = document.getElementById('hint');
  const again = document.getElementById('again');
  const sound = document.getElementById('sound');

  // Settings the browser remembers; a browser that keeps nothing (a private window, a page from
  // a file in some browsers) only forgets them.
  mesh.remembered = (name) => {
    try { return localStorage.getItem('mesh.' + name); } catch (error) { return null; }
  };
  mesh.remember = (name, value) => {
    try { localStorage.setItem('mesh.' + name, value); } catch (error) { /* not kept */ }
  };

  // --- Text typed key by key ---------------------------------------------------------------------

  mesh.typeText = (text, gesture) => {
    let taken = 0;
    for (let i = 0; i < text.length; ++i) {
      const character = text[i];
      let key = null;
      if (character === '\r' || character === '\n') {
        key = 'Enter';
        if (character === '\r' && text[i + 1] === '\n') ++i;
      } else if (character >= ' ' && character <= '~') {
        key = character;
      }
      if (key === null) continue;
      if (!mesh.type(key, gesture)) break;
      ++taken;
      const c = mesh.console();
      if (c && c.full()) break;
    }
    return taken;
  };

  // A paste while the screen has the focus.
  canvas.addEventListener('paste', (event) => {
    event.preventDefault();
    mesh.typeText(event.clipboardData ? event.clipboardData.getData('text/plain') : '', event.isTrusted);
  });

  // The text field takes what a phone keyboard, an input method or a paste puts into it: each
  // character is typed as it arrives (a composition when it is complete) and the field is emptied
  // again. Keys with a name (Enter, Backspace, the arrows) and a physical keyboard's characters
  // come as key presses and go the canvas's way; a deletion the field would make itself is
  // Backspace.
  function typeField() {
    const text = typeIn.value;
    typeIn.value = '';
    if (text) mesh.typeText(text, true);
  }
  typeIn.addEventListener('keydown', (event) => mesh.keydown(event));
  typeIn.addEventListener('beforeinput', (event) => {
    if (!event.inputType.startsWith('delete') || event.isComposing) return;
    event.preventDefault();
    if (event.inputType === 'deleteContentBackward') mesh.type('Backspace', true);
  });
  typeIn.addEventListener('input', (event) => { if (!event.isComposing) typeField(); });
  typeIn.addEventListener('compositionend', typeField);
  // A screen reader meets the field only while it is in use (after the keys' "abc").
  typeIn.addEventListener('focus', () => {
    typeIn.removeAttribute('aria-hidden');
    canvas.classList.add('typing');
    hint.hidden = true;
  });
  typeIn.addEventListener('blur', () => {
    typeIn.setAttribute('aria-hidden', 'true');
    canvas.classList.remove('typing');
  });
  // With the keys on the page the screen needs no focus to be answered.
  canvas.addEventListener('blur', () => { if (state.shown) hint.hidden = true; });

  // --- The keys on the page ----------------------------------------------------------------------

  const keyboardKey = 'keyboard';  // not the program's: brings up the phone's own keyboard
  // [the key's name for the program, its label, its name for a screen reader]
  const questionKeys = [
    ['7'], ['8'], ['9'], ['Backspace', '⌫', 'Backspace'],
    ['4'], ['5'], ['6'], ['Escape', 'Esc', 'Esc: clear the answer'],
    ['1'], ['2'], ['3'], ['-', '−', 'minus'],
    ['0'], ['.', '.', 'point'], [keyboardKey, 'abc', 'Phone keyboard, for any other character'], ['Enter'],
  ];

  function touchDevice() {
    return navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  }

  const state = mesh.touchKeys = {shown: false, mode: null, show: null};
  let restartAfterReport = false;

  function modeNow() {
    const c = mesh.console();
    if (!c) return 'loading';
    if (mesh.status !== null || c.state === 'ended') return 'ended';
    if (c.state === 'report') return 'report';
    const step = c.program ? c.program.step : 'questions';
    if (step === 'questions') return 'question';
    if (step === 'choice') return c.program.offersNext ? 'choice' : 'last choice';
    return step;  // drawing, signal
  }

  function key(name, label, spoken, className) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = name;
    button.textContent = label || name;
    if (spoken) button.setAttribute('aria-label', spoken);
    if (className) button.className = className;
    return button;
  }

  function note(text) {
    const p = document.createElement('p');
    p.className = 'note';
    p.textContent = text;
    return p;
  }

  function render() {
    const mode = modeNow();
    if (mode === state.mode) return;
    state.mode = mode;
    const keys = [];
    let columns = 1;
    if (mode === 'question') {
      columns = 4;
      for (const [name, label, spoken] of questionKeys) keys.push(key(name, label, spoken));
    } else if (mode === 'signal') {
      keys.push(key('Enter', 'Stop the beep', null, 'whole'));
    } else if (mode === 'choice' || mode === 'last choice') {
      const choices = [['R', 'Repeat'], ['N', 'Next'], ['E', 'Exit']].filter(([k]) => k !== 'N' || mode === 'choice');
      columns = choices.length;
      for (const [name, word] of choices) {
        const button = key(name, name, `${name}: ${word}`);
        const small = document.createElement('small');
        small.textContent = word;
        button.append(small);
        keys.push(button);
      }
    } else if (mode === 'report' || mode === 'ended') {
      keys.push(key('again', 'Start again', null, 'whole'));
    } else if (mode === 'drawing') {
      keys.push(note('Drawing the picture…'));
    } else {
      keys.push(note('Loading…'));
    }
    // The focus, if it was on one of the keys (a keyboard's or a screen reader's user), goes to
    // the first of the new keys, or back to the screen.
    const focused = panel.contains(document.activeElement);
    panel.style.setProperty('--columns', columns);
    panel.dataset.mode = mode;
    panel.replaceChildren(...keys);
    if (focused) (panel.querySelector('button') || canvas).focus();
  }

  state.show = (on, remember) => {
    state.shown = on;
    panel.hidden = !on;
    toggle.setAttribute('aria-pressed', String(on));
    if (remember) mesh.remember('touchKeys', on ? 'shown' : 'hidden');
    render();
  };

  // A key on the page does not take the focus from the screen (so a keyboard still types there);
  // a tap or a click is a key press by the user, which may start the sound.
  panel.addEventListener('pointerdown', (event) => {
    if (event.target.closest('button')) event.preventDefault();
  });
  panel.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button || button.disabled) return;
    const name = button.dataset.key;
    if (name === keyboardKey) {
      typeIn.focus();
    } else if (name === 'again') {
      if (state.mode === 'report') {
        restartAfterReport = true;  // the key ends the run; a new one starts when it is over
        mesh.type('Enter', event.isTrusted);
      } else {
        again.click();
      }
    } else {
      mesh.type(name, event.isTrusted);
      if (state.mode === 'signal') {  // the beep ends after its period: one press is enough
        button.disabled = true;
        button.textContent = 'The beep stops…';
      }
    }
  });

  // The first tap on the screen starts the sound, as the first key does.
  screenArea.addEventListener('click', (event) => {
    const c = mesh.console();
    if (event.isTrusted && c) c.startSound();
  });

  // On a touch screen every control of the page is large enough for a finger (class "touch").
  const touched = () => document.documentElement.classList.add('touch');
  if (touchDevice()) touched();
  window.addEventListener('touchstart', touched, {once: true, passive: true});

  toggle.addEventListener('click', () => state.show(!state.shown, true));
  const remembered = mesh.remembered('touchKeys');
  state.show(remembered ? remembered === 'shown' : touchDevice(), false);
  if (!remembered) {  // a touch on a device that did not say it has a touch screen
    window.addEventListener('touchstart', () => { if (!state.shown) state.show(true, false); },
                            {once: true, passive: true});
  }
  if (touchDevice()) sound.textContent = 'Sound starts with your first tap.';

  mesh.on('load', render);
  mesh.on('run', render);
  mesh.on('change', render);
  mesh.on('end', () => {
    render();
    if (restartAfterReport) {
      restartAfterReport = false;
      again.click();
    }
  });
})();
