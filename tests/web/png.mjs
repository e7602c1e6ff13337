// PNG files read as RGBA pixels, for the screenshot checks: 8-bit grey, grey with
// alpha, RGB, RGBA and palette images, not interlaced (what Chromium's screenshots
// and the game's rendered art are).
import {inflateSync} from 'node:zlib';
import {readFileSync} from 'node:fs';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the per-row filters in place; returns the raw rows without their filter bytes.
function unfilter(data, width, height, bpp) {
  const stride = width * bpp;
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
  let width = 0, height = 0, type = 0, palette = null, alpha = null;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || body[12] !== 0 || !(type in CHANNELS)) {
        throw new Error(`png: depth ${body[8]}, type ${type}, interlace ${body[12]} not read here`);
      }
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'tRNS') alpha = body;
    else if (kind === 'IDAT') compressed.push(body);
    else if (kind === 'IEND') break;
    at += 12 + length;
  }
  const bpp = CHANNELS[type];
  const raw = unfilter(inflateSync(Buffer.concat(compressed)), width, height, bpp);
  const data = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    const s = p * bpp, d = p * 4;
    if (type === 3) {
      const index = raw[s];
      data.set(palette.subarray(index * 3, index * 3 + 3), d);
      data[d + 3] = alpha && index < alpha.length ? alpha[index] : 255;
    } else if (type === 0 || type === 4) {
      data[d] = data[d + 1] = data[d + 2] = raw[s];
      data[d + 3] = type === 4 ? raw[s + 1] : 255;
    } else {
      data[d] = raw[s]; data[d + 1] = raw[s + 1]; data[d + 2] = raw[s + 2];
      data[d + 3] = type === 6 ? raw[s + 3] : 255;
    }
  }
  return {width, height, data};
}

export function readPng(file) {
  return decodePng(readFileSync(file));
}
