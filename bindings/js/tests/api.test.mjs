// The API's behaviour: the fields of every kind of item on a small script, the options, client
// encodings whose trail bytes look like ASCII, variables, bad input, and Splitters that wait
// for input side by side.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Splitter, encodings, items, split } from 'quillscan';

// An SJIS character whose trail byte is 0x5C, the backslash: 表 (0x95 0x5C).
const sjisTable = [0x95, 0x5c];
const ascii = (text) => [...Buffer.from(text, 'latin1')];

function fedInChunks(input, size, options) {
  const splitter = new Splitter(options);
  const out = [];
  for (let at = 0; at < input.length; at += size) out.push(...splitter.push(input.slice(at, at + size)));
  out.push(...splitter.end());
  return out;
}

describe('the fields of each item', () => {
  // One of each: a statement over two lines with a non-ASCII character (offsets are UTF-8
  // bytes, not UTF-16 indexes), a command with a quoted argument, \g sending the buffer and
  // then the same statement again, a COPY with its rows, \i (reported, never read), a branch
  // not taken, and a statement the input ends inside.
  const script = [
    "select 'é',", '  2; -- two', "\\set who 'O''Reilly'", "select :'who', :\"who\" \\g", '\\g',
    'copy t from stdin;', '1\tx', '\\.', '\\i /etc/passwd', '\\if false', "select 'skipped';", '\\endif', "select 'open",
  ].join('\n');
  const expected = [
    { type: 'statement', text: "select 'é',\n  2;", firstLine: 1, lastLine: 2, start: 0, end: 17, terminated: true, sentBy: ';', open: null, dataFollows: false },
    { type: 'command', text: "\\set who 'O''Reilly'", name: 'set', args: ['who', "O'Reilly"], line: 3, start: 25, end: 45, dataFollows: false },
    { type: 'statement', text: "select 'O''Reilly', \"O'Reilly\" ", firstLine: 4, lastLine: 4, start: 46, end: 68, terminated: true, sentBy: 'g', open: null, dataFollows: false },
    { type: 'command', text: '\\g', name: 'g', args: [], line: 4, start: 68, end: 70, dataFollows: false },
    { type: 'statement', text: "select 'O''Reilly', \"O'Reilly\" ", firstLine: 4, lastLine: 4, start: 46, end: 68, terminated: true, sentBy: 'g', open: null, dataFollows: false },
    { type: 'command', text: '\\g', name: 'g', args: [], line: 5, start: 71, end: 73, dataFollows: false },
    { type: 'statement', text: 'copy t from stdin;', firstLine: 6, lastLine: 6, start: 74, end: 92, terminated: true, sentBy: ';', open: null, dataFollows: true },
    { type: 'data', text: '1\tx\n', firstLine: 7, lastLine: 8, start: 93, end: 99, terminated: true, continued: false },
    { type: 'command', text: '\\i /etc/passwd', name: 'i', args: ['/etc/passwd'], line: 9, start: 100, end: 114, dataFollows: false },
    { type: 'command', text: '\\if false', name: 'if', args: ['false'], line: 10, start: 115, end: 124, dataFollows: false },
    { type: 'command', text: '\\endif', name: 'endif', args: [], line: 12, start: 143, end: 149, dataFollows: false },
    { type: 'statement', text: "select 'open", firstLine: 13, lastLine: 13, start: 150, end: 162, terminated: false, sentBy: null, open: 'single-quote', dataFollows: false },
  ];

  test('items of the string', () => assert.deepEqual(items(script), expected));

  test('start and end are UTF-8 byte offsets: the bytes between them are the source', () => {
    const bytes = Buffer.from(script);
    for (const item of items(script).filter((i) => i.type !== 'data' && i.text.includes("'é'")))
      assert.equal(bytes.subarray(item.start, item.end).toString(), item.text);
  });

  test('items of the bytes carry the same fields and their bytes', () => {
    const fromBytes = items(Buffer.from(script));
    assert.deepEqual(fromBytes.map(({ bytes, ...rest }) => rest), expected);
    assert.deepEqual(fromBytes[0].bytes, new Uint8Array(Buffer.from("select 'é',\n  2;")));
  });

  test('split gives the statements texts', () => {
    assert.deepEqual(split(script), expected.filter((i) => i.type === 'statement').map((i) => i.text));
  });

  test('a Splitter fed one character at a time gives the same items', () => {
    assert.deepEqual(fedInChunks(script, 1), expected);
  });

  // A string's statements are cut out of the string by UTF-16 indexes counted from the UTF-8
  // bytes: characters of one to four bytes (a surrogate pair) at every place in a block of
  // bytes must give the texts that decoding each statement's bytes gives.
  test('texts cut from a string of mixed characters are the decoded bytes', () => {
    const pieces = ['a', ' ', 'é', '中', '😀', 'select', "'x;'", '\n', '--c\n'];
    let seed = 7;
    const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) % n);
    const statements = [];
    for (let k = 0; k < 300; ++k) {
      let text = '';
      for (let n = random(24); n > 0; --n) text += pieces[random(pieces.length)];
      statements.push(`x${text};`);
    }
    const mixed = statements.join(random(2) ? '\n' : ' ');
    const bytes = Buffer.from(mixed);
    const fromString = items(mixed);
    assert.deepEqual(fromString.map((i) => i.text), split(bytes));
    for (const item of fromString) assert.equal(bytes.subarray(item.start, item.end).toString(), item.text);
  });

  // In Node a long string goes into the module as UTF-16 units, 32768 a chunk, which the module
  // turns into UTF-8: a pair cut by a chunk's end, lone surrogates (U+FFFD, as TextEncoder
  // makes them) and runs of two-byte characters must give TextEncoder's bytes. Statements
  // before the first character that is not ASCII and after the last are cut without counting.
  test('a long string gives the offsets and texts of its TextEncoder bytes', () => {
    const head = "select 0; select '";
    const text = `${head}${'x'.repeat(32767 - head.length)}😀${'y'.repeat(30000)}\ud800';\n` +
      `select '\udc00${'é'.repeat(40000)}😀 中', 'a\ud83d';\nselect 1; select 'tail';`;
    assert.ok(text.charCodeAt(32767) >= 0xd800 && text.charCodeAt(32767) <= 0xdbff);
    const fromString = items(text);
    const fromBytes = items(new TextEncoder().encode(text));
    assert.equal(fromString.length, 5);
    assert.deepEqual(fromString.map((i) => [i.start, i.end]), fromBytes.map((i) => [i.start, i.end]));
    fromString.forEach((item, k) => assert.deepEqual(Buffer.from(item.text), Buffer.from(fromBytes[k].bytes)));
  });
});

