// Plays the web build as a person would on a phone: headless chromium (the one on PATH) with a
// phone's viewport and touch, driven through playwright-core.
//
//   node browser_test.mjs --site SITE --web web/ --deps build/npm --out DIR --work DIR [--figures FILE]
//
// The site is served by web/serve.py, as scripts/web serves it. Checks: the menu shows LEVEL 1;
// a tap on the start button starts play; a finger dragged sideways moves the ship; the score
// changes while playing; a hidden tab does not run the game; after a reload localStorage's
// "Save" record is what the game wrote at the start of play; the page is installable; after one
// visit it starts and plays offline; a new build and a rollback each reach the next visit by the
// page's own update check, their worker replacing the old one's cache; the first tap starts the
// page's sound; the loss vibrates the phone (stubbed); a phone held sideways waits under a notice. Reports the bytes of a phone's first visit (checked to
// stay under 1 MB) and the time to the first menu frame; frame times are bench/frames.mjs.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { chromiumArgs, chromiumPath, phoneOptions } from './chromium.mjs';

// Names the game's scene gives its objects, and the menu's texts.
const MENU_LEVEL_TEXT = 'LEVEL 1';
const START_BUTTON = process.env.CUBEFALL_START_BUTTON || 'StartGameButton';
const SHIP = process.env.CUBEFALL_SHIP || 'Ship';
const SCORE_TEXT = process.env.CUBEFALL_SCORE_TEXT || 'ScoreText';
const SAVE_FIELDS = ['DamageGrade', 'SpawnRateGrade', 'BestScore', 'Coins', 'Level'];

function arg(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = path.resolve(arg('site', 'build/web/site'));
const web = path.resolve(arg('web', 'web'));
const deps = path.resolve(arg('deps', 'build/npm'));
const out = path.resolve(arg('out', 'build/browser-test'));
const work = path.resolve(arg('work', out));
const figuresFile = arg('figures', '');
fs.mkdirSync(out, { recursive: true });
fs.mkdirSync(work, { recursive: true });

const require = createRequire(path.join(deps, 'package.json'));
const { chromium } = require('playwright-core');

let failures = 0, passes = 0;
function check(ok, what, detail = '') {
  if (ok) {
    passes++;
    console.log('ok   ' + what + (detail ? ' (' + detail + ')' : ''));
  } else {
    failures++;
    console.log('FAIL ' + what + (detail ? ' (' + detail + ')' : ''));
  }
  return ok;
}

// The site's server, serving a link that can be turned to another build at the same address.
// Its log gives every response's body bytes as sent (compressed or not).
const served = path.join(work, 'served');
fs.rmSync(served, { force: true, recursive: true });
fs.symlinkSync(site, served);
const servedLog = [], serverLines = [];
let unanswered = () => 'none';  // the requests of the phone's visit still open
function startServer(extra) {
  const proc = spawn('python3', [path.join(web, 'serve.py'), served, '--port', '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let errText = '';
  proc.stderr.on('data', (d) => {
    errText += d;
    for (let i; (i = errText.indexOf('\n')) >= 0; errText = errText.slice(i + 1)) {
      const line = errText.slice(0, i);
      const m = line.match(/^(\S+) (\d+) (\d+) (\S+)$/);
      if (m) servedLog.push({ path: m[1], status: +m[2], bytes: +m[3], coding: m[4] });
      else if (line.trim()) serverLines.push(line);
    }
  });
  const base = new Promise((ok, no) => {
    let text = '';
    proc.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/on (https?:\/\/\S+\/)/);
      if (m) ok(m[1]);
    });
    proc.on('exit', (code) => no(new Error(`the site's server stopped (${code}): ${serverLines.join(' | ')}`)));
  });
  return { proc, base };
}
const plain = startServer([]);
const server = plain.proc;
const base = await plain.base;
const url = `${base}?seed=7`;

// The phone's path: https from a certificate that scripts/web-cert makes for a name of the LAN
// (here one the browser maps to this machine), signed by an authority the phone was told to
// trust; for chromium, the server key's hash is that trust.
const tls = path.join(work, 'tls');
execFileSync(path.join(web, '..', 'scripts', 'web-cert'), [tls, 'cubefall.test'], { stdio: 'ignore' });
const secure = startServer(['--cert', path.join(tls, 'server.crt'), '--key', path.join(tls, 'server.key')]);
const securePort = new URL(await secure.base).port;
const secureUrl = `https://cubefall.test:${securePort}/?seed=7`;
const spki = execFileSync('sh', ['-c', `openssl x509 -in "${path.join(tls, 'server.crt')}" -pubkey -noout | ` +
  'openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64'], { encoding: 'utf8' }).trim();
