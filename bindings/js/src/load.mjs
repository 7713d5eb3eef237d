// The ES module's loader: the .wasm beside this file, fetched in browsers and read from disk in
// Node, compiled once before the module's exports are used.

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  if (typeof Response === 'function' && source instanceof Response) {
    if (typeof WebAssembly.compileStreaming === 'function' && source.headers.get('content-type') === 'application/wasm')
      return WebAssembly.compileStreaming(source);
    return WebAssembly.compile(await source.arrayBuffer());
  }
  const url = source instanceof URL ? source : new URL(String(source), import.meta.url);
  if (url.protocol === 'file:') {
    // Node: fetch takes no file: URLs. The name is kept from bundlers, which need not see it.
    const fs = 'node:fs/promises';
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ fs);
    return WebAssembly.compile(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`quillscan: cannot load ${url}: HTTP ${response.status}`);
  return compile(response);
}

/**
 * Loads the WebAssembly module from elsewhere than beside this file (a URL, a Response, the
 * bytes, or a compiled WebAssembly.Module). Importing the package already loads it from beside
 * this file; call init when a bundler or server puts it somewhere else.
 */
async function init(source = new URL('./quillscan.wasm', import.meta.url)) {
  const module = await compile(source);
  const instance = await WebAssembly.instantiate(module, systemImports(module));
  useModule(module, instance);
}

try {
  await init();
} catch (error) {
  runtime.loadError = new Error(`quillscan: the WebAssembly module could not be loaded (${error.message}); call init() with its location`, { cause: error });
}

export { init, split, items, Splitter, encodings };
