// When the library meets a fatal condition (memory exhausted) it writes one line to standard
// error and exits; the call that ran it throws an Error with that line, and the next call runs
// on a fresh instance. A stand-in module does what the library's fatal path does, since
// exhausting four gigabytes of memory is no unit test.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { init, split } from 'quillscan';

// A module whose qs_encoding_id writes "out of memory (64 bytes requested)" to fd 2 through
// the system's fd_write, then calls proc_exit(1), as kxsupport's out_of_memory does.
function fatalModule() {
  const message = Buffer.from('out of memory (64 bytes requested)\n');
  const u32 = (n) => {
    const out = [];
    do {
      let byte = n & 0x7f;
      n >>>= 7;
      if (n) byte |= 0x80;
      out.push(byte);
    } while (n);
    return out;
  };
  const str = (s) => [...u32(s.length), ...Buffer.from(s)];
  const section = (id, body) => [id, ...u32(body.length), ...body];
  const vec = (items) => [...u32(items.length), ...items.flat()];
  const I32 = 0x7f;
  // Types: fd_write, proc_exit and qs_free (i32) -> (), qs_encoding_id and qs_alloc (i32) -> i32.
  const types = vec([[0x60, ...vec([I32, I32, I32, I32]), ...vec([I32])], [0x60, ...vec([I32]), ...vec([])], [0x60, ...vec([I32]), ...vec([I32])]]);
  const imports = vec([
    [...str('wasi_snapshot_preview1'), ...str('fd_write'), 0x00, 0],
    [...str('wasi_snapshot_preview1'), ...str('proc_exit'), 0x00, 1],
  ]);
  const functions = vec([[2], [2], [1]]); // functions 2, 3, 4: qs_encoding_id, qs_alloc, qs_free
  const memory = vec([[0x00, 1]]);
  const exports = vec([[...str('memory'), 0x02, 0], [...str('qs_encoding_id'), 0x00, 2], [...str('qs_alloc'), 0x00, 3], [...str('qs_free'), 0x00, 4]]);
  // i32.const 2, i32.const 0 (the iovec), i32.const 1, i32.const 8 (written), call fd_write, drop,
  // i32.const 1, call proc_exit, unreachable
  const body = [0x00, 0x41, 2, 0x41, 0, 0x41, 1, 0x41, 8, 0x10, 0, 0x1a, 0x41, 1, 0x10, 1, 0x00, 0x0b];
  const alloc = [0x00, 0x41, ...u32(256), 0x0b]; // every block at 256: the name is all it holds
  const free = [0x00, 0x0b];
  const code = vec([[...u32(body.length), ...body], [...u32(alloc.length), ...alloc], [...u32(free.length), ...free]]);
  const iovec = [16, 0, 0, 0, message.length, 0, 0, 0];
  const data = vec([[0x00, 0x41, 0, 0x0b, ...vec(iovec)], [0x00, 0x41, 16, 0x0b, ...vec([...message])]]);
  return new Uint8Array([0x00, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...section(1, types), ...section(2, imports), ...section(3, functions),
    ...section(5, memory), ...section(7, exports), ...section(10, code), ...section(11, data)]);
}

test("the library's fatal exit is an Error with its message; the next call starts afresh", async (t) => {
  t.after(() => init(readFileSync(new URL('../dist/quillscan.wasm', import.meta.url))));
  await init(fatalModule());
  const script = new Uint8Array(Buffer.from('select 1;'));
  for (let call = 0; call < 2; ++call)
    assert.throws(() => split(script, { encoding: 'LATIN1' }),
      (error) => error.constructor === Error && error.message === "quillscan: the library stopped (out of memory (64 bytes requested)); this call's work is lost");
  await init(readFileSync(new URL('../dist/quillscan.wasm', import.meta.url)));
  assert.deepEqual(split(script, { encoding: 'LATIN1' }), ['select 1;']);
});
