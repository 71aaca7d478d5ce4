// Time from navigation to the game's first picture in the canvas, in headless Chromium on
// localhost: each run a fresh browser profile (nothing cached), the phone's screen. Prints
// each run and the median. Used by tools/bench-web.sh.
//   node tests/web/bench-first-frame.mjs WEB_DIR [RUNS]
import { launch } from './browser.mjs';
import { serve } from '../../tools/serve-web.mjs';

const dir = process.argv[2];
const runs = Number(process.argv[3] || 7);
const server = await serve(dir, 0);
const url = `http://localhost:${server.address().port}/`;
const times = [];
try {
  for (let i = 0; i <= runs; i++) {
    const b = await launch();
    try {
      const page = b.context.pages()[0] || await b.context.newPage();
      await page.goto(url);
      // performance.now() counts from the navigation's start.
      const t = await page.waitForFunction(() => window.Module && Module.hexbloomFirstFrame,
                                           null, {timeout: 30000}).then((h) => h.jsonValue());
      if (i === 0) {
        console.log(`warm-up: first frame at ${t.toFixed(1)} ms`);
      } else {
        console.log(`run ${i}: first frame at ${t.toFixed(1)} ms`);
        times.push(t);
      }
    } finally {
      await b.close();
    }
  }
} finally {
  server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`median time to first frame: ${median.toFixed(1)} ms (${runs} runs)`);
