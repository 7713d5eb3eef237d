"""The line-at-a-time Scanner as a terminal drives it: prompts from the continuation, variable
lookups in each quoting form, exceptions out of the callbacks, and refused arguments."""

import gc
import weakref

import pytest

import quillscan
from quillscan import Continuation, Outcome, Quoting, Scanner


def feed(scanner, lines):
    """Runs lines as a terminal does: the prompt shown before each line, the statements sent."""
    prompts, sent = [], []
    mark = "="
    for line in lines:
        prompts.append(mark)
        scanner.setup(line)
        while (result := scanner.scan()).outcome is Outcome.SEMICOLON:
            sent.append(scanner.take_query())
        mark = result.continuation.prompt_mark
    return prompts, sent, mark


@pytest.mark.parametrize(
    "lines, prompts, sent, after",
    [
        pytest.param(
            ["select 'it''s", "still', \"a;b", "\" as c, $f$ x;", "$f$ /* a /* nested", "*/ */ (1,",
             "2);  select 9"],
            ["=", "'", '"', "$", "*", "("],
            ["select 'it''s\nstill', \"a;b\n\" as c, $f$ x;\n$f$ /* a /* nested\n*/ */ (1,\n2);"],
            "-",
            id="every construct open across lines",
        ),
        pytest.param(["select 1;", "", "select 2; sel", "ect 3;"], ["=", "=", "=", "-"],
                     ["select 1;", "select 2;", "sel\nect 3;"], "=", id="statements and blank line"),
        pytest.param(["select E'a\\';", "b';"], ["=", "'"], ["select E'a\\';\nb';"], "=",
                     id="escape string"),
    ],
)
def test_prompts_and_statements_over_lines(lines, prompts, sent, after):
    got_prompts, got_sent, got_after = feed(Scanner(), lines)
    assert (got_prompts, got_sent, got_after) == (prompts, sent, after)


def test_backslash_stops_scan_and_finish_drops_the_command():
    scanner = Scanner()
    scanner.setup("select 1 \\g extra")
    result = scanner.scan()
    assert result.outcome is Outcome.BACKSLASH
    assert scanner.query == "select 1 "
    scanner.finish()
    scanner.setup("; select 2")
    assert scanner.scan().outcome is Outcome.SEMICOLON
    assert scanner.take_query() == "select 1 \n;"


def test_standard_strings_off_makes_backslash_escape_in_plain_literal():
    scanner = Scanner(standard_strings=False)
    scanner.setup("select 'a\\';")
    assert scanner.scan() == (Outcome.INCOMPLETE, Continuation.SINGLE_QUOTE, "select 'a\\';")
    assert scanner.in_quote


def test_lookup_gets_each_quoting_form_and_none_keeps_the_reference():
    calls = []
    values = {"a": "1", "b": "'two'", "c": b'"three"'}

    def lookup(name, quoting):
        calls.append((name, quoting))
        return values.get(name)

    scanner = Scanner(lookup=lookup)
    scanner.setup("select :a, :'b', :\"c\", :missing, ':a';")
    assert scanner.scan().outcome is Outcome.SEMICOLON
    assert scanner.take_query() == "select 1, 'two', \"three\", :missing, ':a';"
    assert calls == [("a", Quoting.AS_IS), ("b", Quoting.LITERAL), ("c", Quoting.IDENTIFIER),
                     ("missing", Quoting.AS_IS)]
    assert all(type(q) is Quoting for _, q in calls)


def test_sjis_lines_round_trip_as_str_and_trail_byte_is_no_escape():
    # 0x83 0x5C is one SJIS character whose second byte is a backslash in ASCII.
    line = "select 'ソ', :v;"
    assert "ソ".encode("cp932") == b"\x83\x5c"
    scanner = Scanner(encoding="Shift_JIS", standard_strings=False, lookup=lambda n, q: "表")
    scanner.setup(line)
    result = scanner.scan()
    assert result.outcome is Outcome.SEMICOLON
    assert result.text == "select 'ソ', 表;"
    assert scanner.query_bytes == "select 'ソ', 表;".encode("cp932")
    assert scanner.encoding == "SJIS"


