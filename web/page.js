'use strict';
// The page's core: it loads the chosen program, runs it on the canvas, fits the canvas to the
// screen area and decides, key by key, what is the page's and what the program's. The page's
// other parts are scripts after this one that join in through `mesh`:
//   mesh.on(name, handler)   called at 'load' (the program's module is ready), 'run' (a run
//                            begins), 'end' (a run is over: handler(status, report)), 'change'
//                            (the program's console changed: handler(console)), 'fit' (the
//                            canvas has a new box: handler(box))
//   mesh.pageKeys            handlers (keydown event) => true when the key is the page's own:
//                            asked first, in turn; the program never sees such a key
//   mesh.type(key, gesture)  the one way a key reaches the program (a KeyboardEvent.key name;
//                            `gesture`: the user pressed it); true if the program took it
//   mesh.keydown(event)      a key press heard for the program, as the canvas hears it
//   mesh.console()           the program's console while a run has it (Module.meshConsole,
//                            console/web/backend.js), or null
//   mesh.fit()               the one place the canvas is fitted to the screen area
//   mesh.box(width, height)  the canvas's box in an area of that size: the largest 4:3 box of
//                            whole device pixels
//   mesh.addControl(id, text, title)  a button of a part's own among the page's controls, just
//                            before Full screen (in the parts' order); returns it
// and mesh.program, mesh.module, mesh.status, mesh.runs, mesh.setDrawTime (for tests too).
// A part of its own is a file NAME.js beside this one, named in index.html.in by a script
// element with src="NAME.js" after page.js's, and in page_parts of web/CMakeLists.txt; the build
// inlines it there. Parts run before the program is loaded, so that they hear every event.

// The programs of this site, in the order of the choice; ?program=NAME picks one. A name that is
// none of them is said over the screen (until the first key), and the first program runs.
const programs = document.getElementById('programs').dataset.programs.split(' ');
const asked = new URLSearchParams(location.search).get('program');
const program = programs.includes(asked) ? asked : programs[0];
const unknownProgram = asked !== null && !programs.includes(asked);

const canvas = document.getElementById('canvas');
const screenArea = document.getElementById('screen');
const hint = document.getElementById('hint');
const ended = document.getElementById('ended');
const sound = document.getElementById('sound');
const fullscreen = document.getElementById('fullscreen');
const leaveFullscreen = document.getElementById('leave-fullscreen');
const stage = document.getElementById('stage');
const pace = document.getElementById('pace');

// A program the address names that is not here: said over the screen until the program takes a
// key, and the address names the program that runs.
const notice = document.createElement('p');
if (unknownProgram) {
  notice.id = 'unknown-program';
  notice.className = 'overlay';
  notice.setAttribute('role', 'status');
  screenArea.append(notice);
  const others = programs.filter((name) => name !== program).join(' and ');
  notice.textContent = `There is no program called "${asked}" here: this is ${program} (the others are ${others}).`;
  const address = new URL(location.href);
  address.searchParams.set('program', program);
  history.replaceState(null, '', address);
}

// What the page knows, for the page itself and for its tests: the program, the name the address
// asked for (null: none), its module, the exit status of the last run (null while one runs) and
// how many runs have begun.
const mesh = window.mesh = {program, asked, module: null, status: null, runs: 0, pageKeys: []};

const listeners = {load: [], run: [], end: [], change: [], fit: []};
mesh.on = (name, handler) => { listeners[name].push(handler); };
function emit(name, ...args) {
  for (const handler of listeners[name]) handler(...args);
}

// The program's console while a run has it, or null.
function programConsole() {
  return (mesh.module && mesh.module.meshConsole) || null;
}
mesh.console = programConsole;

mesh.type = (key, gesture) => {
  const c = programConsole();
  if (!c || !c.takes(key)) return false;
  c.press(key, gesture);
  notice.hidden = true;  // what the page said of the address has been read
  return true;
};

// The drawing time: each picture spread over so many seconds, from the next picture on;
// ?draw=SECONDS sets it, and the address keeps it.
function setDrawTime(seconds) {
  seconds = Number.isFinite(seconds) && seconds >= 0 && seconds <= 3600 ? seconds : 0;
  if (![...pace.options].some((o) => Number(o.value) === seconds)) pace.add(new Option(`over ${seconds} s`, seconds));
  pace.value = String(seconds);
  if (mesh.module) mesh.module.meshDrawTime = seconds;
  const address = new URL(location.href);
  if (seconds > 0) address.searchParams.set('draw', seconds); else address.searchParams.delete('draw');
  history.replaceState(null, '', address);
  for (const link of document.querySelectorAll('nav a[data-program]'))  // the other programs at the same pace
    link.href = '?program=' + link.dataset.program + (seconds > 0 ? '&draw=' + seconds : '');
}
mesh.setDrawTime = setDrawTime;
// The list is worked as any list: the arrow keys (and a typed letter) go through it, and the
// screen takes the keys when the choice is done: at Enter, or at a choice made in the list's own
// pop-up or with the pointer.
let paceByKeys = false;  // the list moves under the keys, not yet chosen
pace.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    canvas.focus();
  } else {
    paceByKeys = !event.altKey && (/^(Arrow|Page|Home$|End$)/.test(event.key) || /^[^ ]$/.test(event.key));
  }
});
pace.addEventListener('pointerdown', () => { paceByKeys = false; });
pace.addEventListener('change', () => {
  setDrawTime(Number(pace.value));
  if (!paceByKeys) canvas.focus();
  paceByKeys = false;
});

