// npm run build: the library compiled to WebAssembly (dist/quillscan.wasm) and the ESM and
// CommonJS entry points around it. The library's sources, include paths and generated tables
// come from a host CMake build of the repository, so whatever the CMake build compiles into the
// library and generates for it, this build compiles too.
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';
import { build, generateTables, librarySources, pkg, repo, run, tool } from './host_build.mjs';
const objects = join(build, 'wasm-objects');
const dist = join(pkg, 'dist');
const wasmSizeLimit = 150 * 1024; // gzip bytes the package promises

function exportLayer() {
  const folder = join(pkg, 'src', 'wasm');
  // The stack pointer is exported (a mutable global) for a waiting Splitter's stack to be set
  // aside (note [waiting for input] in session.cpp).
  const flags = ['-I', join(repo, 'include'), '-Wall', '-Wextra', '-Werror', '-mmutable-globals'];
  // memory_ops.cpp alone uses bulk memory: wasm-ld would take it, in a file with thread-local
  // data (errno), for a module with threads. For the same reason it stays out of the link-time
  // optimisation, which would join it to that data in one unit.
  return new Map(readdirSync(folder).filter((f) => f.endsWith('.cpp'))
    .map((f) => [join(folder, f), f === 'memory_ops.cpp' ? [...flags, '-mbulk-memory'] : flags]));
}

const targetFlags = ['--target=wasm32-wasi', '--sysroot=/usr'];
// SIMD: every current engine has it (Node 16.4, Chrome 91, Firefox 89, Safari 16.4). The
// library is optimised as one unit at link time (-flto, in compileAll and link): the lexer's
// and the reader's calls across files are inlined, which the separate objects cannot.
const compileFlags = ['-O3', '-std=c++20', '-fno-exceptions', '-fno-rtti', '-DNDEBUG', '-msimd128'];

