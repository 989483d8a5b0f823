'use strict';
// Loading a program: mesh.load(program, settings) makes the program's module with those settings
// and gives it, or says on the screen, in one sentence, why it cannot, and gives null.
// mesh.makeModule(program, settings, progress) makes another module of a program, quietly: the
// program's files are loaded once for all its modules; `progress` hears how far the loading has
// come, and a failure is an Error whose message says why, in one sentence. The page
// made as one file (mesh.html) holds each program's script (as text, in a
// <script type="text/plain" id="PROGRAM.js">) and its WebAssembly (compressed, in base64, in a
// <script type="application/octet-stream" id="PROGRAM.wasm">); the site's page fetches both, and
// says how much of the WebAssembly has come while it comes. A file that cannot be fetched is named
// with the server's answer; nothing the module itself prints reaches the page.
(() => {
  const screenArea = document.getElementById('screen');
  const notice = document.createElement('div');
  notice.id = 'loading';
  notice.className = 'overlay';
  notice.setAttribute('role', 'status');
  notice.hidden = true;
  screenArea.append(notice);

  let failed = false;  // once a failure is said, nothing more is
  function say(text) {
    if (failed) return;
    notice.textContent = text;
    notice.hidden = false;
  }

  class Failure extends Error {}

  const kilobytes = (bytes) => Math.round(bytes / 1024);

  // A file next to the page, fetched; a failure names the file and the server's answer.
  async function fetchFile(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Failure(location.protocol === 'file:' ?
          `${name} cannot be read by a page opened as a file: open mesh.html instead, or serve this folder over http.` :
          `${name} could not be fetched: the server did not answer.`);
    }
    if (!response.ok) throw new Failure(`${name} could not be fetched: ${response.status} ${response.statusText}`.trim() + '.');
    return response;
  }

  // A program's script, run; it defines start_PROGRAM.
  function runScript(program, text) {
    const script = document.createElement('script');
    script.textContent = text;
    document.head.append(script);
    if (typeof window['start_' + program] !== 'function') throw new Failure(`${program}.js is not a program of this page.`);
  }

  async function fetchScript(program) {
    runScript(program, await (await fetchFile(program + '.js')).text());
  }

  // The program's WebAssembly, fetched, with the share that has come told to `say`.
  async function fetchWasm(program, say) {
    const name = program + '.wasm';
    const response = await fetchFile(name);
    const size = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        throw new Failure(`${name} could not be fetched: the connection broke off after ${kilobytes(got)} KB.`);
      }
      if (part.done) break;
      parts.push(part.value);
      got += part.value.length;
      say(size > 0 ? `Loading ${program}: ${kilobytes(got)} of ${kilobytes(size)} KB` : `Loading ${program}: ${kilobytes(got)} KB`);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // The WebAssembly held in the page itself.
  async function embeddedWasm(program, element) {
    if (typeof DecompressionStream !== 'function') throw new Failure(`${program} needs a newer browser than this one.`);
    const text = atob(element.textContent.trim());
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The program's script, run, and its WebAssembly, once for all the modules made of it; a
  // loading that failed is tried afresh the next time.
  const files = {};
  function programFiles(program, say) {
    if (!files[program]) {
      files[program] = (async () => {
        const embedded = document.getElementById(program + '.wasm');
        if (embedded) {
          runScript(program, document.getElementById(program + '.js').textContent);
          return embeddedWasm(program, embedded);
        }
        const [, wasmBinary] = await Promise.all([fetchScript(program), fetchWasm(program, say)]);
        return wasmBinary;
      })();
      files[program].catch(() => { delete files[program]; });
    }
    return files[program];
  }

  async function makeModule(program, settings, say) {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      throw new Failure('mesh needs a browser that runs WebAssembly; this one does not.');
    const wasmBinary = await programFiles(program, say);
    say(`Starting ${program}…`);
    try {
      return await window['start_' + program]({...settings, wasmBinary});
    } catch (error) {
      throw new Failure(`${program}.wasm could not be started: this browser cannot run it, or the file is damaged.`);
    }
  }

  mesh.makeModule = async (program, settings, progress = () => {}) => {
    try {
      return await makeModule(program, settings, progress);
    } catch (error) {
      throw new Error(error instanceof Failure ? error.message : `${program} could not be loaded.`);
    }
  };

  mesh.load = async (program, settings) => {
    say(`Loading ${program}…`);
    try {
      const module = await makeModule(program, settings, say);
      notice.hidden = true;
      return module;
    } catch (error) {
      say(error instanceof Failure ? error.message : `${program} could not be loaded.`);
      failed = true;
      return null;
    }
  };
})();
