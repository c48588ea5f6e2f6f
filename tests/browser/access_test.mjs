// The pages with the keyboard alone and with an accessibility checker
// (axe-core), in headless Chromium: Tab reaches every link and button and
// goes into and out of the screen; keys reach the program only while the
// screen has focus; axe finds nothing in any state (menu, demonstration,
// paused with the magnifier and the help); the live region says only what
// changed; and every lesson topic is read through the page's topic list.
//   node access_test.mjs SITE_FOLDER SOURCE_FOLDER
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { serve, SKIP, startChromium, stopChromium } from './harness.mjs';

const [site, root] = process.argv.slice(2).map((p) => path.resolve(p));
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const chromium = await startChromium();
if (!chromium.browser) {
  console.log(`SKIP: ${chromium.why}`);
  process.exit(SKIP);
}
const browser = chromium.browser;
const { server, origin } = await serve({ '/': site });
after(async () => {
  server.close();
  await stopChromium(browser);
});

async function open(url, viewport = { width: 1200, height: 900 }) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.setViewport(viewport);
  await page.goto(`${origin}/${url}`);
  return page;
}
const started = (page) => page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
const menuShown = (page) => page.waitForFunction(() => !document.getElementById('topics').hidden);

// axe-core's verdict on the page as it stands: the rules that failed, with
// where.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const result = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return result.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// What has focus, as a name a person would say.
const focused = (page) =>
  page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return 'body';
    return `${e.tagName.toLowerCase()}#${e.id || ''}:${(e.getAttribute('aria-label') || e.textContent).trim()}`;
  });

// Every link and button a person can see, and the screen.
const reachable = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('a[href], button, #screen')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => `${e.tagName.toLowerCase()}#${e.id || ''}:${(e.getAttribute('aria-label') || e.textContent).trim()}`));

describe('Tab through each page', () => {
  for (const url of ['index.html', 'kit.html', 'examples.html', 'examples-green.html', 'lessons.html']) {
    test(url, async () => {
      const page = await open(url);
      const plain = url === 'index.html' || url === 'kit.html';
      if (!plain) await started(page);
      if (url === 'lessons.html') await menuShown(page);
      const want = await reachable(page);
      const seen = [];
      for (let i = 0; i < want.length + 2; ++i) {
        await page.keyboard.press('Tab');
        seen.push(await focused(page));
      }
      for (const w of want) assert.ok(seen.includes(w), `Tab never reached ${w}; it went ${seen.join(' | ')}`);
      if (!plain) {
        // Into the screen and out again, both ways.
        const at = seen.indexOf(want.find((w) => w.startsWith('canvas#screen')));
        assert.ok(at >= 0 && !seen[at + 1].startsWith('canvas#screen'), 'Tab stays in the screen');
        await page.focus('#screen');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.ok(!(await focused(page)).startsWith('canvas#screen'), 'Shift+Tab stays in the screen');
        // The screen's focus ring.
        await page.focus('#screen');
        const ring = await page.$eval('#screen', (c) => getComputedStyle(c).outlineStyle + ' ' + getComputedStyle(c).outlineWidth);
        assert.match(ring, /^solid [3-9]px$/);
      }
      await page.close();
    });
  }

  test('keys reach the lesson browser only while its screen has focus', async () => {
    const page = await open('lessons.html');
    await menuShown(page);
    await page.focus('#topics button');
    await page.keyboard.press('q');  // any key would end the lessons
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => window.velmoraStats.ended), null);
    await page.focus('#screen');
    await page.keyboard.press('q');
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 20000 });
    await page.close();
  });
});

describe('axe-core finds nothing', () => {
  const check = async (page, state) => assert.deepEqual(await violations(page), [], state);
  // Paused, with the magnifier (over the picture) and the help.
  async function pausedWithAids(page) {
    await page.focus('#screen');
    await page.keyboard.press('F5');
    await page.waitForFunction(() => window.velmoraStats.status.startsWith('PAUSED'));
    await page.keyboard.press('F3');
    const box = await (await page.$('#screen')).boundingBox();
    for (let i = 0; i < 30; ++i) await page.mouse.move(box.x + 100 + 5 * i, box.y + 100 + 3 * i);
    await page.waitForFunction(() => !document.getElementById('magnifier').hidden);
    await page.keyboard.press('F2');
    await page.waitForFunction(() => !document.getElementById('help').hidden);
  }
  for (const [viewport, how] of [[{ width: 1200, height: 900 }, 'wide'],
                                 [{ width: 390, height: 844, isMobile: true, hasTouch: true }, 'phone']]) {
    test(`lessons (${how}): menu, topic, paused with magnifier and help`, async () => {
      const page = await open('lessons.html', viewport);
      await menuShown(page);
      await check(page, 'menu');
      await page.click('#topics button[data-topic="2"]');
      await page.waitForFunction(() => /ANTI-ALIASING/.test(window.velmoraStats.text));
      await check(page, 'topic');
      await pausedWithAids(page);
      await check(page, 'paused with magnifier and help');
      await page.close();
    });
    test(`examples (${how}): title paused with magnifier and help, menu, demonstration`, async () => {
      let page = await open('examples.html', viewport);
      await started(page);
      await page.waitForFunction(() => window.velmoraStats.picture === 'Picture: title.');
      await check(page, 'title');
      await pausedWithAids(page);
      await check(page, 'title paused with magnifier and help');
      await page.close();
      for (const [state, script] of [['menu', 'wait 30000\n'], ['demonstration', 'wait 30000\nkeys 1\\nx\n']]) {
        page = await open(`examples.html?input=${encodeURIComponent(script)}&speed=max`, viewport);
        await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 120000 });
        await check(page, state);
        await page.close();
      }
    });
  }
  for (const url of ['index.html', 'kit.html'])
    test(url, async () => {
      const page = await open(url);
      await check(page, url);
      await page.close();
    });
});

