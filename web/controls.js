'use strict';
// The long states: a Mute button (the browser remembers it), no sound while the page is hidden,
// and Finish now, which draws the rest of a slow picture at once. The program is not told of
// either silence: it asks for its tones at the same moments, on the same clock; only the page
// does not sound them. Finish now ends the pace of the picture being drawn; the keys typed
// meanwhile keep waiting in the keyboard buffer.
(() => {
  const mute = document.getElementById('mute');
  const finish = document.getElementById('finish');
  const canvas = document.getElementById('canvas');

  let muted = mesh.remembered('muted') === 'yes';
  function applyMute() {
    mute.setAttribute('aria-pressed', String(muted));
    if (mesh.module) mesh.module.meshMuted = muted;
    const c = mesh.console();
    if (muted && c) c.hush();
  }
  mute.addEventListener('click', () => {
    muted = !muted;
    mesh.remember('muted', muted ? 'yes' : 'no');
    applyMute();
  });
  applyMute();
  mesh.on('load', applyMute);

  document.addEventListener('visibilitychange', () => {
    const c = mesh.console();
    if (document.hidden && c) c.hush();
  });

  // Finish now is offered while a picture is drawn at a pace, and asked for once per picture.
  let step = null;
  let slow = false;
  mesh.on('change', (c) => {
    if (c.program !== step) {
      step = c.program;
      slow = !!step && step.step === 'drawing' && Number(mesh.module.meshDrawTime) > 0;
      if (slow) mesh.module.meshFinishNow = false;
    }
    const offered = slow && c.state !== 'ended';
    if (finish.hidden === offered) {
      if (!offered && document.activeElement === finish) canvas.focus();
      finish.hidden = !offered;
    }
  });
  finish.addEventListener('click', () => {
    if (!mesh.module) return;
    mesh.module.meshFinishNow = true;
    slow = false;
    finish.hidden = true;  // the screen takes the keys again, as after every control
  });
})();
