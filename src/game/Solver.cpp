#include "game/Solver.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hb {

namespace {

// The search's own generator (SplitMix64): small, integer only, the same everywhere.
class SearchRandom {
  public:
    explicit SearchRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform enough over [0, n) for choosing a move; n is small.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

  private:
    uint64_t state_;
};

// --- What the search asks of a board.

uint64_t HashOf(const BoardState& b) {
    uint64_t h = 1469598103934665603ull;
    b.Occupied().ForEach([&](Cell c) {
        h ^= static_cast<uint64_t>(HexBoard::Slot(c) * 16 + b.Colour(c) + 1);
        h *= 1099511628211ull;
    });
    return h;
}

// The colour with the most pieces on the board (the lowest number among equals).
int MostCommonColour(const BoardState& b) {
    std::array<int, 16> counts{};
    b.Occupied().ForEach([&](Cell c) { ++counts[static_cast<size_t>(b.Colour(c) & 15)]; });
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// A board on the way, with the line that led to it.
struct Node {
    BoardState board;
    ScoreTally score;  // the pops so far
    std::vector<Cell> line;
    int value = 0;  // the score of its playout: how promising it is
    uint64_t hash = 0;
};

}  // namespace

int PopPoints(int pieces) {
    return pieces * 200 + ScoreTally::GroupBonus(pieces);
}

int EndScore(ScoreTally score, int piecesLeft, const SolverRules& rules) {
    // An emptied board ends the game with a recount; a timed game also ends with one when it
    // runs out of groups. Elsewhere a dead end with pieces left offers an ad, no recount.
    if (piecesLeft == 0 || rules.recountAtDeadEnd) score.EndGame(piecesLeft);
    return score.score();
}

struct Solver::Impl {
    int width;
    SolverRules rules;
    SearchRandom random;
    int64_t work = 0;
    bool finished = false;
    SolverLine best;

    std::vector<Node> layer;  // the boards of this depth
    size_t nodeIndex = 0;     // the next board of `layer` to expand
    std::vector<Node> next;   // the boards of the next depth, found so far
    bool expanding = false;   // the moves of layer[nodeIndex] are being tried
    GroupList moves;
    int childIndex = 0;

    Impl(const BoardState& board, int effort, SolverRules r)
        : width(std::max(1, effort)), rules(r), random(HashOf(board) ^ 0x5eedull) {
        Node root{board, {}, {}, 0, HashOf(board)};
        root.value = Playout(root);
        layer.push_back(std::move(root));
    }

    bool MovesRemain(size_t made) const {
        return rules.movesLeft < 0 || static_cast<int>(made) < rules.movesLeft;
    }

    // Plays `from` to the end of the game, keeps the line if it is the best yet, and returns
    // its score. The most common colour is kept for last while anything else can pop; among
    // the rest the move is drawn at random.
    int Playout(const Node& from) {
        BoardState b = from.board;
        ScoreTally score = from.score;
        std::vector<Cell> line = from.line;
        const int keep = MostCommonColour(b);
        GroupList groups;
        while (MovesRemain(line.size())) {
            b.ListGroups(groups);
            if (groups.empty()) break;
            std::array<int, 40> others{};
            int otherCount = 0, biggestKept = -1;
            for (int i = 0; i < groups.size(); ++i) {
                const Group& g = groups[i];
                if (g.colour != keep)
                    others[static_cast<size_t>(otherCount++)] = i;
                else if (biggestKept < 0 || g.size > groups[biggestKept].size)
                    biggestKept = i;
            }
            const Group& g = otherCount == 0
                                 ? groups[biggestKept]
                                 : groups[others[static_cast<size_t>(random.Below(otherCount))]];
            b.Pop(g.cells);
            ++work;
            score.Pop(g.size);
            line.push_back(g.cells.First());
        }
        const int pieces = b.PieceCount();
        const int total = EndScore(score, pieces, rules);
        if (total > best.score || best.moves.empty()) {
            best.score = total;
            best.cleared = pieces == 0;
            best.moves = std::move(line);
        }
        return total;
    }

    // One child of the board being expanded: the board after one of its moves, judged by
    // its playout, joins the next layer.
    void ExpandOne(const Node& n, const Group& g) {
        Node child{n.board.Popped(g.cells), n.score, n.line, 0, 0};
        ++work;
        child.score.Pop(g.size);
        child.line.push_back(g.cells.First());
        child.hash = HashOf(child.board);
        child.value = Playout(child);
        next.push_back(std::move(child));
    }

    // Keeps the `width` best of the next layer, one of each board, and moves on to it.
    void NextLayer() {
        // The same board reached by two lines: keep the one with more points so far. Stable
        // sorts, so that among equals the one found first stays whatever the standard
        // library: the same line on every build.
        std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) {
            if (a.hash != b.hash) return a.hash < b.hash;
            if (a.score.score() != b.score.score()) return a.score.score() > b.score.score();
            return a.value > b.value;
        });
        next.erase(std::unique(next.begin(), next.end(),
                               [](const Node& a, const Node& b) { return a.hash == b.hash; }),
                   next.end());
        std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) {
            if (a.value != b.value) return a.value > b.value;
            if (a.score.score() != b.score.score()) return a.score.score() > b.score.score();
            return a.hash < b.hash;
        });
        if (next.size() > static_cast<size_t>(width)) next.resize(static_cast<size_t>(width));
        layer = std::move(next);
        next.clear();
        nodeIndex = 0;
    }

    // The smallest piece of work: one child and its playout, so that a slice of a frame
    // can stop soon after its time is up.
    void StepOnce() {
        if (nodeIndex < layer.size()) {
            const Node& n = layer[nodeIndex];
            if (!expanding) {
                moves.count = 0;
                if (MovesRemain(n.line.size())) n.board.ListGroups(moves);
                childIndex = 0;
                expanding = true;
            }
            if (childIndex < moves.size()) {
                ExpandOne(n, moves[childIndex++]);
            } else {
                expanding = false;
                ++nodeIndex;
            }
        } else if (!next.empty()) {
            NextLayer();
        } else {
            finished = true;
        }
    }

    bool Step(int64_t pops) {
        const int64_t until = work + std::max<int64_t>(pops, 1);
        while (!finished && work < until)
            StepOnce();
        return finished;
    }
};

Solver::Solver(const BoardState& board, int effort, SolverRules rules)
    : impl_(std::make_unique<Impl>(board, effort, rules)) {}
Solver::~Solver() = default;
bool Solver::Step(int64_t pops) {
    return impl_->Step(pops);
}
bool Solver::done() const {
    return impl_->finished;
}
const SolverLine& Solver::best() const {
    return impl_->best;
}
int64_t Solver::work() const {
    return impl_->work;
}

SolverLine Solve(const BoardState& board, int effort, SolverRules rules) {
    Solver s(board, effort, rules);
    while (!s.Step(1 << 20)) {
    }
    return s.best();
}

}  // namespace hb
