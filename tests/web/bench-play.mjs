// What playing the page costs, in headless Chromium on a 540 x 960 screen (pixel ratio 1),
// against the least a WebGL page draws: a bare page that repaints one blended, textured
// 540 x 960 quad every animation frame (the desktop's bench/bare/BareQuad.cpp, in WebGL).
//
// The cost is the CPU time of every process of the browser (from /proc: the page's own
// process, the GPU process where the software GL fills the pixels, the browser process that
// composites and shows them), over the same 10 s span for each. Only that sum is fair: the
// page's own counters (CDP Performance.getMetrics' TaskDuration and ScriptDuration) see the
// page's main thread alone, and most of what a frame costs here is paid elsewhere.
//
// The game: a chill board (it refills and never ends), a touch every 0.125 s on a fixed
// schedule at fixed spots of the board, each spot touched twice (select, then pop), as
// tools/bench-play.sh clicks the desktop window. The bare page runs before and after the
// game, and the ratio uses the mean of the two (the machine may be busy with other work).
//   node tests/web/bench-play.mjs WEB_DIR
import { readdirSync, readFileSync } from 'node:fs';
import { launch } from './browser.mjs';
import { serve } from '../../tools/serve-web.mjs';

const dir = process.argv[2];
const SPAN_S = 10;
const SCREEN = {viewport: {width: 540, height: 960}, deviceScaleFactor: 1, isMobile: true,
                hasTouch: true};

const BARE = `<!doctype html>
<html><head><meta charset="utf-8"><style>html, body { margin: 0; background: #111626; }</style>
</head><body><canvas id="c" width="540" height="960" style="width: 540px; height: 960px"></canvas>
<script>
  var gl = document.getElementById('c').getContext('webgl', {alpha: false, depth: false,
    stencil: false, antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: false});
  function shader(type, src) {
    var s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s;
  }
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER, 'attribute vec2 a; varying vec2 uv;' +
    'void main() { uv = a * 0.5 + 0.5; gl_Position = vec4(a, 0.0, 1.0); }'));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D t;' +
    'varying vec2 uv; void main() { gl_FragColor = texture2D(t, uv) * vec4(1.0, 1.0, 1.0, 0.8); }'));
  gl.bindAttribLocation(p, 0, 'a');
  gl.linkProgram(p);
  gl.useProgram(p);
  var texels = new Uint8Array(64 * 64 * 4);
  for (var i = 0; i < 64 * 64; i++) {
    var on = (((i % 64) >> 3) + ((i >> 6) >> 3)) % 2;
    texels[i * 4] = texels[i * 4 + 1] = texels[i * 4 + 2] = on ? 200 : 60;
    texels[i * 4 + 3] = 255;
  }
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 64, 64, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1]),
                gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  window.framesDrawn = 0;
  (function frame() {
    gl.viewport(0, 0, 540, 960);
    gl.clearColor(0.1, 0.1, 0.15, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    window.framesDrawn++;
    requestAnimationFrame(frame);
  })();
</script></body></html>`;

// Counts the animation frames in which the page drew anything (a WebGL clear or draw).
const COUNT_DRAWN = () => {
  window.framesDrawn = 0;
  let marked = false;
  for (const name of ['clear', 'drawElements', 'drawArrays']) {
    const original = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function (...args) {
      if (!marked) {
        marked = true;
        window.framesDrawn++;
        requestAnimationFrame(() => { marked = false; });
      }
      return original.apply(this, args);
    };
  }
};

