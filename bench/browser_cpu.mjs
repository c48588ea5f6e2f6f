// The browser edition's costs, measured on this machine:
//   node bench/browser_cpu.mjs [site folder] [native build folder] [--runs N] [--browsers LIST]
// (after ./scripts/build-web.sh and scripts/install-web-deps.sh --for-tests).
// LIST: any of chromium-headless, chromium-headful (under an Xvfb of its
// own), firefox (headless), comma-separated; all of them unless told.
// - the download of each page: WebAssembly, script and data, gzip -9;
// - the time from loading the examples page to its first frame;
// - CPU at the examples menu, its screen focused, against a page holding
//   one focused <input> (its caret blinks, as a user's page with a text
//   field does), both open in the same browser and shown in turn, round
//   after round (goal: ratio <= 1.5); beside them a page that only blinks
//   one small element at the VGA cursor's rate (8 frames on, 8 off), the
//   least a menu with a blinking cursor can cost against the caret;
// - CPU while the title plays (seconds 1-11) against the native window and
//   its X server (Xvfb) over the same seconds (goal: ratio <= 1), and the
//   frames the page showed a second;
// - CPU while the page is hidden (behind another tab) during the title,
//   and while the caret's page is hidden so (the browser's own share);
// - CPU on the playground's page, paused at a line's first write and then
//   waiting with it drawn, against the same focused <input> (goal <= 1.5);
// - the nine scripted demonstrations' time in the page against native.
// CPU is that of the whole browser's process tree (renderers, GPU process,
// compositor) or the native program's and its X server's, from the
// scheduler's nanosecond account in /proc, over wall time.
// Each run prints `run BROWSER MEASURE VALUE` lines too, which
// bench/figures.sh gathers into min/median/max.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { runNative, runPage, serve } from '../tests/browser/harness.mjs';

const require = createRequire(new URL('../tests/browser/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  if (at < 0) return fallback;
  const v = argv[at + 1];
  argv.splice(at, 2);
  return v;
};
const runs = Number(option('--runs', '3'));
const browsers = option('--browsers', 'chromium-headless,chromium-headful,firefox').split(',');
const site = path.resolve(argv[0] || path.join(root, 'build-web/site'));
const nativeBuild = path.resolve(argv[1] || path.join(root, 'build'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const report = (label, value) => console.log(`${label.padEnd(60)} ${value}`);
const figure = (browser, measure, value) => console.log(`run ${browser} ${measure} ${value}`);

// ---- CPU of process trees ----
function cpuNs(pid) {  // all threads of one process, nanoseconds on a CPU
  let total = 0;
  try {
    for (const t of fs.readdirSync(`/proc/${pid}/task`))
      total += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]);
  } catch { /* ended meanwhile */ }
  return total;
}
function treeOf(pids) {  // the pids and all their descendants
  const children = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const ppid = Number(fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) || []), Number(p)]);
    } catch { /* gone */ }
  }
  const all = [...pids];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}
// Percent of one core over `seconds` for the trees under `pids`; processes
// that come meanwhile count for the part they were there, those that go
// not at all.
async function cpuPercent(pids, seconds) {
  const before = new Map(treeOf(pids).map((p) => [p, cpuNs(p)]));
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  let used = 0;
  for (const p of treeOf(pids)) {
    const now = cpuNs(p);
    if (now) used += now - (before.get(p) || 0);  // 0: it ended as we looked
  }
  return (100 * used) / Number(process.hrtime.bigint() - t0);
}

// An X server on a display number it picks; its pid and display.
async function startXvfb() {
  const fd = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-xvfb-')), 'display');
  const out = fs.openSync(fd, 'w');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', out] });
  for (let i = 0; i < 100; ++i) {
    const n = fs.readFileSync(fd, 'utf8').trim();
    if (n) return { xvfb, display: ':' + n };
    await sleep(100);
  }
  xvfb.kill();
  return {};
}

