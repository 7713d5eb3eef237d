// Derives the fast path's stop sets from the finished tables (note [copied runs]): the stop set
// grows until every byte path outside it is copied, then the cut is settled.
#include "stop_sets.h"

#include <deque>
#include <vector>

namespace quillscan::tablegen {

namespace {

constexpr int nul_data_class = 1;

int data_class(const rule_tables &tables, int byte) {
    return byte == 0 ? nul_data_class : tables.byte_class[static_cast<std::size_t>(byte)];
}

// The bytes of each data class; [0] unused.
std::vector<byte_set> class_members(const rule_tables &tables) {
    std::vector<byte_set> members(static_cast<std::size_t>(tables.columns()));
    for (int byte = 0; byte < byte_values; ++byte)
        members[static_cast<std::size_t>(data_class(tables, byte))].set(
            static_cast<std::size_t>(byte));
    return members;
}

bool is_word_byte(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '_' || byte >= 0x80;
}

// The copied classes: every data class outside the stop classes.
std::vector<bool> copied_classes(const std::vector<bool> &stop_class) {
    std::vector<bool> copied(stop_class.size(), false);
    for (std::size_t c = 1; c < stop_class.size(); ++c) copied[c] = !stop_class[c];
    return copied;
}

// A token in the making: the state its bytes reached and the class of its first byte.
struct token_node {
    int state;
    int first;
    int parent;  // index of the node one byte shorter, -1 for a token's first byte
    int by;      // the class that led here
};

// Every token that starts with a class of `first` and goes on through classes of `through`,
// breadth first, so that the first node found wanting lies on a shortest path.
std::vector<token_node> explore(const rule_tables &tables, int condition,
                                const std::vector<bool> &first, const std::vector<bool> &through) {
    std::vector<token_node> nodes;
    std::vector<bool> seen(static_cast<std::size_t>(tables.state_count * tables.columns()), false);
    const auto visit = [&](int state, int first_class, int parent, int by) {
        const std::size_t key = static_cast<std::size_t>(state * tables.columns() + first_class);
        if (seen[key]) return;
        seen[key] = true;
        nodes.push_back({state, first_class, parent, by});
    };
    for (int c = 1; c < tables.columns(); ++c)
        if (first[static_cast<std::size_t>(c)])
            visit(tables.next(start_row(condition), c), c, -1, c);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (int c = 1; c < tables.columns(); ++c) {
            if (!through[static_cast<std::size_t>(c)]) continue;
            const int next = tables.next(nodes[i].state, c);
            if (next > 0) visit(next, nodes[i].first, static_cast<int>(i), c);
        }
    }
    return nodes;
}

std::vector<int> path_of(const std::vector<token_node> &nodes, int index) {
    std::vector<int> path;
    for (int i = index; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent)
        path.insert(path.begin(), nodes[static_cast<std::size_t>(i)].by);
    return path;
}

// The kind of a token ending in state whose first byte is of class first: the worst over the
// class's bytes, as the tables cannot tell them apart.
// What the runs of a condition need at run time to be copied.
struct copy_needs {
    bool text = false;       // the query buffer holds text
    bool unwatched = false;  // no statement is watched
};

// Whether a token ending in state whose first byte is of class first copies, and what it needs
// for that: the worst over the class's bytes, as the tables cannot tell them apart.
bool copies_at(const rule_tables &tables, copy_kind_of kind, const byte_set &first, int state,
               copy_needs &needs) {
    const int rule = tables.accept[static_cast<std::size_t>(state)];
    for (int byte = 0; byte < byte_values; ++byte) {
        if (!first[static_cast<std::size_t>(byte)]) continue;
        switch (kind(rule, static_cast<unsigned char>(byte))) {
            // A counting token stays a stop, passed over only where it is known alone.
            case copy_kind::other:
            case copy_kind::copies_opening:
            case copy_kind::copies_closing:
            case copy_kind::opens_nesting:
            case copy_kind::closes_nesting:
            case copy_kind::opens_comment:
            case copy_kind::opens_string:
            case copy_kind::opens_escape:
            case copy_kind::opens_bit_string:
            case copy_kind::opens_hex_string:
            case copy_kind::prefixes_string:
            case copy_kind::closes_literal:
            case copy_kind::delimits_dollar:
                return false;
            case copy_kind::copies_after_text:
                needs.text = true;
                break;
            case copy_kind::copies_unwatched:
                needs.unwatched = true;
                break;
            case copy_kind::copies:
            case copy_kind::copies_in_parts:
                break;
        }
    }
    return true;
}

// Grows the stop set until every token over the other classes copies. A token that does not
// is broken by stopping at the first class on its path that holds a byte other than a word
// byte (b' is broken at the quote, not at the letter, which words need), or else at its first.
void settle_stops(const rule_tables &tables, copy_kind_of kind,
                  const std::vector<byte_set> &members, int condition,
                  std::vector<bool> &stop_class, copy_needs &needs) {
    for (;;) {
        const std::vector<bool> copied = copied_classes(stop_class);
        const std::vector<token_node> nodes = explore(tables, condition, copied, copied);
        needs = {};
        int wanting = -1;
        for (std::size_t i = 0; i < nodes.size() && wanting < 0; ++i) {
            if (!copies_at(tables, kind, members[static_cast<std::size_t>(nodes[i].first)],
                           nodes[i].state, needs))
                wanting = static_cast<int>(i);
        }
        if (wanting < 0) return;
        const std::vector<int> path = path_of(nodes, wanting);
        int breaker = 0;
        for (const int c : path) {
            const byte_set &bytes = members[static_cast<std::size_t>(c)];
            for (int byte = 0; byte < byte_values && breaker == 0; ++byte)
                if (bytes[static_cast<std::size_t>(byte)] && !is_word_byte(byte)) breaker = c;
            if (breaker != 0) break;
        }
        if (breaker == 0) breaker = path.front();
        stop_class[static_cast<std::size_t>(breaker)] = true;
    }
}

// A copied token that continues into a stop byte, or -1.
int continuing_token(const std::vector<token_node> &nodes, const rule_tables &tables,
                     const std::vector<bool> &stop_class) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t c = 1; c < stop_class.size(); ++c)
            if (stop_class[c] && tables.next(nodes[i].state, static_cast<int>(c)) > 0)
                return static_cast<int>(i);
    return -1;
}

