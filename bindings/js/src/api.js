// The API: split, items and Splitter over the export layer's sessions. Options are checked here,
// before anything reaches the module; results are read from the session's record batches.

const optionNames = ['encoding', 'standardStrings', 'variables', 'sqlBodies'];

// What decodes each client encoding's bytes, by the labels of the Encoding Standard. LATIN1 is
// decoded by hand: that standard's "iso-8859-1" is windows-1252. EUC_TW and JOHAB have none.
const decoderLabels = {
  ASCII: 'utf-8', UTF8: 'utf-8', LATIN1: null, LATIN2: 'iso-8859-2', LATIN9: 'iso-8859-15',
  WIN1250: 'windows-1250', WIN1251: 'windows-1251', WIN1252: 'windows-1252', KOI8R: 'koi8-r',
  EUC_JP: 'euc-jp', EUC_CN: 'gbk', EUC_KR: 'euc-kr', SJIS: 'shift_jis', BIG5: 'big5',
  GBK: 'gbk', UHC: 'euc-kr', GB18030: 'gb18030',
};

const encodingIds = new Map();      // a name as given -> [number, canonical name]
const decoders = new Map();         // canonical name -> (bytes) => string
const utf8Decoder = new TextDecoder('utf-8', { ignoreBOM: true });

function latin1(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

function encodingOf(name) {
  const known = encodingIds.get(name);
  if (known) return known;
  if (typeof name !== 'string') throw new TypeError(`quillscan: options.encoding must be a string such as "UTF8", not ${describe(name)}`);
  const id = guarded((lib) => {
    const at = cStringIn(lib, name, 'options.encoding');
    try {
      return lib.qs_encoding_id(at);
    } finally {
      lib.qs_free(at);
    }
  });
  if (id < 0) throw new RangeError(`quillscan: unknown client encoding "${name}"; known: ${encodings().join(', ')}`);
  const found = [id, encodings()[id]];
  encodingIds.set(name, found);
  return found;
}

function decoderFor(encoding) {
  let decode = decoders.get(encoding);
  if (decode) return decode;
  const label = decoderLabels[encoding];
  if (label === null) {
    decode = latin1;
  } else if (label === 'utf-8') {
    decode = (bytes) => utf8Decoder.decode(bytes);
  } else {
    let decoder;
    try {
      decoder = label && new TextDecoder(label, { ignoreBOM: true });
    } catch {}
    if (!decoder) throw new RangeError(`quillscan: this JavaScript runtime cannot decode ${encoding} text`);
    decode = (bytes) => decoder.decode(bytes);
  }
  decoders.set(encoding, decode);
  return decode;
}

/** The client encodings the library knows, by their canonical names, in the library's order. */
let encodingNames = null;
function encodings() {
  if (!encodingNames) {
    encodingNames = guarded((lib) => {
      const names = [];
      for (let id = 0; ; ++id) {
        const at = lib.qs_encoding_name(id);
        if (at === 0) return names;
        const bytes = bytesView(lib);
        let end = at;
        while (bytes[end] !== 0) ++end;
        names.push(utf8Decoder.decode(bytes.subarray(at, end)));
      }
    });
  }
  return encodingNames.slice();
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'object') {
    const name = value.constructor?.name ?? 'object';
    return `${/^[AEIOU]/i.test(name) ? 'an' : 'a'} ${name}`;
  }
  return `${typeof value} ${String(value).slice(0, 40)}`;
}

function readBoolean(options, name, fallback) {
  const value = options[name];
  if (value === undefined) return fallback;
  if (typeof value !== 'boolean') throw new TypeError(`quillscan: options.${name} must be true or false, not ${describe(value)}`);
  return value;
}

function readVariables(variables) {
  if (variables === undefined || variables === null) return [];
  let entries;
  if (variables instanceof Map) entries = [...variables];
  else if (typeof variables === 'object' && !Array.isArray(variables)) entries = Object.entries(variables);
  else throw new TypeError(`quillscan: options.variables must be an object or a Map of names to values, not ${describe(variables)}`);
  const pairs = [];
  for (const [name, value] of entries) {
    if (typeof name !== 'string' || name === '') throw new TypeError(`quillscan: a variable's name must be a non-empty string, not ${describe(name)}`);
    if (value === undefined || value === null) continue; // unset: the reference stays as typed
    if (!['string', 'number', 'boolean', 'bigint'].includes(typeof value))
      throw new TypeError(`quillscan: variable "${name}" must be a string (or number, boolean, bigint), not ${describe(value)}`);
    pairs.push([name, String(value)]);
  }
  return pairs;
}

