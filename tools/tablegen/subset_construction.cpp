// The subset construction over byte classes. Since classes never split a pattern's byte set, one
// example byte decides for its whole class which positions it enters.
#include "subset_construction.h"

#include <algorithm>
#include <map>

namespace quillscan::tablegen {

namespace {

class constructor {
  public:
    constructor(const position_automaton &automaton, const byte_classes &classes)
        : automaton_(automaton), classes_(classes) {}

    state_graph run() {
        // Each condition's start set is a state of its own even where two conditions have the
        // same rules: the engine enters a condition by its row number alone.
        for (const std::vector<int> &starts : automaton_.starts) add_state(sorted(starts));
        for (std::size_t s = 0; s < graph_.states.size(); ++s) {
            for (int c = 1; c <= classes_.count; ++c) {
                std::vector<int> target = step(graph_.states[s].positions, c);
                const int next = target.empty() ? no_state : find_or_add(std::move(target));
                graph_.states[s].next[c] = next;
            }
        }
        return std::move(graph_);
    }

  private:
    static std::vector<int> sorted(std::vector<int> positions) {
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }

    std::vector<int> step(const std::vector<int> &from, int data_class) const {
        const unsigned char byte = classes_.example[data_class];
        std::vector<int> to;
        for (const int p : from)
            for (const int q : automaton_.positions[p].follow)
                if (automaton_.positions[q].bytes[byte]) to.push_back(q);
        return sorted(std::move(to));
    }

    // States reached by a byte are shared, also between conditions; start states are not in
    // the map, and no byte leads back to one, since no byte enters a start position.
    int find_or_add(std::vector<int> positions) {
        const auto found = reached_.find(positions);
        if (found != reached_.end()) return found->second;
        const int index = add_state(positions);
        reached_.emplace(std::move(positions), index);
        return index;
    }

    int add_state(std::vector<int> positions) {
        automaton_state state{{}, std::vector<int>(classes_.count + 1, no_state), 0, 0};
        for (const int p : positions) {
            const automaton_position &position = automaton_.positions[p];
            if (position.completes)
                state.accepted_rule = lower_rule(state.accepted_rule, position.rule);
            state.lowest_rule = lower_rule(state.lowest_rule, position.rule);
        }
        state.positions = std::move(positions);
        graph_.states.push_back(std::move(state));
        return static_cast<int>(graph_.states.size()) - 1;
    }

    static int lower_rule(int current, int rule) {
        return current == 0 ? rule : std::min(current, rule);
    }

    const position_automaton &automaton_;
    const byte_classes &classes_;
    std::map<std::vector<int>, int> reached_;
    state_graph graph_;
};

}  // namespace

state_graph construct_states(const position_automaton &automaton, const byte_classes &classes) {
    return constructor(automaton, classes).run();
}

}  // namespace quillscan::tablegen
