// The table of the browser's CP932 encoder (text.cpp): each character the
// page's Shift-JIS decoder yields, from its first byte pair outside rows EDh
// to EFh (NEC's copies of IBM's characters), as glibc picks among the pairs of
// one character (Module.nuboCp932, made from glibc's CP932 at build time).
// Made on its first use, since a text of ASCII alone needs none of it. (No
// destructuring here: emscripten's optimizer of this script mangles it.)
Module.nuboCp932Table = () => {
    if (Module.nuboCp932Map) return Module.nuboCp932Map;
    // Every code in one decoding, each behind a LF: a code the decoder refuses
    // gives U+FFFD (its trail byte apart when that is ASCII), so one piece per code.
    const glibc = Module.nuboCp932 || {extras: [], undecodable: []};
    const skipped = new Uint8Array(0x10000);
    for (const range of glibc.undecodable) skipped.fill(1, range[0], range[1] + 1);
    const codes = [];
    for (let b = 0; b < 0x100; ++b) if (b !== 0x0A) codes.push(b);
    for (let lead = 0x81; lead <= 0xFC; lead = lead === 0x9F ? 0xE0 : lead + 1)
        for (let trail = 0x40; trail <= 0xFC; ++trail)
            if (trail !== 0x7F) codes.push(lead * 256 + trail);
    const all = new Uint8Array(codes.length * 3);
    let at = 0;
    for (const code of codes) {
        if (code > 0xFF) all[at++] = code >> 8;
        all[at++] = code & 0xFF;
        all[at++] = 0x0A;
    }
    const pieces = new TextDecoder("shift_jis").decode(all.subarray(0, at)).split("\n");
    const table = new Map();
    codes.forEach((code, i) => {
        const piece = pieces[i];
        if (skipped[code] || piece.length !== 1 || piece === "\uFFFD") return;
        const c = piece.codePointAt(0);
        if ((code > 0xFF && c < 0x80) || table.has(c) || (code >= 0xED40 && code <= 0xEFFC)) return;
        table.set(c, code);
    });
    table.set(0x0A, 0x0A);
    for (const extra of glibc.extras) table.set(extra[0], extra[1]);
    Module.nuboCp932Map = table;
    return table;
};

// Whether each ASCII character is its own byte in the table: the decoder reads
// bytes 00h-7Fh as themselves, so unless glibc writes one of them otherwise
// (Module.nuboCp932 is set by the pre-js linked before this one).
Module.nuboCp932AsciiSame = !(Module.nuboCp932 || {extras: []}).extras.some((extra) => extra[0] < 0x80 && extra[0] !== extra[1]);