const TICKS = 100;  // USER_HZ, what /proc counts CPU time in on Linux
// CPU seconds of the browser whose profile folder is `profile` and every process under it.
function browserCpu(profile) {
  const procs = new Map();
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const stat = readFileSync(`/proc/${e}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.set(Number(e), {ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]),
                            cmd: readFileSync(`/proc/${e}/cmdline`, 'utf8')});
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set([...procs].filter(([, p]) => p.cmd.includes(profile)).map(([pid]) => pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of procs) {
      if (!ours.has(pid) && ours.has(p.ppid)) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  let ticks = 0;
  const byType = {};
  for (const pid of ours) {
    const p = procs.get(pid);
    ticks += p.cpu;
    const type = (p.cmd.match(/--type=([a-z-]+)/) || [, 'browser'])[1];
    byType[type] = (byType[type] || 0) + p.cpu / TICKS;
  }
  return {seconds: ticks / TICKS, processes: ours.size, byType};
}

// Seconds of CPU per kind of process between two readings, as "gpu-process 4.1 s, ...".
const split = (c0, c1) => Object.keys(c1.byType).sort()
  .map((t) => `${t} ${((c1.byType[t] || 0) - (c0.byType[t] || 0)).toFixed(1)} s`).join(', ');

async function measure(page, profile, during) {
  const frames0 = await page.evaluate(() => window.framesDrawn);
  const c0 = browserCpu(profile);
  const t0 = Date.now();
  await during();
  const wall = (Date.now() - t0) / 1000;
  const c1 = browserCpu(profile);
  const frames = (await page.evaluate(() => window.framesDrawn)) - frames0;
  return {share: (c1.seconds - c0.seconds) / wall, wall, frames, processes: c1.processes,
          split: split(c0, c1)};
}

const server = await serve(dir, 0, '127.0.0.1', {'/bare.html': {type: 'text/html', body: BARE}});
const base = `http://localhost:${server.address().port}/`;

async function bare() {
  const b = await launch(SCREEN);
  try {
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(base + 'bare.html');
    await page.waitForTimeout(2000);
    return await measure(page, b.profile, () => page.waitForTimeout(SPAN_S * 1000));
  } finally {
    await b.close();
  }
}

async function game() {
  const b = await launch(SCREEN);
  try {
    await b.context.addInitScript(COUNT_DRAWN);
    const page = b.context.pages()[0] || await b.context.newPage();
    await page.goto(base);
    const d = (ptr) => page.evaluate((x) => Module.hexbloomDump(x), ptr);
    await page.waitForFunction(() => window.Module && Module.hexbloomFirstFrame > 0 &&
                               Module.hexbloomDump('/scene') === 'MenuScreen', null,
                               {timeout: 120000});
    // The wheel's sixth face is the chill mode.
    const face = await page.evaluate(() => Module.hexbloomWhere('WheelFace6'));
    await page.touchscreen.tap(face.x, face.y);
    await page.waitForFunction(() => Module.hexbloomDump('/menu/canSelect') === true, null,
                               {timeout: 120000});
    // The same board in every run (and for the bare page's neighbours in time).
    await page.evaluate(() => Module.hexbloomSeed(1));
    const play = await page.evaluate(() => Module.hexbloomWhere('PlayButton'));
    await page.touchscreen.tap(play.x, play.y);
    await page.waitForFunction(() => Module.hexbloomDump('/scene') === 'SampleScene' &&
                               Module.hexbloomDump('/game/pieceCount') > 0 &&
                               !Module.hexbloomDump('/game/flags/isShifting'), null,
                               {timeout: 120000});
    if (!(await d('/game/flags/chillMode'))) throw new Error('the wheel did not give a chill game');
    await page.waitForTimeout(1000);
    // Fixed spots over the board (x 50..490, y 340..840 of the screen, from the top), from
    // a fixed seed: every run touches the same places.
    let seed = 14;
    const rand = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const spots = Array.from({length: 96}, () => [50 + rand() * 440, 340 + rand() * 500]);
    const frame0 = await d('/frame');
    const score0 = await d('/hud/score');
    const result = await measure(page, b.profile, async () => {
      const start = Date.now();
      for (let i = 0; i < SPAN_S * 8; i++) {
        const due = start + i * 125;
        if (Date.now() < due) await page.waitForTimeout(due - Date.now());
        const [x, y] = spots[Math.floor(i / 2) % spots.length];
        await page.touchscreen.tap(x, y);
      }
      const end = start + SPAN_S * 1000;
      if (Date.now() < end) await page.waitForTimeout(end - Date.now());
    });
    result.gameFrames = (await d('/frame')) - frame0;
    result.points = (await d('/hud/score')) - score0;
    return result;
  } finally {
    await b.close();
  }
}

try {
  const before = await bare();
  console.log(`bare WebGL page, before: ${(before.share * 100).toFixed(1)}% of one core ` +
              `(${before.processes} processes: ${before.split}), ` +
              `${(before.frames / before.wall).toFixed(1)} frames drawn a second`);
  const played = await game();
  console.log(`the page played: ${(played.share * 100).toFixed(1)}% of one core ` +
              `(${played.processes} processes: ${played.split}) over ${played.wall.toFixed(1)} s, ` +
              `${(played.gameFrames / played.wall).toFixed(1)} game frames and ` +
              `${(played.frames / played.wall).toFixed(1)} frames drawn a second, ${played.points} points`);
  const after = await bare();
  console.log(`bare WebGL page, after: ${(after.share * 100).toFixed(1)}% of one core, ` +
              `${(after.frames / after.wall).toFixed(1)} frames drawn a second`);
  const ratio = played.share / ((before.share + after.share) / 2);
  console.log(`page play-CPU ratio: ${ratio.toFixed(2)} (goal at most 0.5)`);
} finally {
  server.close();
}
