// The page's test hooks, so a browser test checks the same state the headless runner
// prints:
//   Module.hexbloomDump()            the whole state dump, parsed
//   Module.hexbloomDump('/hud/score') the part at a JSON pointer (null when absent)
//   Module.hexbloomWhere('cell 3 0')  CSS pixels of a piece or a shown control, or null
//   Module.hexbloomAudioState()      'running', 'suspended', or 'none' without Web Audio
//   Module.hexbloomFirstFrame        performance.now() when the first picture was drawn
//   Module.hexbloomSolverTimings(m, s) the solver's hint and par costs on one dealt board (ms)
//   Module.hexbloomHoldClock(true)   frames go on taking touches but last no game time, until
//                                    Module.hexbloomHoldClock(false)
//   Module.hexbloomSeed(n)           the next board dealt from seed n (benchmarks)
//   Module.hexbloomAnnounced         every sentence the live region has read out, oldest first
// and the page's screen-reader layer: the game's sentences go to the live region
// (#hexbloom-live), the controls a press could reach are mirrored as real buttons
// (#hexbloom-controls), and connected gamepads are counted so the game reads one only then.
Module['hexbloomDump'] = function (pointer) {
  var text = Module['ccall']('hexbloom_dump', 'string', ['string'], [pointer || '']);
  return JSON.parse(text);
};
Module['hexbloomWhere'] = function (what) {
  return JSON.parse(Module['ccall']('hexbloom_where', 'string', ['string'], [what]));
};
Module['hexbloomAudioState'] = function () {
  if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return 'none';
  return AL.currentCtx.audioCtx.state;
};
Module['hexbloomHoldClock'] = function (held) {
  Module['ccall']('hexbloom_hold_clock', null, ['number'], [held ? 1 : 0]);
};
Module['hexbloomSeed'] = function (seed) {
  Module['ccall']('hexbloom_seed', null, ['number'], [seed]);
};
Module['hexbloomSolverTimings'] = function (mode, seed) {
  return JSON.parse(Module['ccall']('hexbloom_solver_timings', 'string', ['number', 'number'],
                                    [mode, seed]));
};

Module['hexbloomAnnounced'] = [];
Module['hexbloomAnnounce'] = function (text) {
  Module['hexbloomAnnounced'].push(text);
  var live = document.getElementById('hexbloom-live');
  if (!live) return;
  // Emptied first, so the same words twice in a row are read twice.
  live.textContent = '';
  setTimeout(function () { live.textContent = text; }, 30);
};
Module['hexbloomMirror'] = function (controls) {
  var box = document.getElementById('hexbloom-controls');
  if (!box) return;
  var focused = document.activeElement && document.activeElement.parentNode === box
                    ? document.activeElement.dataset.control : null;
  box.textContent = '';
  controls.forEach(function (c) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = c.label;
    b.dataset.control = c.name;
    b.addEventListener('click', function () {
      Module['ccall']('hexbloom_press', null, ['string'], [c.name]);
    });
    box.appendChild(b);
    if (c.name === focused) b.focus();
  });
};
Module['hexbloomPads'] = 0;
window.addEventListener('gamepadconnected', function () { Module['hexbloomPads']++; });
window.addEventListener('gamepaddisconnected', function () {
  Module['hexbloomPads'] = Math.max(0, Module['hexbloomPads'] - 1);
});
if (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches) {
  // The motion switch starts where the system's setting is; the player's own choice, once
  // made, stays.
  try {
    if (localStorage.getItem('hexbloom.MotionSwitch') === null)
      localStorage.setItem('hexbloom.MotionSwitch', JSON.stringify('false'));
  } catch (e) {}
}