describe('what a screen reader is told', () => {
  test('only the announcements are live; the choice typed and the picture are said', async () => {
    const page = await open(`examples.html?input=${encodeURIComponent('wait 30000\nkeys 3\nwait 1000\nkeys \\n\nwait 1000\nkeys x\nwait 1000\nkeys x\nwait 1000\n')}`);
    await page.waitForFunction(() => window.velmoraStats.ended !== null, { timeout: 120000 });
    await new Promise((r) => setTimeout(r, 1000));  // the last announcement settles
    const live = await page.$$eval('[aria-live], [role=status], [role=log], [role=alert]', (es) => es.map((e) => e.id));
    assert.deepEqual(live, ['text']);
    const said = await page.evaluate(() => window.velmoraStats.announced);
    assert.ok(said.some((s) => /^3$/m.test(s)), `the choice typed was not said: ${JSON.stringify(said)}`);
    assert.ok(said.some((s) => /Picture: Antialiasing line Algorithm, step 2\./.test(s)), JSON.stringify(said));
    assert.ok(said.every((s) => s.split('\n').length < 10), `the whole screen was said: ${JSON.stringify(said)}`);
    assert.ok(said.length < 12, `said ${said.length} times`);
    await page.close();
  });

  test('the magnifier and the status say nothing by themselves', async () => {
    const page = await open('lessons.html');
    await menuShown(page);
    await page.focus('#screen');
    await page.keyboard.press('F3');
    const box = await (await page.$('#screen')).boundingBox();
    await new Promise((r) => setTimeout(r, 1000));  // the menu has been announced
    const before = await page.evaluate(() => window.velmoraStats.announced.length);
    for (let i = 0; i < 30; ++i) await page.mouse.move(box.x + 300 + 3 * i, box.y + 50 + 2 * i);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(await page.evaluate(() => window.velmoraStats.announced.length), before);
    await page.close();
  });
});

describe('every lesson read with the keyboard alone', () => {
  const linesOf = (name) =>
    fs.readFileSync(path.join(root, 'lessons', 'text', name), 'latin1').split('\n').map((l) => l.replace(/\s+$/, ''))
      .filter((l) => l !== '');
  const topics = [
    [1, ['basic1.dat', 'basic2.dat', 'basic3.dat']], [2, ['anti1.dat']], [3, ['shad1.dat']],
    [4, ['reflect1.dat']], [5, ['drivers1.dat']],
  ];
  test('each topic through the topic list, a page at a time, back to the list', async () => {
    const page = await open('lessons.html', { width: 390, height: 844, isMobile: true, hasTouch: true });
    await menuShown(page);
    for (const [topic, files] of topics) {
      // Tab from wherever the focus is to the topic's button, and open it.
      for (let i = 0; i < 40 && (await page.evaluate(() => document.activeElement.dataset.topic)) !== String(topic); ++i)
        await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.topic), String(topic));
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.velmoraStats.text.trim() !== '', { timeout: 20000 });
      const read = new Set();
      for (let n = 0; n < 40; ++n) {
        const shown = await page.$eval('#screen-text', (e) => e.textContent);
        for (const l of shown.split('\n')) read.add(l.replace(/\s+$/, ''));
        assert.equal(await focused(page).then((f) => f.startsWith('canvas#screen')), true, 'the screen takes the page keys');
        await page.keyboard.press('Space');
        const back = await page.waitForFunction((was) => !document.getElementById('topics').hidden ||
          document.getElementById('screen-text').textContent !== was, { timeout: 20000 }, shown);
        if (await back.jsonValue() === true && !(await page.$eval('#topics', (e) => e.hidden))) break;
      }
      for (const f of files)
        for (const l of linesOf(f)) assert.ok(read.has(l), `${f}: never shown: ${l}`);
      // Back in the menu, the focus is on the topic again.
      await menuShown(page);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.topic), String(topic));
    }
    await page.close();
  });
});
