/*
 * Plays a script against the engine and returns an exit code. The text is parsed in full once to
 * find mistakes, then parsed again and executed one command at a time, each becoming raw input,
 * preference or random-queue changes, or frames. All frames go through one helper, which also
 * turns stop signals, failed random draws and layout errors into exit codes. A laid-out board
 * waits until a load reaches a game scene: its colours are queued as random draws, and a callback
 * finishes the board after the start steps of the next frame. Pointer and touch state persists
 * between commands, so a finger stays down until a script lifts it.
 */
#include "app/ScriptRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/ScriptParser.h"
#include "game/GameManager.h"
#include "pieces/MouseManager.h"
#include "platform/Components.h"
#include "platform/PrefStore.h"
#include "platform/TestAdService.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"

namespace hb {

namespace {

using script::Command;
using script::Op;

// Game time is n × dt; comparing it with a microsecond of slack makes 0.3 s exactly 18
// frames at 60 frames a second instead of 18 or 19 depending on rounding.
constexpr double kTimeTolerance = 1e-6;

std::string Num(double v) {
    return FormatNumber(v);
}

std::string CellText(long long x, long long y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Applies a laid-out board in the scene's first frame, after the start steps built the
// board from the queued colours. Runs inside the engine's frame, possibly after the
// script has ended, so it holds only what it needs and reports through `error`.
void ApplyLayout(const script::Layout& layout, const Ref<GameManager>& gmRef, std::string* error) {
    GameManager* gm = gmRef.get();
    if (!gm) {
        *error = "the game scene went away before the board could be laid out";
        return;
    }
    Scene* scene = gm->gameObject()->scene();
    // The grid is walked with two limits on x because the width of a row depends on y.
    const Grid<Piece>& grid = gm->cloneArray;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y) && x < grid.width(); ++x) {
            GameObject* piece = grid(x, y).get();
            // Pieces the start steps already took away (the additive start) stay away.
            if (!piece || piece->destroyRequested()) continue;
            // Rows above the laid-out ones get a default cell with colour -1, so their pieces are
            // removed below. With 3 rows given, row 3 and up are emptied. A given row must hold a
            // cell for each x visited here, as the index is not checked.
            const script::LayoutCell cell =
                y < static_cast<int>(layout.rows.size())
                    ? layout.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]
                    : script::LayoutCell{};
            auto* mm = piece->GetComponent<MouseManager>();
            // Power-ups handed out by the construction go back: the layout says which
            // pieces carry one.
            if (mm && (mm->powerupActive || PiecePowerup(mm))) {
                // The flag and the list are reset along with the icons, so a piece the layout
                // leaves plain keeps no trace of a power-up.
                for (const Ref<GameObject>& icon :
                     {mm->lightningIcon, mm->destroyIcon, mm->shuffleIcon}) {
                    if (icon) icon->SetActive(false);
                }
                mm->powerupActive = false;
                mm->powerups.clear();
            }
            if (cell.colour < 0) {
                // The way the additive start removes its upper rows: out of the reveal
                // queue and destroyed; nothing else is touched.
                std::erase_if(gm->board, [&](const Piece& p) { return p.get() == piece; });
                scene->Destroy(piece);
                continue;
            }
            // The colour is not set here, only compared: it came from the draws queued by Load.
            // One extra value drawn earlier would shift the colours that follow by a cell, and
            // this is where that shows up.
            const int colour = PieceColour(*gm, *piece);
            if (colour != cell.colour) {
                *error = "board cell " + CellText(x, y) + " came out colour " +
                         std::to_string(colour) + " instead of " + std::to_string(cell.colour) +
                         ": the scene drew its colours differently (were values queued with "
                         "rng before the board?)";
                // The remaining cells are left as they are. The message is picked up by Frame once
                // the engine's frame returns, and that ends the run.
                return;
            }
            if (cell.powerup) {
                // A piece without a MouseManager yields an empty reference and so reaches the
                // error below. Any mark other than 'L' or 'D' selects the shuffle icon.
                const Ref<GameObject> icon = !mm                   ? Ref<GameObject>()
                                             : cell.powerup == 'L' ? mm->lightningIcon
                                             : cell.powerup == 'D' ? mm->destroyIcon
                                                                   : mm->shuffleIcon;
                if (!icon) {
                    *error = "board cell " + CellText(x, y) + " has no power-up icon to show";
                    return;
                }
                icon->SetActive(true);
                mm->powerupActive = true;
            }
        }
    }
}