function readOptions(options) {
  if (options === undefined || options === null) options = {};
  else if (typeof options !== 'object' || Array.isArray(options)) throw new TypeError(`quillscan: options must be an object, not ${describe(options)}`);
  for (const name of Object.keys(options))
    if (!optionNames.includes(name)) throw new TypeError(`quillscan: unknown option "${name}"; known: ${optionNames.join(', ')}`);
  const [encoding, encodingName] = encodingOf(options.encoding ?? 'UTF8');
  return {
    encoding,
    encodingName,
    standardStrings: readBoolean(options, 'standardStrings', true),
    sqlBodies: readBoolean(options, 'sqlBodies', true),
    variables: readVariables(options.variables),
  };
}

// A string is always split as UTF-8, the bytes JavaScript gives it; another client encoding
// needs the script's own bytes.
function checkStringEncoding(settings) {
  if (settings.encodingName !== 'UTF8' && settings.encodingName !== 'ASCII')
    throw new RangeError(`quillscan: a string is split as UTF-8; pass the script's ${settings.encodingName} bytes as a Uint8Array instead`);
}

function checkInput(sql, what) {
  if (typeof sql === 'string' || sql instanceof Uint8Array) return;
  throw new TypeError(`quillscan: ${what} must be a string or a Uint8Array, not ${describe(sql)}`);
}

// slices: 0 for bytes, 1 for a string's UTF-8 bytes, 2 for an ASCII string's.
function createSession(lib, settings, slices, streaming) {
  const session = lib.qs_session_create(settings.encoding, settings.standardStrings ? 1 : 0, settings.sqlBodies ? 1 : 0, slices, streaming ? 1 : 0);
  if (session === 0) throw new RangeError('quillscan: no memory for a new session');
  for (const [name, value] of settings.variables) {
    let nameAt = 0;
    let valueAt = 0;
    try {
      nameAt = cStringIn(lib, name, `the name of variable "${name}"`);
      valueAt = cStringIn(lib, value, `the value of variable "${name}"`);
      if (!lib.qs_session_set_variable(session, nameAt, valueAt)) throw new RangeError(`quillscan: "${name}" is not a valid variable name`);
    } catch (error) {
      lib.qs_session_destroy(session);
      throw error;
    } finally {
      if (nameAt) lib.qs_free(nameAt);
      if (valueAt) lib.qs_free(valueAt);
    }
  }
  return session;
}

// note [record layout]: mirrors struct record in src/wasm/js_records.h, 88 bytes: four doubles,
// then fourteen 32-bit fields.
const RECORD_DOUBLES = 11;
const RECORD_INTS = 22;
const KIND_STATEMENT = 0;
const KIND_COMMAND = 1;
const KIND_DATA = 2;
const KIND_DIAGNOSTIC = 3;
const SENT_BY_SEMICOLON = -2;
const FLAG_TERMINATED = 1;
const FLAG_DATA_FOLLOWS = 2;
const FLAG_CONTINUED = 4;
const continuations = [null, 'statement', 'comment', 'single-quote', 'double-quote', 'dollar-quote', 'parenthesis'];
const severities = ['warning', 'error', 'incomplete'];

// The decoder of each record: a string's bytes are UTF-8 whatever the script says; a
// Uint8Array's are in the encoding the reader was in when it yielded the item (\encoding and
// SET client_encoding change it).
function decoderOfRecord(fromString) {
  if (fromString) {
    const utf8 = decoderFor('UTF8');
    return () => utf8;
  }
  const byId = [];
  return (id) => (byId[id] ??= decoderFor(encodings()[id]));
}

