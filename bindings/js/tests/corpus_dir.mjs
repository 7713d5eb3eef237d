// Where the corpus is: $QUILLSCAN_CORPUS_DIR, or ../shared/corpus beside the repository (as the
// CMake build finds it), and its statement counts as its README gives them.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const corpusDir = process.env.QUILLSCAN_CORPUS_DIR ?? fileURLToPath(new URL('../../../../shared/corpus', import.meta.url));

// The README's table "What each file exercises": | file | statements | ...
export function corpusCounts() {
  const readme = join(corpusDir, 'README.md');
  if (!existsSync(readme)) return null;
  const counts = new Map();
  for (const line of readFileSync(readme, 'utf8').split('\n')) {
    const cells = line.split('|').map((cell) => cell.trim());
    if (cells.length > 3 && cells[1].endsWith('.sql') && /^[\d,]+$/.test(cells[2])) counts.set(cells[1], Number(cells[2].replaceAll(',', '')));
  }
  return counts;
}