// Carries what one run keeps between commands: the pointer state, the waiting board, the script's
// screen size and the cached game manager. Its handlers share one convention: 0 means carry on,
// and any other result is the exit code that ends the run. ClickWorldTarget alone adds -1 for "not
// found".
class Runner {
  public:
    Runner(Engine& engine, const ScriptOptions& options, std::ostream& out, std::ostream& err,
           ScriptHost* host)
        : e_(engine), options_(options), out_(out), err_(err), host_(host) {}

    int Run(std::istream& in) {
        // Checked in full first, so a mistake on the last line never leaves a half-played
        // game behind; then read again to run, so a long replay is never held whole. A
        // stream that cannot rewind (a pipe) is copied aside while it is checked.
        const std::streampos start = in.tellg();
        std::unique_ptr<std::iostream> spool;
        // A failed tellg is taken as the sign that the stream cannot be rewound.
        if (start == std::streampos(-1)) spool = MakeSpool();
        {
            script::Reader check(in, spool.get());
            Command c;
            // The body is empty because parsing itself is the check; each command overwrites the
            // one before, so memory use does not grow with the script.
            while (check.Next(&c)) {
            }
            // Asked before Failed, so a signal that arrived during reading is reported as a signal
            // and not as a mistake in the script.
            if (int rc = Interrupted(0)) return rc;
            if (check.Failed()) {
                err_ << check.error() << '\n';
                return 2;
            }
        }
        std::istream* source = &in;
        if (spool) {
            // What the checking reader wrote may still sit in the buffer, so it is flushed before
            // going back to the first byte.
            spool->flush();
            spool->seekg(0);
            source = spool.get();
        } else {
            // Reading to the end leaves the stream's end and fail flags set, and a seek does
            // nothing while the fail flag is up, so they are cleared first.
            in.clear();
            in.seekg(start);
        }

        e_.MakeCurrent();
        // Seed, queue, error and frame length are all reset, so values left by earlier use of the
        // engine cannot change how this script plays. The frame length stays 1/60 s until a `dt`
        // command.
        e_.random().Seed(options_.seed);
        e_.random().ClearQueue();
        e_.random().ClearError();
        e_.SetFixedStep(1.0 / 60.0);
        ApplyScreenSize();
        script::Reader reader(*source);
        Command c;
        while (reader.Next(&c)) {
            int rc = 0;
            // An exception from the engine or game ends the run with code 2 and the line of the
            // command that raised it, instead of leaving the runner.
            try {
                rc = Execute(c);
            } catch (const std::exception& ex) {
                rc = Error(c.line, std::string("internal error: ") + ex.what());
            } catch (...) {
                rc = Error(c.line, "internal error");
            }
            // Commands such as `pref` or `rng` run no frame, so without this check a signal
            // arriving during them would wait for a later frame.
            if (rc == 0) rc = Interrupted(c.line);
            if (rc != 0) {
                out_.flush();
                return rc;
            }
        }
        out_.flush();
        // Only when the script changed between the check and the run.
        if (reader.Failed()) {
            err_ << reader.error() << '\n';
            return 2;
        }
        return 0;
    }

  private:
    // An unnamed temporary file (or, where none can be made, memory) for the copy of a
    // script that arrives through a pipe.
    static std::unique_ptr<std::iostream> MakeSpool() {
        // A TMPDIR that is not an absolute path is ignored in favour of /tmp.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/hexbloom-script-XXXXXX";
        // mkstemp replaces the trailing X characters in place, so it needs the string's own
        // writable buffer; afterwards `pattern` holds the real file name.
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            // Only the name is needed from here on: a standard fstream opens by path, not from a
            // descriptor.
            close(fd);
            auto file = std::make_unique<std::fstream>(
                pattern, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
            // On POSIX systems an open file outlives its name, so the data stays readable until
            // the stream closes and nothing is left on disk, even after a crash. If the open
            // failed, this removes the empty file.
            unlink(pattern.c_str());
            if (file->is_open()) return file;
        }
        return std::make_unique<std::stringstream>();
    }

