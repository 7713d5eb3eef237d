// npm run build: the library compiled to WebAssembly (dist/quillscan.wasm) and the ESM and
// CommonJS entry points around it. The library's sources, include paths and generated tables
// come from a host CMake build of the repository, so whatever the CMake build compiles into the
// library and generates for it, this build compiles too.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const pkg = resolve(here, '..');
const repo = resolve(pkg, '../..');
const build = join(pkg, 'build');
const host = join(build, 'host');
const objects = join(build, 'wasm-objects');
const dist = join(pkg, 'dist');
const wasmSizeLimit = 150 * 1024; // gzip bytes the package promises

function tool(envName, candidates) {
  const chosen = process.env[envName];
  if (chosen) return chosen;
  for (const name of candidates) {
    try {
      execFileSync(name, ['--version'], { stdio: 'ignore' });
      return name;
    } catch {}
  }
  throw new Error(`none of ${candidates.join(', ')} is on PATH (or set ${envName})`);
}

function run(command, args, options = {}) {
  execFileSync(command, args, { stdio: ['ignore', 'inherit', 'inherit'], ...options });
}

// Every custom command of the host build that makes a file (the rule tables today; any other
// table set a later subsystem adds), built without compiling the host library itself.
function generateTables() {
  const cmake = tool('CMAKE', ['cmake']);
  run(cmake, ['-S', repo, '-B', host, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
    '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON', '-DQUILLSCAN_BUILD_TESTS=OFF',
    '-DQUILLSCAN_BUILD_TOOLS=OFF', '-DQUILLSCAN_INSTALL=OFF', '-DQUILLSCAN_BUILD_BENCHMARKS=OFF'],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  const targets = execFileSync(tool('NINJA', ['ninja', 'ninja-build']), ['-C', host, '-t', 'targets', 'all'],
    { encoding: 'utf8' })
    .split('\n')
    .map((line) => line.match(/^(.*): CUSTOM_COMMAND$/)?.[1])
    .filter((target) => target && !target.endsWith('.util') && !target.startsWith('/'));
  if (targets.length === 0) throw new Error('the host build has no generator step: nothing made the rule tables');
  run(cmake, ['--build', host, '--target', ...targets]);
}

// Splits a compile command as a POSIX shell would for what CMake writes (quotes, backslashes).
function shellWords(command) {
  const words = [];
  let word = null;
  let quote = null;
  for (let i = 0; i < command.length; ++i) {
    const c = command[i];
    if (quote) {
      if (c === quote) quote = null;
      else if (c === '\\' && quote === '"' && i + 1 < command.length) word += command[++i];
      else word += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      word ??= '';
    } else if (c === '\\' && i + 1 < command.length) {
      word = (word ?? '') + command[++i];
    } else if (c === ' ' || c === '\t') {
      if (word !== null) words.push(word);
      word = null;
    } else {
      word = (word ?? '') + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

// The library's translation units (src/ and the generated tables) with their include paths and
// definitions, as the host build compiles them.
function librarySources() {
  const database = JSON.parse(readFileSync(join(host, 'compile_commands.json'), 'utf8'));
  const inside = (file, folder) => !relative(folder, file).startsWith('..');
  const units = new Map();
  for (const entry of database) {
    const file = resolve(entry.directory, entry.file);
    if (!inside(file, join(repo, 'src')) && !inside(file, join(host, 'generated'))) continue;
    const words = entry.arguments ?? shellWords(entry.command);
    const flags = [];
    for (let i = 0; i < words.length; ++i) {
      const w = words[i];
      if (w === '-I' || w === '-isystem') flags.push('-I', resolve(entry.directory, words[++i]));
      else if (w.startsWith('-I')) flags.push('-I', resolve(entry.directory, w.slice(2)));
      else if (w.startsWith('-isystem')) flags.push('-I', resolve(entry.directory, w.slice(8)));
      else if (w.startsWith('-D')) flags.push(w);
    }
    units.set(file, flags);
  }
  if (units.size === 0) throw new Error('the host build compiles no library source');
  return units;
}

function exportLayer() {
  const folder = join(pkg, 'src', 'wasm');
  const flags = ['-I', join(repo, 'include'), '-Wall', '-Wextra', '-Werror'];
  return new Map(readdirSync(folder).filter((f) => f.endsWith('.cpp')).map((f) => [join(folder, f), flags]));
}

const targetFlags = ['--target=wasm32-wasi', '--sysroot=/usr'];
const compileFlags = ['-O3', '-std=c++20', '-fno-exceptions', '-fno-rtti', '-DNDEBUG'];

async function compileAll(clang, units) {
  mkdirSync(objects, { recursive: true });
  const jobs = [...units].map(([file, flags], index) => ({
    file,
    object: join(objects, `${index}-${file.split('/').pop()}.o`),
    args: [...targetFlags, ...compileFlags, ...flags, '-c', file],
  }));
  let next = 0;
  const failures = [];
  async function worker() {
    while (next < jobs.length) {
      const job = jobs[next++];
      const code = await new Promise((done) => {
        const child = spawn(clang, [...job.args, '-o', job.object], { stdio: ['ignore', 'inherit', 'inherit'] });
        child.on('close', done);
        child.on('error', () => done(-1));
      });
      if (code !== 0) failures.push(relative(repo, job.file));
    }
  }
  await Promise.all(Array.from({ length: Math.max(1, cpus().length) }, worker));
  if (failures.length) throw new Error(`compiling for wasm32 failed: ${failures.join(', ')}`);
  return jobs.map((job) => job.object);
}

function link(clang, objectFiles, output) {
  // No -O here: clang would then run binaryen's optimiser by itself when it is on PATH.
  run(clang, [...targetFlags, '-mexec-model=reactor', ...objectFiles, '-o', output,
    '-Wl,-z,stack-size=1048576', '-Wl,--strip-all']);
}

function assemble() {
  const source = (name) => readFileSync(join(pkg, 'src', name), 'utf8');
  const core = source('runtime.js') + '\n' + source('api.js');
  const banner = '// quillscan: generated by npm run build from src/*.js; edit those.\n';
  writeFileSync(join(dist, 'quillscan.mjs'), banner + core + '\n' + source('load.mjs'));
  writeFileSync(join(dist, 'quillscan.cjs'), banner + "'use strict';\n" + core + '\n' + source('load.cjs'));
  // The same declarations for require(): TypeScript takes a .d.ts in an ESM package as ESM.
  writeFileSync(join(dist, 'quillscan.d.cts'), readFileSync(join(pkg, 'quillscan.d.ts'), 'utf8'));
}

const clang = tool('CLANGXX', ['clang++-14', 'clang++']);
const started = Date.now();
generateTables();
const units = new Map([...librarySources(), ...exportLayer()]);
const objectFiles = await compileAll(clang, units);
rmSync(dist, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });
const wasm = join(dist, 'quillscan.wasm');
link(clang, objectFiles, wasm);
assemble();
const bytes = readFileSync(wasm);
const gzipped = gzipSync(bytes, { level: 9 }).length;
console.log(`dist/quillscan.wasm: ${bytes.length} bytes, ${gzipped} gzip (${units.size} sources, ${((Date.now() - started) / 1000).toFixed(1)} s)`);
if (gzipped > wasmSizeLimit) throw new Error(`dist/quillscan.wasm is ${gzipped} bytes gzip, more than ${wasmSizeLimit}`);
