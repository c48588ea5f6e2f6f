import { startChromium, serve, stopChromium } from '/work/wt-f-browser/tests/browser/harness.mjs';
import fs from 'node:fs';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const { browser } = await startChromium();
const { server, origin } = await serve({ '/': '/work/wt-f-browser/build-web/site' });
function perProc(){const m={};for(const p of fs.readdirSync('/proc').filter(d=>/^\d+$/.test(d))){try{const f=fs.readFileSync(`/proc/${p}/stat`,'utf8');const cmd=fs.readFileSync(`/proc/${p}/cmdline`,'utf8');if(!cmd.includes('chromium'))continue;const r=f.split(') ')[1].split(' ');const t=(cmd.match(/--type=([a-z-]+)/)||[0,'browser'])[1];m[t]=(m[t]||0)+(+r[11]+ +r[12])/100;}catch{}}return m;}
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 800 });
const cdp = await page.createCDPSession(); await cdp.send('Performance.enable');
const td = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
await page.goto(`${origin}/examples.html${process.argv[2]||''}`);
await page.waitForFunction(() => window.velmoraStats.firstFrameMs !== null);
await sleep(1000);
const a = perProc(), t0 = await td(); await sleep(8000); const b = perProc(), t1 = await td();
const d = {}; let tot=0; for (const k in b) {d[k] = ((b[k]-(a[k]||0))/8*100).toFixed(1); tot+= +d[k];}
console.log(process.argv[3]||'', JSON.stringify(d), 'total', tot.toFixed(1), 'main', ((t1-t0)/8*100).toFixed(1));
server.close(); await stopChromium(browser);