// Tries to make every copied token end at a stop byte by stopping also at the byte before it
// (a backslash in an escape string takes the quote after it). Gives up, leaving stop_class as
// it was, when that byte would be a word byte: stopping at letters would stop everywhere.
bool close_runs(const rule_tables &tables, int condition, const std::vector<byte_set> &members,
                std::vector<bool> &stop_class) {
    std::vector<bool> tried = stop_class;
    for (;;) {
        const std::vector<bool> copied = copied_classes(tried);
        const std::vector<token_node> nodes = explore(tables, condition, copied, copied);
        const int at = continuing_token(nodes, tables, tried);
        if (at < 0) break;
        const int before = nodes[static_cast<std::size_t>(at)].by;
        const byte_set &bytes = members[static_cast<std::size_t>(before)];
        for (int byte = 0; byte < byte_values; ++byte)
            if (bytes[static_cast<std::size_t>(byte)] && is_word_byte(byte)) return false;
        tried[static_cast<std::size_t>(before)] = true;
    }
    stop_class = tried;
    return true;
}

// The boundary classes: start from every copied class and drop those that break either half of
// the cut's promise (note [copied runs]) until both hold.
std::vector<bool> settle_boundary(const rule_tables &tables, int condition,
                                  const std::vector<bool> &stop_class) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    std::vector<bool> boundary(columns, false);
    for (std::size_t c = 1; c < columns; ++c) boundary[c] = !stop_class[c];
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<bool> inner(columns, false);  // copied, but no boundary
        for (std::size_t c = 1; c < columns; ++c) inner[c] = !stop_class[c] && !boundary[c];
        // A token from an inner byte never takes a boundary byte.
        for (const token_node &node : explore(tables, condition, inner, inner))
            for (std::size_t c = 1; c < columns; ++c)
                if (boundary[c] && tables.next(node.state, static_cast<int>(c)) > 0) {
                    boundary[c] = false;
                    changed = true;
                }
        // A token from a boundary byte takes nothing else.
        for (const token_node &node : explore(tables, condition, boundary, boundary))
            for (std::size_t c = 1; c < columns; ++c)
                if (!boundary[c] && tables.next(node.state, static_cast<int>(c)) > 0 &&
                    boundary[static_cast<std::size_t>(node.first)]) {
                    boundary[static_cast<std::size_t>(node.first)] = false;
                    changed = true;
                }
    }
    return boundary;
}

