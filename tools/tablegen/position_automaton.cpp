// The position (Glushkov) construction: a byte set of a pattern becomes a position, and the
// automaton moves between positions without empty transitions. Every rule gets one start
// position of its own that no byte enters, so a set of positions that holds a start position is
// a condition's start set and can never be reached again by a byte.
#include "position_automaton.h"

#include <algorithm>

namespace quillscan::tablegen {

namespace {

// What the surrounding pattern needs to know of a piece: where it may begin and end.
struct fragment {
    std::vector<int> first;  // positions the piece's first byte may enter
    std::vector<int> last;   // positions the piece may end in
    bool nullable = true;    // the piece matches the empty text
};

class builder {
  public:
    builder(position_automaton &automaton, int rule) : automaton_(automaton), rule_(rule) {}

    fragment build(const pattern_node &node) {
        switch (node.type) {
            case pattern_node::kind::empty:
                return {};
            case pattern_node::kind::bytes: {
                const int position = add_position(node.set);
                return {{position}, {position}, false};
            }
            case pattern_node::kind::sequence: {
                fragment whole;
                for (const pattern_node &child : node.children) whole = then(whole, build(child));
                return whole;
            }
            case pattern_node::kind::choice: {
                fragment whole{{}, {}, false};
                for (const pattern_node &child : node.children) {
                    fragment part = build(child);
                    append(whole.first, part.first);
                    append(whole.last, part.last);
                    whole.nullable = whole.nullable || part.nullable;
                }
                return whole;
            }
            case pattern_node::kind::repeat:
                return repeat(node.children.front(), node.min, node.max);
        }
        return {};
    }

    int add_position(const byte_set &bytes) {
        automaton_.positions.push_back({bytes, rule_, false, {}});
        return static_cast<int>(automaton_.positions.size()) - 1;
    }

    void link(const std::vector<int> &from, const std::vector<int> &to) {
        for (const int p : from) append(automaton_.positions[p].follow, to);
    }

  private:
    static void append(std::vector<int> &to, const std::vector<int> &from) {
        to.insert(to.end(), from.begin(), from.end());
    }

    fragment then(fragment head, const fragment &tail) {
        link(head.last, tail.first);
        if (head.nullable) append(head.first, tail.first);
        std::vector<int> last = tail.last;
        if (tail.nullable) append(last, head.last);
        return {std::move(head.first), std::move(last), head.nullable && tail.nullable};
    }

    // x{n,m} is n copies of x followed by m - n nested optional copies, (x(x)?)?, so that after
    // k bytes' worth of copies only the k-th copy's positions are live. x{n,} ends in x+ instead.
    fragment repeat(const pattern_node &child, int min, int max) {
        fragment whole;
        const int required = max == unbounded && min > 0 ? min - 1 : min;
        for (int i = 0; i < required; ++i) whole = then(whole, build(child));
        if (max == unbounded) {
            fragment loop = build(child);
            link(loop.last, loop.first);
            loop.nullable = loop.nullable || min == 0;
            return then(whole, loop);
        }
        return then(whole, optional_copies(child, max - min));
    }

    fragment optional_copies(const pattern_node &child, int copies) {
        if (copies == 0) return {};
        const fragment head = build(child);
        fragment chain = then(head, optional_copies(child, copies - 1));
        chain.nullable = true;
        return chain;
    }

    position_automaton &automaton_;
    int rule_;
};

void sort_unique(std::vector<int> &list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

position_automaton build_automaton(std::span<const parsed_rule> rules, int condition_count) {
    position_automaton automaton;
    automaton.starts.resize(static_cast<std::size_t>(condition_count));
    for (const parsed_rule &rule : rules) {
        builder build(automaton, rule.number);
        const int start = build.add_position(byte_set{});
        const fragment pattern = build.build(rule.pattern);
        build.link({start}, pattern.first);
        automaton.positions[start].completes = pattern.nullable;
        for (const int p : pattern.last) automaton.positions[p].completes = true;
        for (int k = 0; k < condition_count; ++k)
            if (rule.conditions & QS_IN(k)) automaton.starts[k].push_back(start);
    }
    for (automaton_position &position : automaton.positions) sort_unique(position.follow);
    return automaton;
}

}  // namespace quillscan::tablegen
