// Frame times of the web build in headless chromium at a phone's viewport, comparing builds in
// one run (the browser test checks the page; the figures are here):
//
//   node bench/frames.mjs --site SITE [--site OTHER_SITE ...] [--deps build/npm] [--rounds N]
//        [--runs blank,menu,early,late,latePaths] [--slow] [--out DIR]
//
// Each round measures every run of every site in turn, so a busy machine slows them alike.
// "blank" is a page whose animation-frame loop does nothing but count: what the browser's own
// frame pacing allows, the ceiling for the game's figures. Menu: the start screen, untouched. Early: 1 s into level 1. Late: strong
// upgrades taken by the developer keys, then 4 s of play. latePaths paints every shape as a path
// (as before small shapes were copied from pictures); lateEngine copies the engine's own sprites
// (?draw=engine); lateOneBand and lateThreeBands split the picture into one or three bands drawn
// side by side instead of two (?bands=N).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, chromiumPath, phoneOptions } from '../tests/web/chromium.mjs';

const START_BUTTON = process.env.CUBEFALL_START_BUTTON || 'StartGameButton';
const CHOICE_CARD = process.env.CUBEFALL_CHOICE_CARD || 'GradeButton 0';
const CONTINUE_BUTTON = process.env.CUBEFALL_CONTINUE_BUTTON || 'ContinueButton';
const MENU_LEVEL_TEXT = 'LEVEL 1';
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Times every animation-frame callback that drew a frame, from before the page's own scripts.
// The developer keys need ?debug, which also prints routine log lines (some at every volley);
// a player's page prints none, so console.log is quietened here to time what a player gets.
function timeFrames() {
  console.log = () => {};
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = { callback: [], at: [], draw: [] };
  // A frame's callback is timed when the game ran a frame in it. The gaps are between frames
  // drawn: a page that draws in a worker lists when it drew each (drawTimes), an older one drew
  // in the callback itself.
  window.requestAnimationFrame = (cb) => raf((t) => {
    const h = window.cubefall, ran = h && h.frames, start = performance.now();
    cb(t);
    const f = window.__frames;
    if (h && h.frames !== ran && f.callback.length < 100000) {
      f.callback.push(performance.now() - start);
      f.draw.push(h.drawMs());
      f.at.push(start);
    }
  });
}

// The blank page: one full-page canvas, cleared each frame, nothing else.
const BLANK = `<!doctype html><html><body style="margin:0"><canvas id="c" style="width:100vw;height:100vh"></canvas>
<script>
  window.cubefall = { frames: 0, drawMs: () => 0, commands: () => 0, drawTimes: undefined };
  const c = document.getElementById('c'), ctx = c.getContext('2d', { alpha: false });
  function tick() {
    c.width = c.clientWidth * 2; c.height = c.clientHeight * 2;
    ctx.fillStyle = '#123'; ctx.fillRect(0, 0, 4, 4);
    window.cubefall.frames++;
    requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
</script></body></html>`;

// Plays on for `seconds`; with `choose`, an upgrade choice is answered (its first card) when it
// opens, so that a late run stays in play with its bullets moving.
async function play(p, seconds, choose) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await sleep(Math.min(250, Math.max(0, end - Date.now())));
    if (!choose) continue;
    const card = await p.evaluate((n) => window.cubefall.objectPosition(n), CHOICE_CARD);
    if (!card) continue;
    await p.touchscreen.tap(card.x, card.y);
    await sleep(100);
    const go = await p.evaluate((n) => window.cubefall.objectPosition(n), CONTINUE_BUTTON);
    if (go) await p.touchscreen.tap(go.x, go.y);
  }
}

async function measure(p, seconds, choose = false) {
  await p.evaluate(() => {
    window.__frames = { callback: [], at: [], draw: [] };
    if (window.cubefall.drawTimes) window.cubefall.drawTimes = [];
  });
  await play(p, seconds, choose);
  const f = await p.evaluate(() => window.__frames);
  const drawTimes = await p.evaluate(() => window.cubefall.drawTimes);
  if (drawTimes) f.at = drawTimes;
  const cb = [...f.callback].sort((a, b) => a - b), draw = [...f.draw].sort((a, b) => a - b), gaps = [];
  for (let i = 1; i < f.at.length; ++i) gaps.push(f.at[i] - f.at[i - 1]);
  gaps.sort((a, b) => a - b);
  const at = (q, v = cb) => +(v[Math.min(v.length - 1, Math.floor(q * v.length))] || 0).toFixed(2);
  return { frames: f.at.length, callbackMedianMs: at(0.5), callbackP95Ms: at(0.95), callbackMaxMs: at(1),
    drawMedianMs: at(0.5, draw), drawP95Ms: at(0.95, draw), drawMaxMs: at(1, draw), fps: +(f.at.length / seconds).toFixed(1), over25ms: gaps.filter((g) => g > 25).length,
    gapMaxMs: at(1, gaps), commands: await p.evaluate(() => window.cubefall.commands()),
    pictures: await p.evaluate(() => (window.cubefall.pictures ? window.cubefall.pictures() : null)) };
}

