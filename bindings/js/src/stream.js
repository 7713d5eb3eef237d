// Node streams: a Transform over a Splitter, script bytes in, items out (object mode).

/**
 * A Transform stream that takes a script's bytes (Buffers, or strings, which are taken as
 * UTF-8) in chunks cut anywhere and gives its items, each once the line it ends on has come.
 */
function splitStream(options) {
  const splitter = new Splitter(options);
  return new Transform({
    readableObjectMode: true,
    transform(chunk, _encoding, done) {
      try {
        for (const item of splitter.push(chunk)) this.push(item);
        done();
      } catch (error) {
        done(error);
      }
    },
    flush(done) {
      try {
        for (const item of splitter.end()) this.push(item);
        done();
      } catch (error) {
        done(error);
      }
    },
  });
}