    // A stop signal (SIGINT, SIGTERM) ends the run after the frame it arrived in, with the
    // exit code shells expect: 128 + the signal number.
    int Interrupted(int line) {
        // The callback is optional; without one a run is never interrupted here.
        const int signo = options_.stopSignal ? options_.stopSignal() : 0;
        if (signo == 0) return 0;
        out_.flush();
        // Line 0: it came while the script was still being read.
        err_ << "script:" << (line > 0 ? std::to_string(line) + ": " : std::string(" "))
             << "stopped by signal " << signo << '\n';
        // SIGINT (2) gives 130 and SIGTERM (15) gives 143.
        return 128 + signo;
    }

    // Returns the exit code for a mistake, so that a handler can report and stop in one return
    // statement.
    int Error(int line, const std::string& message) {
        err_ << "script:" << line << ": " << message << '\n';
        return 2;
    }

    void ApplyScreenSize() {
        // A host with a real viewport wins over the script's `screen` size, which applies when
        // there is no host or its size is not positive.
        if (host_ && host_->ViewportWidth() > 0 && host_->ViewportHeight() > 0) {
            e_.SetScreenSize(host_->ViewportWidth(), host_->ViewportHeight());
        } else {
            e_.SetScreenSize(width_, height_);
        }
    }

    // One frame with the current raw input; a non-zero result is the exit code.
    int Frame(int line) {
        // Repeated for each frame, so a window resized in the middle of a run is followed.
        ApplyScreenSize();
        e_.Frame(e_.fixedStep(), raw_, e_.screenWidth(), e_.screenHeight());
        if (host_) host_->AfterFrame(e_);
        if (int rc = Interrupted(line)) return rc;
        // A draw can fail deep inside the frame, where no exit code can be returned, so the error
        // is stored there and collected here. It is cleared once copied.
        if (!e_.random().error().empty()) {
            const std::string why = e_.random().error();
            e_.random().ClearError();
            return Error(line, "random draw: " + why);
        }
        // Filled by ApplyLayout, which runs inside the engine's frame above.
        if (!layoutError_->empty()) {
            const std::string why = *layoutError_;
            layoutError_->clear();
            return Error(line, why);
        }
        return 0;
    }

    // Stops at the first frame that fails; a count of zero runs nothing and succeeds.
    int Frames(int line, long long n) {
        for (long long i = 0; i < n; ++i) {
            if (int rc = Frame(line)) return rc;
        }
        return 0;
    }

    // Frames needed for `seconds` of game time at the current step.
    bool FramesFor(double seconds, long long* n) const {
        // For 0.3 s at 1/60 s a frame this is ceil(0.299999 × 60) = ceil(17.99994) = 18. For 0 s
        // the value is slightly below zero and rounds up to 0.
        const double f = std::ceil((seconds - kTimeTolerance) / e_.fixedStep());
        // Compared as a double before the cast, since a huge value would not fit the integer. The
        // negated form also rejects NaN, for which every comparison is false.
        if (!(f <= static_cast<double>(script::kMaxFramesPerCommand))) return false;
        *n = std::max(0LL, static_cast<long long>(f));
        return true;
    }

    int TooLong(int line, double seconds) {
        return Error(line, Num(seconds) + " s is more than " +
                               std::to_string(script::kMaxFramesPerCommand) +
                               " frames at a frame length of " + Num(e_.fixedStep()) + " s");
    }

