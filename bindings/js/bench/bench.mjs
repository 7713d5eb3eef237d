// npm run bench: quillscan's split against dbgate-query-splitter and @databases/split-sql-query,
// in one Node process, on every corpus script and the 64 MB synthetic script: MB/s (10^6 bytes
// per second, the fastest of repetitions taken in random order), ratios, and whether each tool's
// statement count is the corpus README's. Beside them, the same export layer compiled natively
// with the C++ library, on the same bytes. --update-readme writes the table and the chart into
// README.md and bench/throughput.svg.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { arch, cpus, platform, release } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import sql from '@databases/sql';
import splitSqlQuery from '@databases/split-sql-query';
import { postgreSplitterOptions, splitQuery } from 'dbgate-query-splitter';
import { split } from 'quillscan';
import { corpusCounts, corpusDir } from '../tests/corpus_dir.mjs';
import { build, hostLibraries, pkg, run, tool } from '../scripts/host_build.mjs';
import { chart } from './chart.mjs';

const quick = process.argv.includes('--quick');
const updateReadme = process.argv.includes('--update-readme');
const out = join(build, 'bench');
mkdirSync(out, { recursive: true });

// The synthetic script is made here, not committed; its generator says how many statements it
// holds.
function synthetic() {
  const file = join(out, 'synthetic-64MB.sql');
  const countFile = `${file}.count`;
  if (!existsSync(file) || !existsSync(countFile)) {
    console.error('making the 64 MB synthetic script ...');
    const made = spawnSync('python3', [join(corpusDir, 'make_synthetic.py'), '64', '-o', file], { encoding: 'utf8' });
    const count = made.stderr.match(/statements (\d+)/)?.[1];
    if (made.status !== 0 || !count) throw new Error(`make_synthetic.py failed: ${made.stderr}`);
    writeFileSync(countFile, count);
  }
  return { file, count: Number(readFileSync(countFile, 'utf8')) };
}

const tools = [
  { name: 'quillscan', count: (text) => split(text).length },
  { name: 'dbgate-query-splitter', count: (text) => splitQuery(text, postgreSplitterOptions).length },
  { name: '@databases/split-sql-query', count: (text) => splitSqlQuery(sql.__dangerous__rawValue(text)).length },
];

