// The runtime under the API: one instance of quillscan.wasm, the few system calls its C library
// asks for (writes to standard error are kept as the message of a failure; nothing else reaches
// the system: no file, clock or environment), and memory helpers over the instance's memory.

/** Raised by the module's exit call: the library met a fatal condition (memory exhausted). */
class LibraryExit extends Error {}

const WASI_EBADF = 8;
const WASI_ENOSYS = 52;

const runtime = {
  module: null,    // the compiled WebAssembly.Module
  exports: null,   // the live instance's exports; null when none is usable
  generation: 0,   // counts instances, so that handles of a lost instance are known as such
  stderr: '',      // what the library wrote before a failure
  loadError: null, // why loading failed, reported by every call until init() succeeds
};

function systemImports(module) {
  const utf8 = new TextDecoder();
  const calls = {
    fd_write(fd, iovs, count, written) {
      const view = new DataView(runtime.exports.memory.buffer);
      let total = 0;
      for (let k = 0; k < count; ++k) {
        const base = view.getUint32(iovs + 8 * k, true);
        const length = view.getUint32(iovs + 8 * k + 4, true);
        if (fd === 2 || fd === 1)
          runtime.stderr = (runtime.stderr + utf8.decode(new Uint8Array(view.buffer, base, length))).slice(-2000);
        total += length;
      }
      view.setUint32(written, total, true);
      return fd === 1 || fd === 2 ? 0 : WASI_EBADF;
    },
    proc_exit(code) {
      throw new LibraryExit(`exit status ${code}`);
    },
  };
  const imports = {};
  // Whatever else the C library links in gets "not supported", so the library can reach no
  // file and nothing of the system: \i and \ir are only ever reported as commands.
  for (const { module: name, name: field, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[name] ??= {};
    imports[name][field] = calls[field] ?? ((fd) => (field.startsWith('fd_') && fd > 2 ? WASI_EBADF : WASI_ENOSYS));
  }
  return imports;
}

function startInstance(instance) {
  runtime.exports = instance.exports;
  runtime.generation += 1;
  runtime.stderr = '';
  runtime.exports._initialize?.();
}

function useModule(module, instance) {
  runtime.module = module;
  runtime.loadError = null;
  startInstance(instance ?? new WebAssembly.Instance(module, systemImports(module)));
}

function library() {
  if (runtime.exports) return runtime.exports;
  if (!runtime.module)
    throw runtime.loadError ?? new Error('quillscan: the WebAssembly module is not loaded yet (await init())');
  // A failure left the last instance in an unknown state: the next call gets a fresh one.
  startInstance(new WebAssembly.Instance(runtime.module, systemImports(runtime.module)));
  return runtime.exports;
}

// Runs fn against the library. A trap or fatal exit in the module loses that instance, and with
// it every session in it; the error says what the library reported.
function guarded(fn) {
  const lib = library();
  try {
    return fn(lib);
  } catch (error) {
    if (!(error instanceof LibraryExit) && !(error instanceof WebAssembly.RuntimeError)) throw error;
    const said = runtime.stderr.trim();
    runtime.exports = null;
    throw new Error(`quillscan: the library stopped (${said || error.message}); this call's work is lost`, { cause: error });
  }
}

const encoder = new TextEncoder();

function bytesView(lib) {
  return new Uint8Array(lib.memory.buffer);
}

// What one call can copy into the module at once: its memory is at most 4 GiB, and the
// reader needs room beside the script. A Splitter takes any size in chunks.
const MOST_AT_ONCE = 2 ** 31 - 1;

function checkSize(bytes) {
  if (bytes > MOST_AT_ONCE)
    throw new RangeError(`quillscan: an input of ${bytes} bytes is more than one call can take (at most ${MOST_AT_ONCE}); push it to a Splitter in chunks`);
}

// Copies bytes into the module's memory; the caller frees the block.
function copyIn(lib, bytes) {
  checkSize(bytes.length);
  const at = lib.qs_alloc(bytes.length);
  if (at === 0) throw new RangeError(`quillscan: no memory for an input of ${bytes.length} bytes`);
  bytesView(lib).set(bytes, at);
  return at;
}

// A string as UTF-8 in the module's memory: [address, byte length, ends]: ends.ascii when the
// string is all ASCII, else where its other characters begin and end when that is known (see
// stringInByUnits), or null.
// The block holds one byte more for a NUL; the caller frees it.
function stringIn(lib, text) {
  checkSize(text.length);
  return nodeBuffer && text.length >= UNITS_AT_LEAST && lib.qs_utf16_to_utf8 ? stringInByUnits(lib, text) : stringInByEncoder(lib, text);
}

// TextEncoder: sized for one byte per character first (scripts are mostly ASCII), and grown
// once for the rest when that was too little.
function stringInByEncoder(lib, text) {
  let capacity = text.length + 64;
  let at = lib.qs_alloc(capacity + 1);
  if (at === 0) throw new RangeError(`quillscan: no memory for an input of ${text.length} characters`);
  let { read, written } = encoder.encodeInto(text, new Uint8Array(lib.memory.buffer, at, capacity));
  if (read < text.length) {
    capacity = written + (text.length - read) * 3;
    const grown = capacity > MOST_AT_ONCE ? 0 : lib.qs_alloc(capacity + 1);
    if (grown === 0) {
      lib.qs_free(at);
      throw new RangeError(`quillscan: no memory for an input of ${text.length} characters`);
    }
    bytesView(lib).copyWithin(grown, at, at + written);
    lib.qs_free(at);
    at = grown;
    const rest = encoder.encodeInto(text.slice(read), new Uint8Array(lib.memory.buffer, at + written, capacity - written));
    written += rest.written;
  }
  return [at, written, written === text.length ? { ascii: true } : null];
}

// Node: the string's UTF-16 units copied in a chunk at a time (Buffer's utf16le write, a plain
// copy) and turned into UTF-8 by the module, several times faster than TextEncoder. The block
// holds one byte a unit and room for one chunk's worst case; it grows when the text needs more.
const nodeBuffer = typeof Buffer === 'function' && typeof Buffer.prototype?.ucs2Write === 'function' ? Buffer : null;
const CHUNK_UNITS = 32768;
const UNITS_AT_LEAST = 4096; // a shorter string is encoded as fast either way

function stringInByUnits(lib, text) {
  const length = text.length;
  const noMemory = () => new RangeError(`quillscan: no memory for an input of ${length} characters`);
  const scratch = lib.qs_alloc(2 * CHUNK_UNITS + 20); // the units of a chunk, and its span
  if (scratch === 0) throw noMemory();
  let capacity = length + 3 * CHUNK_UNITS;
  let at = capacity > MOST_AT_ONCE ? 0 : lib.qs_alloc(capacity + 1);
  let written = 0;
  // note [ASCII ends] in session.cpp: where the characters that are not ASCII begin and end.
  const ends = { ascii: true, headBytes: 0, tailBytes: 0, tailUnits: 0 };
  try {
    if (at === 0) throw noMemory();
    const spanAt = scratch + 2 * CHUNK_UNITS;
    let units = nodeBuffer.from(lib.memory.buffer, scratch, 2 * CHUNK_UNITS);
    for (let from = 0; from < length;) {
      let to = Math.min(from + CHUNK_UNITS, length);
      // The two halves of a pair go in one chunk.
      const last = text.charCodeAt(to - 1);
      if (to < length && last >= 0xd800 && last <= 0xdbff) to -= 1;
      if (capacity - written < 3 * (to - from)) {
        const larger = Math.min(MOST_AT_ONCE, Math.max(capacity + (capacity >> 1), written + 3 * (length - from)));
        const grown = lib.qs_alloc(larger + 1);
        if (grown === 0 || larger - written < 3 * (to - from)) {
          if (grown) lib.qs_free(grown);
          throw noMemory();
        }
        bytesView(lib).copyWithin(grown, at, at + written);
        lib.qs_free(at);
        at = grown;
        capacity = larger;
        units = nodeBuffer.from(lib.memory.buffer, scratch, 2 * CHUNK_UNITS);
      }
      units.ucs2Write(from === 0 && to === length ? text : text.slice(from, to), 0);
      new Int32Array(lib.memory.buffer, spanAt, 1)[0] = 1;
      const made = lib.qs_utf16_to_utf8(scratch, to - from, at + written, spanAt);
      const span = new Uint32Array(lib.memory.buffer, spanAt, 5);
      if (span[0] === 0) {
        if (ends.ascii) ends.headBytes = written + span[2];
        ends.ascii = false;
        ends.tailUnits = from + span[3];
        ends.tailBytes = written + span[4];
      }
      written += made;
      from = to;
    }
    return [at, written, ends];
  } catch (error) {
    if (at !== 0) lib.qs_free(at);
    throw error;
  } finally {
    lib.qs_free(scratch);
  }
}

// A NUL-terminated UTF-8 string in the module's memory, or a TypeError naming what holds a NUL.
function cStringIn(lib, text, what) {
  if (text.includes('\0')) throw new TypeError(`quillscan: ${what} holds a NUL character, which the library cannot take`);
  const [at, length] = stringIn(lib, text);
  bytesView(lib)[at + length] = 0;
  return at;
}
