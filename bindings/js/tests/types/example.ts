// A small program against the declarations: tsc --noEmit must accept it, and must refuse each
// line marked @ts-expect-error.
import { Splitter, items, split, type Item, type Options } from 'quillscan';
import { splitStream } from 'quillscan/stream';

const options: Options = { encoding: 'SJIS', standardStrings: false, variables: new Map([['id', 7]]), sqlBodies: true };
const statements: string[] = split('select 1; select 2;');
const fromBytes: string[] = split(new Uint8Array([0x73, 0x3b]), options);

function describe(item: Item): string {
  switch (item.type) {
    case 'statement':
      return `${item.firstLine}-${item.lastLine} ${item.sentBy ?? item.open ?? ''} ${item.start}..${item.end}`;
    case 'command':
      return `\\${item.name} ${item.args.join(' ')} at line ${item.line}`;
    case 'data':
      return `${item.text.length} bytes of rows, ended: ${item.terminated}`;
    case 'diagnostic':
      return `${item.severity}: ${item.message}`;
  }
}

const splitter = new Splitter({ variables: { schema: 'public' } });
const all: Item[] = [...splitter.push('select :"schema"'), ...splitter.push('.t;\n'), ...splitter.end()];
console.log(statements, fromBytes, all.map(describe), items('\\echo hi').length);

// @ts-expect-error a number is not a script
split(42);
// @ts-expect-error options are checked by name
split('select 1', { standardString: true });
// @ts-expect-error open is a continuation, not a boolean
const wrong: boolean = (items('x')[0] as Extract<Item, { type: 'statement' }>).open;
// @ts-expect-error end takes no chunk
splitter.end('more');
void wrong;

const stream = splitStream({ encoding: 'LATIN1' });
stream.on('data', (item: Item) => console.log(describe(item)));
