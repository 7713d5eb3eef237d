"""Client encodings: the library's names and numbers, and the Python codec for each."""

from __future__ import annotations

from typing import NamedTuple

from . import _quillscan

# The Python codec that reads each client encoding. EUC_TW has none in the standard library: its
# bytes beyond ASCII come out as surrogate escapes, which still encode back to the same bytes.
_CODECS = {
    "ASCII": "ascii",
    "UTF8": "utf-8",
    "LATIN1": "latin-1",
    "LATIN2": "iso8859-2",
    "LATIN9": "iso8859-15",
    "WIN1250": "cp1250",
    "WIN1251": "cp1251",
    "WIN1252": "cp1252",
    "KOI8R": "koi8-r",
    "EUC_JP": "euc-jp",
    "EUC_CN": "gb2312",
    "EUC_KR": "euc-kr",
    "EUC_TW": "ascii",
    "SJIS": "cp932",  # the terminal's SJIS is the Windows form, with its extensions
    "BIG5": "cp950",
    "GBK": "gbk",
    "UHC": "cp949",
    "GB18030": "gb18030",
    "JOHAB": "johab",
}


class Encoding(NamedTuple):
    """A client encoding as the library numbers it, with the codec that decodes its text."""

    id: int  # the library's number
    name: str  # its canonical name ("UTF8", "SJIS", ...)
    codec: str  # the Python codec for its bytes


def resolve(encoding: object) -> Encoding:
    """The encoding a name stands for; TypeError for a non-str, ValueError for an unknown name."""
    if not isinstance(encoding, str):
        raise TypeError(f"encoding must be a str such as 'UTF8', not {type(encoding).__name__}")
    number = _quillscan.encoding_id(encoding)
    name = _quillscan.encoding_name(number)
    return Encoding(number, name, _CODECS.get(name, "ascii"))


UTF8 = resolve("UTF8")

#: The canonical names of the client encodings the library knows.
ENCODINGS: tuple[str, ...] = tuple(_quillscan.encoding_names())

#: The codec of each client encoding, indexed by its number: the reader may change encoding
#: mid-script (\encoding, SET client_encoding), and its items are decoded with the new one.
CODECS: tuple[str, ...] = tuple(_CODECS.get(name, "ascii") for name in ENCODINGS)
