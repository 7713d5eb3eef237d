"""The line-at-a-time Scanner for terminal authors, over the library's scan interface."""

from __future__ import annotations

import enum
from typing import Callable, NamedTuple, Optional, Union

from . import _quillscan
from ._encodings import resolve


class Outcome(enum.IntEnum):
    """Why a scan returned."""

    SEMICOLON = 0  # a statement ended with a semicolon; it is in the query
    BACKSLASH = 1  # a terminal command starts just after a backslash (not copied)
    INCOMPLETE = 2  # the line is used up inside a construct or parentheses, or nothing is kept
    LINE_END = 3  # the line is used up between tokens, with text in the query


class Continuation(enum.IntEnum):
    """What the next line continues."""

    NONE = 0  # nothing: a new statement begins
    STATEMENT = 1  # a statement
    COMMENT = 2  # a block comment
    SINGLE_QUOTE = 3  # a single-quoted literal
    DOUBLE_QUOTE = 4  # a double-quoted identifier
    DOLLAR_QUOTE = 5  # a dollar-quoted literal
    PARENTHESIS = 6  # an open parenthesis

    @property
    def prompt_mark(self) -> str:
        """The mark a terminal shows in its prompt for this: '=' for a new statement, '-' for
        a statement going on, else the open construct's own character."""
        return "=-*'\"$("[self.value]


class Quoting(enum.IntEnum):
    """The form in which a variable's value is asked for."""

    AS_IS = 0  # :name and :{?name}: the value itself
    LITERAL = 1  # :'name': the value as a complete SQL string literal, quotes included
    IDENTIFIER = 2  # :"name": the value as a complete SQL quoted identifier, quotes included


class ScanResult(NamedTuple):
    """What one scan did."""

    outcome: Outcome  # why it stopped
    continuation: Continuation  # what the next line continues
    text: str  # what it appended to the query


Lookup = Callable[[str, Quoting], Optional[Union[str, bytes]]]
WarningSink = Callable[[str], object]


class Scanner:
    """Scans one input stream a line at a time, as a terminal does.

    The lexical state (an open literal, comment, dollar quote, parenthesis depth) carries over
    from line to line. Give it each line without its line feed; scan until the outcome is not
    SEMICOLON, taking the statement after each SEMICOLON; then set up the next line::

        scanner = quillscan.Scanner()
        for line in lines:
            scanner.setup(line)
            while (result := scanner.scan()).outcome is Outcome.SEMICOLON:
                send(scanner.take_query())
            prompt = f"db{result.continuation.prompt_mark}> "

    After BACKSLASH the rest of the line is a terminal command, which this scanner does not
    read: finish() drops the rest of the line (or reselect_sql_lexer() and scan() go on after
    the backslash).

    ``lookup(name, quoting)`` gives a variable's value (str, or bytes in the client encoding)
    or None to leave the reference as typed; ``on_warning(message)`` receives the lexer's
    warnings. An exception raised by either propagates from the scan() that called it, after
    the lexer has stopped. Lines and texts are str (encoded and decoded with the client
    encoding; bytes it cannot decode come back as surrogate escapes) or bytes.

    One call at a time: a call made while another runs on the same Scanner (from a thread or
    from a callback) raises RuntimeError.
    """

    def __init__(
        self,
        encoding: str = "UTF8",
        standard_strings: bool = True,
        lookup: Lookup | None = None,
        on_warning: WarningSink | None = None,
    ) -> None:
        self._encoding = resolve(encoding)
        if not isinstance(standard_strings, bool):
            raise TypeError(
                f"standard_strings must be a bool, not {type(standard_strings).__name__}"
            )
        if lookup is not None and not callable(lookup):
            raise TypeError(f"lookup must be callable or None, not {type(lookup).__name__}")
        if on_warning is not None and not callable(on_warning):
            raise TypeError(
                f"on_warning must be callable or None, not {type(on_warning).__name__}"
            )
        self._standard_strings = standard_strings
        self._lookup = lookup
        self._on_warning = on_warning
        # The callbacks close over the codec, not over self: the compiled scanner holds them
        # where the cycle collector cannot see, so a reference back would keep both alive.
        codec = self._encoding.codec
        self._core = _quillscan.Scanner(
            self._encoding.id,
            standard_strings,
            None if lookup is None else _lookup_in(lookup, codec),
            None if on_warning is None else _warning_to(on_warning, codec),
        )

    @property
    def encoding(self) -> str:
        """The client encoding's canonical name."""
        return self._encoding.name

    @property
    def standard_strings(self) -> bool:
        """True: '...' keeps backslashes as plain bytes."""
        return self._standard_strings

    def setup(self, line: str | bytes) -> None:
        """Sets up the next line (without its line feed). A line still set up is finished
        first; when the query holds text, a line feed joins the new line to it."""
        self._core.setup(self._encode(line, "line"))

    def scan(self) -> ScanResult:
        """Scans on from where the last scan stopped; ValueError when no line is set up."""
        outcome, continuation, text = self._core.scan()
        return ScanResult(Outcome(outcome), Continuation(continuation), self._decode(text))

    def finish(self) -> None:
        """Drops the rest of the line; the lexical state and the query stay."""
        self._core.finish()

    def reset(self) -> None:
        """Clears the lexical state (back to plain SQL, no open parenthesis); the query stays."""
        self._core.reset()

    def reselect_sql_lexer(self) -> None:
        """Goes back to plain SQL after a BACKSLASH outcome, to scan on after the backslash."""
        self._core.reselect_sql_lexer()

    @property
    def query(self) -> str:
        """Everything appended since the query was last taken or cleared."""
        return self._decode(self._core.query())

    @property
    def query_bytes(self) -> bytes:
        """The query as bytes in the client encoding."""
        return self._core.query()

    def take_query(self) -> str:
        """The query, which is emptied."""
        return self._decode(self._core.take_query())

    def take_query_bytes(self) -> bytes:
        """The query as bytes, which is emptied."""
        return self._core.take_query()

    def clear_query(self) -> None:
        self._core.clear_query()

    @property
    def in_quote(self) -> bool:
        """True when the last scan stopped inside a literal, identifier or comment."""
        return self._core.in_quote()

    @property
    def has_line(self) -> bool:
        """True while a line is set up and not finished."""
        return self._core.has_line()

    def __repr__(self) -> str:
        return (
            f"Scanner(encoding={self.encoding!r}, standard_strings={self.standard_strings!r})"
        )

    def _encode(self, text: object, what: str) -> bytes:
        return _encode(text, self._encoding.codec, what)

    def _decode(self, data: bytes) -> str:
        return data.decode(self._encoding.codec, "surrogateescape")


def _encode(text: object, codec: str, what: str) -> bytes:
    if isinstance(text, str):
        return text.encode(codec, "surrogateescape")
    if isinstance(text, (bytes, bytearray, memoryview)):
        return bytes(text)
    raise TypeError(f"{what} must be str or bytes, not {type(text).__name__}")


def _lookup_in(lookup: Lookup, codec: str) -> Callable[[bytes, int], Optional[bytes]]:
    def call(name: bytes, quoting: int) -> bytes | None:
        value = lookup(name.decode(codec, "surrogateescape"), Quoting(quoting))
        if value is None:
            return None
        if not isinstance(value, (str, bytes)):
            raise TypeError(f"lookup must return str, bytes or None, not {type(value).__name__}")
        return _encode(value, codec, "a variable's value")

    return call


def _warning_to(on_warning: WarningSink, codec: str) -> Callable[[bytes], None]:
    def call(message: bytes) -> None:
        on_warning(message.decode(codec, "surrogateescape"))

    return call