// One run: a fresh phone tab on `base` (null: the blank page), measured for `seconds`, then
// for `slowSeconds` with the CPU slowed four times, as a low-end phone would run it.
export async function frameRun(browser, base, { query = '', late = false, menu = false, seconds = 10, slowSeconds = 0, shot = '' } = {}) {
  const ctx = await browser.newContext(phoneOptions);
  try {
    const p = await ctx.newPage();
    await p.addInitScript(timeFrames);
    if (base === null) {
      await p.route('http://blank.invalid/', (r) => r.fulfill({ contentType: 'text/html', body: BLANK }));
      await p.goto('http://blank.invalid/');
      await sleep(500);
    } else {
      await p.goto(`${base}?seed=5&debug${query}`);
      await p.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
        window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 15000 });
      const start = await p.evaluate((n) => window.cubefall.objectPosition(n), START_BUTTON);
      if (!menu) await p.touchscreen.tap(start.x, start.y);
      if (menu) {
        await sleep(1000);
      } else if (late) {
        // Side and front bullets four times, fire rate eight, two turrets, bounce walls.
        for (const [key, times] of [['1', 4], ['2', 4], ['3', 8], ['6', 2], ['5', 1]])
          for (let i = 0; i < times; ++i) {
            await p.keyboard.press(key);
            await sleep(50);
          }
        await play(p, 4, true);
      } else {
        await sleep(1000);
      }
    }
    const r = await measure(p, seconds, late);
    if (shot) await p.screenshot({ path: shot });
    if (slowSeconds > 0) {
      const s = await ctx.newCDPSession(p);
      await s.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      r.slowCpu = await measure(p, slowSeconds, late);
      await s.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    }
    return r;
  } finally {
    await ctx.close();
  }
}

export const RUNS = {
  blank: { blank: true },
  menu: { menu: true, seconds: 5 },
  early: { seconds: 3 },
  late: { late: true },
  latePaths: { late: true, query: '&draw=paths' },
  lateEngine: { late: true, query: '&draw=engine' },
  // The page's picture in one band, or in three, against the default two (drawing.js).
  lateOneBand: { late: true, query: '&bands=1' },
  lateThreeBands: { late: true, query: '&bands=3' },
};

export const describe = (v) => `callback median ${v.callbackMedianMs} ms (drawing ${v.drawMedianMs}, p95 ${v.drawP95Ms}, ` +
  `max ${v.drawMaxMs}), p95 ${v.callbackP95Ms} ms, ` +
  `max ${v.callbackMaxMs} ms; ${v.fps} fps, ${v.over25ms} of ${v.frames} frames over 25 ms (longest gap ${v.gapMaxMs} ms); ` +
  `${v.commands} draw commands` + (v.pictures ? `; ${v.pictures.count} pictures, longest baking in a frame ${v.pictures.bakeMsMax} ms` : '');

export function serve(web, site) {
  const server = spawn('python3', [path.join(web, 'serve.py'), site, '--port', '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((ok, no) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/on (http:\/\/\S+\/)/);
      if (m) ok({ base: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => no(new Error(`the site's server stopped (${code})`)));
  });
}

async function main() {
  const argv = process.argv.slice(2);
  const all = (name) => argv.flatMap((a, i) => (a === '--' + name && i + 1 < argv.length ? [argv[i + 1]] : []));
  const one = (name, fallback) => all(name).pop() ?? fallback;
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = path.resolve(here, '..');
  const sites = all('site').map((s) => path.resolve(s));
  if (!sites.length) {
    console.error('usage: frames.mjs --site SITE [--site OTHER ...] [--deps DIR] [--rounds N] [--runs a,b] [--slow] [--out DIR]');
    process.exit(2);
  }
  const deps = path.resolve(one('deps', path.join(root, 'build/npm')));
  const rounds = +one('rounds', '1');
  const runs = one('runs', 'blank,early,late,latePaths').split(',');
  const slow = argv.includes('--slow');
  const out = one('out', '');
  if (out) fs.mkdirSync(out, { recursive: true });
  const { chromium } = createRequire(path.join(deps, 'package.json'))('playwright-core');
  const servers = await Promise.all(sites.map((s) => serve(path.join(root, 'web'), s)));
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs() });
  const results = {};
  try {
    for (let round = 0; round < rounds; ++round)
      for (const name of runs)
        for (let i = 0; i < sites.length; ++i) {
          const run = RUNS[name];
          if (run.blank && i > 0) continue;
          const key = run.blank ? name : `${name} @${i}`;
          const r = await frameRun(browser, run.blank ? null : servers[i].base, { ...run,
            slowSeconds: slow && !run.blank ? 5 : 0, shot: out ? path.join(out, `${key.replace(/\W+/g, '-')}-${round}.png`) : '' });
          (results[key] = results[key] || []).push(r);
          console.log(`round ${round} ${key}: ${describe(r)}` + (r.slowCpu ? `\n   CPU x4: ${describe(r.slowCpu)}` : ''));
        }
  } finally {
    await browser.close();
    servers.forEach((s) => s.stop());
  }
  sites.forEach((s, i) => console.log(`@${i} = ${s}`));
  const med = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
  console.log('| run | callback median ms (drawing) | p95 | max | fps | frames > 25 ms | longest gap ms | commands |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const [key, rs] of Object.entries(results)) {
    const f = (k) => med(rs.map((r) => r[k]));
    console.log(`| ${key} | ${f('callbackMedianMs')} (${f('drawMedianMs')}) | ${f('callbackP95Ms')} | ${f('callbackMaxMs')} | ` +
      `${f('fps')} | ${rs.map((r) => `${r.over25ms}/${r.frames}`).join(', ')} | ${f('gapMaxMs')} | ${f('commands')} |`);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
