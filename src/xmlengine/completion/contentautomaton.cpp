/*
 * Turns a content-model particle tree into an automaton and walks it to propose the next children.
 * The builder gathers the tree's labels, unfolds the particles into per-state edge lists, then
 * packs those lists into one edge array indexed by per-state offsets. When unfolding passes the
 * state limit, it starts over with one state that loops on every label. A run keeps the epsilon
 * closure of the states it has reached and steps over the edges that accept each child.
 */
#include "xmlengine/completion/contentautomaton.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Repetitions unfolded exactly: minOccurs="5" counts as three mandatory ones, maxOccurs="5" as
// unbounded. Real content models rarely count higher, and proposing one element too many is
// better than a model that unfolds to millions of states.
constexpr int kUnfoldedRepetitions = 3;

// States one content model may unfold to before it is read as any order of its labels.
constexpr int kMaximumStates = 50000;

// Thrown by newState at the state limit and caught only in build, which then discards the whole
// partial automaton.
struct ModelTooLarge
{
};

} // namespace

class ContentAutomatonBuilder
{
public:
    ContentAutomaton build(const SchemaParticlePtr &particle)
    {
        ContentAutomaton automaton;
        // A null particle gives the default automaton: one start state without edges, so
        // nextLabels is empty.
        if (particle == nullptr)
            return automaton;
        std::unordered_set<const SchemaParticle *> visited;
        std::unordered_set<int> seenLabels;
        // Labels are gathered before unfolding, so the fallback in the catch block has them even
        // when unfolding throws part way.
        collectLabels(*particle, visited, seenLabels, automaton);
        try {
            const int start = newState();
            const Fragment model = unfold(*particle);
            addEdge(start, ContentAutomaton::kEpsilon, model.start);
        } catch (const ModelTooLarge &) {
            // Drops every partial state; state 0 then loops on each label, accepting any of them
            // at any point and any number of times.
            m_states.assign(1, {});
            for (int label : automaton.m_labels)
                addEdge(0, label, 0);
            automaton.m_exact = false;
        }
        // Packs the lists so that state s owns edges m_firstEdge[s] up to m_firstEdge[s + 1]:
        // lists of sizes 2, 0 and 1 give offsets 0, 2, 2, 3.
        automaton.m_firstEdge.assign(1, 0);
        automaton.m_edges.clear();
        for (const auto &edges : m_states) {
            automaton.m_edges.insert(automaton.m_edges.end(), edges.begin(), edges.end());
            automaton.m_firstEdge.push_back(int(automaton.m_edges.size()));
        }
        return automaton;
    }

private:
    struct Fragment
    {
        int start;
        int end;
    };

    int newState()
    {
        // Each reference to a shared subtree is unfolded anew, so nested ranges multiply states;
        // this cap bounds that growth.
        if (int(m_states.size()) >= kMaximumStates)
            throw ModelTooLarge();
        m_states.emplace_back();
        return int(m_states.size()) - 1;
    }

    void addEdge(int from, int label, int to) { m_states[size_t(from)].push_back({label, to}); }

    // The particle with its occurrence range: the mandatory copies in a row, then either a loop
    // or the optional copies, each of which may end the run.
    Fragment unfold(const SchemaParticle &particle)
    {
        // A negative minOccurs counts as zero. For minOccurs=1 and maxOccurs=2 there is one
        // mandatory copy and then one optional copy, with an epsilon edge to the end after each of
        // them.
        const int mandatory = std::min(std::max(particle.minOccurs, 0), kUnfoldedRepetitions);
        const bool unbounded = particle.maxOccurs == SchemaParticle::kUnbounded
            || particle.maxOccurs > kUnfoldedRepetitions;
        const int start = newState();
        int current = start;
        for (int copy = 0; copy < mandatory; ++copy)
            current = append(current, particle);
        if (unbounded) {
            const Fragment repeated = once(particle);
            addEdge(current, ContentAutomaton::kEpsilon, repeated.start);
            // The loop returns to current itself, so the fragment ends where the loop is entered:
            // zero or more repeats follow the mandatory copies.
            addEdge(repeated.end, ContentAutomaton::kEpsilon, current);
            return {start, current};
        }
        const int end = newState();
        addEdge(current, ContentAutomaton::kEpsilon, end);
        // When minOccurs exceeds a bounded maxOccurs, this loop does not run and only the
        // mandatory copies remain.
        for (int copy = mandatory; copy < particle.maxOccurs; ++copy) {
            current = append(current, particle);
            addEdge(current, ContentAutomaton::kEpsilon, end);
        }
        return {start, end};
    }

    int append(int from, const SchemaParticle &particle)
    {
        const Fragment copy = once(particle);
        addEdge(from, ContentAutomaton::kEpsilon, copy.start);
        return copy.end;
    }

