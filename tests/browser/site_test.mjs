// The browser edition in headless Chromium: each page, run with an input
// script, ends on the same picture, pixel for pixel, as the native headless
// program run with that script; keys and a touch tap reach the program; the
// teaching aids' keys and buttons work them; a hidden page runs nothing.
//   node site_test.mjs SITE_FOLDER NATIVE_BUILD_FOLDER SOURCE_FOLDER
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { compareCanvas, runNative, runPage, serve, SKIP, startChromium, stopChromium } from './harness.mjs';

const [site, nativeBuild, root] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-browser-'));
const chromium = await startChromium();
if (!chromium.browser) {
  console.log(`SKIP: ${chromium.why}`);
  process.exit(SKIP);
}
const browser = chromium.browser;
const { server, origin } = await serve({ '/native/': work, '/': site });

// The demonstrations' keys up to a picture of their own: the last graphics
// screen before the keys that leave it.
const keysToPicture = { 1: 'x', 2: 'x', 3: 'xx', 4: 'xx', 5: 'x', 6: 'x', 7: 'x', 8: 'xx', 9: 'xx' };
const arrowAt = (x, y) => [[x, y, 12, 17]];
// The playground shows the mouse driver's arrow where a reset puts it, the middle of 320x200.
const playgroundArrow = arrowAt(160, 100);
const cases = [
  { name: 'examples menu', program: 'examples', script: 'wait 30000\n', text: 'What is your choice?' },
  { name: 'examples menu, Asyncify build', program: 'examples', script: 'wait 30000\n',
    extra: '&suspend=asyncify&gl=1' },
  { name: 'examples menu, 2D canvas', program: 'examples', script: 'wait 30000\n', extra: '&gl=0' },
  ...Object.entries(keysToPicture).map(([choice, keys]) => ({
    name: `demonstration ${choice}`, program: 'examples', script: `keys ${choice}\\n${keys}\n` })),
  { name: 'demonstration 6, green, 2D canvas', program: 'examples-green', script: 'keys 6\\nx\n', extra: '&gl=0' },
  { name: 'lessons menu', program: 'lessons', script: 'wait 50\nmove 200 200\nwait 100\n', mask: arrowAt(200, 200) },
  { name: 'lessons topic clicked', program: 'lessons', script: 'wait 50\nmove 200 105\ndown\nwait 20\nup\nwait 100\n' },
  // The figure from the address is the one from the command line: the same
  // pixels, the same table beside the grid.
  { name: 'playground line from the address', program: 'playground', script: 'wait 100\n',
    args: ['line', '20', '10', '30', '18'], extra: '&line=20,10,30,18&gl=1', mask: playgroundArrow },
  { name: 'playground circle stepped', program: 'playground', script: 'keys <f6><f6><f6>\nwait 100\n',
    args: ['circle', '160', '100', '40', '9'], extra: '&circle=160,100,40,9&gl=1', mask: playgroundArrow },
];
// The Asyncify build, which a browser without JSPI gets, on the same pictures:
// it rewrites only the functions that can be on the stack at a wait.
const onAsyncify = [...Object.keys(keysToPicture).map((k) => `demonstration ${k}`), 'lessons topic clicked',
  'playground circle stepped'];
cases.push(...cases.filter((c) => onAsyncify.includes(c.name))
  .map((c) => ({ ...c, name: `${c.name}, Asyncify build`, extra: `${c.extra || '&gl=1'}&suspend=asyncify` })));

after(async () => {
  server.close();
  await stopChromium(browser);
  fs.rmSync(work, { recursive: true, force: true });
});

