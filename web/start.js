// The page's side of a run of the program, linked into each program with --js-library: the
// functions start.cpp declares extern "C". What they read and keep is on the module:
//   meshDrawTime     the page's drawing time, which the page sets: each picture spread over so
//                    many seconds
//   meshFinishNow    set by the page: the picture being drawn slowly is to be finished at once
//   meshConsole.program  the step of the program, on the console of the run (the backend's,
//                    console/web/backend.js): {step ("questions", "drawing", "signal" or
//                    "choice"), demo, offersNext (N is accepted at its choice), words (what its
//                    picture is), lineDensity (NaN where not asked), dotDensity, angle (the values
//                    of the picture; NaN at the questions)}
//   meshReplay       the keys to replay at the start of the next run, a key script (a link's
//                    ?keys=); the page sets it, the run takes it once
//   meshRefused      why the keys to replay were refused (the run then never began), or ""
//   meshKeys         the keys the program has taken in this run, as a key script
//   meshReplaying    the program is being given the keys to replay: the screens it passes on the
//                    way are not the page's to tell of
//   meshLongestKeys  the most characters a key script to replay may have
//   meshScreen       the screen of this run: {pixels (where its colour numbers stand in the
//                    module's memory, row by row), width, height, palette: [[r, g, b], ...]}

mergeInto(LibraryManager.library, {
  js_draw_time: function() {
    return Number(Module["meshDrawTime"]) || 0;
  },

  js_finish_now: function() {
    return Module["meshFinishNow"] ? 1 : 0;
  },

  js_program_step: function(step, demo, offersNext, words, lineDensity, dotDensity, angle) {
    const c = Module["meshConsole"];
    c.program = {step: UTF8ToString(step), demo, offersNext: !!offersNext, words: UTF8ToString(words),
                 lineDensity, dotDensity, angle};
    c.setState(c.state);
  },

  js_replay_length: function() {
    return lengthBytesUTF8(String(Module["meshReplay"] || ""));
  },

  js_replay_copy: function(out, size) {
    stringToUTF8(String(Module["meshReplay"] || ""), out, size);
    Module["meshReplay"] = "";
  },

  js_keys_begin: function(longest) {
    Module["meshKeys"] = "";
    Module["meshLongestKeys"] = longest;
    Module["meshRefused"] = "";
  },

  js_key_taken: function(key, replaying) {
    Module["meshKeys"] += UTF8ToString(key);
    Module["meshReplaying"] = !!replaying;
  },

  js_replaying: function(replaying) {
    Module["meshReplaying"] = !!replaying;
  },

  js_keys_refused: function(problem) {
    Module["meshRefused"] = UTF8ToString(problem);
  },

  js_screen: function(pixels, width, height, palette, colours) {
    const rgb = HEAPU8.subarray(palette, palette + 3 * colours);
    const entries = [];
    for (let i = 0; i < colours; ++i) entries.push([rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]]);
    Module["meshScreen"] = {pixels, width, height, palette: entries};
  },
});
