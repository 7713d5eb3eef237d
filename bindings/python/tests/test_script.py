"""statements(), items() and check(): scripts as the terminal runs them, from every kind of
source, with the fields of each record, includes only when asked for, and clear errors."""

import io
import os

import pytest

import quillscan
from conftest import holds_a_statement
from quillscan import Command, DataEnd, DataRow, Diagnostic, Statement, Unterminated


def test_corpus_counts_from_a_path(corpus_script):
    path, expected = corpus_script
    found = list(quillscan.statements(path))
    assert sum(holds_a_statement(s.text) for s in found) == expected
    assert {s.file for s in found} == {os.fsdecode(path)}
    assert [s.text for s in found] == quillscan.split(path.read_bytes())
    quillscan.check(path)  # every corpus script ends outside every construct


@pytest.fixture
def script_tree(tmp_path):
    """main.sql with a variable, a \\g and an \\ir of sub/part.sql."""
    (tmp_path / "sub").mkdir()
    (tmp_path / "sub" / "part.sql").write_bytes(b"insert into t values (1);\n")
    main = tmp_path / "main.sql"
    main.write_bytes(
        b"\\set tbl items\n"
        b"select 1 \\g\n"
        b"select *\n  from :tbl;\n"
        b"\\ir sub/part.sql\n"
        b"select 'end'"
    )
    return main


def test_fields_with_variable_include_and_sending_command(script_tree):
    main = os.fsdecode(script_tree)
    part = os.fsdecode(script_tree.parent / "sub" / "part.sql")
    got = list(quillscan.statements(script_tree, includes=True))
    assert [(s.text, s.file, s.first_line, s.last_line, s.terminated, s.sent_by) for s in got] == [
        ("select 1 ", main, 2, 2, True, "g"),
        ("select *\n  from items;", main, 3, 4, True, ";"),
        ("insert into t values (1);", part, 1, 1, True, ";"),
        ("select 'end'", main, 6, 6, False, None),
    ]
    source = script_tree.read_bytes()
    # Offsets are into each statement's own file; with a substitution they cover what was typed.
    assert source[got[1].start:got[1].end] == b"select *\n  from :tbl;"
    assert source[got[3].start:got[3].end] == b"select 'end'"
    assert b"insert into t values (1);\n"[got[2].start:got[2].end] == got[2].data
    assert all(s.data == s.text.encode() for s in got)


def test_includes_are_off_unless_asked_for(script_tree):
    got = list(quillscan.items(script_tree))
    assert not any(isinstance(i, Statement) and "insert" in i.text for i in got)
    (include,) = [i for i in got if isinstance(i, Command) and i.name == "ir"]
    assert include.args == ("sub/part.sql",)
    assert include.line == 5 and include.text == "\\ir sub/part.sql"


def test_missing_include_raises_after_the_statements_before_it(tmp_path):
    main = tmp_path / "main.sql"
    main.write_bytes(b"select 1;\n\\ir missing.sql\nselect 2;\n")
    got = quillscan.statements(main, includes=True)
    assert next(got).text == "select 1;"
    with pytest.raises(quillscan.IncompleteScript, match="missing.sql") as raised:
        next(got)
    assert raised.value.line == 2
    # items() reports it as a diagnostic and goes on, as a terminal does
    kinds = [type(i).__name__ for i in quillscan.items(main, includes=True)]
    assert kinds == ["Statement", "Command", "Diagnostic", "Statement"]


def test_commands_and_data_blocks():
    script = (
        "copy t (a, b) from stdin;\n"
        "1\t\\N\n"
        "2\tx;y\n"
        "\\.\n"
        "\\echo done :'v' 'a b'\n"
        "\\if false\n\\echo skipped\n\\endif\n"
        "copy t from stdin;\n"
        "3\n"
    )
    got = list(quillscan.items(script, variables={"v": "it's"}))
    assert [type(i) for i in got] == [Statement, DataRow, DataRow, DataEnd, Command, Command,
                                      Command, Statement, DataRow, DataEnd]
    assert got[0].text == "copy t (a, b) from stdin;"
    assert [(r.text, r.line) for r in got[1:3]] == [("1\t\\N", 2), ("2\tx;y", 3)]
    assert got[3] == DataEnd("\\.", "<string>", 2, 4, True)
    assert (got[4].name, got[4].args, got[4].line) == ("echo", ("done", "'it''s'", "a b"), 5)
    assert [c.name for c in got[5:7]] == ["if", "endif"]
    assert got[9].terminated is False and got[9].text == ""


