#!/usr/bin/env bash
# Lighthouse (mobile) on the built site against another site, rounds interleaved, with Debian's
# chromium; prints one table of the category scores and the metrics behind performance (medians
# of the rounds), and the audits the last round failed.
# Lighthouse comes from npm into build/npm-lighthouse (only this bench needs it).
# Usage: bench/lighthouse.sh SITE [OTHER_SITE] [ROUNDS]
#   e.g. bench/lighthouse.sh build/web/site /tmp/old-site 3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sites=("$1")
[ -n "${2:-}" ] && sites+=("$2")
rounds=${3:-3}
lh=$root/build/npm-lighthouse
if [ ! -x "$lh/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$lh"
  echo '{"name":"cubefall-lighthouse","private":true,"dependencies":{"lighthouse":"12.2.3"}}' >"$lh/package.json"
  (cd "$lh" && npm install --no-audit --no-fund --no-package-lock --loglevel=error)
fi
chrome=$(command -v chromium || command -v chromium-browser)
out=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$out"' EXIT
urls=()
for i in "${!sites[@]}"; do
  python3 "$root/web/serve.py" "${sites[$i]}" --port 0 >"$out/serve$i.txt" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do grep -q serving "$out/serve$i.txt" && break; sleep 0.1; done
  urls+=("$(sed -n 's/.* on \(http:[^ ]*\) .*/\1/p' "$out/serve$i.txt")")
done
flags="--headless=new --no-sandbox --disable-gpu"
for r in $(seq "$rounds"); do
  for i in "${!sites[@]}"; do
    CHROME_PATH=$chrome "$lh/node_modules/.bin/lighthouse" "${urls[$i]}" --quiet --chrome-flags="$flags" \
      --output=json --output-path="$out/s$i-r$r.json" --form-factor=mobile >/dev/null 2>&1 || echo "round $r, site $i: lighthouse failed"
  done
done
# Lighthouse 12 has no installability audit: chromium's own check, once the worker controls the page.
for i in "${!sites[@]}"; do
  NODE_PATH=$lh/node_modules node - "$chrome" "${urls[$i]}" >"$out/install$i.txt" 2>&1 <<'JS' || true
const puppeteer = require('puppeteer-core');
const [chrome, url] = process.argv.slice(2);
(async () => {
  const browser = await puppeteer.launch({ executablePath: chrome, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'] });
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 })
      .catch(() => page.reload());
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 }).catch(() => {});
    const cdp = await page.target().createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    console.log(installabilityErrors.length ? 'no: ' + installabilityErrors.map((e) => e.errorId).join(', ') : 'yes');
  } finally {
    await browser.close();
  }
})().catch((e) => console.log('not checked: ' + e.message));
JS
done
node - "$out" "$rounds" "${sites[@]}" <<'JS'
const fs = require('fs');
const [dir, rounds, ...sites] = process.argv.slice(2);
const cats = ['performance', 'accessibility', 'best-practices', 'seo'];
const rows = sites.map((s, i) => {
  const runs = [];
  for (let r = 1; r <= +rounds; ++r) {
    const f = `${dir}/s${i}-r${r}.json`;
    if (fs.existsSync(f)) runs.push(JSON.parse(fs.readFileSync(f, 'utf8')));
  }
  const med = (a) => { a = a.slice().sort((x, y) => x - y); return a.length ? a[(a.length - 1) >> 1] : NaN; };
  const score = cats.map((c) => Math.round(100 * med(runs.map((j) => j.categories[c].score))));
  const last = runs[runs.length - 1];
  const failed = last ? Object.values(last.audits).filter((a) => a.score !== null && a.score < 0.9 &&
    a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual').map((a) => a.id) : [];
  const metric = (id) => Math.round(med(runs.map((j) => j.audits[id].numericValue)));
  const times = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index'].map(metric);
  const cls = med(runs.map((j) => j.audits['cumulative-layout-shift'].numericValue)).toFixed(3);
  const perRound = runs.map((j) => Math.round(100 * j.categories.performance.score)).join(' ');
  return { site: s, score, times, cls, perRound, failed, n: runs.length };
});
console.log('| site | performance | accessibility | best practices | SEO | FCP ms | LCP ms | TBT ms | SI ms | CLS | performance per round |');
console.log('|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|---|');
for (const r of rows) console.log(`| ${r.site} | ${r.score.join(' | ')} | ${r.times.join(' | ')} | ${r.cls} | ${r.perRound} |`);
for (const r of rows) console.log(`below 0.9 in ${r.site}: ${r.failed.join(', ') || 'none'}`);
sites.forEach((s, i) => console.log(`installable (chromium's checks) ${s}: ` +
  (fs.existsSync(`${dir}/install${i}.txt`) ? fs.readFileSync(`${dir}/install${i}.txt`, 'utf8').trim() : 'not checked')));
JS