// The copied classes that may start a token which copies only once the query buffer holds
// text: a run that starts with any other byte may be copied into an empty buffer, since its
// first token puts text there before any such token comes.
std::vector<bool> text_first(const rule_tables &tables, copy_kind_of kind,
                             const std::vector<byte_set> &members, int condition,
                             const std::vector<bool> &stop_class) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    const std::vector<bool> copied = copied_classes(stop_class);
    std::vector<bool> first(columns, false);
    for (const token_node &node : explore(tables, condition, copied, copied)) {
        copy_needs needs;
        copies_at(tables, kind, members[static_cast<std::size_t>(node.first)], node.state, needs);
        if (needs.text) first[static_cast<std::size_t>(node.first)] = true;
    }
    return first;
}

// The stop classes into which no token over copied classes runs (note [copied runs]).
std::vector<bool> clean_stops(const rule_tables &tables, int condition,
                              const std::vector<bool> &stop_class) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    const std::vector<bool> copied = copied_classes(stop_class);
    std::vector<bool> clean = stop_class;
    for (const token_node &node : explore(tables, condition, copied, copied))
        for (std::size_t c = 1; c < columns; ++c)
            if (clean[c] && tables.next(node.state, static_cast<int>(c)) > 0) clean[c] = false;
    return clean;
}

// The classes that begin a run of one token, and the stops after such a run (note [copied
// runs]): every token from such a class goes on through every inner class (copied, and no
// boundary, as all bytes between a cut and its stop are) and keeps all its bytes, so the bytes
// from the cut to the stop are that one token; it ends at any stop it has no transition into.
void single_token_runs(const rule_tables &tables, copy_kind_of kind,
                       const std::vector<byte_set> &members, int condition,
                       const std::vector<bool> &stop_class, const std::vector<bool> &boundary,
                       std::vector<bool> &first, std::vector<bool> &clean) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    std::vector<bool> inner(columns, false);
    for (std::size_t c = 1; c < columns; ++c) inner[c] = !stop_class[c] && !boundary[c];
    first.assign(columns, false);
    clean = stop_class;
    for (std::size_t f = 1; f < columns; ++f) {
        if (!inner[f]) continue;
        std::vector<bool> from(columns, false);
        from[f] = true;
        const std::vector<token_node> nodes = explore(tables, condition, from, inner);
        bool single = true;
        for (const token_node &node : nodes) {
            for (std::size_t d = 1; d < columns && single; ++d)
                if (inner[d] && tables.next(node.state, static_cast<int>(d)) <= 0) single = false;
            const int rule = tables.accept[static_cast<std::size_t>(node.state)];
            for (int byte = 0; byte < byte_values && single; ++byte) {
                if (!members[f][static_cast<std::size_t>(byte)]) continue;
                const copy_kind k = kind(rule, static_cast<unsigned char>(byte));
                if (k != copy_kind::copies && k != copy_kind::copies_after_text &&
                    k != copy_kind::copies_unwatched)
                    single = false;
            }
            if (!single) break;
        }
        if (!single) continue;
        first[f] = true;
        for (const token_node &node : nodes)
            for (std::size_t q = 1; q < columns; ++q)
                if (clean[q] && tables.next(node.state, static_cast<int>(q)) > 0) clean[q] = false;
    }
}

byte_set bytes_of(const std::vector<bool> &classes, const std::vector<byte_set> &members) {
    byte_set bytes;
    for (std::size_t c = 1; c < classes.size(); ++c)
        if (classes[c]) bytes |= members[c];
    return bytes;
}

// 1 + the slot of rows that holds row, taking the next free one for a new row; 0 when they are
// all taken by others.
template <typename Row, std::size_t count>
int slot_of(std::array<Row, count> &rows, std::size_t &used, const Row &row) {
    std::size_t slot = 0;
    while (slot < used && rows[slot] != row) ++slot;
    if (slot == used) {
        if (used == count) return 0;
        rows[used++] = row;
    }
    return static_cast<int>(slot) + 1;
}