class Chunked(io.RawIOBase):
    """A binary file that hands out at most what is asked for and records each request."""

    def __init__(self, data):
        self._data = memoryview(data)
        self.requests = []

    def readable(self):
        return True

    def readinto(self, buffer):
        self.requests.append(len(buffer))
        n = min(len(buffer), len(self._data))
        buffer[:n] = self._data[:n]
        self._data = self._data[n:]
        return n


class ReadOnly:
    """A file-like object with read and no readinto, giving a few bytes at a time."""

    def __init__(self, data):
        self._stream = io.BytesIO(data)

    def read(self, n):
        return self._stream.read(min(n, 7))


SCRIPT = b"".join(
    b"insert into t values (%d, 'a;b', $$x;\ny$$); -- c;\n" % i for i in range(20000)
)


@pytest.mark.parametrize("make", [Chunked, ReadOnly, io.BytesIO, io.BufferedReader],
                         ids=["readinto", "read only", "BytesIO", "buffered"])
def test_streaming_from_a_file_object(make):
    if make is io.BufferedReader:
        source = io.BufferedReader(Chunked(SCRIPT))
    else:
        source = make(SCRIPT)
    got = [s.text for s in quillscan.statements(source)]
    assert got == quillscan.split(SCRIPT)
    assert len(got) == 20000
    if make is Chunked:
        assert len(source.requests) >= 4  # read piece by piece, never all at once
        assert max(source.requests) <= len(SCRIPT) // 4


def test_file_object_failure_propagates_after_earlier_statements():
    class Failing(io.RawIOBase):
        def __init__(self):
            self.calls = 0

        def readinto(self, buffer):
            self.calls += 1
            if self.calls > 1:
                raise OSError(5, "device gone")
            data = b"select 1;\nselect 2;\nselect 'unfinished"
            buffer[: len(data)] = data
            return len(data)

    got = quillscan.statements(Failing())
    assert [next(got).text, next(got).text] == ["select 1;", "select 2;"]
    with pytest.raises(OSError, match="device gone"):
        next(got)


def test_file_object_that_keeps_the_buffer_cannot_reach_the_reader():
    class Keeper(io.RawIOBase):
        """Reads 5 bytes a call, keeps a view of each buffer and writes through them later."""

        def __init__(self):
            self.kept = []
            self.data = io.BytesIO(b"select 1;\nselect 22;\n")

        def readinto(self, buffer):
            n = self.data.readinto(buffer[:5])
            for old in self.kept:
                old[:1] = b"#"
            self.kept.append(memoryview(buffer))  # an export that outlives the call
            return n

    assert [s.text for s in quillscan.statements(Keeper())] == ["select 1;", "select 22;"]


def test_file_object_name_is_the_file(tmp_path):
    path = tmp_path / "named.sql"
    path.write_bytes(b"select 1;")
    with open(path, "rb") as f:
        (s,) = quillscan.statements(f)
    assert (s.file, s.start, s.end) == (str(path), 0, 9)


def test_sjis_with_0x5c_trail_bytes():
    # ソ is 0x83 0x5C and 表 0x95 0x5C in SJIS: the 0x5C must not escape the quote after it.
    data = "select E'ソ', '表' as \"列\\\";\nselect 2;".encode("cp932")
    got = list(quillscan.statements(data, encoding="SJIS", standard_strings=False))
    assert [s.text for s in got] == ["select E'ソ', '表' as \"列\\\";", "select 2;"]
    assert got[0].data == "select E'ソ', '表' as \"列\\\";".encode("cp932")
    assert (got[1].start, got[1].end) == (len(got[0].data) + 1, len(data))


@pytest.mark.parametrize("switch", ["\\encoding SJIS", "SET client_encoding = 'SJIS';"])
def test_text_follows_the_scripts_own_change_of_encoding(switch):
    data = f"select 'a';\n{switch}\nselect E'ソ', 2;\nselect 3;\n".encode("cp932")
    got = list(quillscan.statements(data))
    assert [s.text for s in got][-2:] == ["select E'ソ', 2;", "select 3;"]
    assert quillscan.split(data)[-2:] == ["select E'ソ', 2;", "select 3;"]


def test_a_change_of_encoding_applies_from_the_next_line():
    # The rest of the line that changes it is still read, and decoded, in the old encoding.
    data = ("\\encoding SJIS\nRESET client_encoding; select E'ソ';\n".encode("cp932")
            + "select 'é';\n".encode("utf-8"))
    assert quillscan.split(data) == ["RESET client_encoding;", "select E'ソ';", "select 'é';"]