    // A press of the primary pointer in one frame and its release in the next.
    int Press(int line, float x, float y) {
        // Mouse and touch are kept apart, so one press is never mixed with a finger that is still
        // down.
        if (touching_) return Error(line, "a touch is still down (lift it with 'touch up')");
        raw_.mouseX = x;
        raw_.mouseY = y;
        raw_.mouseHeld = true;
        if (int rc = Frame(line)) return rc;
        // The release takes a frame of its own because the engine sees input once a frame; set and
        // cleared within one frame, the press would go unnoticed.
        raw_.mouseHeld = false;
        return Frame(line);
    }

    int SetTouch(float x, float y) {
        // The list is replaced rather than extended, so there is at most one touch at a time.
        raw_.touches.assign(1, RawTouch{0, x, y});
        return 0;
    }

    GameManager* Game() {
        // The lookup is repeated only while the reference is empty. Load empties it, so the
        // manager of the previous scene is not used for the new one.
        if (!game_) game_ = FindGameManager(e_.activeScene());
        return game_.get();
    }

    // Reads `ints` and `reals` by position without checking their size, so it depends on the
    // parser having filled what each command needs.
    int Execute(const Command& c) {
        switch (c.op) {
            case Op::Seed:
                e_.random().Seed(c.seed);
                return 0;
            case Op::Screen:
                // Kept in the runner as well as applied, because Frame sets the size again each
                // time.
                width_ = static_cast<int>(c.ints[0]);
                height_ = static_cast<int>(c.ints[1]);
                ApplyScreenSize();
                return 0;
            case Op::Dt:
                e_.SetFixedStep(c.reals[0]);
                return 0;
            case Op::PrefInt:
                // What the script says goes in, even below a best another copy stored.
                e_.prefs().SetInt(c.text, static_cast<int>(c.ints[0]), PrefStore::Write::Exactly);
                return 0;
            case Op::PrefStr:
                e_.prefs().SetString(c.text, c.value);
                return 0;
            case Op::Unpref:
                e_.prefs().DeleteKey(c.text);
                return 0;
            case Op::Rng:
                for (long long v : c.ints)
                    e_.random().Queue(static_cast<int>(v));
                return 0;
            case Op::Board:
                // A second `board` before the load replaces the first.
                layout_ = c.layout;
                return 0;
            case Op::Load:
                return Load(c);
            case Op::Frames:
                return Frames(c.line, c.ints[0]);
            case Op::Wait: {
                long long n = 0;
                // The count serves only to refuse a wait that is too long; the loop below goes by
                // the game clock.
                if (!FramesFor(c.reals[0], &n)) return TooLong(c.line, c.reals[0]);
                // The same slack as in FramesFor: waiting 0.3 s ends once the clock reaches
                // 0.299999 s past the start. A wait of 0 s has its end already behind it and runs
                // no frame.
                const double end = e_.time() + c.reals[0] - kTimeTolerance;
                while (e_.time() < end) {
                    if (int rc = Frame(c.line)) return rc;
                }
                return 0;
            }
            case Op::Settle:
                return Settle(c);
            case Op::TapCell:
                return TapCell(c);
            case Op::Tap:
                return Press(c.line, static_cast<float>(c.reals[0]),
                             static_cast<float>(c.reals[1]));
            case Op::Click:
                return Click(c);
            case Op::TouchDown:
            case Op::TouchMove:
            case Op::TouchUp:
                return Touch(c);
            case Op::Swipe:
                return Swipe(c);
            case Op::Key: {
                // Down in the next frame; the frame after sees it released, as a tap's
                // release follows its press.
                raw_.keys.assign(1, KeyPress{static_cast<Key>(c.ints[0]), c.flag});
                const int rc = Frame(c.line);
                // Cleared before the result is looked at, so the key is up again whether or not
                // the frame succeeded.
                raw_.keys.clear();
                return rc != 0 ? rc : Frame(c.line);
            }
            case Op::Move:
                if (touching_ || raw_.mouseHeld)
                    return Error(c.line, "move: the pointer is pressed (a hover has no press)");
                raw_.mouseX = static_cast<float>(c.reals[0]);
                raw_.mouseY = static_cast<float>(c.reals[1]);
                return Frame(c.line);
            case Op::Ad: {
                // The handler is there only if the caller installed one, for instance through
                // UseTestAds.
                if (!options_.setAdOutcome)
                    return Error(c.line, "ad: this build has no test ad service");
                std::string why;
                if (!options_.setAdOutcome(c.text, &why)) return Error(c.line, "ad: " + why);
                return 0;
            }
            case Op::Dump: {
                OrderedJson value;
                if (int rc = Lookup(c, &value)) return rc;
                out_ << ToJsonText(value) << '\n';
                return 0;
            }
            case Op::Expect:
                return Expect(c);
            case Op::Screenshot: {
                // This text is what gets reported when there is no host, since the call below is
                // then skipped.
                std::string why = "screenshots need the window backend (run without --headless)";
                if (!host_ || !host_->Screenshot(e_, c.text, c.flag, &why)) {
                    return Error(c.line, "screenshot: " + why);
                }
                return 0;
            }
        }
        // Each case above returns, so this is reached only by a value that no case names.
        return Error(c.line, "unknown command");
    }

