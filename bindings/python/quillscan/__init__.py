"""quillscan: split SQL scripts into statements exactly as an interactive SQL terminal does.

split() gives a script's statements as a list of str; statements() streams them from text,
bytes, a path or a binary file, with where each came from; items() streams the terminal
commands and the data blocks of COPY ... FROM STDIN too; check() says whether a script ends
inside a literal, comment, parenthesis or conditional. Scanner is the line-at-a-time lexer for
those who write a terminal. Literals, quoted identifiers, dollar quotes, nested comments and
escape strings are lexed as the terminal lexes them, in every client encoding.
"""

from ._encodings import ENCODINGS
from ._records import (
    Command,
    DataEnd,
    DataRow,
    Diagnostic,
    IncompleteScript,
    ScriptWarning,
    Severity,
    Statement,
    Unterminated,
)
from ._scanner import Continuation, Outcome, Quoting, Scanner, ScanResult
from ._script import check, items, split, statements

__all__ = [
    "ENCODINGS",
    "Command",
    "Continuation",
    "DataEnd",
    "DataRow",
    "Diagnostic",
    "IncompleteScript",
    "Outcome",
    "Quoting",
    "ScanResult",
    "Scanner",
    "ScriptWarning",
    "Severity",
    "Statement",
    "Unterminated",
    "check",
    "items",
    "split",
    "statements",
]

__version__ = "0.1.0"