// The stop classes of an up_to_stop condition that are a token of their own, copied whole,
// before the classes that take the token no further (note [copied runs]); as many as
// lone_ends.size() different sets of such classes hold, the first found.
void lone_stops(const rule_tables &tables, copy_kind_of kind, const std::vector<byte_set> &members,
                int condition, const std::vector<bool> &stop_class, condition_stops &out) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    std::size_t slots = 0;
    for (std::size_t q = 1; q < columns; ++q) {
        if (!stop_class[q]) continue;
        const int state = tables.next(start_row(condition), static_cast<int>(q));
        if (state <= 0) continue;
        const int rule = tables.accept[static_cast<std::size_t>(state)];
        bool whole = true;
        for (int byte = 0; byte < byte_values && whole; ++byte)
            if (members[q][static_cast<std::size_t>(byte)] &&
                kind(rule, static_cast<unsigned char>(byte)) != copy_kind::copies)
                whole = false;
        if (!whole) continue;
        std::vector<bool> ends(columns, false);
        bool any = false;
        for (std::size_t c = 1; c < columns; ++c)
            if (tables.next(state, static_cast<int>(c)) <= 0) ends[c] = any = true;
        if (!any) continue;
        // Stops alike (the operator bytes) share a slot.
        const int slot = slot_of(out.lone_ends, slots, bytes_of(ends, members));
        if (slot == 0) continue;
        for (int byte = 0; byte < byte_values; ++byte)
            if (members[q][static_cast<std::size_t>(byte)])
                out.lone[static_cast<std::size_t>(byte)] = slot;
    }
}

// Whether a token goes on from state with some byte.
bool has_way_on(const rule_tables &tables, int state) {
    for (int c = 1; c < tables.columns(); ++c)
        if (tables.next(state, c) > 0) return true;
    return false;
}

// The clean stop classes whose token is that one byte, whatever follows, and whose rule copies
// it and counts a parenthesis (note [copied runs]). The NUL column is left out: from every state
// a NUL leads into the end-of-buffer state, which ends the token where it is.
void counted_stops(const rule_tables &tables, copy_kind_of kind,
                   const std::vector<byte_set> &members, int condition,
                   const std::vector<bool> &clean_class, condition_stops &out) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    for (std::size_t q = 1; q < columns; ++q) {
        // The fast path reads the end marker, a NUL, as a byte that is never counted.
        if (!clean_class[q] || members[q][0]) continue;
        const int state = tables.next(start_row(condition), static_cast<int>(q));
        if (state <= 0 || has_way_on(tables, state)) continue;
        const int rule = tables.accept[static_cast<std::size_t>(state)];
        int count = -1;
        for (int byte = 0; byte < byte_values; ++byte) {
            if (!members[q][static_cast<std::size_t>(byte)]) continue;
            const copy_kind k = kind(rule, static_cast<unsigned char>(byte));
            const int here = k == copy_kind::copies_opening   ? 1
                             : k == copy_kind::copies_closing ? 2
                                                              : 0;
            count = count < 0 || count == here ? here : 0;
        }
        if (count <= 0) continue;
        for (int byte = 0; byte < byte_values; ++byte)
            if (members[q][static_cast<std::size_t>(byte)])
                out.counted[static_cast<std::size_t>(byte)] = count;
    }
}

// The kind shared by every byte of first for the rule of state, or copy_kind::other when they
// differ.
copy_kind kind_for(const rule_tables &tables, copy_kind_of kind, const byte_set &first, int state) {
    const int rule = tables.accept[static_cast<std::size_t>(state)];
    bool any = false;
    copy_kind shared = copy_kind::other;
    for (int byte = 0; byte < byte_values; ++byte) {
        if (!first[static_cast<std::size_t>(byte)]) continue;
        const copy_kind k = kind(rule, static_cast<unsigned char>(byte));
        if (any && k != shared) return copy_kind::other;
        shared = k;
        any = true;
    }
    return shared;
}

// state and every state that a token goes on to from it.
std::vector<int> states_from(const rule_tables &tables, int state) {
    std::vector<bool> seen(static_cast<std::size_t>(tables.state_count), false);
    std::vector<int> found{state};
    seen[static_cast<std::size_t>(state)] = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (int c = 1; c < tables.columns(); ++c) {
            const int next = tables.next(found[i], c);
            if (next > 0 && !seen[static_cast<std::size_t>(next)]) {
                seen[static_cast<std::size_t>(next)] = true;
                found.push_back(next);
            }
        }
    }
    return found;
}

