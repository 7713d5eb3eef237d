// The corpus through every way in: split, items, and a Splitter fed in chunks of 1, 7 and 4096
// bytes, each giving the statement count the corpus README states, and the Splitter the very
// items that items() gives for the whole script.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Splitter, items, split } from 'quillscan';
import { corpusCounts, corpusDir } from './corpus_dir.mjs';

const counts = corpusCounts();
const skip = counts ? false : `no corpus at ${corpusDir} (set QUILLSCAN_CORPUS_DIR)`;

function statementsOf(list) {
  return list.filter((item) => item.type === 'statement');
}

function fedInChunks(bytes, size) {
  const splitter = new Splitter();
  const out = [];
  for (let at = 0; at < bytes.length; at += size) out.push(...splitter.push(bytes.subarray(at, at + size)));
  out.push(...splitter.end());
  return out;
}

for (const [file, count] of counts ?? [['(corpus)', 0]]) {
  test(`${file}: ${count} statements`, { skip }, async (t) => {
    const bytes = readFileSync(join(corpusDir, file));
    const text = bytes.toString('utf8');
    const whole = items(bytes);
    await t.test('split of the string', () => assert.equal(split(text).length, count));
    await t.test('items of the bytes', () => assert.equal(statementsOf(whole).length, count));
    await t.test('items of the string agree with the bytes', () => {
      const fromText = items(text);
      assert.deepEqual(fromText.map(({ bytes, ...rest }) => rest), whole.map(({ bytes, ...rest }) => rest));
    });
    // One-byte chunks cut every character and line.
    for (const size of [1, 7, 4096]) {
      await t.test(`a Splitter fed ${size}-byte chunks gives what items gives`, () => {
        const streamed = fedInChunks(bytes, size);
        assert.equal(statementsOf(streamed).length, count);
        assert.deepEqual(streamed, whole);
      });
    }
  });
}