// Reads one batch of records into out: statement texts (statementsOnly) or item objects.
// source: the caller's string when the texts may be taken from it; bytes: whether items carry
// their bytes; decoderOf: the decoder for a record's encoding number.
function readBatch(lib, session, count, out, statementsOnly, source, bytes, decoderOf) {
  const memory = lib.memory.buffer;
  const at = lib.qs_session_records(session);
  const arena = lib.qs_session_arena(session);
  const f64 = new Float64Array(memory, at, count * RECORD_DOUBLES);
  const i32 = new Int32Array(memory, at, count * RECORD_INTS);
  const u8 = new Uint8Array(memory);
  const name = (offset) => {
    let end = arena + offset;
    while (u8[end] !== 0) ++end;
    return utf8Decoder.decode(u8.subarray(arena + offset, end));
  };
  for (let k = 0; k < count; ++k) {
    const d = k * RECORD_DOUBLES;
    const i = k * RECORD_INTS + 8;
    const kind = i32[i];
    if (statementsOnly && kind !== KIND_STATEMENT) continue;
    const textAt = arena + i32[i + 4];
    const length = i32[i + 5] >>> 0;
    const sliceFrom = f64[d + 2];
    if (statementsOnly) {
      out.push(sliceFrom >= 0 && source !== null ? source.slice(sliceFrom, f64[d + 3]) : decoderOf(i32[i + 12])(u8.subarray(textAt, textAt + length)));
      continue;
    }
    const decode = decoderOf(i32[i + 12]);
    const text = sliceFrom >= 0 && source !== null ? source.slice(sliceFrom, f64[d + 3]) : decode(u8.subarray(textAt, textAt + length));
    const flags = i32[i + 3];
    let item;
    if (kind === KIND_STATEMENT) {
      item = {
        type: 'statement', text, firstLine: i32[i + 1], lastLine: i32[i + 2], start: f64[d], end: f64[d + 1],
        terminated: (flags & FLAG_TERMINATED) !== 0, sentBy: i32[i + 6] >= 0 ? name(i32[i + 6]) : i32[i + 6] === SENT_BY_SEMICOLON ? ';' : null,
        open: continuations[i32[i + 10]] ?? null, dataFollows: (flags & FLAG_DATA_FOLLOWS) !== 0,
      };
    } else if (kind === KIND_COMMAND) {
      const args = [];
      const view = new DataView(memory);
      for (let a = 0, pair = arena + i32[i + 8]; a < i32[i + 9]; ++a, pair += 8) {
        const from = arena + view.getUint32(pair, true);
        args.push(decode(u8.subarray(from, from + view.getUint32(pair + 4, true))));
      }
      item = {
        type: 'command', text, name: name(i32[i + 7]),
        args, line: i32[i + 1], start: f64[d], end: f64[d + 1], dataFollows: (flags & FLAG_DATA_FOLLOWS) !== 0,
      };
    } else if (kind === KIND_DATA) {
      item = {
        type: 'data', text, firstLine: i32[i + 1], lastLine: i32[i + 2], start: f64[d], end: f64[d + 1],
        terminated: (flags & FLAG_TERMINATED) !== 0, continued: (flags & FLAG_CONTINUED) !== 0,
      };
    } else {
      item = { type: 'diagnostic', severity: severities[i32[i + 11]] ?? 'error', message: text, line: i32[i + 1], start: f64[d], end: f64[d + 1] };
    }
    if (bytes && kind !== KIND_DIAGNOSTIC) item.bytes = u8.slice(textAt, textAt + length);
    out.push(item);
  }
}

function runWhole(sql, options, statementsOnly) {
  checkInput(sql, 'sql');
  const settings = readOptions(options);
  const fromString = typeof sql === 'string';
  if (fromString) checkStringEncoding(settings);
  const decode = decoderOfRecord(fromString);
  return guarded((lib) => {
    const out = [];
    let input = 0;
    let session = 0;
    try {
      let length;
      let ends = null;
      if (fromString) [input, length, ends] = stringIn(lib, sql);
      else {
        input = copyIn(lib, sql);
        length = sql.length;
      }
      // One byte per character: byte offsets are UTF-16 indexes.
      const slices = !fromString ? 0 : ends?.ascii ? 2 : 1;
      session = createSession(lib, settings, slices, false);
      lib.qs_session_set_source(session, input, length);
      if (slices === 1 && ends) lib.qs_session_set_ascii_ends(session, ends.headBytes, ends.tailBytes, ends.tailUnits);
      do {
        const count = lib.qs_session_run(session);
        readBatch(lib, session, count, out, statementsOnly, fromString ? sql : null, !fromString, decode);
        lib.qs_session_clear(session);
      } while (!lib.qs_session_finished(session));
    } finally {
      if (runtime.exports === lib) {
        if (session) lib.qs_session_destroy(session);
        if (input) lib.qs_free(input);
      }
    }
    return out;
  });
}

/**
 * The statements of a script, as the terminal sends them.
 * @param {string | Uint8Array} sql
 * @param {object} [options]
 * @returns {string[]}
 */