// Whether every token that goes on from state, state's own included, is of a rule of the
// opening kind (a nesting, a comment), so keeps two bytes whatever follows them.
bool opens_whatever_follows(const rule_tables &tables, copy_kind_of kind, const byte_set &first,
                            int state, copy_kind opening) {
    for (const int at : states_from(tables, state))
        if (kind_for(tables, kind, first, at) != opening) return false;
    return true;
}

// The pair kind of a statement's pair whose token is of kind k and enters a body, else 0.
int entering_pair(copy_kind k) {
    switch (k) {
        case copy_kind::opens_comment:
            return pair_entering;
        case copy_kind::opens_escape:
            return pair_escape;
        case copy_kind::opens_bit_string:
            return pair_bit_string;
        case copy_kind::opens_hex_string:
            return pair_hex_string;
        default:
            return 0;
    }
}

// The stop classes that begin a token of two bytes with the classes after them (note [copied
// runs]): a token that ends there whatever follows and copies, or nests, or un-nests; or one of
// a rule that keeps two bytes whatever follows and opens a nesting; in a statement the comment
// openers, a string's opener with every class after it, the prefixes of literals, and the
// copied tokens of two bytes from a stop. Classes holding the NUL are left out: the end marker
// is one.
void pair_stops(const rule_tables &tables, copy_kind_of kind, const std::vector<byte_set> &members,
                int condition, const std::vector<bool> &stop_class, condition_stops &out) {
    const bool statement = condition == NORMAL;
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    std::size_t slots = 0;
    for (std::size_t q = 1; q < columns; ++q) {
        // In a statement a prefix letter, no stop, may begin a pair.
        if ((!stop_class[q] && !statement) || members[q][0]) continue;
        const int state = tables.next(start_row(condition), static_cast<int>(q));
        if (state <= 0) continue;
        std::array<int, byte_values> ends{};
        bool any = false;
        // A string's opener that is one byte whatever follows goes with every byte after it.
        const bool opens_string =
            statement && stop_class[q] && !has_way_on(tables, state) &&
            kind_for(tables, kind, members[q], state) == copy_kind::opens_string;
        for (std::size_t c = 1; c < columns; ++c) {
            if (members[c][0]) continue;
            if (opens_string) {
                for (int byte = 0; byte < byte_values; ++byte)
                    if (members[c][static_cast<std::size_t>(byte)])
                        ends[static_cast<std::size_t>(byte)] = pair_string;
                any = true;
                continue;
            }
            const int second = tables.next(state, static_cast<int>(c));
            if (second <= 0) continue;
            // A statement's pairs enter a body (a comment; a prefixed literal, from a letter that
            // is no stop), put a national string's letter before its plain string, or are a
            // copied token of two bytes from a stop (a cast's colons); the other conditions'
            // pairs copy, or count a nesting.
            const copy_kind second_kind = kind_for(tables, kind, members[q], second);
            const int entering = entering_pair(second_kind);
            const bool statement_pair = entering != 0 ||
                                        second_kind == copy_kind::prefixes_string ||
                                        (stop_class[q] && second_kind == copy_kind::copies);
            if (statement ? !statement_pair : entering != 0) continue;
            int code = 0;
            switch (second_kind) {
                case copy_kind::opens_comment:
                    code = stop_class[q] && opens_whatever_follows(tables, kind, members[q], second,
                                                                   copy_kind::opens_comment)
                               ? pair_entering
                               : 0;
                    break;
                case copy_kind::opens_escape:
                case copy_kind::opens_bit_string:
                case copy_kind::opens_hex_string:
                    code = has_way_on(tables, second) ? 0 : entering;
                    break;
                case copy_kind::copies:
                    code = has_way_on(tables, second) ? 0 : pair_copied;
                    break;
                case copy_kind::prefixes_string:
                    code = has_way_on(tables, second) ? 0 : pair_national;
                    break;
                case copy_kind::closes_nesting:
                    code = has_way_on(tables, second) ? 0 : pair_closing;
                    break;
                case copy_kind::opens_nesting:
                    code = opens_whatever_follows(tables, kind, members[q], second,
                                                  copy_kind::opens_nesting)
                               ? pair_opening
                               : 0;
                    break;
                default:
                    break;
            }
            if (code == 0) continue;
            any = true;
            for (int byte = 0; byte < byte_values; ++byte)
                if (members[c][static_cast<std::size_t>(byte)])
                    ends[static_cast<std::size_t>(byte)] = code;
        }
        if (!any) continue;
        const int slot = slot_of(out.pair_ends, slots, ends);
        if (slot == 0) continue;
        for (int byte = 0; byte < byte_values; ++byte)
            if (members[q][static_cast<std::size_t>(byte)])
                out.pair[static_cast<std::size_t>(byte)] = slot;
    }
}