    int Load(const Command& c) {
        // The name is checked before anything changes, and the message lists the scenes that can
        // be loaded.
        if (e_.BuildIndexOf(c.text) < 0) {
            std::string names;
            for (const SceneEntry& s : e_.buildList()) {
                if (!s.build) continue;
                names += (names.empty() ? "" : ", ") + s.name;
            }
            return Error(c.line, "unknown scene '" + script::Printable(c.text) +
                                     "' (scenes: " + names + ")");
        }
        // The size is set before loading, so the scene is built for the right screen.
        ApplyScreenSize();
        e_.LoadSceneNow(c.text);
        game_ = nullptr;
        // Loading happens outside Frame, so draws that failed during it have to be collected here.
        if (!e_.random().error().empty()) {
            const std::string why = e_.random().error();
            e_.random().ClearError();
            return Error(c.line, "random draw: " + why);
        }
        GameManager* gm = Game();
        // Without a game manager the layout stays waiting, so loading a menu between `board` and
        // the game scene does not lose it.
        if (!layout_ || !gm) return 0;
        // The board is built at scene start, in the next frame; its colour draws come
        // from the queue, row 0 first, left to right, and the layout is finished right
        // after the start steps.
        const script::Layout layout = std::move(*layout_);
        // A layout serves one load; loading the scene again builds an ordinary board.
        layout_.reset();
        const int rows = static_cast<int>(layout.rows.size());
        if (rows > gm->ySize) {
            return Error(layout.line, "board has " + std::to_string(rows) + " rows, but scene " +
                                          c.text + " holds " + std::to_string(gm->ySize));
        }
        // The mode is known only now (a `pref` may follow the `board`): a colour it does not
        // have is the layout's mistake, named here rather than as a failed draw later.
        const int selected = e_.prefs().GetInt(prefs::kLevelSelected, 0);
        // A result of zero or less means there is no colour count to check against, and the test
        // is skipped.
        if (const int colours = GameManager::ColoursInMode(selected); colours > 0) {
            for (size_t y = 0; y < layout.rows.size(); ++y) {
                for (size_t x = 0; x < layout.rows[y].size(); ++x) {
                    const int colour = layout.rows[y][x].colour;
                    // With 5 colours, 4 passes and 5 is refused; -1, the empty cell, passes as
                    // well.
                    if (colour < colours) continue;
                    return Error(
                        c.line, "board (line " + std::to_string(layout.rowLines[y]) +
                                    ") has colour " + std::to_string(colour) + " in cell " +
                                    CellText(static_cast<long long>(x), static_cast<long long>(y)) +
                                    ", but mode " + std::to_string(selected) +
                                    " has colours 0 to " + std::to_string(colours - 1));
                }
            }
        }
        // The queue must cover each cell of the full height, not just the laid-out rows, because
        // the draws are matched to cells by order alone. An empty cell queues max(-1, 0) = 0 as a
        // filler, and ApplyLayout removes that piece later. Leaving it out would move the
        // following colours one cell along.
        for (int y = 0; y < gm->ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                const int colour =
                    y < rows ? layout.rows[static_cast<size_t>(y)][static_cast<size_t>(x)].colour
                             : -1;
                e_.random().Queue(std::max(colour, 0));
            }
        }
        // Everything is captured by value: the layout, a reference that can turn out empty, and a
        // share of the error string. The callback therefore still has valid targets if this runner
        // is gone when it fires.
        e_.RunAfterStartOnce([layout, gmRef = Ref<GameManager>(gm), sink = layoutError_]() {
            ApplyLayout(layout, gmRef, sink.get());
        });
        return 0;
    }

    // Lists what still keeps the board busy, joined by commas for the error message. An empty
    // result means the board is at rest.
    static std::string Unrest(const GameManager& gm) {
        std::string why;
        auto add = [&](bool busy, const char* what) {
            if (busy) why += (why.empty() ? "" : ", ") + std::string(what);
        };
        add(gm.isShifting, "isShifting");
        add(gm.isMoving, "isMoving");
        add(gm.hexAvail, "hexAvail");
        add(!gm.board.empty(), "board");
        add(!gm.boardOn.empty(), "boardOn");
        add(!gm.shuffleRemove.empty(), "shuffleRemove");
        add(!gm.reactivate.empty(), "reactivate");
        add(gm.PendingMoves() > 0, "a piece still falling");
        add(gm.PendingFeeds() > 0, "a chill piece growing or an additive row due");
        return why;
    }

    int Settle(const Command& c) {
        const double limit = c.reals[0];
        long long n = 0;
        if (!FramesFor(limit, &n)) return TooLong(c.line, limit);
        // Asked before any frame runs, so a `settle` in a menu fails at once instead of using up
        // its time limit.
        if (!Game()) return Error(c.line, "settle needs the game scene (no board here)");
        const double end = e_.time() + limit - kTimeTolerance;
        int streak = 0;
        std::string why;
        for (;;) {
            // A frame runs before the first look, so input from the preceding command has a chance
            // to set the board moving.
            if (int rc = Frame(c.line)) return rc;
            GameManager* gm = Game();
            if (!gm) return Error(c.line, "settle: the game scene went away");
            why = Unrest(*gm);
            // Two calm frames in a row are required, as a single one may fall between two steps of
            // a move. With a limit of one frame even a resting board fails, with "at rest for only
            // one frame".
            streak = why.empty() ? streak + 1 : 0;
            if (streak >= 2) return 0;
            if (e_.time() >= end) break;
        }
        return Error(c.line, "settle: the board was not at rest after " + Num(limit) + " s (" +
                                 (why.empty() ? std::string("at rest for only one frame") : why) +
                                 ")");
    }

    int TapCell(const Command& c) {
        const long long x = c.ints[0], y = c.ints[1];
        GameManager* gm = Game();
        if (!gm) return Error(c.line, "tapcell needs the game scene (no board here)");
        const Grid<Piece>& grid = gm->cloneArray;
        // The scene builds its board in the start steps of its first frame, so the grid is still
        // empty right after `load`.
        if (grid.width() == 0) {
            return Error(c.line, "tapcell: the board is not built yet (run a frame after load)");
        }
        const int xi = static_cast<int>(x), yi = static_cast<int>(y);
        // Being inside the grid is not enough, since a row may hold fewer cells than the grid is
        // wide.
        if (!grid.InRange(xi, yi) || xi >= HexBoard::RowWidth(yi)) {
            return Error(c.line, "tapcell: cell " + CellText(x, y) + " is outside the board");
        }
        GameObject* piece = grid(xi, yi).get();
        if (!piece || piece->destroyRequested()) {
            return Error(c.line, "tapcell: cell " + CellText(x, y) + " holds no piece");
        }
        Camera* cam = gm->cam.get();
        if (!cam) return Error(c.line, "tapcell: the board has no camera");
        // The cell is tapped at its place on screen, so the press takes the same way through the
        // game as a player's.
        const Vector3 p = cam->WorldToScreenPoint(piece->transform().position());
        return Press(c.line, p.x, p.y);
    }

    int Click(const Command& c) {
        Scene* scene = e_.activeScene();
        // Remembers that a match exists but is inactive, so the message can tell a hidden control
        // from a misspelt name.
        bool hidden = false;
        if (scene) {
            for (const auto& o : scene->objects()) {
                if (o->name != c.text || o->destroyRequested()) continue;
                if (!o->GetComponent<Button>() && !o->GetComponent<SettingsSwitch>()) continue;
                if (!o->activeInHierarchy()) {
                    // The search goes on, because another control with the same name may be
                    // showing; the first visible one is pressed.
                    hidden = true;
                    continue;
                }
                const auto* rt = o->GetComponent<RectTransform>();
                if (!rt) continue;
                const Vector2 centre = rt->screenRect().center();
                return Press(c.line, centre.x, centre.y);
            }
        }
        // World objects are tried only when no control of that name was found, not even a hidden
        // one.
        if (scene && !hidden) {
            // Zero counts as found and pressed, so only -1 falls through to the message below.
            if (int rc = ClickWorldTarget(c, &hidden); rc >= 0) return rc;
        }
        return Error(
            c.line,
            "click: " +
                std::string(hidden ? "the control '" + script::Printable(c.text) + "' is not shown"
                                   : "no control named '" + script::Printable(c.text) +
                                         "' in this scene"));
    }

    // A named tap target in the world (the menu wheel's faces): pressed where the scene's
    // camera shows its centre, so the tap goes through the ray cast like a finger's.
    // -1 when there is no such object.
    int ClickWorldTarget(const Command& c, bool* hidden) {
        Scene* scene = e_.activeScene();
        Camera* cam = nullptr;
        for (const auto& o : scene->objects()) {
            // Takes the first active camera in object order; `cam` ends up null if the scene has
            // none.
            if (o->activeInHierarchy() && (cam = o->GetComponent<Camera>())) break;
        }
        for (const auto& o : scene->objects()) {
            if (o->name != c.text || o->destroyRequested() || !o->GetComponent<Collider>())
                continue;
            if (!o->activeInHierarchy()) {
                *hidden = true;
                continue;
            }
            // Checked only once a target is found, so a missing name is still reported as such in
            // a scene without a camera.
            if (!cam)
                return Error(c.line,
                             "click: '" + c.text + "' is in the world, and no camera shows it");
            const Vector3 p = cam->WorldToScreenPoint(o->transform().position());
            return Press(c.line, p.x, p.y);
        }
        return -1;
    }

    int Touch(const Command& c) {
        const float x = static_cast<float>(c.reals[0]), y = static_cast<float>(c.reals[1]);
        if (c.op == Op::TouchDown) {
            if (touching_) return Error(c.line, "touch down: the finger is already down");
            if (raw_.mouseHeld) return Error(c.line, "touch down: the pointer is held");
            touching_ = true;
            SetTouch(x, y);
            return Frame(c.line);
        }
        // Past this point `raw_.touches` holds exactly one entry, which makes the read of
        // `touches[0]` below valid.
        if (!touching_) return Error(c.line, "touch: no finger is down (start with 'touch down')");
        if (c.op == Op::TouchMove) {
            SetTouch(x, y);
            return Frame(c.line);
        }
        // A lifted finger ends where it was last seen, so a lift somewhere else first
        // moves it there.
        if (raw_.touches[0].x != x || raw_.touches[0].y != y) {
            // Lifting where the finger already is takes one frame; lifting elsewhere takes two,
            // one to move and one to lift.
            SetTouch(x, y);
            if (int rc = Frame(c.line)) return rc;
        }
        raw_.touches.clear();
        touching_ = false;
        return Frame(c.line);
    }

    int Swipe(const Command& c) {
        if (touching_) return Error(c.line, "swipe: a touch is still down (lift it first)");
        const double seconds = c.reals[4];
        // At least one step, which also keeps the division by `n` below valid. At 1/60 s a frame,
        // 0.25 s gives 15 steps and 0 s gives 1.
        const double steps = std::max(1.0, std::round(seconds / e_.fixedStep()));
        // The two extra frames are the one that puts the finger down and the one that lifts it: 15
        // steps take 17 frames.
        if (steps + 2 > static_cast<double>(script::kMaxFramesPerCommand)) {
            return TooLong(c.line, seconds);
        }
        const long long n = static_cast<long long>(steps);
        const double x0 = c.reals[0], y0 = c.reals[1], x1 = c.reals[2], y1 = c.reals[3];
        touching_ = true;
        for (long long i = 0; i <= n; ++i) {
            // Runs from 0 to 1 inclusive, so the finger is seen at both the start and the end
            // point before it lifts.
            const double t = static_cast<double>(i) / static_cast<double>(n);
            SetTouch(static_cast<float>(x0 + (x1 - x0) * t),
                     static_cast<float>(y0 + (y1 - y0) * t));
            if (int rc = Frame(c.line)) return rc;
        }
        raw_.touches.clear();
        touching_ = false;
        return Frame(c.line);
    }

    int Lookup(const Command& c, OrderedJson* value) {
        // Built afresh on each call, so the value is that of the current moment.
        OrderedJson state = StateJson(e_);
        if (c.text.empty()) {
            *value = std::move(state);
            return 0;
        }
        try {
            // A malformed pointer makes the JSON library throw; the empty handler below lets it
            // end in the same "no value" message as a path that does not exist.
            const OrderedJson::json_pointer ptr(c.text);
            if (state.contains(ptr)) {
                *value = state.at(ptr);
                return 0;
            }
        } catch (const std::exception&) {
        }
        return Error(c.line, "no value at " + script::Printable(c.text, 200) + " in the dump");
    }

    int Expect(const Command& c) {
        OrderedJson actual;
        if (int rc = Lookup(c, &actual)) return rc;
        // A check copied from a dump must hold, so the value as printed counts too (a
        // NaN prints as null).
        const std::string printed = ToJsonText(actual);
        if (JsonMatches(c.json, actual)) return 0;
        // Parsed with exceptions off: text that is not valid JSON gives a discarded value, which
        // the next line rules out.
        const OrderedJson shown = OrderedJson::parse(printed, nullptr, false);
        if (!shown.is_discarded() && JsonMatches(c.json, shown)) return 0;
        err_ << "script:" << c.line << ": expected " << ToJsonText(c.json) << " at "
             << script::Printable(c.text, 200) << ", got " << printed << '\n';
        // A failed expectation returns 1, so a caller can tell it from a mistake in the script,
        // which returns 2.
        return 1;
    }

    Engine& e_;
    // Held by reference, so the options must outlive the run.
    const ScriptOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    // May be null; then there is no viewport, no call after each frame and no screenshot.
    ScriptHost* host_;
    // The screen size used without a host viewport until a `screen` command changes it.
    int width_ = 900, height_ = 1600;
    RawInput raw_;
    bool touching_ = false;
    std::optional<script::Layout> layout_;
    Ref<GameManager> game_;
    // Shared with the callback registered in Load, which may run after this object is destroyed
    // and still needs somewhere to write.
    std::shared_ptr<std::string> layoutError_ = std::make_shared<std::string>();
};

}  // namespace

void UseTestAds(Engine& engine, ScriptOptions* options) {
    // The engine is captured by reference, so it must live as long as these options are used. An
    // unknown outcome leaves the current one in place.
    options->setAdOutcome = [&engine](const std::string& outcome, std::string* error) {
        TestAdService::Outcome o;
        if (!TestAdService::ParseOutcome(outcome, &o)) {
            *error = "unknown outcome '" + outcome + "'";
            return false;
        }
        engine.testAds().SetOutcome(o);
        return true;
    };
}

int RunScript(Engine& engine, std::istream& script, const ScriptOptions& options, std::ostream& out,
              std::ostream& err, ScriptHost* host) {
    // A new runner for each call, so no touch, waiting board or screen size carries over from one
    // script to the next.
    Runner runner(engine, options, out, err, host);
    return runner.Run(script);
}

}  // namespace hb