describe('options', () => {
  const cases = [
    { name: 'standard strings keep a backslash plain', sql: "select 'a\\';b';", options: {}, statements: ["select 'a\\';", "b';"] },
    { name: 'standardStrings: false lets it escape the quote', sql: "select 'a\\';b';", options: { standardStrings: false }, statements: ["select 'a\\';b';"] },
    {
      name: 'a BEGIN ATOMIC body keeps its semicolons',
      sql: 'create function f() returns int language sql begin atomic select 1; select 2; end; select 3;',
      options: {},
      statements: ['create function f() returns int language sql begin atomic select 1; select 2; end;', 'select 3;'],
    },
    {
      name: 'sqlBodies: false cuts it',
      sql: 'create function f() returns int language sql begin atomic select 1; select 2; end;',
      options: { sqlBodies: false },
      statements: ['create function f() returns int language sql begin atomic select 1;', 'select 2;', 'end;'],
    },
    { name: 'variables from an object', sql: 'select :a, :\'b\', :"c", :{?d}, :{?e};', options: { variables: { a: 1, b: "it's", c: 'My Table', d: 'x', e: null } }, statements: ['select 1, \'it\'\'s\', "My Table", TRUE, FALSE;'] },
    { name: 'variables from a Map; \\set overrides them', sql: "select :v;\n\\set v 'two'\nselect :v;", options: { variables: new Map([['v', 'one']]) }, statements: ['select one;', 'select two;'] },
    { name: 'a value is scanned: a semicolon in it ends the statement', sql: 'select :v', options: { variables: { v: '1; select 2' } }, statements: ['select 1;', 'select 2'] },
    { name: 'a variable not set stays as typed', sql: 'select :missing;', options: { variables: {} }, statements: ['select :missing;'] },
    // The text has the length of its source but not its bytes: it is not cut from the string.
    { name: 'a value as long as its reference', sql: `select 1, :v, '${'x'.repeat(40)}', 'é';`, options: { variables: { v: 'ab' } }, statements: [`select 1, ab, '${'x'.repeat(40)}', 'é';`] },
  ];
  for (const { name, sql, options, statements } of cases) test(name, () => assert.deepEqual(split(sql, options), statements));
});