// The choice of program: in the header, and the others again in the Menu, for a small screen.
for (const name of programs) {
  for (const nav of ['programs', 'menu-programs']) {
    if (nav === 'menu-programs' && name === program) continue;
    const link = document.createElement('a');
    link.textContent = name;
    link.href = '?program=' + name;
    link.dataset.program = name;
    if (name === program) link.setAttribute('aria-current', 'page');
    document.getElementById(nav).append(link);
  }
}
document.title = program;

// The canvas is the largest 4:3 box of whole device pixels that the screen area holds, in CSS
// pixels; the program gives it as many pixels as the box has device pixels (and fit.js places it
// on a device pixel).
mesh.box = (areaWidth, areaHeight) => {
  const s = window.devicePixelRatio || 1;
  // A hair below a whole device pixel is one (the area's size in CSS pixels is rounded).
  let width = Math.floor(areaWidth * s + 1e-3);
  let height = Math.floor(areaHeight * s + 1e-3);
  if (width * 3 > height * 4) width = Math.floor(height * 4 / 3);
  else height = Math.floor(width * 3 / 4);
  return {width: width / s, height: height / s};
};

mesh.fit = () => {
  const area = screenArea.getBoundingClientRect();
  const box = mesh.box(area.width, area.height);
  canvas.style.width = box.width + 'px';
  canvas.style.height = box.height + 'px';
  emit('fit', box);
  const c = programConsole();
  if (c) c.resized();
};
new ResizeObserver(mesh.fit).observe(screenArea);
window.addEventListener('resize', mesh.fit);  // also a new device pixel ratio (zoom)

// The full screen holds the screen, the keys on the page and a way back; where the browser has
// no full screen for a page (a phone's browser may not), the control is not offered.
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
}
fullscreen.hidden = !document.fullscreenEnabled;
fullscreen.addEventListener('click', toggleFullscreen);
leaveFullscreen.addEventListener('click', () => { toggleFullscreen(); canvas.focus(); });
document.addEventListener('fullscreenchange', () => {
  const full = document.fullscreenElement === stage;
  fullscreen.textContent = full ? 'Leave full screen' : 'Full screen';
  leaveFullscreen.hidden = !full;
});

// After a control that is not a text field the screen keeps the keys, unless the control moved
// the focus on itself (to a panel of its own).
document.querySelector('header').addEventListener('click', (event) => {
  const control = event.target.closest('button');
  if (control && [control, document.body].includes(document.activeElement)) canvas.focus();
});

mesh.addControl = (id, text, title) => {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = id;
  button.textContent = text;
  button.title = title;
  fullscreen.before(button);
  return button;
};
mesh.pageKeys.push((event) => {
  if (!(event.altKey && event.key === 'Enter')) return false;
  toggleFullscreen();
  return true;
});

// The browser's own keys, which the program never sees and the page never cancels: Tab and
// Shift+Tab (the focus leaves the screen), the function keys, and every key with Ctrl, Alt or
// Meta (a character typed with AltGr excepted), or that is part of a composition.
function browserKeeps(event) {
  if (event.isComposing || event.key === 'Tab' || /^F\d+$/.test(event.key)) return true;
  const altGraph = event.getModifierState && event.getModifierState('AltGraph') && event.key.length === 1;
  return !altGraph && (event.ctrlKey || event.altKey || event.metaKey);
}

// Keys go to the program while the canvas has the focus; a click on the screen gives it. Each
// key is the page's (mesh.pageKeys), the browser's (browserKeeps) or offered to the program,
// which takes the keys it knows; a key that someone takes is the browser's no more. Another part
// of the page that hears keys for the program hands them to mesh.keydown too.
screenArea.addEventListener('click', (event) => { if (!ended.contains(event.target)) canvas.focus(); });
canvas.addEventListener('focus', () => { hint.hidden = true; });
canvas.addEventListener('blur', () => { hint.hidden = !ended.hidden; });
mesh.keydown = (event) => {
  if (mesh.pageKeys.some((take) => take(event))) {
    event.preventDefault();
  } else if (!browserKeeps(event)) {
    if (mesh.type(event.key, event.isTrusted)) event.preventDefault();
  }
};
canvas.addEventListener('keydown', mesh.keydown);

// The page says that the sound waits for a key until the first key has started it; the
// notice keeps its place, so that the screen does not move.
function consoleChanged(c) {
  sound.classList.toggle('started', mesh.module.meshAudio != null);
  emit('change', c);
}

async function run() {
  ended.hidden = true;
  mesh.status = null;
  ++mesh.runs;
  canvas.focus();
  emit('run');
  const status = await mesh.module.ccall('mesh_run', 'number', [], [], {async: true});
  mesh.status = status;
  const c = programConsole();  // none if the run never began
  const report = c ? c.report : '';
  document.getElementById('ended-text').textContent =
      status === 0 ? program + ' has ended.' : program + ' stopped' + (report ? ': ' + report : '.');
  ended.hidden = false;
  hint.hidden = true;
  document.getElementById('again').focus();
  emit('end', status, report);
}
document.getElementById('again').addEventListener('click', run);

// The program is loaded once the whole page, every part of it, has been read; mesh.load
// (load.js) says on the screen how far it has come, or why it cannot be loaded.
async function load() {
  mesh.module = await mesh.load(program, {canvas, onConsoleChange: consoleChanged});
  if (!mesh.module) return;
  setDrawTime(Number(new URLSearchParams(location.search).get('draw') || 0));
  emit('load', mesh.module);
  run();
}
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', load);
else load();
