// The loader: init() takes the module from bytes or a compiled module in place of the file
// beside the entry, and refuses what is no module without losing the one in use.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { Splitter, init, split } from 'quillscan';

const wasm = readFileSync(new URL('../dist/quillscan.wasm', import.meta.url));

test('init() with the bytes or a compiled module; a Splitter of the old instance says so', async () => {
  const before = new Splitter();
  before.push('select 1');
  await init(wasm);
  assert.deepEqual(split('select 1; select 2;'), ['select 1;', 'select 2;']);
  assert.throws(() => before.push(';\n'), /instance that is gone .*; make a new one/);
  await init(await WebAssembly.compile(wasm));
  assert.deepEqual(split('select 3;'), ['select 3;']);
});

test('init() with bytes that are no module rejects, and the module in use stays', async () => {
  await assert.rejects(init(new Uint8Array([0, 1, 2, 3])), WebAssembly.CompileError);
  assert.deepEqual(split('select 4;'), ['select 4;']);
});