def test_undecodable_bytes_come_back_as_surrogate_escapes():
    scanner = Scanner()
    scanner.setup(b"select '\xff\xfe';")
    text = scanner.scan().text
    assert text.encode("utf-8", "surrogateescape") == b"select '\xff\xfe';"


class LookupFailed(Exception):
    pass


@pytest.mark.parametrize(
    "lookup, raised",
    [
        pytest.param(lambda n, q: (_ for _ in ()).throw(LookupFailed(n)), LookupFailed, id="raises"),
        pytest.param(lambda n, q: 42, TypeError, id="returns an int"),
        pytest.param(lambda n, q: "a\0b", ValueError, id="value holds NUL"),
    ],
)
def test_lookup_failure_propagates_from_scan_and_scanner_goes_on(lookup, raised):
    scanner = Scanner(lookup=lookup)
    scanner.setup("select :v, 1")
    with pytest.raises(raised):
        scanner.scan()
    assert scanner.query == "select :v, 1"  # the failed reference copied as typed
    scanner.setup("; select 2;")
    assert scanner.scan().outcome is Outcome.SEMICOLON
    assert scanner.take_query() == "select :v, 1\n;"


def test_warning_reaches_sink_and_its_exception_propagates():
    # v's value refers to v: the lexer refuses the inner reference and warns.
    warnings = []
    scanner = Scanner(lookup=lambda n, q: ":v", on_warning=warnings.append)
    scanner.setup("select :v;")
    assert scanner.scan().text == "select :v;"
    assert warnings == ['skipping recursive expansion of variable "v"\n']

    def closed(message):
        raise BrokenPipeError(message)

    scanner = Scanner(lookup=lambda n, q: ":v", on_warning=closed)
    scanner.setup("select :v;")
    with pytest.raises(BrokenPipeError, match="recursive"):
        scanner.scan()


def test_callback_using_its_own_scanner_is_refused_not_run_mid_scan():
    holder = {}

    def lookup(name, quoting):
        holder["scanner"].setup("drop table t;")  # would free the line being scanned
        return "1"

    scanner = holder["scanner"] = Scanner(lookup=lookup)
    scanner.setup("select :v;")
    with pytest.raises(RuntimeError, match="in use"):
        scanner.scan()
    assert scanner.query == "select :v;"


def test_scanner_referred_to_by_its_own_lookup_is_collected():
    class Terminal:
        def __init__(self):
            self.scanner = Scanner(lookup=self.lookup)

        def lookup(self, name, quoting):
            return None

    terminal = Terminal()
    gone = weakref.ref(terminal)
    del terminal
    gc.collect()
    assert gone() is None


@pytest.mark.parametrize(
    "kwargs, raised, message",
    [
        ({"encoding": "EBCDIC"}, ValueError, "known encodings: ASCII, UTF8, .*SJIS"),
        ({"encoding": "UTF8\0"}, ValueError, "unknown client encoding"),
        ({"encoding": 6}, TypeError, "encoding must be a str"),
        ({"standard_strings": "on"}, TypeError, "standard_strings must be a bool"),
        ({"lookup": {"v": "1"}}, TypeError, "lookup must be callable"),
        ({"on_warning": "stderr"}, TypeError, "on_warning must be callable"),
    ],
)
def test_bad_constructor_arguments(kwargs, raised, message):
    with pytest.raises(raised, match=message):
        Scanner(**kwargs)


def test_bad_calls():
    scanner = Scanner()
    with pytest.raises(ValueError, match="no line set up"):
        scanner.scan()
    with pytest.raises(TypeError, match="line must be str or bytes"):
        scanner.setup(17)
    with pytest.raises(UnicodeEncodeError):
        Scanner(encoding="LATIN1").setup("select '表'")
    assert quillscan.Scanner().query == ""


def test_any_bytes_scan_without_harm():
    scanner = Scanner(encoding="GB18030")
    for first in range(0, 256, 5):
        scanner.setup(bytes([first, 0x5C, 0x27, 0, 0x81, 0x30, 0x3B, first ^ 0xFF]))
        while scanner.scan().outcome is Outcome.SEMICOLON:
            scanner.take_query()
    scanner.reset()
    scanner.setup("select 1;")
    assert scanner.scan().outcome is Outcome.SEMICOLON