// The stop classes of an up_to_stop condition every token of which the fast path may walk and
// apply: each state that a token from the class reaches is of a copying rule or of a dollar
// quote's delimiter (note [copied runs]). Classes holding the NUL are left out: the end marker is
// one, and the walk leaves a NUL to the tables.
void walked_stops(const rule_tables &tables, copy_kind_of kind,
                  const std::vector<byte_set> &members, int condition,
                  const std::vector<bool> &stop_class, condition_stops &out) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    for (std::size_t q = 1; q < columns; ++q) {
        if (!stop_class[q] || members[q][0]) continue;
        const int first = tables.next(start_row(condition), static_cast<int>(q));
        if (first <= 0) continue;
        bool walked = true;
        for (const int at : states_from(tables, first)) {
            const copy_kind k = kind_for(tables, kind, members[q], at);
            if (k != copy_kind::copies && k != copy_kind::delimits_dollar) walked = false;
        }
        if (walked) out.walked |= members[q];
    }
    // A body that only its opening delimiter closes (a dollar quote): every stop class is walked
    // (so none holds the NUL), and a token from one holds another stop byte only as its last
    // byte, of a delimiter, which gives it back. So every stop byte begins a token, and copying
    // goes on up to the first one that begins the opening delimiter.
    bool closed = out.walked.any();
    for (std::size_t q = 1; q < columns && closed; ++q) {
        if (!stop_class[q]) continue;
        if ((members[q] & ~out.walked).any()) {
            closed = false;
            break;
        }
        const int first = tables.next(start_row(condition), static_cast<int>(q));
        for (const int at : states_from(tables, first)) {
            for (std::size_t c = 1; c < columns && closed; ++c) {
                const int next = tables.next(at, static_cast<int>(c));
                if (next > 0 && stop_class[c] &&
                    (kind_for(tables, kind, members[q], next) != copy_kind::delimits_dollar ||
                     has_way_on(tables, next)))
                    closed = false;
            }
        }
    }
    out.closed_by_tag = closed;
}

// The stop classes of an up_to_stop condition that close a literal as a token of their own
// before the classes that take the token no further, or as a token of two bytes, over a class
// that leads on to one state of a closer, before the classes that take it no further from there
// (a quote and a blank before a comma; note [copied runs]). The first such sets of classes found
// are kept, and shared by every closer. Classes holding the NUL are left out: the end marker is
// one, and a NUL after a closer is left to the match.
void closer_stops(const rule_tables &tables, copy_kind_of kind,
                  const std::vector<byte_set> &members, int condition,
                  const std::vector<bool> &stop_class, condition_stops &out) {
    const std::size_t columns = static_cast<std::size_t>(tables.columns());
    const auto closes = [&](const byte_set &first, int state) {
        return kind_for(tables, kind, first, state) == copy_kind::closes_literal;
    };
    const auto ends_at = [&](int state) {
        byte_set ends;
        for (std::size_t c = 1; c < columns; ++c)
            if (!members[c][0] && tables.next(state, static_cast<int>(c)) <= 0) ends |= members[c];
        return ends;
    };
    for (std::size_t q = 1; q < columns; ++q) {
        if (!stop_class[q] || members[q][0]) continue;
        const int state = tables.next(start_row(condition), static_cast<int>(q));
        if (state <= 0 || !closes(members[q], state)) continue;
        const byte_set ends = ends_at(state);
        // The one state of a closer that the first class found leads on to, and what ends there.
        int second = 0;
        byte_set through;
        for (std::size_t c = 1; c < columns; ++c) {
            const int next = tables.next(state, static_cast<int>(c));
            if (members[c][0] || next <= 0 || (second != 0 && next != second)) continue;
            if (!closes(members[q], next)) continue;
            second = next;
            through |= members[c];
        }
        const byte_set after = second != 0 ? ends_at(second) : byte_set{};
        if (after.none()) through.reset();
        if (ends.none() && through.none()) continue;
        if (out.closers.any() && (ends != out.closes_before || through != out.closes_through ||
                                  after != out.closes_after))
            continue;
        out.closes_before = ends;
        out.closes_through = through;
        out.closes_after = after;
        out.closers |= members[q];
    }
}

}  // namespace

