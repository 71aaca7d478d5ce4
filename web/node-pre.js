// For the programs that run under node (the headless runner and the wasm unit tests). Node
// 18 and later have a global fetch, which this emscripten's loader would then use on a file
// path and fail; hiding it here (this file shares the loader's module scope) makes the
// loader read the .wasm file from disk as it does on older node.
var fetch = undefined;

// Node's environment reaches getenv (emscripten starts from a fixed one of its own), so the
// tests find HEXBLOOM_TEST_DATA and the runner sees HOME as the desktop's does.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  if (typeof ENV !== 'undefined') Object.assign(ENV, process.env);
});
