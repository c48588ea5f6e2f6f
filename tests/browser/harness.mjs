// What the browser tests and the browser benchmark share: a static server
// for the site, headless Chromium, and the native program run the same way.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const SKIP = 77;  // ctest's skip status

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.data': 'application/octet-stream' };

// Serves `roots` (url prefix -> folder) on a free port of localhost, with no
// special headers: as any static host would.
export async function serve(roots) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.startsWith(prefix)) continue;
      const file = path.join(dir, path.normalize(url.slice(prefix.length)).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) break;
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(res);
      return;
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// Headless Chromium with a fresh profile; null (and why) when it cannot start.
export async function startChromium() {
  const executablePath = ['chromium', 'chromium-browser']
    .map((n) => spawnSync('sh', ['-c', `command -v ${n}`]).stdout.toString().trim())
    .find((p) => p);
  if (!executablePath) return { why: 'no chromium on PATH' };
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL in software, since there is no GPU.
    '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  try {
    const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: profile,
      protocolTimeout: 120000 });
    browser.profile = profile;
    return { browser };
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    return { why: `chromium cannot start: ${e.message.split('\n')[0]}` };
  }
}

export async function stopChromium(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

export const programFile = {
  examples: 'examples/examples', 'examples-green': 'examples/examples-green', lessons: 'lessons/lessons',
  playground: 'playground/playground',
};

// Runs a native program headless with `script`, snapshots in `snapshots`;
// returns its wall time in milliseconds and the last snapshot's path. `args`:
// its command line (the playground's figure).
export function runNative(nativeBuild, program, script, snapshots, root, args = []) {
  fs.rmSync(snapshots, { recursive: true, force: true });
  fs.mkdirSync(snapshots, { recursive: true });
  const scriptFile = path.join(snapshots, 'script');
  fs.writeFileSync(scriptFile, script);
  const started = performance.now();
  const run = spawnSync(path.join(nativeBuild, programFile[program]), args, {
    cwd: program === 'lessons' ? path.join(root, 'lessons', 'text') : snapshots,
    env: { ...process.env, VELMORA_DISPLAY: 'headless', VELMORA_INPUT: scriptFile, VELMORA_SNAPSHOTS: snapshots },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const ms = performance.now() - started;
  if (run.status !== 0) throw new Error(`native ${program} ended with ${run.status}: ${run.stderr}`);
  const pngs = fs.readdirSync(snapshots).filter((f) => f.endsWith('.png')).sort();
  return { ms, last: path.join(snapshots, pngs[pngs.length - 1]) };
}

// Loads a program's page with an input script (so it runs as the headless
// machine does) and waits for its end; returns its wall time in ms.
export async function runPage(page, origin, program, script, extra = '') {
  const started = performance.now();
  await page.goto(`${origin}/${program}.html?input=${encodeURIComponent(script)}${extra}`);
  await page.waitForFunction(() => window.velmoraStats && window.velmoraStats.ended !== null, { timeout: 120000 });
  return performance.now() - started;
}

// Compares the page's canvas with the PNG at `url`, pixel for pixel, leaving
// out the rectangles in `mask` ([x, y, w, h], the mouse arrow).
export async function compareCanvas(page, url, mask = []) {
  return page.evaluate(async (url, mask) => {
    const screen = document.getElementById('screen');
    const image = new Image();
    image.src = url;
    await image.decode();
    if (image.width !== screen.width || image.height !== screen.height)
      return { size: `${screen.width}x${screen.height} against ${image.width}x${image.height}` };
    const pixels = (source) => {
      const c = document.createElement('canvas');
      c.width = screen.width;
      c.height = screen.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(source, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height).data;
    };
    const a = pixels(screen), b = pixels(image);
    const masked = (x, y) => mask.some(([mx, my, mw, mh]) => x >= mx && x < mx + mw && y >= my && y < my + mh);
    let differing = 0, first = null;
    for (let y = 0; y < screen.height; ++y)
      for (let x = 0; x < screen.width; ++x) {
        const i = 4 * (y * screen.width + x);
        if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
        if (masked(x, y)) continue;
        if (!first) first = { x, y, page: [a[i], a[i + 1], a[i + 2]], native: [b[i], b[i + 1], b[i + 2]] };
        ++differing;
      }
    return { differing, first };
  }, url, mask);
}
