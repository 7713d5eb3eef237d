// The declarations against a small typed program: tsc --noEmit accepts its uses and refuses
// each misuse marked @ts-expect-error.
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

test('the declarations type a small program (tsc --noEmit)', () => {
  const tsc = fileURLToPath(new URL('../node_modules/typescript/bin/tsc', import.meta.url));
  execFileSync(process.execPath, [tsc, '-p', fileURLToPath(new URL('./types', import.meta.url))], { stdio: 'inherit' });
});
