// The solver's costs in the page, in headless Chromium: the slowest hint from a full board
// (goal: 250 ms) and par's slices between frames (goal: at most 2 ms each), over the desktop
// benchmark's 60 boards. Used by tools/bench-web.sh.
//   node tests/web/bench-solver.mjs WEB_DIR
import { launch } from './browser.mjs';
import { serve } from '../../tools/serve-web.mjs';

const dir = process.argv[2];
const server = await serve(dir, 0);
const url = `http://localhost:${server.address().port}/`;
const b = await launch();
try {
  const page = b.context.pages()[0] || await b.context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.hexbloomFirstFrame, null,
                             {timeout: 30000});
  const t = await page.evaluate(() => Module.hexbloomSolverTimings());
  console.log(`slowest hint from a full board: ${t.hintMs.toFixed(1)} ms (goal at most 250 ms)`);
  console.log(`longest par slice: ${t.longestSliceMs.toFixed(2)} ms (goal at most 2 ms); ` +
              `par in all: at most ${t.slowestParMs.toFixed(0)} ms over ${t.mostSlices} slices`);
} finally {
  await b.close();
  server.close();
}
