// Plays random pops on the real game scene and on the pure board side by side, and compares
// every settled grid and the HUD's score. The scene runs headless with its own frame
// loop; taps reach it as raw pointer input, pressed where the piece is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "game/BoardState.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

namespace hb::testing {

// The frame lengths a run may use. `Jittered` draws each frame's length from 1/90 to 1/40 s.
enum class FrameLength { Fixed30, Fixed60, Fixed144, Jittered };

struct SettleRun {
    int mode = 0;  // LevelSelected: 0, 6, 7 plain; 3 challenge; 4 timed
    uint64_t seed = 1;
    FrameLength frames = FrameLength::Fixed60;
    // The frames a move's wait lasts in the pure settle; 0: as many as at `frames`.
    int pureWaitFrames = 0;
};

struct SettleResult {
    int pops = 0;                 // pops compared
    int differences = 0;          // pops whose settled grid or score differed
    bool ended = false;           // the game came to its end and the end score was compared too
    std::string firstDifference;  // what differed first, for the message
};

class SceneSettle {
  public:
    explicit SceneSettle(const SettleRun& run) : run_(run), pick_(run.seed * 7919u + 17u) {
        engine_.log().echoToStderr = false;
        engine_.SetBuildList(scenes::BuildList());
        UISystem::Install(engine_);
        engine_.SetScreenSize(900, 1600);
        engine_.random().Seed(run.seed);
        if (run.frames == FrameLength::Jittered) {
            engine_.SetVariableStep();
        } else {
            engine_.SetFixedStep(run.frames == FrameLength::Fixed30    ? 1.0 / 30.0
                                 : run.frames == FrameLength::Fixed144 ? 1.0 / 144.0
                                                                       : 1.0 / 60.0);
        }
        prefs::SetLevelSelected(run.mode);
        engine_.LoadSceneNow(scenes::kSampleScene);
    }

    // Plays one game: random legal groups until none is left (or the mode stops the play).
    SettleResult Play() {
        SettleResult r;
        if (!SettleScene()) return Fail(r, "the dealt board never came to rest");
        BoardState pure = Read();
        ScoreTally score;
        GameManager& g = game();
        while (true) {
            GroupList groups;
            pure.ListGroups(groups);
            if (groups.empty()) break;
            // The modes' own limits: no move past the last, no tap once the clock is out.
            if (g.chalMode && gui().movesLeft <= 0) return r;
            if (g.timedMode && !(g.timerCount > 1.0f)) return r;
            if (g.gameOver) return Fail(r, "the game ended while the board had groups");
            const Group& group = groups[Draw(groups.size())];
            std::vector<Cell> cells;
            group.cells.ForEach([&](Cell c) { cells.push_back(c); });
            const Cell tap = cells[static_cast<size_t>(Draw(static_cast<int>(cells.size())))];
            Tap(tap);
            Tap(tap);
            pure.Pop(group.cells, WaitFrames());
            score.Pop(group.size);
            if (!SettleScene()) return Fail(r, "gravity never came to rest");
            ++r.pops;
            const BoardState seen = Read();
            if (!(seen == pure)) {
                ++r.differences;
                if (r.firstDifference.empty()) r.firstDifference = Describe(r.pops, pure, seen);
                pure = seen;  // go on from the scene's board
            }
            // A move test may judge the board while it settles (a timed game's clock ran out).
            if (g.gameOver) return Judged(r, pure, score);
            if (gui().score != score.score()) {
                std::ostringstream m;
                m << "pop " << r.pops << ": score " << gui().score << ", pure " << score.score();
                return Fail(r, m.str());
            }
        }
        // No group left: the move test of the last selecting tap judges the board.
        RunSeconds(2.5);
        if (!g.gameOver) return Fail(r, "no group was left, but the game went on");
        return Judged(r, pure, score);
    }

