// The named texts of the shared case table (tests/cases/cases.json) with
// their ${NAME} parts filled in: strings of bytes, each character
// U+0000..U+00FF one byte.
"use strict";
const fs = require("fs");
const path = require("path");

const sharedTable = path.join(__dirname, "..", "cases", "cases.json");

function expand(text, texts) {
  return text.replace(/\$\{([^}]*)\}/g, (_, name) => {
    if (!(name in texts)) throw new Error(`case table: unknown text \${${name}}`);
    return texts[name];
  });
}

function textsOf(table) {
  const texts = { ...table.texts };
  for (let round = 0; round < 8; round++) for (const name of Object.keys(texts)) texts[name] = expand(texts[name], texts);
  return texts;
}

const readTexts = (file = sharedTable) => textsOf(JSON.parse(fs.readFileSync(file, "utf8")));

module.exports = { expand, textsOf, readTexts };
