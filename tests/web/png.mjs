// Reads the 8-bit RGB or RGBA, non-interlaced PNG files Chromium writes for screenshots, and
// measures how much a picture varies, so a check can tell a drawn screen from a flat one.
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at);
    const type = buf.toString('latin1', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) {
        throw new Error('unsupported PNG (depth ' + depth + ', colour type ' + colour + ', interlace ' + interlace + ')');
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = out.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? out.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? row[x - channels] : 0;
      const b = prev ? prev[x] : 0;
      const c = prev && x >= channels ? prev[x - channels] : 0;
      let v = src[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels: out };
}

// Variance of the luminance (0..255 scale) and the number of distinct colours (to 5 bits per
// channel) of a region given in pixels; the whole picture when no region is given.
export function pictureStats(png, region) {
  const { width, height, channels, pixels } = png;
  const r = region || { x: 0, y: 0, w: width, h: height };
  let n = 0, sum = 0, sum2 = 0;
  const colours = new Set();
  for (let y = r.y; y < Math.min(height, r.y + r.h); y++) {
    for (let x = r.x; x < Math.min(width, r.x + r.w); x++) {
      const i = (y * width + x) * channels;
      const l = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
      sum += l;
      sum2 += l * l;
      n++;
      colours.add(((pixels[i] >> 3) << 10) | ((pixels[i + 1] >> 3) << 5) | (pixels[i + 2] >> 3));
    }
  }
  const mean = sum / Math.max(1, n);
  return { mean, variance: sum2 / Math.max(1, n) - mean * mean, colours: colours.size };
}