@pytest.mark.parametrize("sql_bodies, pieces", [(True, 1), (False, 3)])
def test_sql_bodies_option_reaches_the_reader(sql_bodies, pieces):
    script = "create function f() returns int language sql\nbegin atomic select 1; select 2; end;"
    assert len(list(quillscan.statements(script, sql_bodies=sql_bodies))) == pieces
    assert len(list(quillscan.items(script, sql_bodies=sql_bodies))) == pieces


def test_undecodable_bytes_are_surrogate_escapes_and_data_keeps_them():
    (s,) = quillscan.statements(b"select '\xff\xfe';")
    assert s.data == b"select '\xff\xfe';"
    assert s.text.encode("utf-8", "surrogateescape") == s.data


@pytest.mark.parametrize(
    "script, kind, line",
    [
        ("select 1;\nselect 'abc\n;", "single_quote", 2),
        ('select "a;\nb', "double_quote", 1),
        ("select $fn$ body;\n\n", "dollar_quote", 1),
        ("select 1; /* a /* b */\n", "comment", 1),
        ("select (1,\n(2);\nselect 3;", "parenthesis", 1),
        ("\\if true\nselect 1;\n", "if", 1),
        ("select 1;\n\\if false\n\\elif true\n\\else\n", "if", 2),
    ],
)
def test_check_raises_for_each_kind(script, kind, line):
    with pytest.raises(Unterminated) as raised:
        quillscan.check(script)
    assert (raised.value.kind, raised.value.file, raised.value.line) == (kind, "<string>", line)
    assert isinstance(raised.value, ValueError)


@pytest.mark.parametrize("script", ["", "select 1", "select 1;", "select ')' -- (\n;",
                                    "\\if true\nselect 1;\n\\endif\n"])
def test_check_passes_a_closed_script(script):
    assert quillscan.check(script) is None


def test_check_names_the_include_that_is_left_open(tmp_path):
    (tmp_path / "open.sql").write_bytes(b"select 'x;\n")
    main = tmp_path / "main.sql"
    main.write_bytes(b"\\ir open.sql\nselect 1;\n")
    quillscan.check(main)  # the include is not read
    with pytest.raises(Unterminated) as raised:
        quillscan.check(main, includes=True)
    assert raised.value.file.endswith("open.sql") and raised.value.kind == "single_quote"


@pytest.mark.parametrize(
    "call, raised, message",
    [
        (lambda: quillscan.statements(42), TypeError, "source must be str, bytes, a path"),
        (lambda: quillscan.statements(io.StringIO("select 1;")), TypeError, "binary file"),
        (lambda: quillscan.items("x", encoding="ebcdic"), ValueError, "known encodings: ASCII"),
        (lambda: quillscan.statements("x", includes="yes"), TypeError, "includes must be a bool"),
        (lambda: quillscan.check("x", sql_bodies=None), TypeError, "sql_bodies must be a bool"),
        (lambda: quillscan.statements("x", variables={"a b": "1"}), ValueError, "variable name"),
        (lambda: quillscan.statements("x", variables={"v": None}), TypeError, "str or bytes"),
        (lambda: quillscan.statements(os.path.join(os.sep, "no", "such.sql")), None, None),
    ],
    ids=["int", "text file", "encoding", "includes", "sql_bodies", "variable name",
         "variable value", "str is text"],
)
def test_bad_arguments_fail_at_the_call(call, raised, message):
    if raised is None:  # a str is SQL text, never a path
        assert [s.text for s in call()] == [os.path.join(os.sep, "no", "such.sql")]
        return
    with pytest.raises(raised, match=message):
        call()


def test_missing_path_is_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        quillscan.statements(tmp_path / "absent.sql")
    assert raised.value.filename == os.fsencode(tmp_path / "absent.sql") or str(
        tmp_path / "absent.sql") in str(raised.value)


@pytest.mark.filterwarnings("ignore::quillscan.ScriptWarning")
def test_any_bytes_through_the_reader():
    data = bytes(range(256)) * 3 + b"\n\\if\n\\x\n$$\n';\n\\copy t from stdin\n\xff\n"
    for name in ("UTF8", "SJIS", "GB18030", "LATIN1"):
        for record in quillscan.items(data, encoding=name):
            assert isinstance(record, (Statement, Command, DataRow, DataEnd, Diagnostic))
        quillscan.split(data, encoding=name)
