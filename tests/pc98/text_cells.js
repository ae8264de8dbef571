// The PC-98 text VRAM's cells for Shift-JIS text, for the screen checks.
"use strict";

// The text VRAM cells of a Shift-JIS text: one per single-byte character,
// two per double-byte one (JIS row less 20h low, JIS cell high; the right
// half with bit 7 set). Checked against the console driver's own cells.
function cellsOf(bytes) {
  const cells = [];
  for (let i = 0; i < bytes.length; i++) {
    const b = bytes[i];
    if ((b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc)) {
      let t = bytes[++i];
      let row = (b <= 0x9f ? b - 0x70 : b - 0xb0) * 2;
      if (t < 0x9f) row--;
      const cell = t < 0x9f ? (t > 0x7f ? t - 0x20 : t - 0x1f) : t - 0x7e;
      const word = (cell << 8) | (row - 0x20);
      cells.push(word, word | 0x80);
    } else {
      cells.push(b);
    }
  }
  return cells;
}

module.exports = { cellsOf };
