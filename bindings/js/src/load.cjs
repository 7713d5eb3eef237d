// The CommonJS loader (Node): the .wasm beside this file, compiled when the package is required.

const { readFileSync } = require('node:fs');
const { join } = require('node:path');

/** Loads the module from other bytes or a compiled WebAssembly.Module (for tests and tools). */
async function init(source) {
  const module = source instanceof WebAssembly.Module ? source : await WebAssembly.compile(source);
  useModule(module, await WebAssembly.instantiate(module, systemImports(module)));
}

useModule(new WebAssembly.Module(readFileSync(join(__dirname, 'quillscan.wasm'))));

module.exports = { init, split, items, Splitter, encodings };
