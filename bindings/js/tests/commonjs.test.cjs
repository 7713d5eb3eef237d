// The CommonJS entry: require() gives the same API over the same module, loaded synchronously.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const quillscan = require('quillscan');

test('require("quillscan") splits as the ES module does', async () => {
  const esm = await import('quillscan');
  const script = "select 1; select $$a;b$$;\n\\echo hi\nselect 'open";
  assert.deepEqual(Object.keys(quillscan).sort(), ['Splitter', 'encodings', 'init', 'items', 'split']);
  assert.deepEqual(quillscan.split(script), ['select 1;', 'select $$a;b$$;', "select 'open"]);
  assert.deepEqual(quillscan.items(script), esm.items(script));
  const splitter = new quillscan.Splitter();
  assert.deepEqual([...splitter.push(script), ...splitter.end()], esm.items(script));
});
