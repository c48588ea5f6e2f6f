// The Asyncify build rewrites only the functions that can be on the stack at
// a wait (platform/front/browser/asyncify_link.py). A small program that
// waits through each kind of call the list has to follow, linked as the site
// links its programs, runs to its end with the right results; its list names
// those paths and leaves out the calls that cannot wait. And each Asyncify
// page of the site loads under 200 kB, gzip, counted as the benchmark counts.
//   node asyncify_test.mjs SITE_FOLDER SOURCE_FOLDER
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, test } from 'node:test';

const [site, root] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-asyncify-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// The entries of an only-list: commas outside brackets part them.
function entries(list) {
  const found = [];
  let depth = 0, entry = '';
  for (const c of list) {
    if ('(<'.includes(c)) depth++;
    if (')>'.includes(c)) depth--;
    if (c === ',' && depth === 0) {
      found.push(entry);
      entry = '';
    } else entry += c;
  }
  return [...found, entry];
}

test('a program waiting through virtual calls, streams, std::function and function pointers runs as written', () => {
  const fixture = path.join(root, 'tests/browser/asyncify');
  const out = path.join(work, 'waits.js');
  const link = spawnSync(path.join(root, 'platform/front/browser/asyncify_link.py'), ['em++', '-std=c++20', '-Oz',
    path.join(fixture, 'waits.cpp'), path.join(root, 'platform/front/browser/allocation.cpp'),
    `--js-library=${path.join(fixture, 'waits.js')}`, '-sASYNCIFY', "-sASYNCIFY_IMPORTS=['fixture_wait']",
    '-sENVIRONMENT=node', '-sEXIT_RUNTIME=1', '-o', out],
  { encoding: 'utf8', env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
  assert.equal(link.status, 0, link.stderr.slice(-2000));
  // This emscripten's runtime fetches its wasm where node has fetch, which
  // takes no file path.
  const run = spawnSync('node', ['--no-experimental-fetch', out], { encoding: 'utf8', timeout: 60000 });
  assert.equal(run.status, 0, run.stderr.slice(-2000));
  assert.equal(run.stdout, 'take 7 measure 1\nagain 7 1\nread 42\nwrote n=12\nlater 5\nstep 40\nsorted 1 2 3 4 5\n');

  const listed = entries(fs.readFileSync(path.join(work, 'waits.asyncify-only'), 'utf8'));
  for (const name of ['main', 'velmora::fixture::take(velmora::fixture::Source&)', 'velmora::fixture::Waiting::next()',
    'velmora::fixture::SlowKeys::underflow()', 'velmora::fixture::SlowScreen::overflow(int)',
    'velmora::fixture::patient(int)'])
    assert.ok(listed.includes(name), `${name} is not listed`);
  for (const [what, pattern] of [['the number parsing', /^std::__2::num_get<char, .*>::do_get\(/],
    ['the number formatting', /^std::__2::num_put<char, .*>::do_put\(/],
    ['the lambda in std::function', /^std::__2::__function::__func<main::\$_0, .*>::operator\(\)\(\)$/]])
    assert.ok(listed.some((n) => pattern.test(n)), `${what} is not listed`);
  // Another slot of the same objects, a function pointer and a method
  // that do not wait; printing.
  for (const name of ['velmora::fixture::measure(velmora::fixture::Source const&)', 'velmora::fixture::plain(int)',
    'velmora::fixture::Counting::next()', 'printf', 'puts'])
    assert.ok(!listed.includes(name), `${name} is listed`);
});

test('each Asyncify page loads under 200 kB, gzip', () => {
  for (const program of ['examples', 'examples-green', 'lessons', 'playground']) {
    const files = ['.wasm', '.js', '.data'].map((e) => path.join(site, 'asyncify', program + e)).filter(fs.existsSync);
    assert.ok(files.length >= 2, `${program}: no page`);
    const bytes = files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
    assert.ok(bytes < 200000, `${program}: ${bytes} bytes`);
  }
});