function split(sql, options) {
  return runWhole(sql, options, true);
}

/**
 * Statements, commands, data blocks and diagnostics of a script, in order.
 * @param {string | Uint8Array} sql
 * @param {object} [options]
 */
function items(sql, options) {
  return runWhole(sql, options, false);
}

// Sessions of Splitters that were dropped without end() are released with them.
const abandoned = typeof FinalizationRegistry === 'function'
  ? new FinalizationRegistry(({ session, generation }) => {
    if (!runtime.exports || runtime.generation !== generation) return;
    runtime.exports.qs_session_destroy(session);
  })
  : null;

/** Splits a script that comes in chunks cut anywhere: push() each chunk, then end(). */
class Splitter {
  #settings;
  #state = null;        // { session, generation }: the session in the module
  #fromString = null;   // whether the chunks are strings; fixed by the first chunk
  #heldSurrogate = '';  // a string chunk's last unit when it begins a surrogate pair
  #decode = null;
  #ended = false;

  constructor(options) {
    this.#settings = readOptions(options);
    guarded((lib) => {
      const session = createSession(lib, this.#settings, 0, true);
      this.#state = { session, generation: runtime.generation };
    });
    abandoned?.register(this, this.#state, this);
  }

  #live() {
    if (this.#ended) throw new Error('quillscan: this Splitter has ended; make a new one');
    if (runtime.generation !== this.#state.generation) throw new Error('quillscan: this Splitter belongs to a library instance that is gone (it stopped, or init() loaded another); make a new one');
  }

  // Runs the reader until it has read every byte pushed (note [waiting for input] in
  // src/wasm/session.cpp) or, after end(), yielded its last item; the items go to out.
  #run(lib, out) {
    const { session } = this.#state;
    for (;;) {
      lib.qs_session_run(session);
      const waits = lib.qs_session_waiting(session) !== 0;
      const count = lib.qs_session_count(session);
      if (count > 0) {
        readBatch(lib, session, count, out, false, null, this.#fromString === false, this.#decode);
        lib.qs_session_clear(session);
      }
      if (waits || lib.qs_session_finished(session)) return;
    }
  }

  /**
   * Takes the next chunk (a string or a Uint8Array; the same kind every time) and returns the
   * items it completes.
   */
  push(chunk) {
    checkInput(chunk, 'a chunk');
    this.#live();
    const fromString = typeof chunk === 'string';
    if (this.#fromString === null) {
      if (fromString) checkStringEncoding(this.#settings);
      this.#fromString = fromString;
      this.#decode = decoderOfRecord(fromString);
    } else if (this.#fromString !== fromString) {
      throw new TypeError(`quillscan: a Splitter takes chunks of one kind; this one was given ${this.#fromString ? 'strings' : 'Uint8Arrays'} before`);
    }
    if (fromString) {
      // A pair of surrogates cut in two is put together again before it is encoded.
      let text = this.#heldSurrogate + chunk;
      this.#heldSurrogate = '';
      const last = text.charCodeAt(text.length - 1);
      if (last >= 0xd800 && last <= 0xdbff) {
        this.#heldSurrogate = text.slice(-1);
        text = text.slice(0, -1);
      }
      chunk = encoder.encode(text);
    }
    return guarded((lib) => {
      const out = [];
      if (chunk.length === 0) return out;
      const at = copyIn(lib, chunk);
      try {
        lib.qs_session_push(this.#state.session, at, chunk.length);
      } finally {
        lib.qs_free(at);
      }
      if (!lib.qs_session_finished(this.#state.session)) this.#run(lib, out);
      return out;
    });
  }

  /** Ends the input: returns the items left (a statement the input ended inside included). */
  end() {
    this.#live();
    return guarded((lib) => {
      const out = [];
      const { session } = this.#state;
      try {
        if (this.#heldSurrogate) {
          const bytes = encoder.encode(this.#heldSurrogate);
          const at = copyIn(lib, bytes);
          lib.qs_session_push(session, at, bytes.length);
          lib.qs_free(at);
          this.#heldSurrogate = '';
        }
        lib.qs_session_end_input(session);
        this.#decode ??= decoderOfRecord(false);
        if (!lib.qs_session_finished(session)) this.#run(lib, out);
      } finally {
        this.#ended = true;
        abandoned?.unregister(this);
        if (runtime.exports === lib) lib.qs_session_destroy(session);
      }
      return out;
    });
  }
}
