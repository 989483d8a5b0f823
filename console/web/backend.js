// The page's side of the web backend, linked into each program with --js-library: the functions
// web.cpp declares extern "C" (and the one wait it declares itself, as emscripten's Asyncify needs).
//
// `Module.meshConsole`, made afresh for each run of the program, is what the page and its tests see:
//   state   what the program waits for: "running" (it runs, or has not begun to wait), "key" (a
//           key, with no deadline: a prompt or the choice), "key-until" (a key or a deadline),
//           "pause" (a deadline; keys are kept for later), "report" (a key after an error
//           report), "ended" (the run is over)
//   waits   how many waits have begun
//   keys    the names of the keys heard and not yet taken into the keyboard buffer: as many as
//           the buffer holds at most, since those beyond could only be lost there
//   heard   how many key presses the program has been given in all, those lost too
//   full()  whether a key pressed now is lost: as many keys wait as the buffer holds
//   cursor  the text cursor the canvas shows: {visible, row, column}
//   tones   every tone asked for: {frequency, ticks, seconds, clock (the program's clock, seconds
//           since midnight), time (performance.now() in seconds), sounded (whether it was heard)}
//   report  the last error report
//   text    the text on the screen as the program last showed it: 25 rows of 80 characters
//   program the step of the program, or null before the first: the program's start sets it
//           (web/start.js)
//   startSound()  makes the sound ready, as the first key the user presses does (call it only
//                 from the user's own gesture)
//   hush()     silences the tone that sounds, if one does
//   firstKeyWait  performance.now() when the program first waited for a key (the first prompt)
//   takes(key)    whether the program takes a key of that name (KeyboardEvent.key) now
//   press(key, gesture)  hands the program a key it takes; `gesture`: the user pressed it, so
//                 the page may start its sound. Whether the key is kept (not lost to a full
//                 buffer).
//   resized()  the page calls it when the canvas has a new size on the page
//   onchange   called with the console whenever its state changes: Module.onConsoleChange, if
//              the page gives one
// The page hears the keys itself and hands the program those it is to have (press): the
// backend listens to nothing.
// The sound is the module's, for all runs: `Module.meshAudio`, the AudioContext, made at the
// first key pressed by the user (browsers allow sound only after one) and running only while a
// tone sounds. No tone sounds while `Module.meshMuted` is set or the page is hidden; the program
// asks for its tones all the same, at the same moments.
// A wait is a Promise that a key press, the one timer of its deadline or resized() resolves; no
// timer runs while the program waits without a deadline. While the page is hidden the deadline is
// a worker's (Module.meshDeadlineWorker), whose timers the browser does not hold back, so that
// the program's clock keeps its period.

