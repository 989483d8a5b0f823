'use strict';
// The canvas on whole device pixels: its box (mesh.box, page.js) is whole device pixels, and this
// part starts it on a device pixel, so that the browser shows the canvas's pixels as they are and
// never resamples them. A new device pixel ratio alone (a zoom, another monitor) fits it again:
// some browsers tell of it with no resize, but a media query of the resolution changes.
(() => {
  const canvas = document.getElementById('canvas');
  const screenArea = document.getElementById('screen');
  const scale = () => window.devicePixelRatio || 1;

  // Centred in the area, on the device pixel nearest the centre.
  mesh.on('fit', (box) => {
    const s = scale();
    const area = screenArea.getBoundingClientRect();
    const place = (start, room, size) => Math.round(start * s + (room - size) * s / 2) / s - start;
    canvas.style.position = 'absolute';
    canvas.style.left = place(area.left, area.width, box.width) + 'px';
    canvas.style.top = place(area.top, area.height, box.height) + 'px';
  });

  function watchScale() {
    matchMedia(`(resolution: ${scale()}dppx)`).addEventListener('change', () => {
      mesh.fit();
      watchScale();
    }, {once: true});
  }
  watchScale();
  mesh.fit();  // placed as this part places it, also if the page was fitted before it was read
})();
