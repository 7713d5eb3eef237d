"""The records a script yields, and the errors about a script. Records are tuples (cheap to
make by the million) with named fields."""

from __future__ import annotations

import enum
from typing import NamedTuple, Optional, Tuple, Union


class Statement(NamedTuple):
    """A statement as the terminal sends it."""

    text: str  # decoded from the client encoding; undecodable bytes as surrogate escapes
    data: bytes  # the bytes sent
    file: Optional[str]  # display name of the file it comes from ("<string>", "<bytes>", a path)
    first_line: int  # 1-based line of its first byte
    last_line: int  # line where it ended (its semicolon's, or the sending command's)
    start: int  # byte offset in file of its first source byte
    end: int  # one past its last source byte (file[start:end] is its text when nothing was substituted)
    terminated: bool  # sent, by ';' or a sending command; False: the input ended first
    sent_by: Optional[str]  # ";" or the sending command's name ("g", "gset", ...); None when not sent


class Command(NamedTuple):
    """A backslash command that was acted on or passed through (in a branch that runs)."""

    name: str  # the name after the backslash ("set", "i", "copy", ...)
    args: Tuple[str, ...]  # the arguments, after substitution and quote processing
    text: str  # as typed, backslash included
    file: Optional[str]  # display name of the file it comes from
    line: int  # 1-based line of the backslash
    start: int  # byte offset in file of the backslash
    end: int  # one past its last byte
    data_follows: bool  # \copy ... from stdin: DataRow items come next


class DataRow(NamedTuple):
    """One row of the data after COPY ... FROM STDIN, without its line feed."""

    text: str  # decoded from the client encoding
    data: bytes  # as read
    file: Optional[str]  # display name of the file it comes from
    line: int  # 1-based line
    start: int  # byte offset in file of its first byte
    end: int  # one past its last byte


class DataEnd(NamedTuple):
    """The end of a data block: its \\. line, or the end of the input."""

    text: str  # the end line as read; "" when the input ended first
    file: Optional[str]  # display name of the file it comes from
    first_line: int  # the block's first line (the first after its statement or command)
    last_line: int  # the end line's line, or the input's last
    terminated: bool  # the end line was found


class Severity(enum.IntEnum):
    """How much a diagnostic matters."""

    WARNING = 0  # the output is as the terminal's would be
    ERROR = 1  # a command failed, as it would in a terminal; the run goes on
    INCOMPLETE = 2  # the output misses something: an include not read, a cycle, the depth limit


class Diagnostic(NamedTuple):
    """A warning or error about a place in the script."""

    message: str  # what happened
    severity: Severity  # its weight (a plain int when made by hand)
    file: Optional[str]  # display name of the file
    line: int  # 1-based line

    def __str__(self) -> str:
        return f"{self.file}:{self.line}: {self.message}"


class _InputEnd(NamedTuple):
    """An input was read to its end; what it ended inside (used by check)."""

    file: Optional[str]  # display name of the input
    open: int  # continuation kind it ended inside
    open_line: int  # where that construct began
    inside_if: bool  # it ended inside an \\if ...
    if_line: int  # ... which began here
    depth: int  # include depth (0: an input given)


Item = Union[Statement, Command, DataRow, DataEnd, Diagnostic]


class ScriptWarning(UserWarning):
    """A diagnostic of a script read by split() or statements(): a command that failed, or
    something a terminal would warn about."""


class IncompleteScript(ValueError):
    """The statements miss something: an include could not be read, a cycle, the depth limit."""

    def __init__(self, diagnostic: Diagnostic) -> None:
        super().__init__(str(diagnostic))
        self.diagnostic = diagnostic  # what the reader said, and where
        self.file = diagnostic.file
        self.line = diagnostic.line


class Unterminated(ValueError):
    """An input ends inside a literal, quoted identifier, dollar quote, comment, parenthesis or
    \\if. kind is one of KINDS; file and line say where the open construct began."""

    KINDS = ("single_quote", "double_quote", "dollar_quote", "comment", "parenthesis", "if")

    _WHAT = {
        "single_quote": "a quoted literal",
        "double_quote": "a quoted identifier",
        "dollar_quote": "a dollar-quoted literal",
        "comment": "a block comment",
        "parenthesis": "a parenthesis",
        "if": "\\if",
    }

    def __init__(self, kind: str, file: Optional[str], line: int) -> None:
        super().__init__(
            f"{file}:{line}: the input ends inside {self._WHAT[kind]} that began at line {line}"
        )
        self.kind = kind  # one of KINDS
        self.file = file  # display name of the input
        self.line = line  # 1-based line where it began
