'use strict';
// The canvas on whole device pixels: its box (mesh.box, page.js) is whole device pixels, and this
// part starts it on a device pixel, so that the browser shows the canvas's pixels as they are and
// never resamples them. A new device pixel ratio alone (a zoom, another monitor) fits it again:
// some browsers tell of it with no resize, but a media query of the resolution changes.
(() => {
  const canvas = document.getElementById('canvas');
  const screenArea = document.getElementById('screen');
  const scale = () => window.devicePixelRatio || 1;

  // A canvas of that box, centred in its area, on the device pixel nearest the centre (also for
  // another part's canvas, fitted by the same rules: mesh.place(canvas, area, box)).
  mesh.place = (element, area, box) => {
    const s = scale();
    const room = area.getBoundingClientRect();
    const place = (start, space, size) => Math.round(start * s + (space - size) * s / 2) / s - start;
    element.style.position = 'absolute';
    element.style.width = box.width + 'px';
    element.style.height = box.height + 'px';
    element.style.left = place(room.left, room.width, box.width) + 'px';
    element.style.top = place(room.top, room.height, box.height) + 'px';
  };
  mesh.on('fit', (box) => mesh.place(canvas, screenArea, box));

  function watchScale() {
    matchMedia(`(resolution: ${scale()}dppx)`).addEventListener('change', () => {
      mesh.fit();
      watchScale();
    }, {once: true});
  }
  watchScale();
  mesh.fit();  // placed as this part places it, also if the page was fitted before it was read
})();
