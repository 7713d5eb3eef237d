// quillscan/stream: a file piped through splitStream gives the items of the whole file.
import assert from 'node:assert/strict';
import { createReadStream, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Readable } from 'node:stream';
import { pipeline } from 'node:stream/promises';
import { test } from 'node:test';
import { items } from 'quillscan';
import { splitStream } from 'quillscan/stream';
import { corpusDir } from './corpus_dir.mjs';

async function collect(source, options) {
  const out = [];
  await pipeline(source, splitStream(options), async (stream) => {
    for await (const item of stream) out.push(item);
  });
  return out;
}

test('a file read in 1000-byte chunks gives the items of the whole file', async (t) => {
  const file = join(corpusDir, 'ledgersmb.sql');
  let bytes;
  try {
    bytes = readFileSync(file);
  } catch {
    t.skip(`no corpus at ${corpusDir}`);
    return;
  }
  assert.deepEqual(await collect(createReadStream(file, { highWaterMark: 1000 })), items(bytes));
});

test('strings written to it are taken as UTF-8; a bad option fails the pipeline', async () => {
  const got = await collect(Readable.from(["select 'é", "';\nselect 2"], { objectMode: false }));
  assert.deepEqual(got.map((item) => [item.text, item.start, item.end]), [["select 'é';", 0, 12], ['select 2', 13, 21]]);
  assert.throws(() => splitStream({ encoding: 'KLINGON' }), RangeError);
});
