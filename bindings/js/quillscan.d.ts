// Types of the quillscan package: SQL scripts split as an interactive SQL terminal splits them.

/** How a script is read. */
export interface Options {
  /**
   * The client encoding of Uint8Array input, by name ("UTF8", "SJIS", "LATIN1", ...; case,
   * "-" and "_" ignored); default "UTF8". A string is always read as UTF-8, so with a string
   * only "UTF8" (or "ASCII") is accepted.
   */
  encoding?: string;
  /** '...' keeps backslashes as plain bytes (standard_conforming_strings on); default true. */
  standardStrings?: boolean;
  /**
   * Values for :name, :'name', :"name" and :{?name}, set before the script runs (the script's
   * \set and \unset change them). Quoted forms become a literal or identifier that means
   * exactly the value. null or undefined leaves a name unset.
   */
  variables?: Record<string, string | number | boolean | bigint | null | undefined>
    | Map<string, string | number | boolean | bigint | null | undefined>;
  /** BEGIN ATOMIC ... END bodies of CREATE FUNCTION and PROCEDURE keep their semicolons; default true. */
  sqlBodies?: boolean;
}

/** What the input ended inside, for a statement it ended before the statement was sent. */
export type Continuation = 'statement' | 'comment' | 'single-quote' | 'double-quote' | 'dollar-quote' | 'parenthesis';

interface Located {
  /**
   * Byte offset of the item's first source byte: in the UTF-8 bytes of a string input, in the
   * client-encoding bytes of a Uint8Array input (not a UTF-16 index).
   */
  start: number;
  /** Byte offset one past the item's last source byte, counted as start is. */
  end: number;
}

/**
 * A statement as the terminal sends it. For Uint8Array input, text is decoded from the client
 * encoding in force where the statement was read (\encoding and SET client_encoding change it).
 */
export interface Statement extends Located {
  type: 'statement';
  /** Its text, variables substituted. */
  text: string;
  /** 1-based line on which it begins. */
  firstLine: number;
  /** Line on which it ends (the semicolon's or the sending command's). */
  lastLine: number;
  /** Sent, by a semicolon or a sending command; false: the input ended first. */
  terminated: boolean;
  /** ";" or the sending command's name without its backslash ("g", "gset", ...); null when not sent. */
  sentBy: string | null;
  /** What the input ended inside when it was not sent; null when it was. */
  open: Continuation | null;
  /** A COPY ... FROM STDIN: a data item comes next. */
  dataFollows: boolean;
  /** Its bytes in the client encoding; only for Uint8Array input. */
  bytes?: Uint8Array;
}

/** A backslash command (never run: \i and \ir are reported, no file is read). */
export interface Command extends Located {
  type: 'command';
  /** As typed, backslash included. */
  text: string;
  /** The name after the backslash ("echo", "set", "i", ...). */
  name: string;
  /** Its arguments, variables substituted and quotes resolved. */
  args: string[];
  /** The line it stands on. */
  line: number;
  /** \copy ... from stdin: a data item comes next. */
  dataFollows: boolean;
  bytes?: Uint8Array;
}

/**
 * The rows after COPY ... FROM STDIN, up to the line \. (not included). A block of more than
 * about a megabyte comes as several data items in a row, all but the last continued.
 */
export interface Data extends Located {
  type: 'data';
  /** The rows, each with its line feed. */
  text: string;
  firstLine: number;
  lastLine: number;
  /** Ended by its \. line; false: the input ended first (or, when continued, not yet). */
  terminated: boolean;
  /** More rows of the same block come in the next item. */
  continued: boolean;
  bytes?: Uint8Array;
}

/** A warning or error about a place in the script (an \if that is never closed, say). */
export interface Diagnostic extends Located {
  type: 'diagnostic';
  severity: 'warning' | 'error' | 'incomplete';
  message: string;
  line: number;
}

export type Item = Statement | Command | Data | Diagnostic;

/**
 * The statements of a script as the terminal sends them, in order. A statement the input ends
 * inside is the last one.
 * @throws {TypeError} sql is neither a string nor a Uint8Array, or an option is of the wrong type.
 * @throws {RangeError} an unknown encoding, or a string with an encoding other than UTF-8.
 */
export function split(sql: string | Uint8Array, options?: Options): string[];

/** Statements, commands, data blocks and diagnostics of a script, in order. Throws as split does. */
export function items(sql: string | Uint8Array, options?: Options): Item[];

/**
 * Splits a script that arrives in chunks, cut anywhere (inside a line, a character or a
 * statement): memory stays bounded by the longest line and statement. All chunks are strings
 * or all are Uint8Arrays. start and end count from the first chunk's first byte.
 */
export class Splitter {
  constructor(options?: Options);
  /**
   * Takes the next chunk; the items it completes. As in a terminal, which reads a line at a
   * time, an item comes out once the line it ends on is complete (its line feed pushed).
   */
  push(chunk: string | Uint8Array): Item[];
  /** Ends the input: the items left, a statement the input ended inside included. */
  end(): Item[];
}

/** The client encodings the library knows, by canonical name. */
export function encodings(): string[];

/**
 * Loads the WebAssembly module from elsewhere than beside the package's entry file: a URL, a
 * fetch Response, its bytes, or a compiled module. Importing the package loads it already.
 */
export function init(source?: URL | string | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module): Promise<void>;
