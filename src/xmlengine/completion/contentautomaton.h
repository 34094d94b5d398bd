#pragma once

#include <climits>
#include <memory>
#include <vector>

// One particle of a content model as the schema states it: an element, a wildcard or a
// compositor over further particles. Named model groups are shared between the particles that
// refer to them, so a content model is a tree whose subtrees may be shared, never a cycle.
struct SchemaParticle
{
    enum class Kind { Element, Wildcard, Sequence, Choice, All };
    static constexpr int kUnbounded = -1;

    Kind kind = Kind::Sequence;
    int minOccurs = 1;
    int maxOccurs = 1;  // kUnbounded for maxOccurs="unbounded"
    int label = 0;      // Element: element index; Wildcard: wildcard index
    std::vector<std::shared_ptr<const SchemaParticle>> children;
};

using SchemaParticlePtr = std::shared_ptr<const SchemaParticle>;

// A content model as a nondeterministic automaton whose edges read element labels: a label at
// or above zero is an element declaration, a negative one the wildcard -(label + 1).
// Occurrence ranges are followed exactly up to a few repetitions; beyond that, and inside
// xs:all, the automaton accepts more than the schema does, never less. A model too large to
// unfold becomes one state that accepts each of its labels in any order.
class ContentAutomaton
{
public:
    static constexpr int kEpsilon = INT_MIN;

    struct Edge
    {
        int label;
        int target;
    };

    // The automaton of an empty content model: it accepts nothing.
    ContentAutomaton();

    static int WildcardLabel(int wildcard) { return -(wildcard + 1); }
    static int WildcardOfLabel(int label) { return -(label + 1); }

    int start() const { return 0; }
    int stateCount() const { return int(m_firstEdge.size()) - 1; }
    const Edge *edgesBegin(int state) const { return m_edges.data() + m_firstEdge[size_t(state)]; }
    const Edge *edgesEnd(int state) const { return m_edges.data() + m_firstEdge[size_t(state) + 1]; }

    // Every label of the model once, in the order the schema names them.
    const std::vector<int> &labels() const { return m_labels; }
    // Labels of an xs:all group: each may stand once, wherever the automaton lets it through.
    const std::vector<int> &onceOnlyLabels() const { return m_onceOnlyLabels; }
    // False when the model was too large to unfold and the automaton accepts its labels freely.
    bool isExact() const { return m_exact; }

private:
    friend class ContentAutomatonBuilder;

    std::vector<int> m_firstEdge; // per state the index of its first edge, and the end
    std::vector<Edge> m_edges;
    std::vector<int> m_labels;
    std::vector<int> m_onceOnlyLabels;
    bool m_exact = true;
};

// The automaton of a content model; null gives the automaton of an empty model.
ContentAutomaton BuildContentAutomaton(const SchemaParticlePtr &particle);

// Reads a sequence of children through an automaton, one at a time, and tells which labels may
// come next. A child no edge accepts is passed over, so that one misplaced or unknown element
// does not leave the rest of the document without proposals.
class ContentAutomatonRun
{
public:
    explicit ContentAutomatonRun(const ContentAutomaton &automaton);

    // Moves over the edges whose label accepts the child; false, staying put, when none does.
    template <typename Accepts>
    bool step(Accepts accepts)
    {
        m_next.clear();
        ++m_generation;
        for (int state : m_current)
            for (const auto *edge = m_automaton.edgesBegin(state); edge != m_automaton.edgesEnd(state); ++edge)
                if (edge->label != ContentAutomaton::kEpsilon && accepts(edge->label))
                    addWithClosure(edge->target, m_next);
        if (m_next.empty())
            return false;
        m_current.swap(m_next);
        return true;
    }

    // The labels on the edges out of the states reached, in the order the schema names them.
    std::vector<int> nextLabels() const;

private:
    void addWithClosure(int state, std::vector<int> &states);

    const ContentAutomaton &m_automaton;
    std::vector<int> m_current;
    std::vector<int> m_next;
    std::vector<unsigned> m_seen; // per state the generation in which it was last added
    unsigned m_generation = 1;
};