const phoneTrust = ['--host-resolver-rules=MAP cubefall.test 127.0.0.1', `--ignore-certificate-errors-spki-list=${spki}`];

console.log(`node ${process.version}, chromium at ${chromiumPath()}`);
const args = chromiumArgs();
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
// The page shows its test hooks only to a test (or with ?debug): every context here asks for them.
const showHooks = () => { window.cubefallTestHooks = true; };
const plainContext = browser.newContext.bind(browser);
browser.newContext = async (options) => {
  const c = await plainContext(options);
  await c.addInitScript(showHooks);
  return c;
};
const plainPersistent = chromium.launchPersistentContext.bind(chromium);
chromium.launchPersistentContext = async (...a) => {
  const c = await plainPersistent(...a);
  await c.addInitScript(showHooks);
  return c;
};
const phone = await browser.newContext(phoneOptions);
const page = await phone.newPage();
const consoleLines = [];
page.on('console', (m) => consoleLines.push(m.type() + ': ' + m.text()));
page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const texts = () => page.evaluate(() => (window.cubefall && window.cubefall.texts ? window.cubefall.texts() : []));
async function waitForTextOn(p, text, timeout = 15000) {
  try {
    await p.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
      window.cubefall.texts().some((x) => x.text === t), text, { timeout });
    return true;
  } catch (e) {
    return false;
  }
}
const waitForText = (text, timeout) => waitForTextOn(page, text, timeout);

