"""Whole scripts, as the terminal runs them: split(), statements(), items() and check()."""

from __future__ import annotations

import io
import os
import warnings
from typing import Any, Callable, Iterator, Mapping, Optional, Union, cast

from . import _quillscan
from ._encodings import CODECS, UTF8, Encoding, resolve
from ._records import (
    Command,
    DataEnd,
    DataRow,
    Diagnostic,
    IncompleteScript,
    Item,
    ScriptWarning,
    Severity,
    Statement,
    Unterminated,
    _InputEnd,
)
from ._scanner import Continuation

# str, bytes, a path or a binary file object (anything with readinto or read).
Source = Union[str, bytes, bytearray, memoryview, "os.PathLike[str]", "os.PathLike[bytes]", Any]

# Item kinds as the reader numbers them, and a bit for each.
_STATEMENT, _COMMAND, _DATA_ROW, _DATA_END, _DIAGNOSTIC, _INPUT_END = range(6)
_RECORD_TYPES = (Statement, Command, DataRow, DataEnd, Diagnostic, _InputEnd)
_BATCH = 512  # items per crossing into the library: few crossings, memory still bounded

_OPEN_KINDS = {
    Continuation.SINGLE_QUOTE: "single_quote",
    Continuation.DOUBLE_QUOTE: "double_quote",
    Continuation.DOLLAR_QUOTE: "dollar_quote",
    Continuation.COMMENT: "comment",
    Continuation.PARENTHESIS: "parenthesis",
}


def _check_bool(name: str, value: object) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be a bool, not {type(value).__name__}")
    return value


def _variable_table(variables: object, codec: str) -> Optional[dict[bytes, bytes]]:
    """The variables as bytes in the client encoding; TypeError for anything but str or bytes."""
    if variables is None:
        return None
    if not isinstance(variables, Mapping):
        raise TypeError(
            f"variables must be a mapping of str to str, not {type(variables).__name__}"
        )
    table: dict[bytes, bytes] = {}
    for name, value in variables.items():
        table[_variable_bytes(name, codec, "name")] = _variable_bytes(value, codec, "value")
    return table


def _variable_bytes(text: object, codec: str, what: str) -> bytes:
    if isinstance(text, str):
        data = text.encode(codec, "surrogateescape")
    elif isinstance(text, bytes):
        data = text
    else:
        raise TypeError(f"a variable's {what} must be str or bytes, not {type(text).__name__}")
    if b"\0" in data:
        raise ValueError(f"a variable's {what} cannot hold a NUL character: {text!r}")
    return data


def _text_bytes(sql: object, encoding: Encoding) -> Optional[tuple[bytes, Encoding]]:
    """A source held in memory as its bytes and their encoding (str is always UTF-8), or None."""
    if isinstance(sql, str):
        return sql.encode("utf-8", "surrogateescape"), UTF8
    if isinstance(sql, bytes):
        return sql, encoding
    if isinstance(sql, (bytearray, memoryview)):
        return bytes(sql), encoding  # a private copy: it is read with the GIL released
    return None


def _read_into_of(stream: Any) -> Callable[[memoryview], Optional[int]]:
    """How to fill the reader's buffer from a binary file object: readinto, or read."""
    if isinstance(stream, io.TextIOBase):
        raise TypeError("statements() needs a binary file object: open the file with 'rb'")
    read_into: Any = getattr(stream, "readinto", None)
    if callable(read_into):
        return cast(Callable[[memoryview], Optional[int]], read_into)
    read: Any = getattr(stream, "read", None)
    if not callable(read):
        raise TypeError(f"source must be str, bytes, a path or a binary file object, not "
                        f"{type(stream).__name__}")

    def read_into_from_read(buffer: memoryview) -> Optional[int]:
        data = read(len(buffer))
        if data is None:
            return None
        if not isinstance(data, (bytes, bytearray)):
            raise TypeError(f"the file object's read gave {type(data).__name__}, not bytes: "
                            "open the file with 'rb'")
        if len(data) > len(buffer):
            raise ValueError(f"the file object's read gave {len(data)} bytes for {len(buffer)}")
        buffer[: len(data)] = data
        return len(data)

    return read_into_from_read


def _run(source: object, encoding: str, standard_strings: bool, variables: object,
         includes: bool, sql_bodies: bool, kinds: int) -> Iterator[Any]:
    """The reader's records of the given kinds, for any source; arguments checked first."""
    enc = resolve(encoding)
    _check_bool("standard_strings", standard_strings)
    _check_bool("includes", includes)
    _check_bool("sql_bodies", sql_bodies)
    in_memory = _text_bytes(source, enc)
    if in_memory is not None:
        enc = in_memory[1]
    table = _variable_table(variables, enc.codec)
    reader = _quillscan.Reader(enc.id, standard_strings, includes, sql_bodies, table,
                               _RECORD_TYPES, CODECS)
    if in_memory is not None:
        name = "<string>" if isinstance(source, str) else "<bytes>"
        reader.add_bytes(name.encode(), in_memory[0])
    elif isinstance(source, os.PathLike):
        reader.add_path(os.fsencode(source))
    else:
        read_into = _read_into_of(source)
        display = getattr(source, "name", None)
        file = os.fsencode(display) if isinstance(display, (str, bytes)) else b"<stream>"
        reader.add_stream(file, read_into)
    return _records(reader, kinds)


