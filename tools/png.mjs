// PNG files read as RGBA pixels, for the screenshot checks and the picture packaging:
// grey, grey with alpha, RGB, RGBA and palette images at any bit depth (16-bit
// samples keep their high byte), with tRNS transparency, not interlaced (what
// Chromium's screenshots, the game's rendered art and its recompressed forms are).
import {inflateSync} from 'node:zlib';
import {readFileSync} from 'node:fs';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the per-row filters; returns the raw rows without their filter bytes.
// bpp: whole bytes per pixel for the filters (at least 1); stride: bytes a row.
function unfilter(data, stride, height, bpp) {
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? out[at + i - bpp] : 0;
      const b = y > 0 ? out[at - stride + i] : 0;
      const c = y > 0 && i >= bpp ? out[at - stride + i - bpp] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`png: bad filter ${filter}`);
      out[at + i] = (row[i] + predictor) & 255;
    }
  }
  return out;
}

// {width, height, data: Uint8Array of r, g, b, a per pixel, rows top down}
export function decodePng(bytes) {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('png: not a PNG file');
  let width = 0, height = 0, type = 0, depth = 8, palette = null, alpha = null;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      if (![1, 2, 4, 8, 16].includes(depth) || body[12] !== 0 || !(type in CHANNELS)) {
        throw new Error(`png: depth ${depth}, type ${type}, interlace ${body[12]} not read here`);
      }
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'tRNS') alpha = body;
    else if (kind === 'IDAT') compressed.push(body);
    else if (kind === 'IEND') break;
    at += 12 + length;
  }
  const channels = CHANNELS[type];
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const raw = unfilter(inflateSync(Buffer.concat(compressed)), stride, height, Math.max(1, bitsPerPixel >> 3));
  // Sample c of pixel x in row y, as read (0 .. 2^depth - 1; the high byte at 16 bits).
  const sample = depth >= 8
    ? (y, x, c) => raw[y * stride + (x * channels + c) * (depth >> 3)]
    : (y, x) => (raw[y * stride + ((x * depth) >> 3)] >> (8 - depth - ((x * depth) & 7))) & ((1 << depth) - 1);
  const greyScale = depth >= 8 ? 1 : 255 / ((1 << depth) - 1);
  // A grey or RGB image's tRNS names one transparent colour (16-bit values, matched on the high byte).
  const key = alpha && type !== 3 ? [0, 2, 4].slice(0, type === 0 ? 1 : 3).map((at) => alpha.readUInt16BE(at)) : null;
  const keyed = (values) => key !== null && values.every((v, c) => (depth === 16 ? key[c] >> 8 : key[c]) === v);
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const d = (y * width + x) * 4;
      if (type === 3) {
        const index = sample(y, x, 0);
        data.set(palette.subarray(index * 3, index * 3 + 3), d);
        data[d + 3] = alpha && index < alpha.length ? alpha[index] : 255;
      } else if (type === 0 || type === 4) {
        const grey = sample(y, x, 0);
        data[d] = data[d + 1] = data[d + 2] = Math.round(grey * greyScale);
        data[d + 3] = type === 4 ? sample(y, x, 1) : keyed([grey]) ? 0 : 255;
      } else {
        data[d] = sample(y, x, 0); data[d + 1] = sample(y, x, 1); data[d + 2] = sample(y, x, 2);
        data[d + 3] = type === 6 ? sample(y, x, 3) : keyed([data[d], data[d + 1], data[d + 2]]) ? 0 : 255;
      }
    }
  }
  return {width, height, data};
}

export function readPng(file) {
  return decodePng(readFileSync(file));
}
