'use strict';
// Saving the screen as a PNG file: the program's own pixels at the screen's size, each pixel's
// value its colour number, with the program's palette. It is the file meshshot writes for the
// same screen, byte for byte (tools/png_file.cpp): IHDR, PLTE, the image data in one IDAT chunk,
// IEND; the pixels at the fewest bits that hold the colour numbers (1 for two colours, 4 for
// sixteen), no filter, and zlib's compression by runs alone, which pako (Debian's node-pako, put
// in the page before this script) gives exactly.
(() => {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // A chunk: its length, its type and data, and the CRC of those two.
  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) bytes[4 + i] = type.charCodeAt(i);
    bytes.set(data, 8);
    view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
    return bytes;
  }

  const runLengths = 3;  // zlib's Z_RLE

  // The PNG file of a screen: `pixels` its colour numbers row by row, `palette` [[r, g, b], ...].
  function indexedPng(width, height, pixels, palette) {
    const bits = palette.length <= 2 ? 1 : palette.length <= 4 ? 2 : palette.length <= 16 ? 4 : 8;
    const mask = (1 << bits) - 1;
    const rowBytes = Math.ceil(width * bits / 8);
    const rows = new Uint8Array(height * (rowBytes + 1));  // each row: filter type 0, then its pixels
    for (let y = 0; y < height; ++y) {
      const row = y * (rowBytes + 1) + 1;
      for (let x = 0; x < width; ++x) {
        const at = x * bits;
        rows[row + (at >> 3)] |= (pixels[y * width + x] & mask) << (8 - bits - (at & 7));
      }
    }
    const data = pako.deflate(rows, {level: 6, strategy: runLengths});

    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header.set([bits, 3, 0, 0, 0], 8);  // bits a pixel, indexed colour, deflate, no filter, no interlace
    const parts = [Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a), chunk('IHDR', header),
                   chunk('PLTE', Uint8Array.from(palette.flat())), chunk('IDAT', data), chunk('IEND', new Uint8Array(0))];
    return new Blob(parts, {type: 'image/png'});
  }

  // A number of the picture as meshshot's report line writes it: the shortest text that reads
  // back as the same single-precision value.
  function shortest(value) {
    for (let digits = 1; digits < 9; ++digits) {
      const text = String(Number(value.toPrecision(digits)));
      if (Math.fround(Number(text)) === value) return text;
    }
    return String(value);
  }

  // The file's name: the program, the demonstration and the values its picture was drawn with,
  // as they were answered (mesh350-03-8-64-45.png); -entry while the questions are asked, -report
  // for an error report. `step` is the program's step, as its console tells it.
  function fileName(program, step, report) {
    const demo = String(step.demo).padStart(2, '0');
    if (report) return `${program}-${demo}-report.png`;
    if (step.step === 'questions') return `${program}-${demo}-entry.png`;
    const values = [step.lineDensity, step.dotDensity, step.angle].filter((v) => !Number.isNaN(v));
    return [program, demo, ...values.map(shortest)].join('-') + '.png';
  }

  // The module's screen as it stands now, as a PNG file and its name; null before a run.
  function screenFile(module, program) {
    const screen = module && module.meshScreen, c = module && module.meshConsole;
    if (!screen || !c || !c.program) return null;
    const pixels = module.HEAPU8.subarray(screen.pixels, screen.pixels + screen.width * screen.height);
    return {name: fileName(program, c.program, c.report !== ''),
            blob: indexedPng(screen.width, screen.height, pixels, screen.palette)};
  }

  // Offers the file to the browser's downloads.
  function download(file) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file.blob);
    link.download = file.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // The control: the screen as it stands when it is pressed.
  const button = mesh.addControl('save', 'Save picture',
                                 'Save the screen as a PNG file, at its own size and in its own colours');
  button.addEventListener('click', () => {
    const file = screenFile(mesh.module, mesh.program);
    if (file) download(file);
  });

  mesh.save = {indexedPng, fileName, screenFile, download, shortest};
})();
