// The browser's picture of the sheet of shapes at the moment the desktop's screenshot takes it
// (30 frames of 1/60 s), from the page's canvas, to hold against `cubefall screenshot --scene
// shapes` of the same size with bench/picture_diff.mjs:
//
//   node bench/web_picture.mjs --site SITE --size 486x1000 [--dpr 1] --out WEB.png [--boxes TEXT.json]
//        [--draw engine|page]
//
// --draw page: the page's own pictures of the draw list (what players see, drawn on the page
// instead of in its worker so that the canvas can be read) instead of the engine's sprites.
// The canvas is the viewport times its pixel ratio (486x1000 at 1; 1080x2340 is 540x1170 at 2).
// TEXT.json gets the canvas boxes of the texts drawn, for picture_diff's --skip: the two
// renderers smooth type differently, so the figures are given with and without them.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, chromiumPath } from '../tests/web/chromium.mjs';
import { serve } from './frames.mjs';

const argv = process.argv.slice(2);
const one = (name, fallback) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const site = one('site'), out = one('out');
const size = /^(\d+)x(\d+)$/.exec(one('size', '486x1000'));
const dpr = +one('dpr', '1');
if (!site || !out || !size || !(dpr > 0)) {
  console.error('usage: web_picture.mjs --site SITE --size WxH [--dpr N] --out WEB.png [--boxes TEXT.json] [--frames N] [--draw engine|page]');
  process.exit(2);
}
const frames = +one('frames', '30');
const draw = one('draw', 'engine');
if (draw !== 'engine' && draw !== 'page') {
  console.error('web_picture.mjs: --draw is engine or page');
  process.exit(2);
}
const deps = path.resolve(one('deps', path.join(root, 'build/npm')));
const { chromium } = createRequire(path.join(deps, 'package.json'))('playwright-core');
const server = await serve(path.join(root, 'web'), path.resolve(site));
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs() });
try {
  const ctx = await browser.newContext({ viewport: { width: +size[1], height: +size[2] }, deviceScaleFactor: dpr });
  const p = await ctx.newPage();
  p.on('console', (m) => { if (m.type() === 'error') console.error('page: ' + m.text()); });
  await p.addInitScript(() => { window.cubefall = { textBoxes: true }; });
  await p.goto(`${server.base}?look&draw=${draw}&debug&frames=${frames}`);
  // Held after the last frame: the count stops moving.
  await p.waitForFunction((n) => window.cubefall && window.cubefall.frames >= n, frames, { timeout: 20000 });
  await p.waitForTimeout(300);
  const shot = await p.evaluate(() => {
    const c = document.getElementById('canvas');
    return { png: c.toDataURL('image/png'), width: c.width, height: c.height, frames: window.cubefall.frames,
      boxes: window.cubefall.texts().map((t) => t.box).filter(Boolean) };
  });
  fs.writeFileSync(out, Buffer.from(shot.png.split(',')[1], 'base64'));
  if (one('boxes')) fs.writeFileSync(one('boxes'), JSON.stringify(shot.boxes));
  console.log(`${out}: ${shot.width}x${shot.height}, ${shot.frames} frames, ${shot.boxes.length} texts`);
} finally {
  await browser.close();
  server.stop();
}
