// A browser's video recorder writes its WebM as a stream: the file has no
// duration (Chromium's and Firefox's alike), so players show none and cannot
// seek. velmoraWebmWithDuration(bytes, ms) gives the same file with the
// duration written into the segment's Info, as a file written whole has it.
// Only the Info (and the Segment's size, when it has one) grow; positions in
// a SeekHead after the Info move with them.
(function () {
  'use strict';
  const SEGMENT = 0x18538067, INFO = 0x1549a966, DURATION = 0x4489, SEEK_HEAD = 0x114d9b74;
  const SEEK = 0x4dbb, SEEK_POSITION = 0x53ac;

  // An element's ID (kept with its length marker) at p.
  function readId(b, p) {
    let len = 1;
    while (len <= 4 && !(b[p] & (0x80 >> (len - 1)))) len++;
    if (len > 4) throw new Error('not an EBML ID');
    let id = 0;
    for (let i = 0; i < len; i++) id = id * 256 + b[p + i];
    return { id, len };
  }
  // A size at p: its value (null for "unknown") and its length.
  function readSize(b, p) {
    let len = 1;
    while (len <= 8 && !(b[p] & (0x80 >> (len - 1)))) len++;
    if (len > 8) throw new Error('not an EBML size');
    let value = b[p] & (0xff >> len), unknown = value === (0xff >> len);
    for (let i = 1; i < len; i++) {
      value = value * 256 + b[p + i];
      unknown = unknown && b[p + i] === 0xff;
    }
    return { value: unknown ? null : value, len };
  }
  function element(b, p) {
    const id = readId(b, p), size = readSize(b, p + id.len);
    const data = p + id.len + size.len;
    return { id: id.id, start: p, sizeAt: p + id.len, sizeLen: size.len, data,
             end: size.value === null ? b.length : data + size.value, unknown: size.value === null };
  }
  function children(b, from, to) {
    const out = [];
    for (let p = from; p < to;) {
      const e = element(b, p);
      out.push(e);
      if (e.unknown) break;
      p = e.end;
    }
    return out;
  }
  // A size of `len` bytes holding `value`, or null when it does not fit.
  function sizeBytes(value, len) {
    if (value >= 2 ** (7 * len) - 1) return null;
    const out = new Uint8Array(len);
    let v = value;
    for (let i = len - 1; i >= 0; i--) {
      out[i] = v % 256;
      v = Math.floor(v / 256);
    }
    out[0] |= 0x80 >> (len - 1);
    return out;
  }
  function float64(ms) {
    const out = new Uint8Array(8);
    new DataView(out.buffer).setFloat64(0, ms);
    return out;
  }

  window.velmoraWebmWithDuration = function (input, ms) {
    const b = new Uint8Array(input);
    const top = children(b, 0, b.length);
    const segment = top.find((e) => e.id === SEGMENT);
    if (!segment) return b;
    const parts = children(b, segment.data, segment.end);
    const info = parts.find((e) => e.id === INFO);
    if (!info || info.unknown) return b;
    const duration = children(b, info.data, info.end).find((e) => e.id === DURATION);
    if (duration) {  // already there: the value is mended in place
      const out = b.slice();
      const view = new DataView(out.buffer, duration.data, duration.end - duration.data);
      if (duration.end - duration.data === 8) view.setFloat64(0, ms);
      else if (duration.end - duration.data === 4) view.setFloat32(0, ms);
      return out;
    }
    const added = new Uint8Array([0x44, 0x89, 0x88, ...float64(ms)]);
    const infoSize = info.end - info.data + added.length;
    let infoLen = info.sizeLen, infoSizeBytes = sizeBytes(infoSize, infoLen);
    while (!infoSizeBytes) infoSizeBytes = sizeBytes(infoSize, ++infoLen);
    const grow = added.length + (infoLen - info.sizeLen);
    // The segment's size grows too, unless it is unknown (as a recorder writes it).
    let segmentSizeBytes = null;
    if (!segment.unknown) {
      const size = segment.end - segment.data + grow;
      segmentSizeBytes = sizeBytes(size, segment.sizeLen);
      if (!segmentSizeBytes) return b;  // cannot grow in place: leave the file as it is
    }
    const out = new Uint8Array(b.length + grow);
    let o = 0;
    const put = (bytes) => { out.set(bytes, o); o += bytes.length; };
    put(b.subarray(0, segment.sizeAt));
    put(segmentSizeBytes || b.subarray(segment.sizeAt, segment.data));
    put(b.subarray(segment.data, info.sizeAt));
    put(infoSizeBytes);
    put(b.subarray(info.data, info.end));
    put(added);
    put(b.subarray(info.end));
    // Positions in the SeekHead are from the segment's data; those past the
    // Info move on by what it grew.
    const infoOffset = info.start - segment.data;
    const seekHead = parts.find((e) => e.id === SEEK_HEAD && e.start < info.start);
    if (seekHead) {
      for (const seek of children(b, seekHead.data, seekHead.end).filter((e) => e.id === SEEK)) {
        for (const f of children(b, seek.data, seek.end).filter((e) => e.id === SEEK_POSITION)) {
          let v = 0;
          for (let i = f.data; i < f.end; i++) v = v * 256 + b[i];
          if (v <= infoOffset) continue;
          v += grow;
          const at = f.data;  // the SeekHead lies before the Info: it has not moved
          for (let i = f.end - f.data - 1; i >= 0; i--) {
            out[at + i] = v % 256;
            v = Math.floor(v / 256);
          }
        }
      }
    }
    return out;
  };
})();