describe('each page ends on the native picture', () => {
  let page;
  before(async () => {
    page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  });
  for (const [n, c] of cases.entries()) {
    test(c.name, async () => {
      const dir = path.join(work, String(n));
      const native = runNative(nativeBuild, c.program, c.script, dir, root, c.args);
      // WebGL even in software, unless the case asks for the 2D canvas.
      const pageMs = await runPage(page, origin, c.program, c.script, c.extra || '&gl=1');
      const stats = await page.evaluate(() => window.velmoraStats);
      assert.equal(stats.ended, 0);
      // JSPI wherever the browser has it, unless the case asks for Asyncify.
      const jspi = await page.evaluate(() => typeof WebAssembly.Suspending === 'function');
      assert.equal(stats.suspend, jspi && !c.extra?.includes('asyncify') ? 'jspi' : 'asyncify');
      assert.equal(stats.renderer, c.extra?.includes('gl=0') ? '2d' : 'webgl');
      const result = await compareCanvas(page, `/native/${n}/${path.basename(native.last)}`, c.mask);
      assert.deepEqual(result, { differing: 0, first: null }, `against ${native.last}`);
      if (c.text) assert.match(stats.text, new RegExp(c.text.replace(/[?*]/g, '\\$&')));
      console.log(`# ${c.name}: page ${pageMs.toFixed(0)} ms (${stats.suspend}), native ${native.ms.toFixed(0)} ms`);
    });
  }
});

describe('input from the page', () => {
  test('an extended key arrives as two codes and ends the lesson browser', async () => {
    const page = await browser.newPage();
    await page.goto(`${origin}/lessons.html`);
    await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
    await page.focus('#screen');
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.velmoraStats.lastKey), 0x100 | 72);
    await page.close();
  });

  test('a tap on a topic is a click: its text appears in the live region', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 700, hasTouch: true, isMobile: true });
    await page.goto(`${origin}/lessons.html`);
    // The menu runs once the 640x480 mode is on.
    await page.waitForFunction(() => document.getElementById('screen').height === 480);
    const box = await (await page.$('#screen')).boundingBox();
    await page.touchscreen.tap(box.x + (box.width * 200) / 640, box.y + (box.height * 110) / 480);
    await page.waitForFunction(() => window.velmoraStats.text.trim() !== '', { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.getElementById('text').getAttribute('aria-live')), 'polite');
    await page.close();
  });

  test('two taps in the playground draw the line the command line draws', async () => {
    const dir = path.join(work, 'tapped');
    const native = runNative(nativeBuild, 'playground', 'wait 100\n', dir, root, ['line', '22', '12', '27', '19']);
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 700, hasTouch: true, isMobile: true });
    await page.goto(`${origin}/playground.html`);
    // The first line stands paused at its first write.
    await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
    // The first line's grid: 14 pixels a cell from (19, 8), its top at y = 8.
    // The screen is looked for at each tap: once it has focus the page says
    // so above it, and it moves.
    const tap = async (x, y) => {
      const box = await (await page.$('#screen')).boundingBox();
      await page.touchscreen.tap(box.x + (box.width * ((x - 19) * 14 + 7.5)) / 320,
                                 box.y + (box.height * (8 + (y - 8) * 14 + 7.5)) / 200);
      await new Promise((r) => setTimeout(r, 300));
    };
    await tap(22, 12);
    await tap(27, 19);
    // The new line opens paused at its first write; Resume (F5) runs it to its end.
    await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
    await page.tap('[data-aid="pause"]');
    const arrow = arrowAt((27 - 19) * 14 + 7, 8 + (19 - 8) * 14 + 7);
    let result;
    for (let tries = 0; tries < 50; ++tries) {
      result = await compareCanvas(page, `/native/tapped/${path.basename(native.last)}`, arrow);
      if (result.differing === 0) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.deepEqual(result, { differing: 0, first: null });
    await page.close();
  });

  // An end of the first line, (30,18), dragged by touch on a phone and by
  // the mouse out beyond the screen, is let go at (27,16): the line from
  // (20,10) to there, as the command line draws it.
  for (const how of ['touch', 'mouse']) {
    test(`dragging an end in the playground by ${how} draws the line the command line draws`, async () => {
      const dir = path.join(work, `dragged-${how}`);
      const native = runNative(nativeBuild, 'playground', 'wait 100\nkeys <f5>\nwait 100\n', dir, root,
                               ['line', '20', '10', '27', '16']);
      const page = await browser.newPage();
      if (how === 'touch') await page.setViewport({ width: 800, height: 700, hasTouch: true, isMobile: true });
      await page.goto(`${origin}/playground.html`);
      await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
      await page.focus('#screen');
      // The page point of cell (x, y) of the first line's grid (14 pixels a
      // cell from (19, 8)); the screen is looked for each time, as it moves
      // once the page says it has focus.
      const box = async () => (await page.$('#screen')).boundingBox();
      const at = async (x, y) => {
        const b = await box();
        return [b.x + (b.width * ((x - 19) * 14 + 7.5)) / 320, b.y + (b.height * (8 + (y - 8) * 14 + 7.5)) / 200];
      };
      const pause = () => new Promise((r) => setTimeout(r, 150));
      // The finger is on its way at once, before the program has looked.
      if (how === 'touch') {
        const touch = await page.touchscreen.touchStart(...(await at(30, 18)));
        for (const [x, y] of [[29, 18], [27, 17], [25, 16], [27, 16]]) await touch.move(...(await at(x, y))), await pause();
        await touch.end();
      } else {
        await page.mouse.move(...(await at(30, 18)));
        await page.mouse.down();
        for (const [x, y] of [[29, 18], [25, 16], [27, 16]]) await page.mouse.move(...(await at(x, y))), await pause();
        // Out beyond the screen's bottom edge in one move, and let go there.
        const b = await box();
        await page.mouse.move(b.x + b.width / 2, b.y + b.height + 40);
        await pause();
        await page.mouse.up();
      }
      await new Promise((r) => setTimeout(r, 300));
      // The moved line opens paused at its first write; Resume (F5) runs it to its end.
      await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
      await page.keyboard.press('F5');
      // The arrow stands where the drag left it on the page, in the middle natively.
      const mask = [...playgroundArrow];
      if (how === 'touch') mask.push(...arrowAt((27 - 19) * 14 + 7, 8 + (16 - 8) * 14 + 7));
      else mask.push([150, 190, 20, 10]);
      let result;
      for (let tries = 0; tries < 50; ++tries) {
        result = await compareCanvas(page, `/native/dragged-${how}/${path.basename(native.last)}`, mask);
        if (result.differing === 0) break;
        await new Promise((r) => setTimeout(r, 200));
      }
      assert.deepEqual(result, { differing: 0, first: null });
      await page.close();
    });
  }

  test('on a phone the keypad types: its key ends the lesson browser', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 400, height: 800, hasTouch: true, isMobile: true });
    await page.goto(`${origin}/lessons.html`);
    await page.waitForFunction(() => document.getElementById('screen').height === 480);
    await page.tap('#keypad button[data-key="49"]');
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.velmoraStats.ended), 0);
    await page.close();
  });
});