async function compileAll(clang, units) {
  mkdirSync(objects, { recursive: true });
  const jobs = [...units].map(([file, flags], index) => ({
    file,
    object: join(objects, `${index}-${file.split('/').pop()}.o`),
    args: [...targetFlags, ...compileFlags, ...(file.endsWith('memory_ops.cpp') ? [] : ['-flto']),
      ...flags, '-c', file],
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
  // No -O here: clang would then run binaryen's optimiser by itself when it is on PATH
  // (--lto-O3 is the link-time optimisation's own level). The names stay for the asyncify
  // step, which strips them.
  run(clang, [...targetFlags, '-mexec-model=reactor', ...objectFiles, '-o', output,
    '-Wl,-z,stack-size=1048576', '-Wl,--export=__stack_pointer', '-flto', '-Wl,--lto-O3']);
}

// The function names of a module, from its "name" section (demangled, as wasm-ld writes them
// and binaryen's lists name them).
function functionNames(bytes) {
  let at = 8;
  const u32 = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  const names = [];
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = u32();
    const end = at + size;
    if (id === 0) {
      const nameLength = u32();
      const sectionName = Buffer.from(bytes.subarray(at, at + nameLength)).toString();
      at += nameLength;
      if (sectionName === 'name') {
        while (at < end) {
          const sub = bytes[at++];
          const subSize = u32();
          const subEnd = at + subSize;
          if (sub === 1) {
            for (let count = u32(); count > 0; --count) {
              u32();
              const length = u32();
              names.push(Buffer.from(bytes.subarray(at, at + length)).toString());
              at += length;
            }
          }
          at = subEnd;
        }
      }
    }
    at = end;
  }
  return names;
}

// note [waiting for input] in session.cpp: asyncify instruments the functions that can be on
// the stack when a Splitter's reader waits, and only those: the calls from the export layer's
// run down the reader's item loop to the line source's read callback. Whatever of that path
// link-time inlining left as functions of their own is named here; everything else (the
// lexer, the statement and command handling, the layer's records) never waits and is left as
// it is, so split() pays for the instrumentation only where a line is read.
const waitPath = [
  'qs_session_run', 'quill_script_next', 'quillscan::script::reader::next(',
  'quillscan::script::reader::step(', 'quillscan::script::reader::set_up_next_line(',
  'quillscan::script::reader::read_data_line(', 'quillscan::script::line_source::next(',
  'quillscan::script::line_source::fill(', 'quillscan_js::(anonymous namespace)::read_input(',
];

function asyncify(input, output) {
  const names = functionNames(readFileSync(input)).filter((name) => waitPath.some((start) => name.startsWith(start)));
  for (const needed of ['qs_session_run', 'quillscan_js::(anonymous namespace)::read_input('])
    if (!names.some((name) => name.startsWith(needed))) throw new Error(`asyncify: ${needed} is not in the module`);
  run(tool('WASM_OPT', ['wasm-opt']), [input, '-o', output, '--enable-mutable-globals', '--asyncify',
    '--pass-arg=asyncify-imports@quillscan.wait_input', `--pass-arg=asyncify-onlylist@${names.join(',')}`,
    '-O2', '--strip-producers', ...(process.env.QUILLSCAN_WASM_NAMES ? ['-g'] : ['--strip-debug'])]);
}

function assemble() {
  const source = (name) => readFileSync(join(pkg, 'src', name), 'utf8');
  const core = source('runtime.js') + '\n' + source('api.js');
  const banner = '// quillscan: generated by npm run build from src/*.js; edit those.\n';
  writeFileSync(join(dist, 'quillscan.mjs'), banner + core + '\n' + source('load.mjs'));
  writeFileSync(join(dist, 'quillscan.cjs'), banner + "'use strict';\n" + core + '\n' + source('load.cjs'));
  // The same declarations for require(): TypeScript takes a .d.ts in an ESM package as ESM.
  writeFileSync(join(dist, 'quillscan.d.cts'), readFileSync(join(pkg, 'quillscan.d.ts'), 'utf8'));
  writeFileSync(join(dist, 'quillscan.d.ts'), readFileSync(join(pkg, 'quillscan.d.ts'), 'utf8'));
  // quillscan/stream, for Node only: the browser entry never names node:stream.
  const stream = source('stream.js');
  writeFileSync(join(dist, 'stream.mjs'), `${banner}import { Transform } from 'node:stream';\nimport { Splitter } from './quillscan.mjs';\n\n${stream}\nexport { splitStream };\n`);
  writeFileSync(join(dist, 'stream.cjs'), `${banner}'use strict';\nconst { Transform } = require('node:stream');\nconst { Splitter } = require('./quillscan.cjs');\n\n${stream}\nmodule.exports = { splitStream };\n`);
  const streamTypes = source('stream.d.ts');
  writeFileSync(join(dist, 'stream.d.ts'), streamTypes);
  writeFileSync(join(dist, 'stream.d.cts'), streamTypes.replace("'./quillscan.js'", "'./quillscan.cjs'"));
}

const clang = tool('CLANGXX', ['clang++-14', 'clang++']);
const started = Date.now();
generateTables();
const units = new Map([...librarySources(), ...exportLayer()]);
const objectFiles = await compileAll(clang, units);
rmSync(dist, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });
const wasm = join(dist, 'quillscan.wasm');
const linked = join(build, 'quillscan-linked.wasm');
link(clang, objectFiles, linked);
asyncify(linked, wasm);
assemble();
const bytes = readFileSync(wasm);
const gzipped = gzipSync(bytes, { level: 9 }).length;
console.log(`dist/quillscan.wasm: ${bytes.length} bytes, ${gzipped} gzip (${units.size} sources, ${((Date.now() - started) / 1000).toFixed(1)} s)`);
if (gzipped > wasmSizeLimit && !process.env.QUILLSCAN_WASM_NAMES) throw new Error(`dist/quillscan.wasm is ${gzipped} bytes gzip, more than ${wasmSizeLimit}`);
