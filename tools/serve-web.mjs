// Serves the browser build on localhost only, with the types a page needs (wasm streaming
// and the manifest want theirs). Used by `make serve` and by the browser tests.
//   node tools/serve-web.mjs [DIR] [PORT]        (defaults: build-web/site, 8080)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

// Starts serving `dir`; resolves to the server once it listens (port 0 picks a free one).
export function serve(dir, port = 8080, host = '127.0.0.1', extra = {}) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      if (extra[url.pathname]) {
        res.writeHead(200, {'Content-Type': extra[url.pathname].type, 'Cache-Control': 'no-cache'});
        res.end(extra[url.pathname].body);
        return;
      }
      let path = normalize(join(root, decodeURIComponent(url.pathname)));
      if (path !== root && !path.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(path)).isDirectory()) path = join(path, 'index.html');
      const body = await readFile(path);
      res.writeHead(200, {
        'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
        // Always asked again: the service worker keeps the offline copy, not the HTTP cache.
        'Cache-Control': 'no-cache',
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] || 8080);
  const server = await serve(dir, port);
  console.log(`Hexbloom at http://localhost:${server.address().port}/ (Ctrl+C stops)`);
}
