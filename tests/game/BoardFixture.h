// A small game scene for the rules tests: camera, canvas with the `box` marker, the board
// object with its controller, a bare HUD, the tap input and minimal piece templates
// (tags "Color0".."Color7"). Boards are laid out as text, top row first, the way scripts
// do it: a colour number per cell, "." for no piece.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"
#include "pieces/SelectionManager.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"
#include "prefs/Prefs.h"

namespace hb::testing {

inline MeshPtr HexMesh(float radius) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.push_back({{0, 0, 0}, {1, 1, 1, 1}});
    for (int i = 0; i < 6; ++i) {
        const float a = 3.14159265f / 180.0f * (90.0f + 60.0f * static_cast<float>(i));
        mesh->vertices.push_back({{radius * std::cos(a), radius * std::sin(a), 0}, {1, 1, 1, 1}});
    }
    for (uint32_t i = 0; i < 6; ++i)
        mesh->indices.insert(mesh->indices.end(), {0, 1 + i, 1 + (i + 1) % 6});
    return mesh;
}

inline AudioClipPtr Clip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(32, 0);
    return clip;
}

// A full board of colour 1 with the given cells in colour 0.
inline std::vector<std::string> MarkedBoard(int ySize, const std::vector<Cell>& zeros) {
    std::vector<std::string> rows;
    for (int y = ySize - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            const bool zero = std::find(zeros.begin(), zeros.end(), Cell{x, y}) != zeros.end();
            line += std::string(x ? " " : "") + (zero ? "0" : "1");
        }
        rows.push_back(line);
    }
    return rows;
}

class BoardFixture : public ::testing::Test {
  protected:
    static constexpr int kColours = 8;

    void SetUp() override {
        engine.log().echoToStderr = false;
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList({{"RulesTest", [this](Scene& s) { Build(s); }}});
        effect = std::make_shared<Prefab>();
        effect->name = "PopEffect";
        effect->build = [](GameObject& root) { root.AddComponent<ParticleSystem>(); };
        const MeshPtr mesh = HexMesh(0.5f);
        for (int c = 0; c < kColours; ++c) {
            auto piece = std::make_shared<Prefab>();
            piece->name = "Hex" + std::to_string(c);
            piece->tag = "Color" + std::to_string(c);
            PrefabPtr fx = effect;
            piece->build = [mesh, fx](GameObject& root) {
                root.AddComponent<MeshRenderer>()->mesh = mesh;
                root.AddComponent<HexCollider>()->radius = 0.57f;
                auto* mm = root.AddComponent<MouseManager>();
                auto icon = [&root](const char* name) {
                    GameObject* o = root.scene()->CreateObject(name, &root);
                    o->SetActive(false);
                    return o;
                };
                mm->shuffleIcon = icon("ShuffleIcon");
                mm->lightningIcon = icon("LightningIcon");
                mm->destroyIcon = icon("DestroyIcon");
                mm->onDestroyPlay = fx;
            };
            pieces.push_back(piece);
        }
        auto t = std::make_shared<Prefab>();
        t->name = "Tile";
        t->build = [mesh](GameObject& root) { root.AddComponent<MeshRenderer>()->mesh = mesh; };
        tile = t;
    }

    // --- the scene ------------------------------------------------------------------------