async function launch(kind, display) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-browser-'));
  if (kind === 'firefox') {
    const executablePath = spawnSync('sh', ['-c', 'command -v firefox-esr || command -v firefox']).stdout.toString().trim();
    if (!executablePath) return { why: 'no firefox' };
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true, userDataDir: profile,
      protocolTimeout: 120000 });
    return { browser, profile };
  }
  const executablePath = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).stdout.toString().trim();
  if (!executablePath) return { why: 'no chromium' };
  const headless = kind === 'chromium-headless';
  const args = ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`, '--enable-unsafe-swiftshader', '--window-size=1100,900'];
  if (headless) args.push('--headless', '--disable-gpu');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless, args, userDataDir: profile, protocolTimeout: 120000,
    env: { ...process.env, ...(display ? { DISPLAY: display } : {}) }, defaultViewport: null });
  return { browser, profile };
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// ---- sizes ----
for (const suspend of ['jspi', 'asyncify'])
  for (const program of ['examples', 'examples-green', 'lessons', 'playground']) {
    const files = ['.wasm', '.js', '.data'].map((e) => path.join(site, suspend, program + e)).filter(fs.existsSync);
    const bytes = files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
    report(`${program} (${suspend}): wasm+js+data, gzip -9`, `${(bytes / 1000).toFixed(1)} kB`);
    figure('-', `size-${suspend}-${program}`, (bytes / 1000).toFixed(1));
  }

const { server, origin } = await serve({ '/': site });
const caret = `<!doctype html><title>caret</title><body style="margin:0;background:#111">
  <input id=i style="font-size:20px" autofocus><script>document.getElementById('i').focus()</script>`;
const blinker = `<!doctype html><title>blink</title><body style="margin:0;background:#111">
  <div id=c style="position:absolute;left:100px;top:300px;width:10px;height:3px;background:#aaa"></div><script>
  const c = document.getElementById('c');
  setInterval(() => { c.style.visibility = c.style.visibility === 'hidden' ? 'visible' : 'hidden'; }, 8000 / 70.09);
  </script>`;

// The native window and its X server over seconds 1-11 of the title.
async function nativeTitle() {
  const { xvfb, display } = await startXvfb();
  if (!xvfb) return null;
  const native = spawn(path.join(nativeBuild, 'examples/examples'), [],
    { env: { ...process.env, DISPLAY: display, VELMORA_DISPLAY: 'window' }, stdio: 'ignore' });
  await sleep(1000);
  const cpu = await cpuPercent([native.pid, xvfb.pid], 10);
  native.kill();
  xvfb.kill();
  await sleep(300);
  return cpu;
}

for (const kind of browsers) {
  let xvfb = null, display = null;
  if (kind === 'chromium-headful') {
    ({ xvfb, display } = await startXvfb());
    if (!xvfb) { report(`${kind}`, 'no Xvfb'); continue; }
  }
  let started;
  try {
    started = await launch(kind, display);
  } catch (e) {
    started = { why: e.message.split('\n')[0] };
  }
  const { browser, profile, why } = started;
  if (!browser) {
    report(`${kind}`, `cannot start: ${why}`);
    if (xvfb) xvfb.kill();
    continue;
  }
  const browserPids = [browser.process().pid, ...(xvfb ? [xvfb.pid] : [])];
  try {
    // First frame, once a run.
    for (let r = 0; r < runs; ++r) {
      const page = await browser.newPage();
      await page.goto(`${origin}/examples.html`);
      await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
      figure(kind, 'first-frame-ms', (await page.evaluate(() => window.velmoraStats.firstFrameMs)).toFixed(0));
      await page.close();
    }
    // The title, a fresh page each round, beside the native window's.
    const titles = [];
    for (let r = 0; r < runs; ++r) {
      const page = await browser.newPage();
      await page.goto(`${origin}/examples.html`);
      await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
      await sleep(1000);
      const shownBefore = await page.evaluate(() => window.velmoraStats.presents);
      const pageCpu = await cpuPercent(browserPids, 10);
      const shown = (await page.evaluate(() => window.velmoraStats.presents)) - shownBefore;
      await page.close();
      figure(kind, 'title-page-frames-shown-a-second', (shown / 10).toFixed(1));
      const nativeCpu = await nativeTitle();
      figure(kind, 'title-page-cpu', pageCpu.toFixed(2));
      if (nativeCpu !== null) {
        figure(kind, 'title-native-cpu', nativeCpu.toFixed(2));
        figure(kind, 'title-ratio', (pageCpu / nativeCpu).toFixed(2));
        titles.push(pageCpu / nativeCpu);
      }
    }
    // A hidden page stops its machine: the title behind another tab.
    for (let r = 0; r < runs; ++r) {
      const page = await browser.newPage();
      await page.goto(`${origin}/examples.html`);
      await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
      const other = await browser.newPage();
      await other.bringToFront();
      const hiddenSeen = await page.waitForFunction(() => document.hidden, { timeout: 5000 }).then(() => true, () => false);
      await sleep(300);
      const shownBefore = await page.evaluate(() => window.velmoraStats.presents);
      const hidden = await cpuPercent(browserPids, 5);
      const shown = (await page.evaluate(() => window.velmoraStats.presents)) - shownBefore;
      if (r === 0) report(`${kind}: page hidden during the title`,
        `${hidden.toFixed(1)}% of one core, ${shown} frames shown${hiddenSeen ? '' : ' (the browser never said it was hidden)'}`);
      figure(kind, 'hidden-cpu', hidden.toFixed(2));
      await other.close();
      await page.close();
      // The same with the caret's page hidden: what the browser itself does
      // after a tab is opened in front.
      const plain = await browser.newPage();
      await plain.setContent(caret);
      const front = await browser.newPage();
      await front.bringToFront();
      await plain.waitForFunction(() => document.hidden, { polling: 50, timeout: 5000 }).catch(() => {});
      await sleep(300);
      figure(kind, 'hidden-caret-cpu', (await cpuPercent(browserPids, 5)).toFixed(2));
      await front.close();
      await plain.close();
    }
    // The menu and the caret, both open, shown in turn.
    const menu = await browser.newPage();
    await menu.goto(`${origin}/examples.html`);
    await menu.waitForFunction(() => /What is your choice/.test(window.velmoraStats.text), { timeout: 120000 });
    const input = await browser.newPage();
    await input.setContent(caret);
    const blink = await browser.newPage();
    await blink.setContent(blinker);
    const ratios = [];
    for (let r = 0; r < runs; ++r) {
      await menu.bringToFront();
      await menu.focus('#screen');
      await sleep(1000);
      const menuCpu = await cpuPercent(browserPids, 10);
      await input.bringToFront();
      await input.focus('#i');
      await sleep(1000);
      const caretCpu = await cpuPercent(browserPids, 10);
      await blink.bringToFront();
      await sleep(1000);
      const blinkCpu = await cpuPercent(browserPids, 10);
      figure(kind, 'menu-cpu', menuCpu.toFixed(2));
      figure(kind, 'caret-cpu', caretCpu.toFixed(2));
      figure(kind, 'menu-ratio', (menuCpu / caretCpu).toFixed(2));
      figure(kind, 'vga-blink-only-ratio', (blinkCpu / caretCpu).toFixed(2));
      ratios.push(menuCpu / caretCpu);
    }
    await blink.close();
    // The playground, paused at a line's first write and then waiting with
    // it drawn, against the same caret.
    if (fs.existsSync(path.join(site, 'playground.html')))
      for (let r = 0; r < runs; ++r) {
        const play = await browser.newPage();
        await play.goto(`${origin}/playground.html?line=20,10,30,18`);
        await play.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'), { timeout: 60000 });
        await play.focus('#screen');
        await sleep(1000);
        const paused = await cpuPercent(browserPids, 10);
        await play.click('[data-aid="pause"]');
        await play.focus('#screen');
        await sleep(1000);
        const drawn = await cpuPercent(browserPids, 10);
        await play.close();
        await input.bringToFront();
        await input.focus('#i');
        await sleep(1000);
        const caretCpu = await cpuPercent(browserPids, 10);
        if (r === 0)
          report(`${kind}: playground paused / waiting drawn, against the caret (goal <= 1.5)`,
            `${(paused / caretCpu).toFixed(2)} / ${(drawn / caretCpu).toFixed(2)}`);
        figure(kind, 'playground-paused-cpu', paused.toFixed(2));
        figure(kind, 'playground-drawn-cpu', drawn.toFixed(2));
        figure(kind, 'playground-caret-cpu', caretCpu.toFixed(2));
        figure(kind, 'playground-paused-ratio', (paused / caretCpu).toFixed(2));
        figure(kind, 'playground-drawn-ratio', (drawn / caretCpu).toFixed(2));
      }
    await menu.close();
    await input.close();
    if (ratios.length) report(`${kind}: menu against a focused <input>, median (goal <= 1.5)`, median(ratios).toFixed(2));
    if (titles.length) report(`${kind}: title against the native window + Xvfb, median (goal <= 1)`, median(titles).toFixed(2));
  } catch (e) {
    report(`${kind}`, `failed: ${e.message.split('\n')[0]}`);
  }
  await browser.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
  if (xvfb) xvfb.kill();
}

// ---- the scripted demonstrations, in headless Chromium ----
if (browsers.includes('chromium-headless')) {
  const { browser, profile } = await launch('chromium-headless');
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
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
server.close();