describe('client encodings whose trail bytes look like ASCII', () => {
  // select E'表'; select 2;  with 表's trail byte 0x5C right before the closing quote.
  const bytes = new Uint8Array([...ascii("select E'"), ...sjisTable, ...ascii("';\nselect 2;\n")]);

  test('in SJIS the trail byte is part of its character', () => {
    assert.deepEqual(split(bytes, { encoding: 'SJIS' }), ["select E'表';", 'select 2;']);
    const [first] = items(bytes, { encoding: 'Shift_JIS' });
    assert.deepEqual([first.start, first.end, first.bytes.length], [0, 13, 13]);
  });

  test('read as UTF-8 the same bytes escape the quote', () => {
    const [only] = items(bytes);
    assert.equal(only.terminated, false);
    assert.equal(only.open, 'single-quote');
  });

  test('\\encoding SJIS in the script takes effect from the next line', () => {
    const script = new Uint8Array([...ascii('\\encoding SJIS\n'), ...bytes]);
    assert.deepEqual(split(script), ["select E'表';", 'select 2;']);
    assert.deepEqual(fedInChunks(script, 1), items(script));
  });

  for (const size of [1, 2, 3]) {
    test(`a Splitter fed ${size}-byte chunks, cutting the character, agrees`, () => {
      assert.deepEqual(fedInChunks(bytes, size, { encoding: 'SJIS' }), items(bytes, { encoding: 'SJIS' }));
    });
  }

  test('encodings lists the library\'s names', () => {
    assert.ok(encodings().includes('SJIS') && encodings().includes('UTF8') && encodings().length === 19);
  });
});

describe('a Splitter', () => {
  test('gives a large COPY block in parts of about a megabyte, holding no more', () => {
    const row = `${'x'.repeat(99)}\n`;
    const script = `copy t from stdin;\n${row.repeat(25000)}\\.\nselect 1;\n`;
    const splitter = new Splitter();
    const parts = [];
    for (let at = 0; at < script.length; at += 65536) parts.push(...splitter.push(script.slice(at, at + 65536)).filter((i) => i.type === 'data'));
    assert.ok(parts.length > 1 && parts.every((part) => part.text.length <= (1 << 20) + row.length));
    assert.deepEqual(parts.map((part) => part.continued), [...parts.slice(1).map(() => true), false]);
    assert.equal(parts.map((part) => part.text).join(''), row.repeat(25000));
    assert.deepEqual([parts[0].firstLine, parts.at(-1).lastLine, parts.at(-1).terminated], [2, 25002, true]);
    parts.slice(1).forEach((part, k) => {
      assert.equal(part.firstLine, parts[k].lastLine + 1);
      assert.equal(part.start, parts[k].end);
      assert.equal(script.slice(part.start, part.start + row.length), row);
    });
  });

  test('puts a surrogate pair cut between two string chunks together again', () => {
    const splitter = new Splitter();
    assert.deepEqual(splitter.push("select '\uD83D"), []);
    const [statement] = splitter.push("\uDE00';\n");
    assert.equal(statement.text, "select '😀';");
    assert.equal(statement.end, 14);
    assert.deepEqual(splitter.end(), []);
  });

  test('waits for input beside other Splitters and other calls, each keeping its place', () => {
    // Each reader waits inside the library between pushes; their frames must not mix.
    const scripts = ['select 1;\nselect $$a;\nb$$;\n', "insert into t values ('x;\ny');\n\\echo z\n", 'begin;\ncommit;\nselect (1;\n2);\n'];
    const splitters = scripts.map(() => new Splitter());
    const got = scripts.map(() => []);
    const longest = Math.max(...scripts.map((s) => s.length));
    for (let at = 0; at < longest; ++at) {
      scripts.forEach((script, k) => {
        if (at < script.length) got[k].push(...splitters[k].push(script[at]));
      });
      assert.equal(split('select 9; select 10;').length, 2);
    }
    splitters.forEach((splitter, k) => got[k].push(...splitter.end()));
    scripts.forEach((script, k) => assert.deepEqual(got[k], items(script)));
  });

  test('gives each item once the line that ends it is complete', () => {
    // A terminal reads a line at a time: what follows a semicolon on its line is not known
    // before the line feed.
    const splitter = new Splitter();
    const texts = (chunk) => splitter.push(chunk).map((i) => i.text);
    assert.deepEqual(texts('select 1; sel'), []);
    assert.deepEqual(texts('ect 2;\nselect'), ['select 1;', 'select 2;']);
    assert.deepEqual(texts(' 3\n\\echo hi\n'), ['\\echo hi']);
    assert.deepEqual(splitter.end().map((i) => [i.text, i.terminated]), [['select 3', false]]);
  });

  test('after \\q reads nothing more, as a terminal stops there', () => {
    const splitter = new Splitter();
    assert.deepEqual(splitter.push('select 1;\n\\q\nselect 2;\n').map((i) => i.text), ['select 1;', '\\q']);
    assert.deepEqual(splitter.push('select 3;\n'.repeat(1000)), []);
    assert.deepEqual(splitter.end(), []);
  });

  test('refuses chunks after end() and chunks of another kind', () => {
    const splitter = new Splitter();
    splitter.push('select 1;');
    assert.throws(() => splitter.push(new Uint8Array([0x3b])), { name: 'TypeError', message: /chunks of one kind/ });
    splitter.end();
    assert.throws(() => splitter.push('x'), /has ended/);
    assert.throws(() => splitter.end(), /has ended/);
  });
});