  private:
    // The game is over or offers an ad: an end counts the last bonus again (and 3000 for an
    // empty board); an offer changes nothing.
    SettleResult Judged(SettleResult r, const BoardState& pure, ScoreTally score) {
        r.ended = !game().gameOverAD;
        if (r.ended) score.EndGame(pure.PieceCount());
        if (gui().score != score.score()) {
            std::ostringstream m;
            m << (r.ended ? "end" : "offer") << " of game: score " << gui().score << ", pure "
              << score.score();
            return Fail(r, m.str());
        }
        return r;
    }

    // What a move's wait lasts in frames at a fixed step; a jittered run is held against the
    // game's own 60 frames a second.
    int WaitFrames() const {
        if (run_.pureWaitFrames > 0) return run_.pureWaitFrames;
        switch (run_.frames) {
            case FrameLength::Fixed30:
                return 9;
            case FrameLength::Fixed144:
                return 44;
            default:
                return BoardState::kWaitFrames;
        }
    }

    GameManager& game() { return *GameManager::instance; }
    GUIManager& gui() { return *GUIManager::instance; }

    int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(pick_); }

    void Frame(const RawInput& input) {
        if (run_.frames == FrameLength::Jittered) {
            const double dt =
                std::uniform_real_distribution<double>(1.0 / 90.0, 1.0 / 40.0)(jitter_);
            engine_.Frame(dt, input, 900, 1600);
        } else {
            engine_.FrameFixed(input);
        }
    }

    void RunSeconds(double seconds) {
        const double until = engine_.time() + seconds;
        while (engine_.time() < until)
            Frame(RawInput{});
    }

    // Gravity and the feeds are done. (`isMoving` stays set once a game is over.)
    bool AtRest() {
        const GameManager& g = game();
        return !g.GravityUnderWay() && !g.isShifting && (!g.isMoving || g.gameOver) &&
               g.board.empty() && g.boardOn.empty() && g.shuffleRemove.empty() &&
               g.reactivate.empty() && g.PendingFeeds() == 0;
    }

    // Frames until the board has been at rest two frames in a row (at most 30 s).
    bool SettleScene() {
        const double until = engine_.time() + 30.0;
        int still = 0;
        while (engine_.time() < until) {
            Frame(RawInput{});
            if (!GameManager::instance) return false;
            still = AtRest() ? still + 1 : 0;
            if (still >= 2) return true;
        }
        return false;
    }

    // A press where the piece of `c` is drawn, released in the next frame.
    void Tap(Cell c) {
        GameManager& g = game();
        const Vector3 s = g.cam->WorldToScreenPoint(g.cloneArray(c.x, c.y)->transform().position());
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        Frame(down);
        RawInput up;
        up.mouseX = s.x;
        up.mouseY = s.y;
        Frame(up);
    }

    // The scene's grid as a pure board.
    BoardState Read() {
        const GameManager& g = *GameManager::instance;
        BoardState b(HexBoard(g.ySize));
        for (int y = 0; y < g.ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                const GameObject* piece = g.cloneArray(x, y).get();
                if (!piece) continue;
                const char p = PiecePowerup(piece->GetComponent<MouseManager>());
                b.Set({x, y}, PieceColour(g, *piece),
                      p == 'L'   ? Powerup::Lightning
                      : p == 'D' ? Powerup::Destroy
                      : p == 'S' ? Powerup::Shuffle
                                 : Powerup::None);
            }
        }
        return b;
    }

    static std::string Describe(int pop, const BoardState& pure, const BoardState& seen) {
        std::ostringstream s;
        s << "pop " << pop << " settled differently\n  pure | scene\n";
        const std::vector<std::string> a = pure.Rows(), b = seen.Rows();
        for (size_t i = 0; i < a.size(); ++i)
            s << "  " << a[i] << (a[i].size() < 15 ? "  " : "") << " | " << b[i] << "\n";
        return s.str();
    }

    static SettleResult Fail(SettleResult r, const std::string& why) {
        ++r.differences;
        if (r.firstDifference.empty()) r.firstDifference = why;
        return r;
    }

    SettleRun run_;
    std::mt19937_64 pick_;
    std::mt19937_64 jitter_{12345};
    Engine engine_;
};

}  // namespace hb::testing
