// The browser edition's costs, measured in headless Chromium on this machine:
//   node bench/browser_cpu.mjs [site folder] [native build folder]
// (after ./scripts/build-web.sh and scripts/install-web-deps.sh --for-tests)
// - the download of each page: WebAssembly, script and data, gzip -9;
// - the time from loading the examples page to its first frame;
// - CPU at the examples menu against a static page with one blinking cursor
//   of the same size (goal: ratio <= 1.5);
// - CPU while the title plays against the native window under Xvfb (goal:
//   ratio <= 1);
// - CPU while the page is hidden;
// - CPU on the playground's page, paused at a line's first write and then
//   waiting with it drawn, against the same blinking cursor (goal <= 1.5);
// - the nine scripted demonstrations' time in the page against native.
// CPU is that of all Chromium's processes (or the native program's), from
// /proc, so the compositor and the GPU process are counted too.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { runNative, runPage, serve, startChromium, stopChromium } from '../tests/browser/harness.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const nativeBuild = path.resolve(process.argv[3] || path.join(root, 'build'));
const tick = Number(spawnSync('getconf', ['CLK_TCK']).stdout.toString()) || 100;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function cpuOf(pids) {  // pid -> user + system seconds, of those still running
  const seconds = new Map();
  for (const pid of pids) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      seconds.set(pid, (Number(f[11]) + Number(f[12])) / tick);
    } catch { /* ended meanwhile */ }
  }
  return seconds;
}
function treeOf(pid) {  // pid and all its descendants
  const children = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const ppid = Number(fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) || []), Number(p)]);
    } catch { /* gone */ }
  }
  const all = [pid];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}
async function cpuPercent(rootPid, seconds) {
  const a = cpuOf(treeOf(rootPid));
  await sleep(seconds * 1000);
  // The processes that ran all along (a closed tab's renderer may go away).
  let used = 0;
  for (const [pid, s] of cpuOf(treeOf(rootPid))) if (a.has(pid)) used += s - a.get(pid);
  return (100 * used) / seconds;
}
const report = (label, value) => console.log(`${label.padEnd(52)} ${value}`);

// ---- sizes ----
for (const suspend of ['jspi', 'asyncify'])
  for (const program of ['examples', 'examples-green', 'lessons', 'playground']) {
    const files = ['.wasm', '.js', '.data'].map((e) => path.join(site, suspend, program + e)).filter(fs.existsSync);
    const bytes = files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
    report(`${program} (${suspend}): wasm+js+data, gzip -9`, `${(bytes / 1000).toFixed(1)} kB`);
  }
const glue = ['velmora-page.js', 'velmora.css', 'examples.html']
  .reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length, 0);
report('the page itself (html, css, glue), gzip -9', `${(glue / 1000).toFixed(1)} kB`);

const { browser, why } = await startChromium();
if (!browser) {
  console.log(`chromium cannot start: ${why}`);
  process.exit(1);
}
const chromiumPid = browser.process().pid;
const { server, origin } = await serve({ '/': site });

// ---- first frame ----
for (const suspend of ['jspi', 'asyncify']) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.goto(`${origin}/examples.html?suspend=${suspend}`);
    await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
    times.push(await page.evaluate(() => window.velmoraStats.firstFrameMs));
    await page.close();
  }
  times.sort((a, b) => a - b);
  report(`examples (${suspend}): first frame after navigation, median of 5`, `${times[2].toFixed(0)} ms`);
}

// ---- the title, hidden, the menu ----
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 800 });
await page.goto(`${origin}/examples.html`);
await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
await sleep(1000);
const titleCpu = await cpuPercent(chromiumPid, 10);
report('page, title playing (seconds 1-11)', `${titleCpu.toFixed(1)}% of one core`);
const other = await browser.newPage();  // in front, it hides the page
await other.bringToFront();
await page.waitForFunction(() => document.hidden);
await sleep(300);
const hiddenCpu = await cpuPercent(chromiumPid, 5);
report('page hidden during the title', `${hiddenCpu.toFixed(1)}% of one core`);
await page.bringToFront();
await other.close();
await page.waitForFunction(() => /What is your choice/.test(window.velmoraStats.text), { timeout: 120000 });
await sleep(1000);
const menuCpu = await cpuPercent(chromiumPid, 10);
report('page, waiting at the menu', `${menuCpu.toFixed(1)}% of one core`);
await page.close();

