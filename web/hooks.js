// The page's test hooks, so a browser test checks the same state the headless runner
// prints:
//   Module.hexbloomDump()            the whole state dump, parsed
//   Module.hexbloomDump('/hud/score') the part at a JSON pointer (null when absent)
//   Module.hexbloomRun(script)       runs script lines on the live game; {code, output}
//   Module.hexbloomFirstFrame        performance.now() when the first picture was drawn
Module['hexbloomDump'] = function (pointer) {
  var text = Module['ccall']('hexbloom_dump', 'string', ['string'], [pointer || '']);
  return JSON.parse(text);
};
Module['hexbloomRun'] = function (script) {
  var code = Module['ccall']('hexbloom_run', 'number', ['string'], [script]);
  return {code: code, output: Module['ccall']('hexbloom_run_output', 'string', [], [])};
};
