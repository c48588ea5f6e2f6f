// The pages in headless Firefox: a program that ends (the Asyncify build,
// which Firefox gets where it lacks JSPI) ends without an uncaught exception,
// and what it prints stays off the console unless the address asks.
//   node firefox_test.mjs SITE_FOLDER
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { after, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from './harness.mjs';

const site = path.resolve(process.argv[2]);
const executablePath = ['firefox-esr', 'firefox']
  .map((n) => spawnSync('sh', ['-c', `command -v ${n}`]).stdout.toString().trim())
  .find((p) => p);
let browser = null;
if (executablePath) {
  try {
    browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true });
  } catch (e) {
    console.log(`# firefox cannot start: ${e.message.split('\n')[0]}`);
  }
}
const { server, origin } = await serve({ '/': site });
after(async () => {
  server.close();
  if (browser) await browser.close();
});

for (const [what, extra, copied] of [['ends', '', false], ['copies its output when asked', '&console=1', true]]) {
  test(`a program that ${what} on the Asyncify build`, { skip: !browser && 'no Firefox here' }, async () => {
    const errors = [];
    const logged = [];
    for (let run = 0; run < 3; run++) {
      const page = await browser.newPage();
      page.on('pageerror', (e) => errors.push(String(e.message || e)));
      page.on('console', (m) => logged.push(m.text()));
      const script = encodeURIComponent('keys 0\\n10\\n\n');
      await page.goto(`${origin}/examples.html?suspend=asyncify&speed=max&input=${script}${extra}`);
      await page.waitForFunction(() => window.velmoraStats && window.velmoraStats.ended !== null, { timeout: 60000 });
      assert.equal(await page.evaluate(() => window.velmoraStats.ended), 0);
      await new Promise((r) => setTimeout(r, 300));  // whatever the end throws, reported by now
      await page.close();
    }
    assert.deepEqual(errors, []);
    assert.equal(logged.some((t) => t.includes('What is your choice?')), copied, logged.slice(0, 5).join('\n'));
  });
}