    // The particle is read once here; its own minOccurs and maxOccurs are applied by unfold around
    // it.
    Fragment once(const SchemaParticle &particle)
    {
        switch (particle.kind) {
        case SchemaParticle::Kind::Element:
        case SchemaParticle::Kind::Wildcard: {
            const int start = newState();
            const int end = newState();
            // Wildcards take negative labels that never collide with element indexes: wildcard 0
            // becomes -1, and wildcard 2 becomes -3.
            addEdge(start, particle.kind == SchemaParticle::Kind::Element
                               ? particle.label : ContentAutomaton::WildcardLabel(particle.label), end);
            return {start, end};
        }
        case SchemaParticle::Kind::Sequence: {
            const int start = newState();
            int current = start;
            for (const SchemaParticlePtr &child : particle.children)
                current = appendUnfolded(current, *child);
            return {start, current};
        }
        case SchemaParticle::Kind::Choice: {
            const int start = newState();
            const int end = newState();
            // An empty choice still links start to end, so the model around it is not cut off.
            if (particle.children.empty())
                addEdge(start, ContentAutomaton::kEpsilon, end);
            for (const SchemaParticlePtr &child : particle.children) {
                const Fragment branch = unfold(*child);
                addEdge(start, ContentAutomaton::kEpsilon, branch.start);
                addEdge(branch.end, ContentAutomaton::kEpsilon, end);
            }
            return {start, end};
        }
        case SchemaParticle::Kind::All: {
            // Any order: a loop through the members; the run filters out a member once used.
            const int hub = newState();
            for (const SchemaParticlePtr &child : particle.children) {
                const Fragment member = unfold(*child);
                addEdge(hub, ContentAutomaton::kEpsilon, member.start);
                addEdge(member.end, ContentAutomaton::kEpsilon, hub);
            }
            // Start and end are the same hub, so members may repeat in any order, or the group may
            // read nothing.
            return {hub, hub};
        }
        }
        return {newState(), newState()};
    }

    int appendUnfolded(int from, const SchemaParticle &particle)
    {
        const Fragment part = unfold(particle);
        addEdge(from, ContentAutomaton::kEpsilon, part.start);
        return part.end;
    }

    static void collectLabels(const SchemaParticle &particle, std::unordered_set<const SchemaParticle *> &visited,
                              std::unordered_set<int> &seen, ContentAutomaton &automaton)
    {
        // Keyed by address, so a shared subtree adds its labels once; labels keep their
        // first-seen, depth-first order.
        if (!visited.insert(&particle).second)
            return;
        if (particle.kind == SchemaParticle::Kind::Element || particle.kind == SchemaParticle::Kind::Wildcard) {
            const int label = particle.kind == SchemaParticle::Kind::Element
                ? particle.label : ContentAutomaton::WildcardLabel(particle.label);
            if (seen.insert(label).second)
                automaton.m_labels.push_back(label);
            return;
        }
        for (const SchemaParticlePtr &child : particle.children) {
            if (particle.kind == SchemaParticle::Kind::All && child->kind == SchemaParticle::Kind::Element
                && child->maxOccurs == 1)
                automaton.m_onceOnlyLabels.push_back(child->label);
            collectLabels(*child, visited, seen, automaton);
        }
    }

    std::vector<std::vector<ContentAutomaton::Edge>> m_states;
};

ContentAutomaton::ContentAutomaton()
    : m_firstEdge{0, 0}
{
}

ContentAutomaton BuildContentAutomaton(const SchemaParticlePtr &particle)
{
    return ContentAutomatonBuilder().build(particle);
}

// The run holds a reference, so the automaton must outlive it. Starting at generation 1 with every
// m_seen at 0, no state counts as added before the start's closure.
ContentAutomatonRun::ContentAutomatonRun(const ContentAutomaton &automaton)
    : m_automaton(automaton)
    , m_seen(size_t(automaton.stateCount()), 0)
{
    addWithClosure(automaton.start(), m_current);
}

void ContentAutomatonRun::addWithClosure(int state, std::vector<int> &states)
{
    // Because step raises the generation once, a state reached by several edges in one step enters
    // the list only once.
    if (m_seen[size_t(state)] == m_generation)
        return;
    m_seen[size_t(state)] = m_generation;
    states.push_back(state);
    // The closure grows the list it walks: an index loop, since push_back may move it.
    for (size_t index = states.size() - 1; index < states.size(); ++index) {
        const int current = states[index];
        for (const auto *edge = m_automaton.edgesBegin(current); edge != m_automaton.edgesEnd(current); ++edge) {
            if (edge->label == ContentAutomaton::kEpsilon && m_seen[size_t(edge->target)] != m_generation) {
                m_seen[size_t(edge->target)] = m_generation;
                states.push_back(edge->target);
            }
        }
    }
}

std::vector<int> ContentAutomatonRun::nextLabels() const
{
    // A set first, then a walk over labels(): if labels() is -1, 7, 4 and the edges read 4 and -1,
    // the result is -1, 4.
    std::unordered_set<int> possible;
    for (int state : m_current)
        for (const auto *edge = m_automaton.edgesBegin(state); edge != m_automaton.edgesEnd(state); ++edge)
            if (edge->label != ContentAutomaton::kEpsilon)
                possible.insert(edge->label);
    std::vector<int> labels;
    for (int label : m_automaton.labels())
        if (possible.count(label) != 0)
            labels.push_back(label);
    return labels;
}
