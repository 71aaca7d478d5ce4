// The page's test hooks, so a browser test checks the same state the headless runner
// prints:
//   Module.hexbloomDump()            the whole state dump, parsed
//   Module.hexbloomDump('/hud/score') the part at a JSON pointer (null when absent)
//   Module.hexbloomWhere('cell 3 0')  CSS pixels of a piece or a shown control, or null
//   Module.hexbloomAudioState()      'running', 'suspended', or 'none' without Web Audio
//   Module.hexbloomFirstFrame        performance.now() when the first picture was drawn
//   Module.hexbloomSolverTimings(m, s) the solver's hint and par costs on one dealt board (ms)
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
Module['hexbloomSolverTimings'] = function (mode, seed) {
  return JSON.parse(Module['ccall']('hexbloom_solver_timings', 'string', ['number', 'number'],
                                    [mode, seed]));
};
