// Headless Chromium for the browser test: Debian's chromium (or $CHROMIUM), driven through
// playwright-core, which never downloads a browser of its own. A fresh profile every launch.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  return null;
}

/** Resolves to { context, close() }; close also removes the profile. */
export async function launch(executablePath) {
  const profile = mkdtempSync(join(tmpdir(), 'quillscan-chromium-'));
  const asRoot = process.getuid?.() === 0;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Containers often give /dev/shm a few megabytes, too little for the renderer.
    '--disable-dev-shm-usage'];
  // The sandbox cannot start as root; anyone else keeps it.
  if (asRoot) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, chromiumSandbox: !asRoot, args, viewport: { width: 1280, height: 860 },
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
