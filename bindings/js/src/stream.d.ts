// Types of quillscan/stream (Node only).
import type { Transform } from 'node:stream';
import type { Options } from './quillscan.js';

/**
 * A Transform stream: script bytes in (Buffers, or strings taken as UTF-8), cut anywhere;
 * items out, in object mode, each once the line it ends on has come.
 */
export function splitStream(options?: Options): Transform;