function shuffled(list) {
  const copy = list.slice();
  for (let i = copy.length - 1; i > 0; --i) {
    const j = Math.floor(Math.random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// The fastest repetition: load from elsewhere on a shared machine only ever slows a repetition
// down, and comes in bursts that a median of a few does not outlast.
const fastest = (values) => Math.min(...values);

const seconds = (fn) => {
  const started = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - started) / 1e9;
};

// Each repetition times enough calls in a row to last about sampleSeconds: a call over a script
// of a tenth of a megabyte takes about a millisecond, which a timer, a collection of another
// tool's garbage or a cold cache would otherwise make most of.
const sampleSeconds = 0.05;

function measure(text, bytes) {
  const times = new Map(tools.map((t) => [t.name, []]));
  const counts = new Map();
  const calls = new Map();
  for (const t of tools) {
    counts.set(t.name, t.count(text)); // warm-up, and the count
    calls.set(t.name, quick ? 1 : Math.max(1, Math.round(sampleSeconds / seconds(() => t.count(text)))));
  }
  const repetitions = quick ? 1 : bytes > 20e6 ? 3 : bytes > 2e6 ? 5 : 9;
  for (let r = 0; r < repetitions; ++r) {
    for (const t of shuffled(tools)) {
      const n = calls.get(t.name);
      times.get(t.name).push(seconds(() => {
        for (let k = 0; k < n; ++k) t.count(text);
      }) / n);
    }
  }
  return tools.map((t) => ({ tool: t.name, mbps: bytes / 1e6 / fastest(times.get(t.name)), count: counts.get(t.name) }));
}

function nativeProgram() {
  const archives = hostLibraries();
  const program = join(out, 'native_rate');
  run(tool('CXX', ['c++', 'g++', 'clang++']), ['-O2', '-std=c++20', '-DNDEBUG', '-I', join(pkg, '../../include'),
    join(pkg, 'bench', 'native_rate.cpp'), join(pkg, 'src', 'wasm', 'session.cpp'),
    '-Wl,--start-group', ...archives, '-Wl,--end-group', '-o', program]);
  return program;
}

const counts = corpusCounts();
if (!counts) throw new Error(`no corpus at ${corpusDir}`);
const inputs = [...counts].map(([name, count]) => ({ name, file: join(corpusDir, name), count }));
const made = synthetic();
inputs.push({ name: 'synthetic-64MB.sql', file: made.file, count: made.count });

const native = nativeProgram();
const rows = [];
for (const input of inputs) {
  const bytes = readFileSync(input.file);
  const text = bytes.toString('utf8');
  // As many runs as make about a second at the native rate, at least five; once before the
  // JavaScript tools and once after them, and the faster of the two is the yardstick, so that
  // a stretch of load from elsewhere on the machine cannot flatter the ratio to it.
  const nativeRuns = quick ? 1 : Math.max(5, Math.ceil(250e6 / bytes.length));
  const nativeRate = () => JSON.parse(execFileSync(native, [input.file, String(nativeRuns)], { encoding: 'utf8' }));
  const before = nativeRate();
  const results = measure(text, bytes.length);
  const after = nativeRate();
  const yardstick = before.mbps >= after.mbps ? before : after;
  rows.push({ ...input, bytes: bytes.length, results, native: yardstick.mbps });
  const ours = results[0];
  console.error(`${input.name}: ${results.map((r) => `${r.tool} ${r.mbps.toFixed(1)} MB/s (${r.count})`).join(', ')}; native ${yardstick.mbps} MB/s; ours/native ${(ours.mbps / yardstick.mbps).toFixed(2)}`);
}

const wasmGzip = gzipSync(readFileSync(join(pkg, 'dist', 'quillscan.wasm')), { level: 9 }).length;
const fmt = (value) => (value >= 100 ? value.toFixed(0) : value.toFixed(1)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
const mark = (count, expected) => (count === expected ? `${count.toLocaleString('en-US')} ✓` : `${count.toLocaleString('en-US')} ✗`);
const lines = [
  `Run of ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${platform()} ${release()} ${arch()}, ${cpus()[0]?.model.trim()}; Node ${process.version}; dist/quillscan.wasm ${wasmGzip.toLocaleString('en-US')} bytes gzip. The fastest of repetitions in random order, each as many calls in a row as take about ${sampleSeconds * 1000} ms; the native layer: the fastest of its runs (about a second of them, before and after the others); MB is 10^6 bytes; ✓: the statement count is the corpus README's (the generator's for the synthetic script).`,
  '',
  '| script | MB | expected | quillscan MB/s | count | dbgate-query-splitter MB/s | count | @databases/split-sql-query MB/s | count | quillscan / faster peer | native layer MB/s | quillscan / native |',
  '|---|---|---|---|---|---|---|---|---|---|---|---|',
];
for (const row of rows) {
  const [ours, dbgate, databases] = row.results;
  const faster = Math.max(dbgate.mbps, databases.mbps);
  lines.push(`| ${row.name} | ${(row.bytes / 1e6).toFixed(1)} | ${row.count.toLocaleString('en-US')} | ${fmt(ours.mbps)} | ${mark(ours.count, row.count)} | ${fmt(dbgate.mbps)} | ${mark(dbgate.count, row.count)} | ${fmt(databases.mbps)} | ${mark(databases.count, row.count)} | ${(ours.mbps / faster).toFixed(1)}× | ${fmt(row.native)} | ${(ours.mbps / row.native).toFixed(2)}× |`);
}
const table = lines.join('\n');
writeFileSync(join(out, 'results.md'), `${table}\n`);
writeFileSync(join(out, 'results.json'), JSON.stringify(rows, null, 2));
console.log(table);

if (updateReadme) {
  writeFileSync(join(pkg, 'bench', 'throughput.svg'), chart(rows));
  const readmePath = join(pkg, 'README.md');
  const readme = readFileSync(readmePath, 'utf8');
  const begin = '<!-- benchmark: begin -->';
  const end = '<!-- benchmark: end -->';
  if (!readme.includes(begin) || !readme.includes(end)) throw new Error(`README.md has no ${begin} ... ${end} section`);
  writeFileSync(readmePath, readme.slice(0, readme.indexOf(begin) + begin.length) + `\n${table}\n` + readme.slice(readme.indexOf(end)));
}
