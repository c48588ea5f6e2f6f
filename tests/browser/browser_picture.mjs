// The README's picture of the browser edition: the lesson browser's page in
// headless Chromium, the pointer over a topic.
//   node tests/browser/browser_picture.mjs [site folder] [picture]
import path from 'node:path';
import { serve, startChromium, stopChromium } from './harness.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const picture = path.resolve(process.argv[3] || path.join(root, 'docs/pictures/browser.png'));
const { browser, why } = await startChromium();
if (!browser) throw new Error(why);
const { server, origin } = await serve({ '/': site });
const page = await browser.newPage();
await page.setViewport({ width: 900, height: 760 });
await page.goto(`${origin}/lessons.html`);
// The 640x480 mode, then the menu drawn in it, then the pointer over a topic.
await page.waitForFunction(() => document.getElementById('screen').height === 480);
await page.waitForFunction(() => window.velmoraStats.rgbaUploads >= 2);
const box = await (await page.$('#screen')).boundingBox();
const uploads = await page.evaluate(() => window.velmoraStats.rgbaUploads);
await page.mouse.move(box.x + (box.width * 230) / 640, box.y + (box.height * 205) / 480);
await page.waitForFunction((n) => window.velmoraStats.rgbaUploads > n, {}, uploads);
await page.screenshot({ path: picture });
console.log(picture);
server.close();
await stopChromium(browser);
