// Progressive games for the rules tests: layouts whose cells may carry a power-up ("0L",
// "2D", "1S": colour, then lightning, destroy or shuffle), laid out the way scripts do it.
#pragma once

#include <cctype>
#include <sstream>

#include "game/BoardFixture.h"

namespace hb::testing {

// A full board without a single move: no two neighbours share a colour (colours 0..3,
// chosen cell by cell from the bottom left). `tokens` replace cells, e.g. {{3, 1}, "0"},
// or add a power-up to one, e.g. {{3, 1}, "S"}.
inline std::vector<std::string> DeadBoard(
    int ySize, const std::vector<std::pair<Cell, std::string>>& tokens = {}) {
    std::vector<std::vector<int>> c(static_cast<size_t>(ySize), std::vector<int>(8, -1));
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            std::vector<int> taken;
            auto at = [&](int nx, int ny) {
                if (nx >= 0 && ny >= 0 && nx < HexBoard::RowWidth(ny))
                    taken.push_back(c[static_cast<size_t>(ny)][static_cast<size_t>(nx)]);
            };
            at(x - 1, y);
            if (y % 2 == 0) {
                at(x - 1, y - 1);
                at(x, y - 1);
            } else {
                at(x, y - 1);
                at(x + 1, y - 1);
            }
            int pick = 0;
            while (std::find(taken.begin(), taken.end(), pick) != taken.end())
                ++pick;
            c[static_cast<size_t>(y)][static_cast<size_t>(x)] = pick;
        }
    }
    std::vector<std::string> rows;
    for (int y = ySize - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            std::string token = std::to_string(c[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            for (const auto& [cell, t] : tokens) {
                // A bare letter keeps the cell's colour and adds the power-up.
                if (cell == Cell{x, y}) token = t.size() == 1 && std::isalpha(t[0]) ? token + t : t;
            }
            line += (x ? " " : "") + token;
        }
        rows.push_back(line);
    }
    return rows;
}

class ProgFixture : public BoardFixture {
  protected:
    // Starts a game of `mode` on `rows`; the power-ups the build handed out are taken back
    // and the listed ones given, before anything is tapped.
    void StartWithPowerups(int mode, const std::vector<std::string>& rows) {
        ASSERT_NO_FATAL_FAILURE(StartGame(mode, rows));
        for (int y = 0; y < ySize; ++y) {
            std::istringstream in(rows[static_cast<size_t>(ySize - 1 - y)]);
            std::string token;
            for (int x = 0; in >> token; ++x) {
                MouseManager* m = MMAt(x, y);
                if (!m) continue;
                for (const Ref<GameObject>& icon :
                     {m->lightningIcon, m->destroyIcon, m->shuffleIcon})
                    icon->SetActive(false);
                m->powerupActive = false;
                m->powerups.clear();
                const char kind = token.back();
                if (kind == 'L' || kind == 'D' || kind == 'S') Give(x, y, kind);
            }
        }
    }
    void Give(int x, int y, char kind) {
        MouseManager* m = MMAt(x, y);
        (kind == 'L'   ? m->lightningIcon
         : kind == 'D' ? m->destroyIcon
                       : m->shuffleIcon)
            ->SetActive(true);
        m->powerupActive = true;
    }
    static char PowerupOf(const MouseManager* m) {
        if (!m) return 0;
        if (m->lightningIcon->activeSelf()) return 'L';
        if (m->destroyIcon->activeSelf()) return 'D';
        if (m->shuffleIcon->activeSelf()) return 'S';
        return 0;
    }
    int PowerupCount() const {
        int n = 0;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x)
                n += PowerupOf(MMAt(x, y)) ? 1 : 0;
        }
        return n;
    }
    int ColoursInPlay() const {
        std::vector<int> seen;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                const int c = ColourAt(x, y);
                if (c >= 0 && std::find(seen.begin(), seen.end(), c) == seen.end())
                    seen.push_back(c);
            }
        }
        return static_cast<int>(seen.size());
    }
    std::vector<Cell> Sorted(std::vector<Cell> cells) const {
        std::sort(cells.begin(), cells.end(),
                  [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }
};

}  // namespace hb::testing
