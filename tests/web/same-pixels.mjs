// Checks that each pair of PNG files shows the same picture, pixel for pixel (colour and
// alpha; an RGB file counts as opaque): the page's icons are packed again after they are
// drawn, and packing must change bytes only, never what a launcher shows.
//   node same-pixels.mjs DRAWN.png PACKED.png [DRAWN.png PACKED.png ...]
import { readFileSync } from 'node:fs';
import { decodePng } from './png.mjs';

const files = process.argv.slice(2);
if (files.length === 0 || files.length % 2) {
  console.error('usage: same-pixels.mjs DRAWN.png PACKED.png [...]');
  process.exit(2);
}
let failed = 0;
for (let i = 0; i < files.length; i += 2) {
  const [a, b] = [files[i], files[i + 1]].map((f) => decodePng(readFileSync(f)));
  let differ = a.width !== b.width || a.height !== b.height ? 'a different size' : '';
  for (let y = 0; y < a.height && !differ; y++) {
    for (let x = 0; x < a.width && !differ; x++) {
      const pa = [...a.pixel(x, y), a.alpha(x, y)], pb = [...b.pixel(x, y), b.alpha(x, y)];
      if (pa.some((v, k) => v !== pb[k])) differ = `pixel ${x},${y}: ${pa} against ${pb}`;
    }
  }
  console.log(`${differ ? 'not ok' : 'ok'} ${files[i + 1]}${differ ? ': ' + differ : ''}`);
  if (differ) failed++;
}
process.exit(failed ? 1 : 0);