describe('settings from the address', () => {
  // Read and checked by the programs' own settings reading: refused with its words.
  for (const [query, words] of [['speed=fast', /speed= must be a number/], ['snapshots=shots', /without libpng/]]) {
    test(`?${query} is refused before the program starts`, async () => {
      const page = await browser.newPage();
      await page.goto(`${origin}/examples.html?${query}`);
      await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 20000 });
      assert.equal(await page.evaluate(() => window.velmoraStats.ended), 2);
      assert.equal(await page.evaluate(() => window.velmoraStats.presents), 0);
      assert.match(await page.$eval('#status', (e) => e.textContent), words);
      await page.close();
    });
  }
});

describe("the page's own words", () => {
  // An address the page cannot take as it stands: one line, and nothing starts.
  for (const [query, words] of [['sped=max', /unknown parameter sped=/], ['speed=', /speed= is empty/],
                                ['speed=max&speed=5', /speed= more than once/]]) {
    test(`?${query} is said on the page and the program does not start`, async () => {
      const page = await browser.newPage();
      await page.goto(`${origin}/examples.html?${query}`);
      await page.waitForFunction(() => document.body.dataset.refused === 'true', { timeout: 20000 });
      const status = await page.$eval('#status', (e) => e.textContent);
      assert.match(status, words);
      assert.ok(!status.includes('\n'), status);
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(await page.evaluate(() => window.velmoraStats.presents), 0);
      await page.close();
    });
  }

  test('a bad script is named as the address gives it, and output stays off the console', async () => {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto(`${origin}/examples.html?input=${encodeURIComponent('keys 1\nfly\n')}`);
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 20000 });
    const status = await page.$eval('#status', (e) => e.textContent);
    assert.match(status, /the page's input= script, line 2/);
    assert.ok(!status.includes('velmora-input.txt'), status);
    assert.deepEqual(logged.filter((t) => t.includes('line 2')), []);
    await page.close();
  });

  test('a script that waits a day at a time ends at once on the page', async () => {
    const page = await browser.newPage();
    const script = 'keys 1\\n\n' + 'wait 86400000\n'.repeat(400);  // as long as an address may be
    const started = performance.now();
    await page.goto(`${origin}/examples.html?speed=max&input=${encodeURIComponent(script)}`);
    // Frame by frame these 400 days took minutes, the page unanswering.
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.velmoraStats.ended), 0);
    console.log(`# 400 waits of a day on the page: ${(performance.now() - started).toFixed(0)} ms`);
    await page.close();
  });
});