let cdp;
async function touch(type, x, y) {
  cdp = cdp || (await page.context().newCDPSession(page));
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

const figures = {};
try {
  await page.goto(url);
  const menuShown = await waitForText(MENU_LEVEL_TEXT);
  check(menuShown, 'the menu shows ' + MENU_LEVEL_TEXT, menuShown ? '' : 'texts: ' + JSON.stringify((await texts()).map((t) => t.text)));
  if (!menuShown) throw new Error('no menu');
  await sleep(400);  // let the menu's animations settle for the picture
  await page.screenshot({ path: path.join(out, 'web-menu.png') });

  const screen = await page.evaluate(() => window.cubefall.screen());
  // At a pixel ratio of three the canvas holds two canvas pixels per CSS pixel: a third would
  // add nothing to be seen, only pixels to paint.
  check(screen.width === 390 * 2 && screen.height === 844 * 2 && screen.dpr === 2,
    'the screen is the full phone at a pixel ratio of at most two', `${screen.width}x${screen.height} at ${screen.dpr}`);
  const firstSave = await page.evaluate(() => localStorage.getItem('cubefall.Save'));
  check(firstSave !== null, 'a first run writes a new save record', String(firstSave));

  // Tap the start button where it is drawn.
  const start = await page.evaluate((n) => window.cubefall.objectPosition(n), START_BUTTON);
  check(start !== null, 'the start button is on the screen', JSON.stringify(start));
  check(await page.evaluate(() => window.cubefall.audioState()) === 'none', 'no sound before the first gesture');
  await page.touchscreen.tap(start.x, start.y);
  const audioOn = await page.waitForFunction(() => window.cubefall.audioState() === 'running', null, { timeout: 3000 })
    .then(() => true, () => false);
  check(audioOn, 'after the first tap the page\'s audio context runs', await page.evaluate(() => window.cubefall.audioState()));
  try {
    await page.waitForFunction((t) => !window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 5000 });
    check(true, 'a tap on start leaves the menu');
  } catch (e) {
    check(false, 'a tap on start leaves the menu');
  }
  const saveAtStart = await page.evaluate(() => localStorage.getItem('cubefall.Save'));
  let record = null;
  try { record = JSON.parse(saveAtStart); } catch (e) { /* checked below */ }
  check(record && JSON.stringify(Object.keys(record)) === JSON.stringify(SAVE_FIELDS) && record.Level === 1,
    'the start of play writes the save record', saveAtStart);
  const analytics = await page.evaluate(() => window.cubefall.analytics.length);
  check(analytics > 0, 'analytics lines reach the page', `${analytics} lines`);

  // Drag a finger sideways from the lower middle of the screen.
  const shipBefore = await page.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
  check(shipBefore !== null, 'the ship is on the screen', JSON.stringify(shipBefore));
  const scoreBefore = await page.evaluate((n) => window.cubefall.objectText(n), SCORE_TEXT);
  const y = 844 * 0.75;
  await touch('touchStart', 195, y);
  for (let i = 1; i <= 12; ++i) {
    await touch('touchMove', 195 - i * 8, y);
    await sleep(16);
  }
  await sleep(100);
  const shipDragged = await page.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
  await touch('touchEnd');
  const moved = shipBefore && shipDragged ? shipDragged.x - shipBefore.x : 0;
  check(moved < -40, 'dragging a finger to the left moves the ship left', `moved ${moved.toFixed(1)} px`);

  // The score changes while the ship fires. The first cubes come down slowly, and the ship stands
  // where a wave may leave a gap, so give it several waves.
  let scoreNow = scoreBefore;
  for (let i = 0; i < 120 && scoreNow === scoreBefore; ++i) {
    await sleep(250);
    scoreNow = await page.evaluate((n) => window.cubefall.objectText(n), SCORE_TEXT);
  }
  check(scoreNow !== scoreBefore, 'the score text changes in play', `${scoreBefore} -> ${scoreNow}`);
  await sleep(1500);
  await page.screenshot({ path: path.join(out, 'web-play.png') });

  // Pause by touch: the HUD's button opens the pause panel and no time passes in the game (the
  // score stands); RESUME goes on. An upgrade choice that is up is answered first.
  {
    const ts = await texts();
    const title = ts.findIndex((t) => t.text === 'Choose an upgrade');
    if (title >= 0 && title + 1 < ts.length) {
      await page.touchscreen.tap(ts[title + 1].x, ts[title + 1].y);
      await sleep(300);
      const go = await page.evaluate(() => window.cubefall.objectPosition('ContinueButton'));
      if (go) await page.touchscreen.tap(go.x, go.y);
      await sleep(300);
    }
  }
  const pauseAt = await page.evaluate(() => window.cubefall.objectPosition('PauseButton'));
  check(pauseAt !== null, 'the pause button is on the screen in play', JSON.stringify(pauseAt));
  if (pauseAt) {
    await page.touchscreen.tap(pauseAt.x, pauseAt.y);
    const paused = await waitForText('PAUSED', 3000);
    check(paused, 'a tap on the pause button opens the pause panel');
    const held = await page.evaluate((n) => window.cubefall.objectText(n), SCORE_TEXT);
    const shipHeld = await page.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
    await sleep(1500);
    const heldAfter = await page.evaluate((n) => window.cubefall.objectText(n), SCORE_TEXT);
    check(held === heldAfter, 'while paused the score stands still', `${held} -> ${heldAfter}`);
    const resume = await page.evaluate(() => window.cubefall.objectPosition('ResumeButton'));
    if (resume) await page.touchscreen.tap(resume.x, resume.y);
    const resumed = await page.waitForFunction(() => !window.cubefall.texts().some((x) => x.text === 'PAUSED'), null,
      { timeout: 3000 }).then(() => true, () => false);
    check(resumed && shipHeld !== null, 'a tap on RESUME closes the pause panel and play goes on');
  }

  // A resize (an address bar, a turned phone) keeps the screen and fits it into the window.
  await page.setViewportSize({ width: 390, height: 700 });
  await sleep(200);
  const resized = await page.evaluate(() => window.cubefall.screen());
  const shipResized = await page.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
  check(resized.width === screen.width && resized.height === screen.height && shipResized &&
    shipResized.y < 700, 'a resize letterboxes the same screen until the next load',
  `${resized.width}x${resized.height}, ship at ${shipResized && shipResized.y.toFixed(0)}`);

  // A hidden tab runs no frames and comes back without a giant step. Headless chromium never
  // hides a page, so the page is told it is hidden the way a browser tells it.
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const t0 = await page.evaluate(() => window.cubefall.playTime());
  await setHidden(true);
  await sleep(1500);
  const tHidden = await page.evaluate(() => window.cubefall.playTime());
  await setHidden(false);
  await sleep(200);
  const t1 = await page.evaluate(() => window.cubefall.playTime());
  check(tHidden - t0 < 0.1 && t1 - t0 < 0.6, 'a hidden tab does not run the game, nor catch up after',
    `${(tHidden - t0).toFixed(2)} s while hidden, ${(t1 - t0).toFixed(2)} s over 1.7 s`);

  // Reload: the record in localStorage is the last one the game wrote, and the menu shows it.
  const saveBeforeReload = await page.evaluate(() => localStorage.getItem('cubefall.Save'));
  await page.reload();
  check(await waitForText(MENU_LEVEL_TEXT), 'after a reload the menu is back');
  const saveAfterReload = await page.evaluate(() => localStorage.getItem('cubefall.Save'));
  check(saveAfterReload === saveBeforeReload, 'the save record survives the reload', saveAfterReload);
  let reread = null;
  try { reread = JSON.parse(saveAfterReload); } catch (e) { /* checked below */ }
  check(reread && reread.Level === 1 && reread.DamageGrade === record.DamageGrade &&
    reread.SpawnRateGrade === record.SpawnRateGrade && reread.Coins >= record.Coins,
  'the stored record holds the start of play (level, upgrades, coins not lower)', saveAfterReload);
  const reloaded = await page.evaluate(() => window.cubefall.screen());
  check(reloaded.width === 390 * 2 && reloaded.height === 700 * 2, 'a new load takes the window as it is now',
    `${reloaded.width}x${reloaded.height}`);

  // A phone turned sideways: a notice covers the game and no frames run (nothing is started,
  // nothing saved) until it is upright again.
  await page.setViewportSize({ width: 844, height: 390 });
  await sleep(300);
  const sideT0 = await page.evaluate(() => window.cubefall.playTime());
  await sleep(1000);
  const sideT1 = await page.evaluate(() => window.cubefall.playTime());
  const notice = await page.evaluate(() => {
    const el = document.getElementById('turn');
    return el && getComputedStyle(el).display !== 'none' ? el.textContent : '';
  });
  check(notice.includes('Turn your phone upright') && sideT1 - sideT0 < 0.05,
    'a phone held sideways shows "Turn your phone upright" and the game waits', `"${notice}", ${(sideT1 - sideT0).toFixed(2)} s`);
  await page.setViewportSize({ width: 390, height: 844 });
  await sleep(600);
  const uprightT = await page.evaluate(() => window.cubefall.playTime());
  const gone = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
  check(gone && uprightT - sideT1 > 0.2 && uprightT - sideT1 < 1.0, 'upright again, the notice goes and the game goes on',
    `${(uprightT - sideT1).toFixed(2)} s over 0.6 s`);

  // In a desktop browser the mouse steers.
  const desk = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const dpage = await desk.newPage();
  await dpage.goto(url);
  await dpage.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
    window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 15000 });
  // A wide window shows the game in a portrait column.
  const wide = await dpage.evaluate(() => window.cubefall.screen());
  check(wide.height === 800 && wide.width === Math.round(800 * 9 / 16), 'a wide window gets a portrait screen',
    `${wide.width}x${wide.height}`);
  const dstart = await dpage.evaluate((n) => window.cubefall.objectPosition(n), START_BUTTON);
  await dpage.mouse.click(dstart.x, dstart.y);
  await sleep(300);
  const dship = await dpage.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
  await dpage.mouse.move(500, 600);
  await dpage.mouse.down();
  await dpage.mouse.move(580, 600, { steps: 8 });
  await sleep(100);
  const dmoved = await dpage.evaluate((n) => window.cubefall.objectPosition(n), SHIP);
  await dpage.mouse.up();
  check(dship && dmoved && dmoved.x - dship.x > 40, 'in a desktop browser a mouse drag moves the ship',
    dship && dmoved ? `moved ${(dmoved.x - dship.x).toFixed(1)} px` : 'no ship');
  await desk.close();

  // Vibration on (the default): the loss makes the phone vibrate. Headless chromium has no
  // motor, so the call is recorded by a stub.
  const buzzing = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await buzzing.addInitScript(() => {
    window.__buzz = [];
    navigator.vibrate = function(p) { window.__buzz.push(p); return true; };
  });
  const buzzPage = await buzzing.newPage();
  await buzzPage.goto(url);
  await buzzPage.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
    window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 15000 });
  const buzzStart = await buzzPage.evaluate((n) => window.cubefall.objectPosition(n), START_BUTTON);
  await buzzPage.touchscreen.tap(buzzStart.x, buzzStart.y);
  // Nobody steers (cards are taken as they come): the cubes reach the ship within a minute.
  let lost = false;
  for (let i = 0; i < 120 && !lost; ++i) {
    await sleep(500);
    lost = await buzzPage.evaluate(() => window.__buzz.length > 0);
    const ts = await buzzPage.evaluate(() => window.cubefall.texts());
    const title = ts.findIndex((t) => t.text === 'Choose an upgrade');
    if (!lost && title >= 0 && title + 1 < ts.length) {
      await buzzPage.touchscreen.tap(ts[title + 1].x, ts[title + 1].y);
      await sleep(200);
      const go = await buzzPage.evaluate(() => window.cubefall.objectPosition('ContinueButton'));
      if (go) await buzzPage.touchscreen.tap(go.x, go.y);
    }
  }
  check(lost, 'with vibration on, the loss calls navigator.vibrate', JSON.stringify(await buzzPage.evaluate(() => window.__buzz)));
  // The end panel's onward button by touch: PLAY AGAIN after a loss (what a player who does not
  // steer nearly always meets), NEXT LEVEL after a win. Once the burst has played the panel takes
  // the tap, and the level starts again (a new start report, play with no end panel).
  {
    const ended = () => buzzPage.evaluate(() => {
      const t = window.cubefall.texts();
      return t.some((x) => x.text === 'GAME OVER') ? 'LosePanel' : t.some((x) => x.text === 'LEVEL COMPLETE') ? 'WinPanel' : '';
    });
    let panel = '';
    for (let i = 0; i < 240 && !(panel = await ended()); ++i) {
      await sleep(500);
      const ts = await buzzPage.evaluate(() => window.cubefall.texts());
      const title = ts.findIndex((t) => t.text === 'Choose an upgrade');
      if (title >= 0 && title + 1 < ts.length) {
        await sleep(1200);  // a choice after a boss kill enters after its burst
        await buzzPage.touchscreen.tap(ts[title + 1].x, ts[title + 1].y);
        await sleep(200);
        const go = await buzzPage.evaluate(() => window.cubefall.objectPosition('ContinueButton'));
        if (go) await buzzPage.touchscreen.tap(go.x, go.y);
      }
    }
    await sleep(1800);  // the burst, then the panel's entrance
    const onward = panel ? await buzzPage.evaluate((n) => window.cubefall.objectPosition(n), panel + 'OnwardButton') : null;
    check(onward !== null, 'the end panel offers ' + (panel === 'WinPanel' ? 'NEXT LEVEL' : 'PLAY AGAIN'), panel || 'no end panel');
    if (onward) {
      const starts = () => buzzPage.evaluate(() => window.cubefall.analytics.filter((l) => l && l.service === 'design' && /:start$/.test(l.id)).length);
      const before = await starts();
      await buzzPage.touchscreen.tap(onward.x, onward.y);
      let again = false;
      for (let i = 0; i < 20 && !again; ++i) {
        await sleep(400);
        again = (await starts()) > before && !(await ended());
      }
      check(again, 'a tap on ' + (panel === 'WinPanel' ? 'NEXT LEVEL' : 'PLAY AGAIN') + ' starts a level again',
        `start reports ${before} -> ${await starts()}, panel ${await ended() || 'gone'}`);
    }
  }
  await buzzing.close();

  // Storage: a damaged record is kept aside exactly (as JSON.stringify of it) and play goes on,
  // whatever the text holds; when the quota leaves no room for the copy, "Save" is left as it
  // is for the page's life, the copy stays in the page's memory, and the console and the menu
  // say so.
  async function damagedRun(seed, arg) {
    const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    await ctx.addInitScript(seed, arg);
    const p = await ctx.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    await p.goto(url);
    const shown = await p.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
      window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 15000 }).then(() => true, () => false);
    return { ctx, page: p, lines, shown };
  }
  // The texts are made in the page: a lone surrogate would not survive the trip from here.
  const hostile = {
    'cut JSON': '[\'{"DamageGrade":3,"Coins":\']',
    'an embedded NUL': '[\'{"DamageGrade":3,\', String.fromCharCode(0), \'"Coins":5}\']',
    'a lone surrogate': '[\'{"DamageGrade":3,"Coins":5}\', String.fromCharCode(0xD800)]',
  };
  for (const [what, parts] of Object.entries(hostile)) {
    const make = `(${parts}).join('')`;
    const run = await damagedRun((m) => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('Save', (0, eval)(m));
      }
    }, make);
    const exact = await run.page.evaluate((m) => {
      const kept = localStorage.getItem('cubefall.Save.damaged');
      try { return JSON.parse(kept) === (0, eval)(m) && localStorage.getItem('cubefall.Save') !== null; } catch (e) { return false; }
    }, make);
    // Seeded under the bare key of older pages: it moves to its new name whole, once.
    const moved = await run.page.evaluate(() => localStorage.getItem('Save') === null && localStorage.getItem('cubefall.moved') === '1');
    check(moved, `an old bare "Save" with ${what} moves to "cubefall.Save"`, '');
    check(run.shown && exact, `a damaged save record with ${what} is kept aside exactly and the menu shows`,
      JSON.stringify(await run.page.evaluate(() => localStorage.getItem('cubefall.Save.damaged'))));
    await run.ctx.close();
  }
  {
    // Fill the quota: a damaged record too large to copy, then filler until nothing fits.
    const run = await damagedRun(() => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.clear();
      localStorage.setItem('Save', '{"Coins":' + 'x'.repeat(3 * 1024 * 1024));
      let chunk = 'y'.repeat(1 << 20), i = 0;
      while (chunk.length >= 8) {
        try { localStorage.setItem('filler' + i++, chunk); } catch (e) { chunk = chunk.slice(0, chunk.length >> 1); }
      }
    });
    const expected = '{"Coins":' + 'x'.repeat(3 * 1024 * 1024);
    const notice = await run.page.waitForFunction(() => window.cubefall.texts().some((x) =>
      x.text.startsWith('Progress cannot be saved: ')), null, { timeout: 5000 }).then(() => true, () => false);
    const start = await run.page.evaluate((n) => window.cubefall.objectPosition(n), START_BUTTON);
    if (start) await run.page.touchscreen.tap(start.x, start.y);
    await sleep(500);
    // With no room for the longer name, the old record stays under its old name and is read there.
    const state = await run.page.evaluate(() => ({
      save: localStorage.getItem('cubefall.Save') === null ? localStorage.getItem('Save') : localStorage.getItem('cubefall.Save'),
      aside: localStorage.getItem('cubefall.Save.damaged'),
      memory: window.cubefall.keptAside && window.cubefall.keptAside['Save.damaged'],
    }));
    check(notice && state.save === expected && state.aside === null && JSON.parse(state.memory || 'null') === expected,
      'a damaged record too large for the quota stays under "Save", its copy in the page, and the menu says so',
      `save ${state.save && state.save.length}, aside ${state.aside}, memory ${state.memory && state.memory.length}`);
    check(run.lines.some((l) => l.includes('nor kept aside') && l.includes('kept in memory only')),
      'the console says truthfully that the damaged record was not kept aside',
      run.lines.filter((l) => l.includes('Save')).join(' | ').slice(0, 400));
    await run.ctx.close();
  }
  {
    // A player's page keeps its test hooks to itself.
    const plain = await plainContext({ viewport: { width: 390, height: 844 } });
    const pp = await plain.newPage();
    await pp.goto(url);
    await sleep(3000);
    const exposed = await pp.evaluate(() => !!(window.cubefall && window.cubefall.texts));
    check(!exposed, 'a page opened without ?debug shows no test hooks', '');
    await plain.close();
  }
  const refusing = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await refusing.addInitScript(() => {
    Storage.prototype.setItem = function() { throw new DOMException('full', 'QuotaExceededError'); };
  });
  const rpage = await refusing.newPage();
  const rlines = [];
  rpage.on('console', (m) => rlines.push(m.text()));
  await rpage.goto(url);
  const rshown = await rpage.waitForFunction((t) => window.cubefall && window.cubefall.texts &&
    window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT, { timeout: 15000 }).then(() => true, () => false);
  check(rshown && rlines.some((l) => l.includes('refused to store')), 'a browser that refuses storage still plays, and says so',
    rlines.filter((l) => l.includes('store')).join(' | '));
  await refusing.close();

  // A phone's first visit: what comes over the wire, compressed, until the worker holds the site.
  // A profile on disk, as a phone's browser has (chromium installs nothing from a private one).
  const profile = path.join(work, 'profile');
  fs.rmSync(profile, { force: true, recursive: true });
  // Each visit's requests still unanswered, for the report of a visit that hangs.
  const openProfile = async () => {
    const c = await chromium.launchPersistentContext(profile,
      { executablePath: chromiumPath(), headless: true, args: [...args, ...phoneTrust], ...phoneOptions });
    const open = new Set();
    c.on('request', (r) => open.add(r));
    c.on('requestfinished', (r) => open.delete(r));
    c.on('requestfailed', (r) => open.delete(r));
    unanswered = () => [...open].map((r) => new URL(r.url()).pathname).join(', ') || 'none';
    return c;
  };
  let visit = await openProfile();
  let vpage = visit.pages()[0] || await visit.newPage();
  vpage.on('console', (m) => consoleLines.push('visit ' + m.type() + ': ' + m.text()));
  const wasmResponse = vpage.waitForResponse((r) => new URL(r.url()).pathname === '/cubefall.wasm');
  const firstFrom = servedLog.length;
  await vpage.goto(secureUrl);
  check(await waitForTextOn(vpage, MENU_LEVEL_TEXT), 'a first visit over https to a LAN name shows the menu');
  const wasmHeaders = await (await wasmResponse).allHeaders();
  check(wasmHeaders['content-type'] === 'application/wasm' && ['br', 'gzip'].includes(wasmHeaders['content-encoding']),
    'the wasm comes compressed and typed application/wasm', `${wasmHeaders['content-type']}, ${wasmHeaders['content-encoding']}`);
  const firstBuild = fs.readFileSync(path.join(site, 'build.txt'), 'utf8').trim();
  const cacheNames = () => vpage.evaluate(() => caches.keys());
  await vpage.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 }).catch(() => {});
  const firstCaches = await cacheNames();
  check(JSON.stringify(firstCaches) === JSON.stringify([firstBuild]), 'a service worker keeps the site in a cache named after the build',
    JSON.stringify(firstCaches));
  const firstVisit = servedLog.slice(firstFrom);
  const firstBytes = firstVisit.reduce((n, r) => n + r.bytes, 0);
  figures.firstVisitBytes = firstBytes;
  figures.firstVisit = firstVisit;
  console.log(`figure: a phone's first visit downloads ${firstBytes} bytes (${(firstBytes / 1024).toFixed(0)} KiB) in ` +
    `${firstVisit.length} responses: ` + firstVisit.map((r) => `${r.path} ${r.status} ${r.bytes} ${r.coding}`).join(', '));
  check(firstBytes < 1024 * 1024, 'the first visit downloads under 1 MB', `${firstBytes} bytes`);

  const cdpVisit = await visit.newCDPSession(vpage);
  const { installabilityErrors } = await cdpVisit.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'chromium finds the page installable over https', JSON.stringify(installabilityErrors));

  // Offline after that one visit: the page starts from the worker's cache, and plays.
  // What counts is where the page's own requests were answered: the browser checks sw.js for
  // updates by itself (after a visit, and when the page asks), past the page's offline switch, so
  // the server may see those; offline on a phone they fail and change nothing.
  await visit.setOffline(true);
  const offlineFrom = servedLog.length;
  const offlineAnswers = [], offlineFailed = [];
  const onAnswer = (r) => offlineAnswers.push(r);
  const onFailed = (r) => offlineFailed.push(new URL(r.url()).pathname + ' ' + (r.failure() || {}).errorText);
  vpage.on('response', onAnswer);
  vpage.on('requestfailed', onFailed);
  await vpage.reload();
  const offlineMenu = await waitForTextOn(vpage, MENU_LEVEL_TEXT);
  vpage.off('response', onAnswer);
  vpage.off('requestfailed', onFailed);
  const fromNetwork = offlineAnswers.filter((r) => !r.fromServiceWorker()).map((r) => new URL(r.url()).pathname + ' ' + r.status());
  check(offlineMenu && offlineAnswers.length > 0 && fromNetwork.length === 0 && offlineFailed.length === 0,
    'offline, a reload draws the menu, every request answered by the worker',
    `${offlineAnswers.length} answers` + (fromNetwork.length ? `; from the network: ${fromNetwork.join(', ')}` : '') +
    (offlineFailed.length ? `; failed: ${offlineFailed.join(', ')}` : '') + '; the server saw ' +
    (servedLog.slice(offlineFrom).map((r) => r.path).join(', ') || 'nothing'));
  const offStart = await vpage.evaluate((n) => window.cubefall && window.cubefall.objectPosition(n), START_BUTTON);
  if (offStart) await vpage.touchscreen.tap(offStart.x, offStart.y);
  const offPlay = await vpage.waitForFunction((t) => !window.cubefall.texts().some((x) => x.text === t), MENU_LEVEL_TEXT,
    { timeout: 5000 }).then(() => true, () => false);
  check(offPlay, 'offline, a tap on start begins play');
  await visit.close();

  // A second build at the same address, then a rollback to the first (older files, older times):
  // each worker fills a new cache and drops the old one, and the page runs it after a reload.
  const second = path.join(work, 'second-site');
  fs.rmSync(second, { force: true, recursive: true });
  fs.cpSync(site, second, { recursive: true });
  fs.appendFileSync(path.join(second, 'cubefall.js'), '\n// second build\n');
  let brotli = '';
  try { brotli = execFileSync('sh', ['-c', 'command -v brotli'], { encoding: 'utf8' }).trim(); } catch (e) { /* gzip only */ }
  execFileSync('cmake', [`-DWEB=${web}`, `-DSITE=${second}`, `-DBROTLI=${brotli}`, '-P', path.join(web, 'site.cmake')], { stdio: 'ignore' });
  const secondBuild = fs.readFileSync(path.join(second, 'build.txt'), 'utf8').trim();
  // The rollback serves the first build's bytes with file times older than the second's.
  const rolledBack = path.join(work, 'rolled-back-site');
  fs.rmSync(rolledBack, { force: true, recursive: true });
  fs.cpSync(site, rolledBack, { recursive: true });
  const older = new Date(Date.now() - 86400e3);
  for (const f of fs.readdirSync(rolledBack)) fs.utimesSync(path.join(rolledBack, f), older, older);
  // The same phone over https: its profile holds the first build's worker from the visits above.
  for (const [label, dir, build, isSecond] of [['a new build', second, secondBuild, true], ['a rollback', rolledBack, firstBuild, false]]) {
    fs.rmSync(served);
    fs.symlinkSync(dir, served);
    const switchFrom = servedLog.length;
    visit = await openProfile();
    vpage = visit.pages()[0] || await visit.newPage();
    vpage.on('console', (m) => consoleLines.push(label + ' visit ' + m.type() + ': ' + m.text()));
    // A short visit: the menu, then the player goes elsewhere on the site. Nothing here asks for
    // the new build; the page does at its start.
    await vpage.goto(secureUrl);
    await waitForTextOn(vpage, MENU_LEVEL_TEXT);
    await vpage.goto(new URL('build.txt', secureUrl).href);
    let replaced = false;
    for (let i = 0; i < 80 && !replaced; ++i) {
      replaced = JSON.stringify(await cacheNames()) === JSON.stringify([build]);
      if (!replaced) await sleep(250);
    }
    // The next visit.
    await vpage.goto(secureUrl);
    const shown = await waitForTextOn(vpage, MENU_LEVEL_TEXT);
    const runs = await vpage.evaluate(() => fetch('cubefall.js').then((r) => r.text()).then((t) => t.includes('// second build')));
    check(secondBuild !== firstBuild && replaced && shown && runs === isSecond, `${label} reaches the next visit by itself`,
      `caches ${JSON.stringify(await cacheNames())}, want ${build}; runs the second build: ${runs}; served ` +
      servedLog.slice(switchFrom).map((r) => `${r.path} ${r.status}`).join(', '));
    await visit.close();
  }
  fs.rmSync(served);
  fs.symlinkSync(site, served);

  // Frame times are a benchmark's business: bench/frames.mjs.

  // Time from navigation to the first drawn menu frame, over fresh phone tabs: a figure, not a check.
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const ctx = await browser.newContext(phoneOptions);
    const p = await ctx.newPage();
    await p.goto(url);
    await p.waitForFunction((t) => window.cubefall && window.cubefall.firstDrawn && window.cubefall.firstDrawn(t) !== null,
      MENU_LEVEL_TEXT, { timeout: 15000 });
    times.push(await p.evaluate((t) => window.cubefall.firstDrawn(t), MENU_LEVEL_TEXT));
    await ctx.close();
  }
  times.sort((a, b) => a - b);
  figures.firstMenuFrameMsRuns = times.map(Math.round);
  figures.firstMenuFrameMsMedian = Math.round(times[2]);
  console.log(`figure: first menu frame ${figures.firstMenuFrameMsMedian} ms after navigation (median of 5; ${figures.firstMenuFrameMsRuns.join(', ')})`);
} catch (e) {
  check(false, 'the test ran to its end', e.stack || String(e));
} finally {
  if (failures) console.log('page console:\n  ' + consoleLines.slice(-40).join('\n  '));
  if (failures && serverLines.length) console.log('server:\n  ' + serverLines.slice(-20).join('\n  '));
  if (failures) console.log('last served: ' + servedLog.slice(-20).map((r) => `${r.path} ${r.status}`).join(', ') +
    '; unanswered in the last visit: ' + unanswered());
  console.log('figures: ' + JSON.stringify({ firstMenuFrameMsMedian: figures.firstMenuFrameMsMedian, firstVisitBytes: figures.firstVisitBytes }));
  if (figuresFile) fs.writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
  await browser.close();
  server.kill();
  secure.proc.kill();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
