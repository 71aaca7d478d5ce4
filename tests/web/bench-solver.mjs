// The solver's costs in the page, in headless Chromium, over the desktop benchmark's 60
// boards (modes 0, 6, 7, seeds 1 to 20): the slowest hint from a full board (goal: 250 ms)
// and par's slices between frames (goal: at most 2 ms each). Used by tools/bench-web.sh.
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
  let hint = 0, slice = 0, par = 0, slices = 0;
  for (const mode of [0, 6, 7]) {
    for (let seed = 1; seed <= 20; seed++) {
      // One board a call, so the page goes on drawing between them.
      const t = await page.evaluate(([m, s]) => Module.hexbloomSolverTimings(m, s), [mode, seed]);
      hint = Math.max(hint, t.hintMs);
      slice = Math.max(slice, t.longestSliceMs);
      par = Math.max(par, t.parMs);
      slices = Math.max(slices, t.slices);
    }
  }
  console.log(`slowest hint from a full board: ${hint.toFixed(1)} ms (goal at most 250 ms)`);
  console.log(`longest par slice: ${slice.toFixed(2)} ms (goal at most 2 ms); ` +
              `slowest par in all: ${par.toFixed(0)} ms over ${slices} slices`);
} finally {
  await b.close();
  server.close();
}