describe('the teaching aids on the page', () => {
  test('F5 pauses the title and F2 shows the help; the buttons work the same commands', async () => {
    const page = await browser.newPage();
    await page.goto(`${origin}/examples.html`);
    await page.waitForFunction(() => window.velmoraStats.presents > 10);
    await page.focus('#screen');
    const key = async (name) => (await page.keyboard.press(name));
    await key('F5');
    await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
    // Paused, the title draws nothing new.
    const presents = await page.evaluate(() => window.velmoraStats.presents);
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => window.velmoraStats.presents), presents);
    assert.equal(await page.$eval('[data-aid="pause"]', (b) => b.getAttribute('aria-pressed')), 'true');
    await key('F2');
    await page.waitForFunction(() => !document.getElementById('help').hidden);
    const help = await page.$eval('#help', (e) => e.textContent);
    // One line for each key of the table, as its buttons name them.
    const buttons = await page.$$eval('#aids button', (bs) => bs.map((b) => b.getAttribute('aria-keyshortcuts')));
    assert.ok(buttons.length >= 8, `only ${buttons.length} buttons`);
    for (const k of buttons) assert.match(help, new RegExp(`^${k} `, 'm'));
    // The pause button resumes, the help button closes the help.
    await page.click('[data-aid="pause"]');
    await page.waitForFunction((n) => window.velmoraStats.presents > n + 5, {}, presents);
    await page.click('[data-aid="help"]');
    await page.waitForFunction(() => document.getElementById('help').hidden);
    await page.close();
  });
});

describe('a hidden page', () => {
  test('runs nothing while hidden and goes on when shown', async () => {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    await page.goto(`${origin}/examples.html`);
    await page.waitForFunction(() => window.velmoraStats.presents > 10);
    // The title is running. Another tab in front hides this one.
    const other = await browser.newPage();
    const setHidden = async (hidden) => {
      await (hidden ? other : page).bringToFront();
      // Looked at on a timer: a hidden page runs no animation frames.
      await page.waitForFunction((hidden) => document.hidden === hidden, { polling: 50 }, hidden);
    };
    await setHidden(true);
    // The machine stands at its next wait.
    await page.waitForFunction(() => window.velmoraStats.stopped, { polling: 50 });
    const presents = await page.evaluate(() => window.velmoraStats.presents);
    const before = await busy();
    await new Promise((r) => setTimeout(r, 1500));
    const seconds = (await busy()) - before;
    assert.equal(await page.evaluate(() => window.velmoraStats.presents), presents);
    assert.ok(seconds < 0.03, `the hidden page was busy ${seconds.toFixed(3)} s of 1.5 s`);
    await setHidden(false);
    await page.waitForFunction((n) => window.velmoraStats.presents > n + 10, {}, presents);
    await other.close();
    await page.close();
  });
});

