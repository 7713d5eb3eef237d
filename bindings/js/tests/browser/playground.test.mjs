// The playground in a real browser: headless Chromium types a script into the page and reads
// back what the page shows: the statements with their lines and how each ended, the command,
// and the marks laid over the text; then a file in SJIS is dropped on it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findChromium, launch } from './chromium.mjs';
import { serve } from './static_server.mjs';

const chromium = findChromium();

test('the playground splits what is typed into it', { skip: chromium ? false : 'no chromium on PATH (or $CHROMIUM)' }, async (t) => {
  const server = await serve(new URL('../..', import.meta.url).pathname);
  const browser = await launch(chromium);
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await browser.context.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  await page.goto(`${server.url}/examples/playground.html`);
  await page.waitForSelector('body[data-ready="true"]');

  // A semicolon inside a literal and inside a dollar quote, a command, a statement the
  // input ends inside.
  const typed = "select 1;\ninsert into t values ('a;b');\n\\echo done\ndo $$ begin; end $$;\nselect 'open";
  await page.locator('#script').pressSequentially(typed);
  await page.waitForFunction(() => document.querySelectorAll('#items li').length === 5);

  assert.equal(await page.textContent('#summary'), '4 statements (1 unterminated), 1 command');
  const rows = await page.$$eval('#items li', (items) => items.map((li) => ({
    type: li.dataset.type,
    lines: li.querySelector('.lines').textContent,
    how: li.querySelector('.how').textContent,
    text: li.querySelector('code').textContent,
  })));
  assert.deepEqual(rows, [
    { type: 'statement', lines: 'line 1', how: 'ended by ;', text: 'select 1;' },
    { type: 'statement', lines: 'line 2', how: 'ended by ;', text: "insert into t values ('a;b');" },
    { type: 'command', lines: 'line 3', how: 'command \\echo', text: '\\echo done' },
    { type: 'statement', lines: 'line 4', how: 'ended by ;', text: 'do $$ begin; end $$;' },
    { type: 'statement', lines: 'line 5', how: 'unterminated: the input ends inside a quoted literal', text: "select 'open" },
  ]);
  const marks = await page.$$eval('#highlight mark', (all) => all.map((m) => [m.className, m.textContent]));
  assert.deepEqual(marks, [
    ['statement even', 'select 1;'],
    ['statement odd', "insert into t values ('a;b');"],
    ['command', '\\echo done'],
    ['statement even', 'do $$ begin; end $$;'],
    ['statement odd open', "select 'open"],
  ]);
  // The marks lie under the very characters they stand for.
  assert.equal(await page.$eval('#highlight', (el) => el.textContent), `${typed}\n`);
  assert.deepEqual(failures, []);

  if (process.env.QUILLSCAN_SCREENSHOT) await page.screenshot({ path: process.env.QUILLSCAN_SCREENSHOT });

  // A file dropped in SJIS: 表 ends in 0x5C, a backslash in ASCII, right before the quote.
  await page.selectOption('#encoding', 'SJIS');
  await page.evaluate(() => {
    const bytes = new Uint8Array([...new TextEncoder().encode("select E'"), 0x95, 0x5c, ...new TextEncoder().encode("';\nselect 2;\n")]);
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'sjis.sql'));
    document.getElementById('editor').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => document.querySelector('#summary').textContent === '2 statements');
  assert.deepEqual(await page.$$eval('#items code', (all) => all.map((c) => c.textContent)), ["select E'表';", 'select 2;']);
  assert.deepEqual(await page.$$eval('#highlight mark', (all) => all.map((m) => m.textContent)), ["select E'表';", 'select 2;']);
  assert.deepEqual(failures, []);
});