def _records(reader: Any, kinds: int) -> Iterator[Any]:
    try:
        while (batch := reader.next_batch(kinds, _BATCH)) is not None:
            yield from batch
    finally:
        reader.close()  # an iterator dropped early closes its files at once


def _report(diagnostic: Diagnostic) -> None:
    """What split() and statements() do with a diagnostic: warn, or raise when text is missing."""
    if diagnostic.severity == Severity.INCOMPLETE:
        raise IncompleteScript(diagnostic)
    warnings.warn(ScriptWarning(str(diagnostic)), stacklevel=3)


def split(
    sql: Union[str, bytes],
    *,
    encoding: str = "UTF8",
    standard_strings: bool = True,
    variables: Optional[Mapping[str, str]] = None,
) -> list[str]:
    """The statements of a script as the terminal sends them, in order, as str.

    sql is str (read as UTF-8 whatever encoding says) or bytes in the client encoding.
    Statements are decoded from that encoding; bytes it cannot decode come back as surrogate
    escapes. Backslash commands are run as a terminal runs them (\\g sends, \\if chooses,
    \\set sets) and are not statements; includes are not read (see statements()). Text left
    after the last semicolon is the last statement. variables gives the values of ``:name``.
    The warnings a terminal would give come as ScriptWarning.
    """
    data = _text_bytes(sql, resolve(encoding))
    if data is None:
        raise TypeError(f"sql must be str or bytes, not {type(sql).__name__}")
    script, enc = data
    _check_bool("standard_strings", standard_strings)
    table = _variable_table(variables, enc.codec)
    statements, diagnostics = _quillscan.split(script, enc.id, standard_strings, table, CODECS)
    file = "<string>" if isinstance(sql, str) else "<bytes>"
    for message, severity, line in diagnostics:
        _report(Diagnostic(message, Severity(severity), file, line))
    return statements


def statements(
    source: Source,
    *,
    encoding: str = "UTF8",
    standard_strings: bool = True,
    variables: Optional[Mapping[str, str]] = None,
    includes: bool = False,
    sql_bodies: bool = True,
) -> Iterator[Statement]:
    """The statements of a script as the terminal sends them, one at a time, with where each
    came from.

    source is str (UTF-8), bytes (in the client encoding), a path (os.PathLike: the file is
    read in chunks, so memory stays flat however large it is) or a binary file object (read
    in chunks too). With includes=True, \\i and \\ir read their files (\\ir relative to the
    including file's folder, \\i to the working directory); off by default, since text from
    elsewhere must not open files. sql_bodies=False cuts BEGIN ATOMIC ... END bodies at their
    semicolons. A warning of the script comes as ScriptWarning; an include that cannot be
    read raises IncompleteScript (a ValueError) where it stands, after the statements before it.
    """
    # Arguments are checked here, at the call, not at the first next().
    records = _run(source, encoding, standard_strings, variables, includes, sql_bodies,
                   1 << _STATEMENT | 1 << _DIAGNOSTIC)
    return _statements_of(records)


def _statements_of(records: Iterator[Any]) -> Iterator[Statement]:
    for record in records:
        if type(record) is Statement:
            yield record
        else:
            _report(record)


def items(
    source: Source,
    *,
    encoding: str = "UTF8",
    standard_strings: bool = True,
    variables: Optional[Mapping[str, str]] = None,
    includes: bool = False,
    sql_bodies: bool = True,
) -> Iterator[Item]:
    """Everything a terminal meets in a script, in order: Statement, Command (each backslash
    command that runs or passes through), DataRow and DataEnd (the data after COPY ... FROM
    STDIN) and Diagnostic (warnings and errors, which are items here, not exceptions).
    Options and sources as for statements()."""
    return _run(source, encoding, standard_strings, variables, includes, sql_bodies,
                ~(1 << _INPUT_END) & 0x3F)


def check(
    source: Source,
    *,
    encoding: str = "UTF8",
    standard_strings: bool = True,
    variables: Optional[Mapping[str, str]] = None,
    includes: bool = False,
    sql_bodies: bool = True,
) -> None:
    """Returns when every input (includes too, with includes=True) ends outside every
    construct; raises Unterminated (a ValueError) with kind, file and line for the first that
    ends inside a literal, quoted identifier, dollar quote, comment, parenthesis or \\if.
    An include that cannot be read raises IncompleteScript; other diagnostics come as
    ScriptWarning once the script is found closed (an unclosed one has said it all)."""
    pending = []
    for record in _run(source, encoding, standard_strings, variables, includes, sql_bodies,
                       1 << _DIAGNOSTIC | 1 << _INPUT_END):
        if type(record) is Diagnostic:
            if record.severity == Severity.INCOMPLETE:
                raise IncompleteScript(record)
            pending.append(record)
            continue
        kind = _OPEN_KINDS.get(Continuation(record.open))
        if kind is not None:
            raise Unterminated(kind, record.file, record.open_line)
        if record.inside_if:
            raise Unterminated("if", record.file, record.if_line)
    for diagnostic in pending:
        warnings.warn(ScriptWarning(str(diagnostic)), stacklevel=2)