mergeInto(LibraryManager.library, {
  js_attach: function(name, keyNames, bufferKeys) {
    const canvas = Module["canvas"];
    const named = new Set(UTF8ToString(keyNames).split(" ").filter((n) => n));
    const c = {
      name: UTF8ToString(name), canvas, context: canvas.getContext("2d", {alpha: false}),
      state: "running", waits: 0, keys: [], heard: 0, tones: [], report: "", firstKeyWait: null,
      cursor: {visible: false, row: 0, column: 0}, attached: true, text: [], program: null,
      oscillator: null, pending: null, timer: null, deadline: null, onchange: Module["onConsoleChange"] || null,
    };
    c.setState = (state) => {
      c.state = state;
      if (c.onchange) c.onchange(c);
    };
    // The deadline's one timer. A hidden page's timers are held back (to once a second, in
    // Chromium), which would stretch the beep's period; a worker's are not, so while the page is
    // hidden a worker keeps the deadline, and a deadline pending when the page is hidden or shown
    // again moves over to the other.
    const deadlineWorker = () => {
      if (Module["meshDeadlineWorker"] === undefined) {
        const source = "let t = null; onmessage = (e) => { clearTimeout(t); t = null; " +
                       "if (e.data.ms >= 0) t = setTimeout(() => postMessage(e.data.id), e.data.ms); };";
        try {
          Module["meshDeadlineWorker"] = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
        } catch (error) {
          Module["meshDeadlineWorker"] = null;  // the page's own timer, then
        }
      }
      return Module["meshDeadlineWorker"];
    };
    let deadlines = 0;
    c.arm = (ms) => {
      c.deadline = performance.now() + ms;
      const worker = document.hidden ? deadlineWorker() : null;
      if (worker) {
        const id = ++deadlines;
        worker.onmessage = (e) => { if (e.data === id && c.timer === "worker") c.wake(0); };
        worker.postMessage({ms, id});
        c.timer = "worker";
      } else {
        c.timer = setTimeout(() => c.wake(0), ms);
      }
    };
    c.disarm = () => {
      if (c.timer === "worker") Module["meshDeadlineWorker"].postMessage({ms: -1, id: 0});
      else if (c.timer !== null) clearTimeout(c.timer);
      c.timer = null;
    };
    c.onvisibility = () => {
      if (c.timer === null) return;
      const left = Math.max(0, c.deadline - performance.now());
      c.disarm();
      c.arm(left);
    };
    document.addEventListener("visibilitychange", c.onvisibility);
    c.wait = (ms, keys, state) => new Promise((resolve) => {
      c.pending = {resolve, keys};
      if (ms >= 0) c.arm(ms);
      ++c.waits;
      if (state === "key" && c.firstKeyWait === null) c.firstKeyWait = performance.now();
      c.setState(state);
    });
    c.wake = (reason) => {
      const pending = c.pending;
      if (!pending) return;
      c.disarm();
      c.pending = null;
      c.setState("running");
      pending.resolve(reason);
    };
    c.resized = () => c.wake(2);
    c.takes = (key) => c.attached && (key.length === 1 ? key >= " " && key <= "~" : named.has(key));
    c.full = () => c.keys.length >= bufferKeys;
    c.startSound = () => {
      if (Module["meshAudio"] || typeof AudioContext === "undefined") return;
      Module["meshAudio"] = new AudioContext();
      Module["meshAudio"].suspend();  // until a tone sounds
      c.setState(c.state);
    };
    c.hush = () => {
      if (!c.oscillator) return;
      c.oscillator.onended = null;
      c.oscillator.stop();
      c.oscillator = null;
      Module["meshAudio"].suspend();
    };
    c.press = (key, gesture) => {
      if (!c.takes(key)) return false;
      if (gesture) c.startSound();
      ++c.heard;
      if (c.full()) return false;
      c.keys.push(key);
      if (c.pending && c.pending.keys) c.wake(1);
      return true;
    };
    Module["meshConsole"] = c;
  },

  js_detach: function() {
    const c = Module["meshConsole"];
    c.attached = false;
    document.removeEventListener("visibilitychange", c.onvisibility);
    if (c.oscillator) {
      c.oscillator.stop();
      Module["meshAudio"].suspend();
    }
    c.oscillator = null;
    c.setState("ended");
  },

  // The next key name heard, written to `out`; its length, or -1 when none is left.
  js_take_key: function(out, size) {
    const key = Module["meshConsole"].keys.shift();
    if (key === undefined) return -1;
    stringToUTF8(key, out, size);
    return lengthBytesUTF8(key);
  },

  js_seconds_since_midnight: function() {
    const now = new Date();
    return (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  },

  // The canvas's backing store takes the size in device pixels that the canvas has on the page
  // (the page chooses that size: see its fit).
  js_fit_canvas: function(width, height) {
    const canvas = Module["meshConsole"].canvas;
    const box = canvas.getBoundingClientRect();
    const scale = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(box.width * scale));
    const h = Math.max(1, Math.round(box.height * scale));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
  },

  js_clear: function() {
    const c = Module["meshConsole"];
    c.context.fillStyle = "#000";
    c.context.fillRect(0, 0, c.canvas.width, c.canvas.height);
  },

  // Rows of RGBA bytes, `width` × `height`, at (x, y) on the canvas: only their columns
  // [part_x, part_x + part_width) are put there.
  js_paint: function(rgba, width, height, x, y, part_x, part_width) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module["meshConsole"].context.putImageData(new ImageData(pixels, width, height), x, y, part_x, 0, part_width, height);
  },

  js_cursor: function(visible, row, column, x, y, w, h, r, g, b) {
    const c = Module["meshConsole"];
    c.cursor = {visible: !!visible, row, column};
    if (!visible) return;
    c.context.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
    c.context.fillRect(x, y, w, h);
  },

  // A tone lasts the whole cycles that cover its duration, as the window's speaker plays it; a
  // new tone takes over from one still sounding. The audio runs only while a tone sounds.
  js_tone: function(frequency, ticks, seconds, clock) {
    const c = Module["meshConsole"];
    const audio = Module["meshAudio"];
    const heard = !!audio && !Module["meshMuted"] && !document.hidden;
    const sounded = heard && frequency >= 20 && frequency <= 20000 && seconds > 0;
    c.tones.push({frequency, ticks, seconds, clock, time: performance.now() / 1000, sounded});
    if (!audio) return;
    if (c.oscillator) {
      c.oscillator.onended = null;
      c.oscillator.stop();
      c.oscillator = null;
    }
    if (!sounded) {
      audio.suspend();
      return;
    }
    const oscillator = new OscillatorNode(audio, {type: "square", frequency: Math.round(frequency)});
    oscillator.connect(new GainNode(audio, {gain: 0.1})).connect(audio.destination);
    audio.resume();
    const at = audio.currentTime;
    oscillator.start(at);
    oscillator.stop(at + Math.ceil(seconds * Math.round(frequency)) / Math.round(frequency));
    oscillator.onended = () => {
      if (c.oscillator !== oscillator) return;
      c.oscillator = null;
      audio.suspend();
    };
    c.oscillator = oscillator;
  },

  js_report: function(name, report) {
    const c = Module["meshConsole"];
    c.report = UTF8ToString(report);
    console.error(UTF8ToString(name) + ": " + c.report);
  },

  // The text rows, each ended by a line break.
  js_text: function(rows) {
    const c = Module["meshConsole"];
    c.text = UTF8ToString(rows).split("\n").slice(0, -1);
  },
});