    void Build(Scene& s) {
        boardObject = s.CreateObject("GameManager");
        game = boardObject->AddComponent<GameManager>();
        auto* source1 = boardObject->AddComponent<AudioSource>();
        auto* source2 = boardObject->AddComponent<AudioSource>();

        GameObject* cameraObject = s.CreateObject("Main Camera");
        cam = cameraObject->AddComponent<Camera>();
        cam->orthographicSize = 8;
        cameraObject->transform().SetPosition({0, 0, -10});

        canvasObject = s.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        box = s.CreateObject("box", canvasObject);
        auto* boxRect = box->AddComponent<RectTransform>();
        boxRect->anchorMin = boxRect->anchorMax = boxAnchor;
        boxRect->anchoredPosition = boxOffset;
        boxRect->sizeDelta = {10, 10};

        GameObject* guiObject = s.CreateObject("GUIManager");
        gui = guiObject->AddComponent<GUIManager>();
        gui->mixer = &engine.mixer();
        auto panel = [&](const char* name, bool shown) {
            GameObject* o = s.CreateObject(name, canvasObject);
            o->SetActive(shown);
            return o;
        };
        auto label = [&](const char* name) {
            return s.CreateObject(name, canvasObject)->AddComponent<Text>();
        };
        gui->gameOverPanel = panel("GameOverPanel", false);
        gui->adPanel = panel("AdPanel", false);
        gui->pauseText = panel("PausePanel", false);
        gui->scorePanel = panel("ScorePanel", true);
        gui->countPanel = panel("CountPanel", false);
        gui->timePanel = panel("TimePanel", false);
        gui->progPanel = panel("ProgPanel", false);
        gui->scoreText = label("ScoreText");
        gui->countText = label("CountText");
        gui->countScoreText = label("CountScoreText");
        gui->timedScoreText = label("TimedScoreText");
        gui->progScoreText = label("ProgScoreText");
        gui->proMinScoreText = label("ProMinScoreText");
        gui->highscoreText = label("HighscoreText");
        gui->gameOverText = label("GameOverText");
        gui->gameOverAdText = label("GameOverAdText");
        gui->timerText = label("TimerText");
        gui->adText = label("AdText");

        GameObject* selectionObject = s.CreateObject("SelectionManager");
        selectionObject->AddComponent<SelectionManager>()->cam = cam;

        game->hexPieces = pieces;
        game->tile = tile;
        game->canvas = canvasObject;
        game->xSize = 8;
        game->ySize = ySize;
        game->box = box;
        game->cam = cam;
        game->selectButtonSFX = Clip("selectButtonSFX");
        game->selectSFX = Clip("selectSFX");
        game->popSFX = Clip("popSFX");
        game->audioSource1 = source1;
        game->audioSource2 = source2;
    }

    // Loads the scene with `LevelSelected` = mode and runs its first frame (scene start and
    // the first reveal). With `rows` (top row first, `ySize` of them) the colour draws are
    // queued row 0 first and the "." cells lose their piece before the first reveal.
    void StartGame(int mode, const std::vector<std::string>& rows = {}) {
        prefs::SetLevelSelected(mode);
        std::vector<Cell> holes;
        if (!rows.empty()) {
            ASSERT_EQ(static_cast<int>(rows.size()), ySize) << "one line per row";
            for (int y = 0; y < ySize; ++y) {
                std::istringstream in(rows[static_cast<size_t>(ySize - 1 - y)]);
                std::string token;
                int x = 0;
                while (in >> token) {
                    if (token == ".") {
                        holes.push_back({x, y});
                        engine.random().Queue(0);
                    } else {
                        engine.random().Queue(std::stoi(token));
                    }
                    ++x;
                }
                ASSERT_EQ(x, HexBoard::RowWidth(y)) << "row " << y;
            }
        }
        engine.SetScreenSize(screenWidth, screenHeight);
        ASSERT_TRUE(engine.LoadSceneNow("RulesTest"));
        engine.RunAfterStartOnce([this, holes] {
            for (const Cell& c : holes)
                RemoveCell(c.x, c.y);
        });
        Frame();
        ASSERT_TRUE(engine.random().error().empty()) << engine.random().error();
    }

    // Takes a piece off the board the way a laid-out script does.
    void RemoveCell(int x, int y) {
        Piece p = game->cloneArray(x, y);
        auto& b = game->board;
        b.erase(std::remove(b.begin(), b.end(), p), b.end());
        Destroy(p.get());
    }

    // --- frames and input ------------------------------------------------------------------

