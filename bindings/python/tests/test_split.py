"""split(): whole scripts to lists of str, the corpus counts, encodings and bad arguments."""

import pytest

import quillscan
from conftest import holds_a_statement


def test_corpus_counts(corpus_script):
    path, expected = corpus_script
    statements = quillscan.split(path.read_bytes())
    assert sum(holds_a_statement(s) for s in statements) == expected
    # str in gives the same statements as its bytes
    assert quillscan.split(path.read_bytes().decode("utf-8", "surrogateescape")) == statements


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("select 1; select 2", ["select 1;", "select 2"]),
        ("create function f() returns int as $body$ select 1; $body$ language sql;",
         ["create function f() returns int as $body$ select 1; $body$ language sql;"]),
        ("select /* a; /* b; */ c; */ 1; select 'x;''y';",
         ["select /* a; /* b; */ c; */ 1;", "select 'x;''y';"]),
        ("select E'\\';' as t; select 2;", ["select E'\\';' as t;", "select 2;"]),
        ("select (1;\n2); \\echo a;b\nselect 3;", ["select (1;\n2);", "select 3;"]),
        ("", []),
        ("-- only a comment\n", []),
    ],
    ids=["two", "dollar quote", "nested comment", "escape string", "parenthesis and command",
         "empty", "comment only"],
)
def test_split_cases(sql, expected):
    assert quillscan.split(sql) == expected


def test_variables_in_each_form():
    got = quillscan.split("select :v, :'w', :\"w\", :{?v}, :nope;\n\\set v 7\nselect :v;",
                          variables={"v": "42", "w": 'it\'s "x"'})
    assert got == ["select 42, 'it''s \"x\"', \"it's \"\"x\"\"\", TRUE, :nope;", "select 7;"]


def test_sjis_trail_byte_0x5c_is_not_an_escape():
    # 0x83 0x5C is SJIS ソ; with standard strings off a bare 0x5C would escape the quote after it.
    data = "select 'ソ'; select 2;".encode("cp932")
    assert b"\x83\x5c'" in data
    assert quillscan.split(data, encoding="SJIS", standard_strings=False) == [
        "select 'ソ';", "select 2;"]
    # read as UTF8 the same bytes run the literal on over the semicolon
    assert len(quillscan.split(data, encoding="UTF8", standard_strings=False)) == 1


def test_commands_run_as_in_a_terminal():
    script = "select 1 \\g\n\\if no\nselect 2;\n\\else\nselect 3;\n\\endif\nselect 4;\n\\q\nselect 5;"
    assert quillscan.split(script) == ["select 1 ", "select 3;", "select 4;"]


def test_terminal_warnings_come_as_script_warnings():
    with pytest.warns(quillscan.ScriptWarning, match=r"<string>:1: .*maybe.* not a boolean"):
        assert quillscan.split("\\if maybe\nselect 1;\n\\endif\nselect 2;") == ["select 2;"]


def test_large_script_gives_what_the_streamed_reader_gives():
    # Past a megabyte split reads on a worker thread and takes the statements over in batches.
    script = "select 1;\n\\if maybe\nselect 2;\n\\endif\n" + "insert into t values ('x;y', $$;$$);\n" * 60000
    with pytest.warns(quillscan.ScriptWarning) as split_warnings:
        got = quillscan.split(script)
    with pytest.warns(quillscan.ScriptWarning) as streamed_warnings:
        streamed = [s.text for s in quillscan.statements(script)]
    assert len(script) > 2**21 and len(got) == 60001
    assert got == streamed
    assert [str(w.message) for w in split_warnings] == [str(w.message) for w in streamed_warnings]


def test_str_is_utf8_whatever_encoding_says():
    assert quillscan.split("select 'ソ';", encoding="SJIS") == ["select 'ソ';"]


def test_undecodable_bytes_survive_as_surrogate_escapes():
    data = b"select '\xff'; select '\xc3\xa9';"
    statements = quillscan.split(data)
    assert [s.encode("utf-8", "surrogateescape") for s in statements] == [
        b"select '\xff';", b"select '\xc3\xa9';"]
    assert quillscan.split(statements[0]) == [statements[0]]  # and they round-trip as str


@pytest.mark.parametrize(
    "args, kwargs, raised, message",
    [
        ((42,), {}, TypeError, "sql must be str or bytes"),
        ((None,), {}, TypeError, "sql must be str or bytes"),
        (("select 1",), {"encoding": "klingon"}, ValueError, "known encodings: ASCII, UTF8"),
        (("select 1",), {"encoding": None}, TypeError, "encoding must be a str"),
        (("select 1",), {"standard_strings": 1}, TypeError, "standard_strings must be a bool"),
        (("select 1",), {"variables": ["v"]}, TypeError, "variables must be a mapping"),
        (("select 1",), {"variables": {"v": 1}}, TypeError, "value must be str or bytes"),
        (("select 1",), {"variables": {"v": "a\0b"}}, ValueError, "NUL"),
    ],
)
def test_bad_arguments(args, kwargs, raised, message):
    with pytest.raises(raised, match=message):
        quillscan.split(*args, **kwargs)


def test_every_byte_value_in_every_encoding():
    data = bytes(range(256)) * 4 + b"';\n\\x\n$$;*/)"
    for name in quillscan.ENCODINGS:
        for standard in (True, False):
            statements = quillscan.split(data, encoding=name, standard_strings=standard)
            assert all(isinstance(s, str) for s in statements)
