// The CommonJS loader (Node): the .wasm beside this file, compiled when the package is required.

const { readFileSync } = require('node:fs');
const { join } = require('node:path');
const { fileURLToPath } = require('node:url');

/**
 * Loads the module from elsewhere: a file path or file: URL, its bytes, a fetch Response, or a
 * compiled WebAssembly.Module.
 */
async function init(source = join(__dirname, 'quillscan.wasm')) {
  let module;
  if (source instanceof WebAssembly.Module) module = source;
  else if (typeof Response === 'function' && source instanceof Response) module = await WebAssembly.compile(await source.arrayBuffer());
  else if (typeof source === 'string' || source instanceof URL) module = await WebAssembly.compile(readFileSync(source instanceof URL ? fileURLToPath(source) : source));
  else module = await WebAssembly.compile(source);
  useModule(module, await WebAssembly.instantiate(module, systemImports(module)));
}

useModule(new WebAssembly.Module(readFileSync(join(__dirname, 'quillscan.wasm'))));

module.exports = { init, split, items, Splitter, encodings };
