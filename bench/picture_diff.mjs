// How far two pictures of the same moment lie apart, for changes to drawing that should not
// change the picture: mean and largest channel difference, the share of pixels off by more than
// a few levels, and the peak signal-to-noise ratio.
//
//   node bench/picture_diff.mjs BEFORE.png AFTER.png [DIFF.png] [--skip BOXES.json]
//
// DIFF.png, when given, shows each pixel's largest difference, amplified eight times. BOXES.json:
// [[x0, y0, x1, y1], ...] pixels left out of the figures (texts, whose type two renderers
// smooth differently). Reads
// 8-bit RGB and RGBA PNGs without interlace (what SDL_image writes).
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync } from 'node:zlib';

export function readPng(path) {
  const buf = readFileSync(path);
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`${path}: only 8-bit RGB or RGBA without interlace`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, out = new Uint8Array(width * height * 3);
  let prev = new Uint8Array(stride), row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 3 + k] = row[x * channels + k];
    [prev, row] = [row, prev];
  }
  return { width, height, rgb: out };
}

function pngOf(width, height, rgb) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    let c = 0xffffffff;
    for (const v of Buffer.concat([head.subarray(4), body])) c = crcTable[(c ^ v) & 255] ^ (c >>> 8);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE((c ^ 0xffffffff) >>> 0, 0);
    return Buffer.concat([head, body, tail]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; ++y) raw.set(rgb.subarray(y * width * 3, (y + 1) * width * 3), y * (width * 3 + 1) + 1);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const argv = process.argv.slice(2), skipAt = argv.indexOf('--skip');
const boxes = skipAt >= 0 ? JSON.parse(readFileSync(argv[skipAt + 1], 'utf8')) : [];
if (skipAt >= 0) argv.splice(skipAt, 2);
const [before, after, diffPath] = argv;
if (!before || !after) {
  console.error('usage: node bench/picture_diff.mjs BEFORE.png AFTER.png [DIFF.png] [--skip BOXES.json]');
  process.exit(2);
}
const a = readPng(before), b = readPng(after);
if (a.width !== b.width || a.height !== b.height) {
  console.error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  process.exit(1);
}
const skipped = new Uint8Array(a.width * a.height);
for (const [x0, y0, x1, y1] of boxes)
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(a.height, Math.ceil(y1)); ++y)
    skipped.fill(1, y * a.width + Math.max(0, Math.floor(x0)), y * a.width + Math.max(0, Math.min(a.width, Math.ceil(x1))));
let n = 0, sum = 0, sq = 0, max = 0, over4 = 0, over16 = 0, over64 = 0;
const diff = new Uint8Array(a.width * a.height * 3);
for (let i = 0; i < a.width * a.height; ++i) {
  if (skipped[i]) continue;
  ++n;
  let worst = 0;
  for (let k = 0; k < 3; ++k) {
    const d = Math.abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]);
    sum += d;
    sq += d * d;
    worst = Math.max(worst, d);
  }
  max = Math.max(max, worst);
  if (worst > 4) ++over4;
  if (worst > 16) ++over16;
  if (worst > 64) ++over64;
  diff.fill(Math.min(255, worst * 8), i * 3, i * 3 + 3);
}
const mse = sq / (n * 3);
const psnr = mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
const pct = (v) => ((100 * v) / n).toFixed(3) + '%';
console.log(
  [`mean ${(sum / (n * 3)).toFixed(3)}`, `max ${max}`, `>4 ${pct(over4)}`, `>16 ${pct(over16)}`,
    `>64 ${pct(over64)}`, `psnr ${psnr === Infinity ? 'identical' : psnr.toFixed(1) + ' dB'}`].join('  ') +
    (boxes.length ? `  (${pct(a.width * a.height - n)} of the pixels left out)` : ''));
if (diffPath) writeFileSync(diffPath, pngOf(a.width, a.height, diff));