describe('bad input', () => {
  const cases = [
    ['a number', () => split(42), TypeError, /string or a Uint8Array, not number 42/],
    ['null', () => items(null), TypeError, /string or a Uint8Array, not null/],
    ['an ArrayBuffer', () => split(new ArrayBuffer(4)), TypeError, /not an ArrayBuffer/],
    ['options of the wrong type', () => split('x', 'UTF8'), TypeError, /options must be an object/],
    ['an unknown option', () => split('x', { standardString: false }), TypeError, /unknown option "standardString"/],
    ['an unknown encoding', () => split(new Uint8Array(), { encoding: 'KLINGON' }), RangeError, /unknown client encoding "KLINGON"; known: ASCII, UTF8/],
    ['an encoding that is no string', () => split('x', { encoding: 1 }), TypeError, /encoding must be a string/],
    ['a string in another encoding', () => split('x', { encoding: 'SJIS' }), RangeError, /pass the script's SJIS bytes as a Uint8Array/],
    ['a flag that is no boolean', () => split('x', { standardStrings: 'off' }), TypeError, /standardStrings must be true or false/],
    ['variables as an array', () => split('x', { variables: [['a', '1']] }), TypeError, /object or a Map/],
    ['a value that is an object', () => split('x', { variables: { a: {} } }), TypeError, /variable "a" must be a string/],
    ['a value holding NUL', () => split('x', { variables: { a: 'x\0y' } }), TypeError, /holds a NUL character/],
    ['an invalid variable name', () => split('x', { variables: { 'no spaces': '1' } }), RangeError, /"no spaces" is not a valid variable name/],
    ['bytes in an encoding this runtime cannot decode', () => split(new Uint8Array([0x41]), { encoding: 'EUC_TW' }), RangeError, /cannot decode EUC_TW/],
    ['a chunk of the wrong type', () => new Splitter().push(7), TypeError, /a chunk must be a string or a Uint8Array/],
  ];
  for (const [name, call, type, message] of cases) test(name, () => assert.throws(call, (error) => error instanceof type && message.test(error.message)));

  test('any bytes in any encoding: items agree with a Splitter, nothing throws or hangs', () => {
    // A fixed generator, so that a failure is seen again. Bytes lean to SQL's structure.
    let seed = 20240601;
    const next = () => (seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32;
    const pieces = ["'", '"', '$$', '$a$', ';', '\\', '\n', '/*', '*/', '--', '(', ')', ':v', ":'v'", 'E\'', 'copy t from stdin;\n', '\\.\n', '\\if x\n', 'begin atomic ', ' end'];
    const decodable = encodings().filter((name) => !['EUC_TW', 'JOHAB'].includes(name));
    for (let round = 0; round < 150; ++round) {
      const parts = [];
      for (let n = Math.floor(next() * 60); n > 0; --n) {
        if (next() < 0.5) parts.push(...Buffer.from(pieces[Math.floor(next() * pieces.length)], 'latin1'));
        else parts.push(Math.floor(next() * 256));
      }
      const bytes = new Uint8Array(parts);
      const options = { encoding: decodable[Math.floor(next() * decodable.length)], standardStrings: next() < 0.5, variables: { v: "a';\\" } };
      const whole = items(bytes, options);
      assert.deepEqual(fedInChunks(bytes, 1 + Math.floor(next() * 5), options), whole, `round ${round}`);
    }
  });
});