// One blinking cursor at the VGA's rate, on a canvas of the same size.
const blink = await browser.newPage();
await blink.setViewport({ width: 1024, height: 800 });
await blink.setContent(`<body style="margin:0;background:#111"><canvas id=c width=640 height=400
  style="width:1000px;aspect-ratio:4/3;image-rendering:pixelated"></canvas><script>
  const x = document.getElementById('c').getContext('2d'); let on = false;
  setInterval(() => { on = !on; x.fillStyle = on ? '#aaa' : '#000'; x.fillRect(288, 382, 8, 2); }, 8000 / 70.09);
  </script>`);
await sleep(1000);
const blinkCpu = await cpuPercent(chromiumPid, 10);
report('static page with one blinking cursor', `${blinkCpu.toFixed(1)}% of one core`);
report('menu against the blinking cursor (goal <= 1.5)', (menuCpu / blinkCpu).toFixed(2));
await blink.close();

// ---- the playground: paused at its first write, then waiting with the line drawn ----
const play = await browser.newPage();
await play.setViewport({ width: 1024, height: 800 });
await play.goto(`${origin}/playground.html?line=20,10,30,18`);
await play.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'), { timeout: 60000 });
await sleep(1000);
const pausedCpu = await cpuPercent(chromiumPid, 10);
report('playground, paused at the first write', `${pausedCpu.toFixed(1)}% of one core`);
report('  against the blinking cursor (goal <= 1.5)', (pausedCpu / blinkCpu).toFixed(2));
await play.click('[data-aid="pause"]');
await sleep(1000);
const drawnCpu = await cpuPercent(chromiumPid, 10);
report('playground, waiting with the line drawn', `${drawnCpu.toFixed(1)}% of one core`);
report('  against the blinking cursor (goal <= 1.5)', (drawnCpu / blinkCpu).toFixed(2));
await play.close();

// ---- the native window, the same seconds of the title ----
if (spawnSync('sh', ['-c', 'command -v Xvfb']).status === 0) {
  const display = ':' + (90 + (process.pid % 9));
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1280x1024x24'], { stdio: 'ignore' });
  await sleep(1000);
  const native = spawn(path.join(nativeBuild, 'examples/examples'), [], {
    env: { ...process.env, DISPLAY: display, VELMORA_DISPLAY: 'window' }, stdio: 'ignore' });
  await sleep(1000);
  const nativeCpu = await cpuPercent(native.pid, 10);
  report('native window under Xvfb, title playing (seconds 1-11)', `${nativeCpu.toFixed(1)}% of one core`);
  report('title: page against the native window (goal <= 1)', (titleCpu / nativeCpu).toFixed(2));
  native.kill();
  xvfb.kill();
}

// ---- the scripted demonstrations ----
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-'));
const keys = { 1: 'x', 2: 'x', 3: 'xx', 4: 'xx', 5: 'x', 6: 'x', 7: 'x', 8: 'xx', 9: 'xx' };
let pageMs = 0, nativeMs = 0;
const demo = await browser.newPage();
for (const [choice, k] of Object.entries(keys)) {
  const script = `keys ${choice}\\n${k}\n`;
  nativeMs += runNative(nativeBuild, 'examples', script, path.join(work, choice), root).ms;
  pageMs += await runPage(demo, origin, 'examples', script);
}
report('nine scripted demonstrations: page (load included)', `${pageMs.toFixed(0)} ms`);
report('nine scripted demonstrations: native headless', `${nativeMs.toFixed(0)} ms`);
fs.rmSync(work, { recursive: true, force: true });

server.close();
await stopChromium(browser);