std::vector<int> rule_effects(copy_kind_of kind) {
    std::vector<int> effects(static_cast<std::size_t>(highest_rule) + 1, effect_none);
    for (int rule = 1; rule <= highest_rule; ++rule) {
        const copy_kind shared = kind(rule, 0);
        bool same = true;
        for (int byte = 1; byte < byte_values && same; ++byte)
            same = kind(rule, static_cast<unsigned char>(byte)) == shared;
        if (!same) continue;
        effects[static_cast<std::size_t>(rule)] =
            shared == copy_kind::closes_literal    ? effect_closes_literal
            : shared == copy_kind::copies          ? effect_copies
            : shared == copy_kind::delimits_dollar ? effect_dollar_delimiter
                                                   : effect_none;
    }
    return effects;
}

checked<stop_sets> derive_stop_sets(const rule_tables &tables, copy_kind_of kind) {
    const std::vector<byte_set> members = class_members(tables);
    stop_sets sets{};
    for (int condition = 0; condition < condition_count; ++condition) {
        condition_stops &out = sets[static_cast<std::size_t>(condition)];
        std::vector<bool> stop_class(static_cast<std::size_t>(tables.columns()), false);
        // A condition without rules (a partial rule set) is never entered: nothing to copy.
        bool has_rules = true;
        for (int c = 1; c < tables.columns(); ++c)
            if (tables.next(start_row(condition), c) <= 0) has_rules = false;
        if (!has_rules) {
            out.mode = copy_mode::none;
            out.stop.set();
            continue;
        }
        copy_needs needs;
        settle_stops(tables, kind, members, condition, stop_class, needs);
        out.needs_text = needs.text;
        out.needs_unwatched = needs.unwatched;
        if (needs.text)
            out.text_first =
                bytes_of(text_first(tables, kind, members, condition, stop_class), members);
        if (close_runs(tables, condition, members, stop_class)) {
            out.stop = bytes_of(stop_class, members);
            out.mode = copy_mode::up_to_stop;
            lone_stops(tables, kind, members, condition, stop_class, out);
            counted_stops(tables, kind, members, condition, stop_class, out);
            pair_stops(tables, kind, members, condition, stop_class, out);
            walked_stops(tables, kind, members, condition, stop_class, out);
            closer_stops(tables, kind, members, condition, stop_class, out);
            continue;
        }
        out.stop = bytes_of(stop_class, members);
        const std::vector<bool> boundary = settle_boundary(tables, condition, stop_class);
        out.boundary = bytes_of(boundary, members);
        out.mode = out.boundary.any() ? copy_mode::up_to_boundary : copy_mode::none;
        if (out.mode == copy_mode::up_to_boundary) {
            const std::vector<bool> clean_class = clean_stops(tables, condition, stop_class);
            out.clean = bytes_of(clean_class, members);
            counted_stops(tables, kind, members, condition, clean_class, out);
            lone_stops(tables, kind, members, condition, stop_class, out);
            if (condition == NORMAL) {
                pair_stops(tables, kind, members, condition, stop_class, out);
                out.entered = IN_BLOCK_COMMENT;
                out.strings = {IN_ESCAPE_STRING, IN_STRING};
                out.prefixed = {IN_ESCAPE_STRING, IN_BIT_STRING, IN_HEX_STRING};
            }
            std::vector<bool> first;
            std::vector<bool> clean;
            single_token_runs(tables, kind, members, condition, stop_class, boundary, first, clean);
            out.single_first = bytes_of(first, members);
            out.single_clean = bytes_of(clean, members);
        }
    }
    // A run that stops or is cut at a byte that begins a pair it passes, or at a walked stop,
    // goes on there.
    for (condition_stops &set : sets) {
        for (int byte = 1; byte < byte_values; ++byte) {
            const auto b = static_cast<std::size_t>(byte);
            if ((set.pair[b] != 0 && (set.stop[b] || set.mode == copy_mode::up_to_boundary)) ||
                set.walked[b])
                set.opens.set(b);
        }
    }
    return {sets, {}};
}

}  // namespace quillscan::tablegen
