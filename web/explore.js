'use strict';
// Explore: every surface under the hand. A view beside the program, opened by the Explore control
// or by an address, ?explore with optional program=, demo=, l=, D= and angle= (the answers as
// typed, before the program's rules): the program, the demonstration and its three answers as
// controls, and the picture drawn again at every change. The picture is the program's own: a
// module of the chosen program (one of Explore's own, never the one that runs the program) draws
// it with the program's entry rules and plots (explore.cpp), and shows it on Explore's canvas as
// the program shows its screen. The hidden-dots switch lays the dots the floating horizon left
// out over it, and the drawing order's scrubber shows the picture as it stood at any dot, with the
// column's two horizons; both come from the plot's recording of its visits, made only while one
// of them is on. The program itself goes on where it stood, one tap away.
//   mesh.explore  {open(on), opened, state, module, program, link(), saved(), times (from an
//                 input event to the picture on the canvas, ms), work (the page's part of it),
//                 said (the descriptions said)}
(() => {
  const params = new URLSearchParams(location.search);
  const programs = document.getElementById('programs').dataset.programs.split(' ');
  const body = document.body;
  const programCanvas = document.getElementById('canvas');

  // --- The view ----------------------------------------------------------------------------------

  function element(tag, attributes = {}, ...children) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      if (name === 'text') e.textContent = value;
      else e.setAttribute(name, value);
    }
    e.append(...children);
    return e;
  }

  const section = element('section', {id: 'explore', 'aria-label': 'Explore'});
  section.hidden = true;
  const area = element('div', {id: 'explore-screen'});
  const canvas = element('canvas', {id: 'explore-canvas', role: 'img', tabindex: '0'});
  const overlay = element('canvas', {id: 'explore-overlay', 'aria-hidden': 'true'});
  const notice = element('div', {id: 'explore-notice', class: 'overlay', role: 'status'});
  notice.hidden = true;
  area.append(canvas, overlay, notice);

  const controls = element('div', {id: 'explore-controls'});
  const programChoice = element('fieldset', {id: 'explore-program'}, element('legend', {text: 'Program'}));
  for (const name of programs) {
    const radio = element('input', {type: 'radio', name: 'explore-program', value: name,
                                    id: 'explore-program-' + name});
    programChoice.append(element('label', {}, radio, ' ' + name));
  }
  const demoChoice = element('select', {id: 'explore-demo'});
  const demoRow = element('div', {class: 'explore-row'}, element('label', {for: 'explore-demo', text: 'Demonstration'}),
                          demoChoice);

  // An answer: a slider, the number beside it (which can be typed too), and a note of what the
  // program made of the answer.
  function answerControl(key, label) {
    const slider = element('input', {type: 'range', id: `explore-${key}`, step: '1'});
    const box = element('input', {type: 'text', id: `explore-${key}-typed`, inputmode: 'decimal', autocomplete: 'off',
                                  spellcheck: 'false', 'aria-label': label + ', typed', size: '6'});
    const note = element('span', {class: 'explore-note', id: `explore-${key}-note`});
    slider.setAttribute('aria-describedby', note.id);
    const row = element('div', {class: 'explore-row explore-answer'}, element('label', {for: slider.id, text: label}),
                        slider, box, note);
    return {key, slider, box, note, row};
  }
  const answers = {l: answerControl('l', 'Line density'), D: answerControl('D', 'Dot density'),
                   angle: answerControl('angle', 'Angle')};

  const hiddenSwitch = element('button', {type: 'button', id: 'explore-hidden', role: 'switch', 'aria-checked': 'false',
                                          'aria-describedby': 'explore-hidden-count', text: 'Hidden dots'});
  const hiddenCount = element('span', {id: 'explore-hidden-count', class: 'explore-note'});
  const orderSwitch = element('button', {type: 'button', id: 'explore-order', role: 'switch', 'aria-checked': 'false',
                                         text: 'Drawing order'});
  const switches = element('div', {class: 'explore-row'}, hiddenSwitch, hiddenCount, orderSwitch);

  const play = element('button', {type: 'button', id: 'explore-play', text: 'Play'});
  const scrubber = element('input', {type: 'range', id: 'explore-dot', min: '0', step: '1',
                                     'aria-label': 'Dot in the drawing order'});
  const dotText = element('output', {id: 'explore-dot-text', for: 'explore-dot'});
  const scrub = element('div', {class: 'explore-row', id: 'explore-scrub'}, play, scrubber, dotText);
  scrub.hidden = true;

  const caption = element('p', {id: 'explore-caption'});
  caption.hidden = true;
  const refused = element('p', {id: 'explore-refused', role: 'alert'});
  refused.hidden = true;

  const linkButton = element('button', {type: 'button', id: 'explore-link-button', text: 'Link',
                                        title: 'An address that opens Explore as it stands'});
  const saveButton = element('button', {type: 'button', id: 'explore-save', text: 'Save picture',
                                        title: "Save the program's picture for these answers as a PNG file"});
  const back = element('button', {type: 'button', id: 'explore-back', text: 'Back to the program'});
  const linkField = element('input', {id: 'explore-link', readonly: '', 'aria-label': 'A link to this view'});
  linkField.hidden = true;
  const actions = element('div', {class: 'explore-row'}, linkButton, saveButton, back, linkField);

  controls.append(programChoice, demoRow, answers.l.row, answers.D.row, answers.angle.row, switches, scrub, caption,
                  refused, actions);
  const said = element('div', {id: 'explore-said', class: 'unseen', 'aria-live': 'polite'});
  section.append(area, controls, said);
  document.getElementById('screen').after(section);

  const toggle = mesh.addControl('explore-toggle', 'Explore',
                                 'Every surface under your hand: the answers as sliders, redrawn as you move them');
  toggle.setAttribute('aria-pressed', 'false');

  // --- State -------------------------------------------------------------------------------------

  const explore = mesh.explore = {opened: false, module: null, program: null, times: [], work: [], said: []};
  const state = explore.state = {program: mesh.program, demo: 1, typed: {l: '', D: '', angle: ''}, hidden: false,
                                 order: false, count: null /* the whole picture */, playing: false,
                                 overflow: false /* the answers are beyond the range: no picture */};
  const modules = {};  // the program's name: a promise of its module for Explore

  const loaded = [];  // the modules made so far
  function moduleOf(program) {
    if (!modules[program]) {
      modules[program] = mesh.makeModule(program, {meshExploreCanvas: canvas}, (text) => say(text)).then((m) => {
        m._mesh_explore_begin();
        loaded.push(m);
        return m;
      });
      modules[program].catch(() => { delete modules[program]; });
    }
    return modules[program];
  }

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  const profile = () => explore.module.meshExplore.demonstrations[state.demo - 1];
  const drawn = () => explore.module && explore.module.meshExplore.drawn;

  // A number as meshshot's report writes it; none where there is none (a line density not asked).
  const shortest = (value) => (Number.isNaN(value) ? '' : mesh.save.shortest(value));
  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');

  // --- Drawing -----------------------------------------------------------------------------------

  const recording = () => state.hidden || state.order;

  const names = {l: 'line density', D: 'dot density', angle: 'angle'};
  const overflowBits = {l: 1, D: 2, angle: 4};

  // Draws the picture for the controls as they stand and shows it. An answer beyond the
  // single-precision range (where the program stops with its report "Overflow") draws nothing:
  // the last picture stays, and a line says why; the keys of those answers are returned.
  function draw() {
    const m = explore.module;
    if (!m) return [];
    const p = profile();
    // (The module takes of each text what the keyboard would type; a text far longer than any
    // answer is cut short here already, so that it never fills the module's stack.)
    const text = (key) => state.typed[key].slice(0, 16 * m.meshExplore.longestAnswer);
    const status = m.ccall('mesh_explore_draw', 'number', ['number', 'string', 'string', 'string', 'number'],
                           [state.demo, text('l'), text('D'), text('angle'), recording() ? 1 : 0]);
    const overflowed = Object.keys(overflowBits).filter((key) => status > 0 && (status & overflowBits[key]));
    state.overflow = overflowed.length > 0;
    if (overflowed.length) {
      refuse(`The ${overflowed.map((key) => names[key]).join(' and ')} ${overflowed.length > 1 ? 'are' : 'is'} ` +
             'beyond the single-precision range, where the program stops with its report "Overflow": no picture ' +
             'for that.');
      return overflowed;
    }
    if (refused.dataset.kind === 'overflow') refuse('');
    const d = drawn();
    const values = {l: d.lineDensity, D: d.dotDensity, angle: d.angle};
    for (const a of Object.values(answers)) {
      if (a.key === 'l' && !p.asksLineDensity) continue;
      // (Only what changed is written: a drag changes one answer.)
      const accepted = shortest(values[a.key]);
      if (a.slider.getAttribute('aria-valuetext') !== accepted) {
        a.slider.value = accepted;
        a.slider.setAttribute('aria-valuetext', accepted);
      }
      if (document.activeElement !== a.box && a.box.value !== state.typed[a.key]) a.box.value = state.typed[a.key];
      const notes = [];
      if (state.typed[a.key].trim() !== accepted) notes.push(`taken as ${accepted}`);
      if (a.key === 'D' && p.halves) notes.push(`the plot works with half, ${shortest(d.plotDotDensity)}`);
      const note = notes.join('; ');
      if (a.note.textContent !== note) a.note.textContent = note;
    }
    if (state.count !== null && state.count > d.visits) state.count = null;
    if (scrubber.max !== String(d.visits)) scrubber.max = String(d.visits);
    show();
    return [];
  }

  // Shows the picture up to the scrubber's dot, and over it what the switches ask for.
  function show() {
    const m = explore.module;
    const d = drawn();
    if (!m || !d) return;
    const count = state.order && state.count !== null ? state.count : d.visits;
    m._mesh_explore_show(count, state.hidden ? 1 : 0);
    paintOverlay();
    const shown = m.meshExplore.shown;
    hiddenCount.textContent = state.hidden ? `${grouped(shown.hidden)} of ${grouped(shown.count)} dots hidden` : '';
    if (state.order) {
      scrubber.value = String(shown.count);
      dotText.textContent = `dot ${grouped(shown.count)} of ${grouped(d.visits)}`;
      scrubber.setAttribute('aria-valuetext', dotText.textContent);
    }
  }

  // The overlay: the hidden dots, dim, in their own colour, and while the drawing order is shown the
  // column's lower and upper horizons as two thin lines and the dot just drawn; the picture's own
  // pixels are on the canvas below it, untouched.
  const scratch = document.createElement('canvas');
  let overlayBlank = true;  // nothing on the overlay: with both switches off it stays so, at no cost
  function paintOverlay() {
    if (!recording() && overlayBlank) return;
    if (overlay.width !== canvas.width || overlay.height !== canvas.height) {
      overlay.width = canvas.width;
      overlay.height = canvas.height;
    }
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    overlayBlank = true;
    const m = explore.module;
    const d = drawn();
    const shown = m.meshExplore.shown;
    const at = shown.placement;
    if (!recording() || !at.width || !at.height) return;
    overlayBlank = false;
    if (state.hidden && shown.map) {
      scratch.width = d.width;
      scratch.height = d.height;
      const image = new ImageData(d.width, d.height);
      const map = m.HEAPU8.subarray(shown.map, shown.map + d.width * d.height);
      const [r, g, b] = m.meshExplore.hiddenColour;
      for (let i = 0; i < map.length; ++i) {
        if (map[i] !== 2) continue;
        image.data[4 * i] = r;
        image.data[4 * i + 1] = g;
        image.data[4 * i + 2] = b;
        image.data[4 * i + 3] = 255;
      }
      scratch.getContext('2d').putImageData(image, 0, 0);
      context.imageSmoothingEnabled = false;
      context.globalAlpha = 0.85;
      context.drawImage(scratch, at.x, at.y, at.width, at.height);
      context.globalAlpha = 1;
    }
    const v = shown.visit;
    if (state.order && v && shown.count < d.visits) {
      const xOf = (column) => at.x + (column + 0.5) * at.width / d.width;
      const yOf = (row) => at.y + (row + 0.5) * at.height / d.height;
      const thin = Math.max(1, Math.round(window.devicePixelRatio || 1));
      const line = (row, colour) => {
        if (!(row >= 0 && row < d.height)) return;  // a horizon off the screen, or still at its start
        context.fillStyle = colour;
        context.fillRect(at.x, Math.round(yOf(row) - thin / 2), at.width, thin);
      };
      line(v.lowerRow, 'rgba(80, 200, 255, 0.9)');
      line(v.upperRow, 'rgba(255, 110, 200, 0.9)');
      const radius = Math.max(3, 1.5 * at.width / d.width);
      context.strokeStyle = v.hidden ? 'rgb(200, 160, 255)' : 'rgb(255, 255, 255)';
      context.lineWidth = thin;
      for (const column of v.paired && v.mirrorColumn !== v.column ? [v.column, v.mirrorColumn] : [v.column]) {
        context.beginPath();
        context.arc(xOf(column), yOf(v.row), radius, 0, 2 * Math.PI);
        context.stroke();
      }
    }
  }

  // Each change draws at once. For the benchmark the page keeps (the last 500 of) the time from the
  // input event to the picture on the canvas, and the part of it that the page itself took, from
  // the moment the event reached it (the browser hands pointer moves on at the next frame).
  function timed(event, work) {
    const start = performance.now();
    work();
    if (!event || !event.timeStamp) return;
    const now = performance.now();
    explore.times.push(now - event.timeStamp);
    explore.work.push(now - start);
    if (explore.times.length > 500) explore.times.shift();
    if (explore.work.length > 500) explore.work.shift();
  }
  function changed(event) {
    timed(event, draw);
    settleLater();
  }

  // --- Words -------------------------------------------------------------------------------------

  const captions = {
    'disc grid': 'The disc grid draws grid column by grid column from the left edge to the centre, each ' +
        'column from the near edge to the far one and mirrored to the right. A dot is left out where it lies ' +
        "between the column's lower horizon (blue) and its upper horizon (pink): nearer dots of the column " +
        'already sank below it and rose above it.',
    'oblique sweep': 'Each screen column of the oblique sweep is one line across the square along which ' +
        'x + y/4 stays the same, drawn from the near edge to the far one and then replayed into the mirrored ' +
        'column, each pass with horizons of its own: a dot between the lower horizon (blue) and the upper one ' +
        '(pink) is left out.',
    'diagonal mesh': 'The diagonal mesh draws sweep column by sweep column from both edges to the centre, ' +
        "each column's dots on the lines at 45 degrees from the near edge to the centre line and back out to " +
        'the far edge, then the centre column. A dot between the lower horizon (blue) and the upper one (pink) ' +
        'of its column is left out.',
  };

  function description() {
    const d = drawn();
    if (!d) return 'Explore: loading';
    const p = profile();
    const values = [];
    if (p.asksLineDensity) values.push(`line density ${shortest(d.lineDensity)}`);
    values.push(`dot density ${shortest(d.dotDensity)}`, `angle ${shortest(d.angle)} degrees`);
    const count = explore.module.meshExplore.demonstrations.length;
    let words = `${state.program}, demonstration ${state.demo} of ${count}, ${p.words}; ${values.join(', ')}`;
    if (state.hidden && explore.module.meshExplore.shown) words += `; ${hiddenCount.textContent}`;
    if (state.order) words += `; ${dotText.textContent}`;
    return words;
  }

  // The picture's description, and the address, follow a change once it is over: when a drag or a
  // key repeat ends, or a moment after the last change.
  let settleTimer = null;
  let lastSaid = '';
  function settle() {
    clearTimeout(settleTimer);
    settleTimer = null;
    const words = description();
    canvas.setAttribute('aria-label', words);
    if (explore.opened && words !== lastSaid) {
      lastSaid = words;
      explore.said.push(words);
      said.replaceChildren(element('p', {text: words}));
    }
    if (explore.opened) history.replaceState(null, '', explore.link());
  }
  function settleLater() {
    clearTimeout(settleTimer);
    settleTimer = setTimeout(settle, 700);
  }

  // --- The controls ------------------------------------------------------------------------------

  function fillDemonstrations() {
    const list = explore.module.meshExplore.demonstrations;
    demoChoice.replaceChildren(...list.map((p) => element('option', {value: String(p.demo),
                                                                     text: `${p.demo}: ${p.name}`})));
    demoChoice.value = String(state.demo);
  }

  // The controls of the demonstration: its ranges, and its answers at the defaults unless given.
  function setDemonstration(demo, typed = null) {
    state.demo = demo;
    demoChoice.value = String(demo);
    const p = profile();
    const ranges = {l: [1, explore.module.meshExplore.maxLineDensity], D: [1, p.maxDotDensity],
                    angle: [1, p.maxAngle === null ? 720 : p.maxAngle]};
    for (const a of Object.values(answers)) {
      a.slider.min = String(ranges[a.key][0]);
      a.slider.max = String(ranges[a.key][1]);
      a.slider.removeAttribute('aria-valuetext');  // the next picture sets the slider afresh
      a.box.maxLength = explore.module.meshExplore.longestAnswer;
    }
    answers.l.row.hidden = !p.asksLineDensity;
    const defaults = {l: p.lineDensity, D: p.dotDensity, angle: p.angle};
    for (const key of Object.keys(answers)) {
      state.typed[key] = typed && typed[key] !== undefined ? typed[key] : shortest(defaults[key]);
      answers[key].box.value = state.typed[key];
    }
    caption.textContent = captions[p.plot];
    state.count = null;
  }

  async function setProgram(program, typed = null) {
    state.program = program;
    for (const radio of programChoice.querySelectorAll('input')) radio.checked = radio.value === program;
    say(`Loading ${program}…`);
    let m;
    try {
      m = await moduleOf(program);
    } catch (error) {
      say(error.message);
      return false;
    }
    if (state.program !== program) return false;  // another program was chosen meanwhile
    say('');
    explore.module = m;
    explore.program = program;
    fillDemonstrations();
    setDemonstration(state.demo, typed || state.typed);
    fit();
    draw();
    return true;
  }

  for (const radio of programChoice.querySelectorAll('input')) {
    radio.addEventListener('change', async () => {
      stopPlaying();
      if (await setProgram(radio.value)) settle();
    });
  }
  demoChoice.addEventListener('change', (event) => {
    stopPlaying();
    setDemonstration(Number(demoChoice.value));
    changed(event);
    settle();
  });

  for (const a of Object.values(answers)) {
    a.slider.addEventListener('input', (event) => {
      state.typed[a.key] = a.slider.value;
      a.box.value = a.slider.value;
      changed(event);
    });
    // The description follows once a key repeat or a drag of the slider is over.
    a.slider.addEventListener('keyup', settle);
    a.slider.addEventListener('pointerup', settle);
    a.box.addEventListener('input', (event) => {
      state.typed[a.key] = a.box.value;
      changed(event);
    });
    a.box.addEventListener('change', () => {
      a.box.value = state.typed[a.key];
      settle();
    });
    a.box.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') settle();
    });
  }

  // Dragging across the picture turns the angle: the width of the picture is a whole turn.
  let drag = null;
  canvas.addEventListener('pointerdown', (event) => {
    const d = drawn();
    if (!d || event.button !== 0) return;
    canvas.setPointerCapture(event.pointerId);
    // (The width is read once: read at each move it would have the browser lay the page out first.)
    drag = {id: event.pointerId, x: event.clientX, angle: d.angle, width: canvas.getBoundingClientRect().width || 1};
    event.preventDefault();
  });
  // Whole degrees, round and round: 1 to 360.
  function turnTo(degrees, event) {
    state.typed.angle = String(((Math.round(degrees) - 1) % 360 + 360) % 360 + 1);
    answers.angle.box.value = state.typed.angle;
    changed(event);
  }
  canvas.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.id) return;
    turnTo(drag.angle + (event.clientX - drag.x) * 360 / drag.width, event);
  });
  const endDrag = (event) => {
    if (!drag || event.pointerId !== drag.id) return;
    drag = null;
    settle();
  };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  // ... and so do the arrow keys on the picture.
  canvas.addEventListener('keydown', (event) => {
    const d = drawn();
    const steps = {ArrowLeft: -1, ArrowRight: 1, ArrowDown: -1, ArrowUp: 1, PageDown: -10, PageUp: 10};
    if (!d || !(event.key in steps) || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    turnTo(d.angle + steps[event.key], event);
  });
  canvas.addEventListener('keyup', settle);

  function setSwitch(button, on) {
    button.setAttribute('aria-checked', String(on));
  }
  hiddenSwitch.addEventListener('click', () => {
    state.hidden = !state.hidden;
    setSwitch(hiddenSwitch, state.hidden);
    caption.hidden = !recording();
    draw();
    settle();
  });
  orderSwitch.addEventListener('click', () => {
    state.order = !state.order;
    setSwitch(orderSwitch, state.order);
    scrub.hidden = !state.order;
    caption.hidden = !recording();
    if (!state.order) stopPlaying();
    state.count = null;
    draw();
    settle();
  });
  scrubber.addEventListener('input', (event) => {
    stopPlaying();
    const d = drawn();
    const count = Number(scrubber.value);
    state.count = d && count >= d.visits ? null : count;
    timed(event, show);
    settleLater();
  });
  scrubber.addEventListener('keyup', settle);
  scrubber.addEventListener('pointerup', settle);

  // Play: the rest of the drawing over a few seconds, a frame at a time; pause holds it.
  let frame = null;
  function stopPlaying() {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
    state.playing = false;
    play.textContent = 'Play';
  }
  play.addEventListener('click', () => {
    if (state.playing) {
      stopPlaying();
      settle();
      return;
    }
    const d = drawn();
    if (!d) return;
    if (state.count === null) state.count = 0;  // from the start again
    state.playing = true;
    play.textContent = 'Pause';
    const perSecond = Math.max(1, d.visits / 8);
    let last = performance.now();
    const step = (now) => {
      const dots = Math.floor((now - last) * perSecond / 1000);
      if (dots > 0) {
        last = now;
        state.count = Math.min(drawn().visits, state.count + dots);
        if (state.count >= drawn().visits) state.count = null;
        show();
      }
      if (state.count === null) {
        stopPlaying();
        settle();
        return;
      }
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
  });

  // --- Link and Save -----------------------------------------------------------------------------

  explore.link = () => {
    const address = new URL(location.href);
    address.hash = '';
    const p = explore.module ? profile() : null;
    let search = `?explore&program=${encodeURIComponent(state.program)}&demo=${state.demo}`;
    if (!p || p.asksLineDensity) search += `&l=${encodeURIComponent(state.typed.l)}`;
    search += `&D=${encodeURIComponent(state.typed.D)}&angle=${encodeURIComponent(state.typed.angle)}`;
    address.search = search;
    return address.href;
  };
  linkButton.addEventListener('click', () => {
    const address = explore.link();
    linkField.value = address;
    linkField.hidden = false;
    linkField.focus();
    linkField.select();
    if (navigator.clipboard) navigator.clipboard.writeText(address).catch(() => {});
  });

  saveButton.addEventListener('click', () => {
    const m = explore.module;
    const d = drawn();
    if (!m || !d || state.overflow) return;  // no picture for answers beyond the range
    const at = m._mesh_explore_saved();
    const pixels = m.HEAPU8.subarray(at, at + d.width * d.height);
    mesh.save.download({
      name: mesh.save.fileName(state.program, {step: 'choice', demo: state.demo, lineDensity: d.lineDensity,
                                               dotDensity: d.dotDensity, angle: d.angle}, false),
      blob: mesh.save.indexedPng(d.width, d.height, pixels, m.meshExplore.palette),
    });
  });
  explore.saved = () => {  // the bytes Save gives, for the page's tests
    const m = explore.module;
    const d = drawn();
    const at = m._mesh_explore_saved();
    return mesh.save.indexedPng(d.width, d.height, m.HEAPU8.subarray(at, at + d.width * d.height),
                                m.meshExplore.palette);
  };

  // --- Opening and closing -----------------------------------------------------------------------

  function refuse(text, kind = 'overflow') {
    refused.textContent = text;
    refused.hidden = !text;
    refused.dataset.kind = text ? kind : '';
  }

  // The canvas's box, and the pixels it has for it: one for each device pixel of the box.
  function fit() {
    const room = area.getBoundingClientRect();
    if (!room.width || !room.height) return;
    const box = mesh.box(room.width, room.height);
    mesh.place(canvas, area, box);
    mesh.place(overlay, area, box);
    const scale = window.devicePixelRatio || 1;
    const size = [Math.max(1, Math.round(box.width * scale)), Math.max(1, Math.round(box.height * scale))];
    for (const m of loaded) m.meshExploreSize = size;
    show();
  }
  new ResizeObserver(() => { if (explore.opened) fit(); }).observe(area);
  mesh.on('fit', () => { if (explore.opened) fit(); });  // also a new device pixel ratio

  // Explore in the screen's place, or the program's screen again.
  function showView(on) {
    explore.opened = on;
    section.hidden = !on;
    body.classList.toggle('exploring', on);
    toggle.setAttribute('aria-pressed', String(on));
  }

  explore.open = async (on) => {
    showView(on);
    if (!on) {
      stopPlaying();
      clearTimeout(settleTimer);
      const address = new URL(location.href);
      for (const name of ['explore', 'demo', 'l', 'D', 'angle']) address.searchParams.delete(name);
      address.searchParams.set('program', mesh.program);
      history.replaceState(null, '', address);
      programCanvas.focus();
      return;
    }
    if (explore.program !== state.program) await setProgram(state.program);
    fit();
    settle();
    demoChoice.focus();
  };
  toggle.addEventListener('click', () => explore.open(!explore.opened));
  back.addEventListener('click', () => explore.open(false));
  section.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !event.defaultPrevented) {
      event.preventDefault();
      explore.open(false);
    }
  });

  // --- An address that opens Explore -------------------------------------------------------------

  // The address's values: a program or demonstration that is not one of them, or an answer that
  // the keyboard could not type, is refused in one line and the default shown instead; any other
  // answer goes through the program's rules as if typed.
  async function openFromAddress() {
    const problems = [];
    // (The page has already taken the address's program, or the first one for a name it has not.)
    const program = mesh.program;
    if (mesh.asked !== null && mesh.asked !== program)
      problems.push(`program=${mesh.asked} is not one of ${programs.join(', ')}`);
    const typed = {};
    for (const key of ['l', 'D', 'angle']) {
      if (!params.has(key)) continue;
      const text = params.get(key);
      if (/[^\x20-\x7e]/.test(text)) problems.push(`${key}= holds characters that no key types`);
      else typed[key] = text;
    }
    state.program = program;
    showView(true);
    const ok = await setProgram(program, typed);
    // The demonstration, once the program says how many it has.
    const count = ok ? explore.module.meshExplore.demonstrations.length : 0;
    const demo = params.has('demo') ? params.get('demo').trim() : '1';
    if (ok && /^\d+$/.test(demo) && Number(demo) >= 1 && Number(demo) <= count) {
      if (Number(demo) !== state.demo) setDemonstration(Number(demo), typed);
    } else if (ok) {
      problems.push(`demo=${params.get('demo')} is not a demonstration, 1 to ${count}`);
    }
    for (const key of ok ? draw() : []) {
      problems.push(`${key}=${params.get(key)} is beyond the single-precision range, where the program stops ` +
                    'with its report "Overflow"');
      state.typed[key] = '';
      answers[key].box.value = '';
    }
    if (ok && problems.length) draw();
    if (problems.length) refuse(`This address cannot be shown as it is: ${problems.join('; ')}; the defaults are ` +
                                'shown instead.', 'address');
    if (ok) settle();
  }
  if (params.has('explore')) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', openFromAddress);
    else openFromAddress();
  }
})();
