// The host CMake build of the repository, which the WebAssembly build and the benchmark stand on:
// its generator steps make the rule tables, its compile database names the library's sources
// with their include paths, and its static libraries are the native yardstick.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const pkg = resolve(here, '..');
export const repo = resolve(pkg, '../..');
export const build = join(pkg, 'build');
export const host = join(build, 'host');

export function tool(envName, candidates) {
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

export function run(command, args, options = {}) {
  execFileSync(command, args, { stdio: ['ignore', 'inherit', 'inherit'], ...options });
}

// Every custom command of the host build that makes a file (the rule tables today; any other
// table set a later subsystem adds), built without compiling the host library itself.
export function generateTables() {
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
export function librarySources() {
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

// The library's static archives as the host build makes them (Release), for native programs.
export function hostLibraries() {
  const cmake = tool('CMAKE', ['cmake']);
  run(cmake, ['--build', host]);
  const archives = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name.endsWith('.a')) archives.push(path);
    }
  };
  walk(join(host, 'src'));
  return archives;
}
