// The keys in words (nubocheck explain) in a worker of its own, for a served
// page: explain walks every key's next day, and the page stays answering
// meanwhile. A message: {id, bytes, args, lang}; the answer: {id, code, out}.
"use strict";
importScripts("nubocheck.js");
const ready = createNubocheck().then((module) => {
  module.FS.mkdir("/data");
  module.FS.chdir("/data");
  module.ccall("umask", "number", ["number"], [0o022]);  // emscripten starts with 777
  return module;
});
onmessage = async ({data}) => {
  const module = await ready;
  module.ENV.LANG = data.lang;
  module.FS.writeFile("NUBO.DAT", data.bytes);
  const {code, out} = module.nuboRun(data.args);
  postMessage({id: data.id, code, out});
};