    void Frame() { engine.Frame(1.0 / 60.0, input, screenWidth, screenHeight); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until the reveal is over; returns how many ran.
    int RunReveal(int limit = 200) {
        int n = 0;
        while (!(game->board.empty() && !game->isShifting) && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    bool AtRest() const {
        return !game->isShifting && !game->isMoving && !game->hexAvail && game->board.empty() &&
               game->boardOn.empty() && game->shuffleRemove.empty() && game->reactivate.empty() &&
               game->PendingFeeds() == 0;
    }
    // What a script's `settle` does: at rest for two frames in a row.
    bool Settle(int limit = 3000) {
        int quiet = 0;
        for (int n = 0; n < limit; ++n) {
            Frame();
            quiet = AtRest() ? quiet + 1 : 0;
            if (quiet >= 2) return true;
        }
        return false;
    }

    // Gravity pauses while a scan that ended settled leaves moves still waiting: those
    // resume within 0.3 s and go on. It is over when the board has been at rest and
    // unchanged for longer than one move's wait.
    bool SettleGravity(int limit = 6000) {
        auto snapshot = [this] {
            std::vector<const GameObject*> cells;
            for (int y = 0; y < ySize; ++y) {
                for (int x = 0; x < 8; ++x)
                    cells.push_back(At(x, y).get());
            }
            return cells;
        };
        std::vector<const GameObject*> last = snapshot();
        int still = 0;
        for (int n = 0; n < limit; ++n) {
            Frame();
            std::vector<const GameObject*> now = snapshot();
            still = (AtRest() && now == last) ? still + 1 : 0;
            last = std::move(now);
            if (still > 18) return true;
        }
        return false;
    }

    // Random play: `steps` taps on random pieces (three in four followed by the
    // popping second tap), each followed by up to `maxWait` frames, and after one in three
    // the board is settled and checked: nothing left to fall, every piece where it belongs.
    // Stops when play ends. With `favourPowerups`, power-up pieces are picked more often
    // than their share. Returns the number of pops.
    int PlayRandomly(int seed, int steps, int maxWait, bool favourPowerups = false) {
        std::mt19937 player(static_cast<unsigned>(seed));
        auto below = [&player](int n) {
            return static_cast<int>(player() % static_cast<unsigned>(n));
        };
        int pops = 0;
        for (int step = 0; step < steps && !game->gameOver; ++step) {
            std::vector<Cell> cells;
            for (int y = 0; y < ySize; ++y) {
                for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                    // Between two levels the next board is still hidden.
                    if (At(x, y) && (!favourPowerups || At(x, y)->activeSelf()))
                        cells.push_back({x, y});
                }
            }
            if (cells.empty()) {
                if (!favourPowerups) break;
                Frames(1 + below(maxWait));  // between two levels
                continue;
            }
            Cell c = cells[static_cast<size_t>(below(static_cast<int>(cells.size())))];
            for (const Cell& d : cells) {
                if (favourPowerups && MMAt(d.x, d.y)->powerupActive && below(3) == 0) c = d;
            }
            const int before = game->PieceCount();
            Tap(c.x, c.y);
            if (below(4) != 0 && At(c.x, c.y)) Tap(c.x, c.y);
            pops += game->PieceCount() < before ? 1 : 0;
            Frames(below(maxWait));
            if (below(3) == 0) {
                const std::string where =
                    "seed " + std::to_string(seed) + " step " + std::to_string(step);
                const bool rested = SettleGravity();
                if (game->gameOver) break;  // an end or an offer holds play for good here
                EXPECT_TRUE(rested) << where;
                // A chill feed may lay a piece over a hole; gravity takes it down after the
                // next pop.
                EXPECT_TRUE(game->chillMode || Movable().empty()) << where;
                ExpectConsistentGrid();
                if (::testing::Test::HasFailure()) break;
            }
        }
        return pops;
    }

    Vector2 ScreenPointOf(int x, int y) const {
        const Vector3 p = cam->WorldToScreenPoint(game->cloneArray(x, y)->transform().position());
        return {p.x, p.y};
    }
    // A press at the piece's screen point in the next frame, released in the frame after.
    void Press(int x, int y) { PressAt(ScreenPointOf(x, y)); }
    void PressAt(Vector2 p) {
        input.mouseHeld = true;
        input.mouseX = p.x;
        input.mouseY = p.y;
        Frame();
    }
    void Release() {
        input.mouseHeld = false;
        Frame();
    }
    void Tap(int x, int y) {
        Press(x, y);
        Release();
    }

    // --- reading the board -------------------------------------------------------------------

    Piece At(int x, int y) const { return game->cloneArray(x, y); }
    MouseManager* MMAt(int x, int y) const { return GameManager::MM(At(x, y)); }
    static int ColourOf(const Piece& p) {
        if (!p) return -1;
        return std::stoi(p->tag.substr(5));
    }
    int ColourAt(int x, int y) const { return ColourOf(At(x, y)); }
    // The board as text, top row first, like the layouts.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = ySize - 1; y >= 0; --y) {
            std::string line;
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                if (x) line += ' ';
                const int c = ColourAt(x, y);
                line += c < 0 ? "." : std::to_string(c);
            }
            rows.push_back(line);
        }
        return rows;
    }
    std::vector<Cell> Cells(const PieceList& list) const {
        std::vector<Cell> out;
        for (const Piece& p : list) {
            Cell found{-1, -1};
            for (int y = 0; y < ySize; ++y) {
                for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                    if (p && At(x, y) == p) found = {x, y};
                }
            }
            out.push_back(found);
        }
        return out;
    }
    int Occupied() const {
        int n = 0;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x)
                n += At(x, y) ? 1 : 0;
        }
        return n;
    }
    // Cells whose piece a gravity scan would still move: the board is not at rest.
    std::vector<Cell> Movable() const {
        std::vector<Cell> out;
        auto free = [this](int x, int y) { return game->IsFree(x, y); };
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                MouseManager* m = MMAt(x, y);
                if (!m || !m->canMove) continue;
                bool moves = false;
                if (y == 0) {
                    moves = (x <= 2 && free(x + 1, 0)) || (x >= 5 && free(x - 1, 0));
                } else if (y % 2 == 0) {
                    moves = (x >= 1 && free(x - 1, y - 1)) || (x <= 6 && free(x, y - 1));
                } else {
                    moves = free(x, y - 1) || free(x + 1, y - 1);
                }
                if (moves) out.push_back({x, y});
            }
        }
        return out;
    }
    // Every piece sits in one cell, is named after it and placed on it, and the board
    // object has no other children.
    void ExpectConsistentGrid() const {
        int occupied = 0;
        std::vector<GameObject*> seen;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                const Piece p = At(x, y);
                if (!p) continue;
                ++occupied;
                EXPECT_EQ(std::count(seen.begin(), seen.end(), p.get()), 0) << "twice on the grid";
                seen.push_back(p.get());
                EXPECT_EQ(p->name, GameManager::PieceName(x, y));
                EXPECT_EQ(p->transform().parent(), &boardObject->transform());
                const Vector3 lp = p->transform().localPosition();
                const Vector3 cell = game->CellPosition(x, y);
                EXPECT_NEAR(lp.x, cell.x, 1e-4f) << p->name;
                EXPECT_NEAR(lp.y, cell.y, 1e-4f) << p->name;
            }
        }
        EXPECT_EQ(game->PieceCount(), occupied);
    }

    int Plays(const std::string& clip) { return engine.audio().PlayCount(clip); }
    int LogCount(const std::string& line) {
        const auto& lines = engine.log().lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // --- scene values a test may change before StartGame ----------------------------------------
    int ySize = 10;
    int screenWidth = 900, screenHeight = 1600;
    Vector2 boxAnchor{0.5f, 0.5f};
    Vector2 boxOffset{};

    Engine engine;
    RawInput input;
    std::vector<PrefabPtr> pieces;
    PrefabPtr tile;
    std::shared_ptr<Prefab> effect;

    GameObject* boardObject = nullptr;
    GameManager* game = nullptr;
    GUIManager* gui = nullptr;
    Camera* cam = nullptr;
    GameObject* canvasObject = nullptr;
    GameObject* box = nullptr;
};

}  // namespace hb::testing

namespace hb {
inline void PrintTo(const Cell& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}
}  // namespace hb
