"""What the tests share: the corpus of real scripts and the statement counts its README gives."""

import os
from pathlib import Path

import pytest

# The counts in ../shared/corpus/README.md.
CORPUS_COUNTS = {
    "pagila-schema.sql": 388,
    "pagila-inserts.sql": 46474,
    "chinook.sql": 59,
    "ledgersmb.sql": 5540,
    "musicbrainz-admin.sql": 18756,
}


def corpus_dir() -> Path:
    default = Path(__file__).resolve().parents[3].parent / "shared" / "corpus"
    return Path(os.environ.get("QUILLSCAN_CORPUS_DIR", default))


@pytest.fixture(params=sorted(CORPUS_COUNTS))
def corpus_script(request):
    """(path, the README's statement count) for each corpus script."""
    path = corpus_dir() / request.param
    if not path.is_file():
        pytest.skip(f"corpus script {path} is not there")
    return path, CORPUS_COUNTS[request.param]


def holds_a_statement(text: str) -> bool:
    """The corpus's counting rule: more than blanks, block comments and the semicolon."""
    i = 0
    while True:
        while i < len(text) and text[i].isspace():
            i += 1
        if not text.startswith("/*", i):
            break
        depth = 0
        while i < len(text):
            if text.startswith("/*", i):
                depth, i = depth + 1, i + 2
            elif text.startswith("*/", i):
                depth, i = depth - 1, i + 2
                if depth == 0:
                    break
            else:
                i += 1
    return text[i:] not in ("", ";")
