"""Whole scripts: split(), and the options every script function shares."""

from __future__ import annotations

from typing import Mapping, Optional

from . import _quillscan
from ._encodings import UTF8, Encoding, resolve


def _script_bytes(sql: object, encoding: Encoding) -> tuple[bytes, Encoding]:
    """The script's bytes and the encoding they are in: str is always UTF-8."""
    if isinstance(sql, str):
        return sql.encode("utf-8", "surrogateescape"), UTF8
    if isinstance(sql, bytes):
        return sql, encoding
    if isinstance(sql, (bytearray, memoryview)):
        return bytes(sql), encoding  # a private copy: it is read with the GIL released
    raise TypeError(f"sql must be str or bytes, not {type(sql).__name__}")


def _check_bool(name: str, value: object) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be a bool, not {type(value).__name__}")
    return value


def _variable_table(variables: object, codec: str) -> dict[bytes, bytes] | None:
    """The variables as bytes in the client encoding; TypeError for anything but str or bytes."""
    if variables is None:
        return None
    if not isinstance(variables, Mapping):
        raise TypeError(f"variables must be a mapping of str to str, not {type(variables).__name__}")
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


def split(
    sql: str | bytes,
    *,
    encoding: str = "UTF8",
    standard_strings: bool = True,
    variables: Optional[Mapping[str, str]] = None,
) -> list[str]:
    """The statements of a script as the terminal sends them, in order.

    sql is str (read as UTF-8 whatever encoding says) or bytes in the client encoding.
    Statements come back as str decoded from that encoding; bytes it cannot decode come back as
    surrogate escapes (``s.encode(codec, "surrogateescape")`` gives them back). Backslash
    commands are not statements; text left after the last semicolon is the last statement.
    variables gives the values of ``:name`` references.
    """
    data, enc = _script_bytes(sql, resolve(encoding))
    _check_bool("standard_strings", standard_strings)
    table = _variable_table(variables, enc.codec)
    return _quillscan.split(data, enc.id, standard_strings, table, enc.codec)
