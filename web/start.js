// The page's side of a run of the program, linked into each program with --js-library: the
// functions start.cpp declares extern "C". What they keep is on the module, for the page:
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
