// For the programs that run under node (the headless runner and the wasm unit tests). Node
// 18 and later have a global fetch, which this emscripten's loader would then use on a file
// path and fail; hiding it here (this file shares the loader's module scope) makes the
// loader read the .wasm file from disk as it does on older node.
var fetch = undefined;