// The elements of a WebM (EBML) that say its duration and its picture's size,
// wherever they are.
function webmFacts(bytes) {
  const masters = new Set([0x18538067, 0x1549a966, 0x1654ae6b, 0xae, 0xe0]);  // Segment, Info, Tracks, TrackEntry, Video
  const facts = { widths: [], heights: [] };
  const vint = (p, keepMarker) => {
    let len = 1;
    while (len <= 8 && !(bytes[p] & (0x80 >> (len - 1)))) len++;
    let v = keepMarker ? bytes[p] : bytes[p] & (0xff >> len), unknown = v === 0xff >> len;
    for (let i = 1; i < len; i++) {
      v = v * 256 + bytes[p + i];
      unknown = unknown && bytes[p + i] === 0xff;
    }
    return { v: !keepMarker && unknown ? null : v, len };
  };
  const walk = (from, to) => {
    for (let p = from; p < to;) {
      const id = vint(p, true), size = vint(p + id.len, false);
      const data = p + id.len + size.len, end = size.v === null ? to : data + size.v;
      const view = new DataView(bytes.buffer, bytes.byteOffset + data, Math.max(0, Math.min(end, to) - data));
      const uint = () => { let v = 0; for (let i = data; i < end; i++) v = v * 256 + bytes[i]; return v; };
      if (masters.has(id.v)) walk(data, end);
      else if (id.v === 0x4489) facts.duration = size.v === 8 ? view.getFloat64(0) : view.getFloat32(0);
      else if (id.v === 0xb0) facts.widths.push(uint());
      else if (id.v === 0xba) facts.heights.push(uint());
      if (id.v === 0x1f43b675) break;  // the first Cluster: the header is read
      p = end;
    }
  };
  walk(0, bytes.length);
  return facts;
}

// What the page saved under `name`, as bytes.
async function savedFile(page, name) {
  await page.waitForFunction((name) => window.velmoraStats.files[name], { timeout: 20000 }, name);
  const { type, base64 } = await page.evaluate(async (name) => {
    const blob = window.velmoraStats.files[name];
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return { type: blob.type, base64: btoa(s) };
  }, name);
  return { type, bytes: new Uint8Array(Buffer.from(base64, 'base64')) };
}

describe('pictures at the screen\'s shape', () => {
  test('a screenshot of mode 13h is 640x480, each pixel the nearest of the canvas\'s', async () => {
    const page = await browser.newPage();
    await page.goto(`${origin}/examples.html`);
    // The title's fan, in mode 13h; paused, the canvas stands still.
    await page.waitForFunction(() => document.getElementById('screen').width === 320 && window.velmoraStats.presents > 10);
    await page.focus('#screen');
    await page.keyboard.press('F5');
    await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
    await page.keyboard.press('F4');
    const { type, bytes } = await savedFile(page, 'velmora-0001.png');
    assert.equal(type, 'image/png');
    const ihdr = new DataView(bytes.buffer, bytes.byteOffset + 16, 8);
    assert.deepEqual([ihdr.getUint32(0), ihdr.getUint32(4)], [640, 480]);
    const differing = await page.evaluate(async (base64) => {
      const screen = document.getElementById('screen');
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const pixels = (source, w, h) => {
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        const ctx = c.getContext('2d');
        ctx.drawImage(source, 0, 0);
        return new Uint32Array(ctx.getImageData(0, 0, w, h).data.buffer);
      };
      const own = pixels(screen, 320, 200), shot = pixels(image, 640, 480);
      let n = 0;
      for (let y = 0; y < 480; ++y)
        for (let x = 0; x < 640; ++x) n += shot[y * 640 + x] !== own[Math.floor((y * 200) / 480) * 320 + (x >> 1)];
      return n;
    }, Buffer.from(bytes).toString('base64'));
    assert.equal(differing, 0, 'pixels of the screenshot that are not the nearest of the canvas');
    await page.close();
  });

  test('a recording across a mode switch has one size, 640x480, and a duration', async () => {
    // From the title's fan (320x200 on the canvas), fast-forwarded (F8) to the
    // menu on the text screen (640x400 on the canvas).
    const page = await browser.newPage();
    await page.goto(`${origin}/examples.html`);
    await page.waitForFunction(() => document.getElementById('screen').width === 320 && window.velmoraStats.presents > 10);
    await page.focus('#screen');
    await page.keyboard.press('F9');
    await new Promise((r) => setTimeout(r, 700));
    await page.keyboard.press('F8');
    await page.waitForFunction(() => document.getElementById('screen').height === 400, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 700));
    await page.keyboard.press('F9');
    const { type, bytes } = await savedFile(page, 'velmora-0001.webm');
    assert.equal(type, 'video/webm');
    const facts = webmFacts(bytes);
    assert.deepEqual([facts.widths, facts.heights], [[640], [480]], 'the recording\'s picture size');
    assert.ok(facts.duration > 1000 && facts.duration < 60000, `duration ${facts.duration} ms`);
    await page.close();
  });
});
