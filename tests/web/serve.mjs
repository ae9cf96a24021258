// A small static server for the browser build, on 127.0.0.1 only. Besides serving the build
// folder as it is (under /), it can serve it with a fault, so the checks can see what a player
// meets when the asset pack is missing or damaged:
//   /fault/nodata/...    brackwold.data answers 404
//   /fault/cutdata/...   brackwold.data is cut to half its length
//   /fault/flipdata/...  one byte in the middle of brackwold.data is changed, length kept
// Nothing is cached, so a rebuilt game is served at once.
// Usage as a program: node serve.mjs BUILD_DIR [PORT]; as a module: startServer(dir, port).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.sha256': 'text/plain; charset=utf-8',
};

const FAULTS = new Set(['nodata', 'cutdata', 'flipdata']);

export function startServer(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end('bad address');
      return;
    }
    let fault = '';
    const m = /^\/fault\/([a-z]+)(\/.*)$/.exec(path);
    if (m && FAULTS.has(m[1])) {
      fault = m[1];
      path = m[2];
    }
    if (path.endsWith('/')) path += 'index.html';
    // Only files inside the build folder are served.
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end('outside the build folder');
      return;
    }
    const isData = file.endsWith('.data');
    if (isData && fault === 'nodata') {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    let body;
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      body = await readFile(file);
    } catch (e) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    if (isData && fault === 'cutdata') body = body.subarray(0, Math.floor(body.length / 2));
    if (isData && fault === 'flipdata') {
      body = Buffer.from(body);
      body[Math.floor(body.length / 2)] ^= 0x5a;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node serve.mjs BUILD_DIR [PORT]');
    process.exit(2);
  }
  const server = await startServer(dir, Number(process.argv[3] || 8080));
  console.log('Brackwold is served at http://127.0.0.1:' + server.address().port + '/');
}
