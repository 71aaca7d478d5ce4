/*
 * Builds a JSON tree of the running engine and its active scene, and prints or compares such
 * trees. StateJson looks up the components it needs in the scene and hands them to section
 * builders, which copy fields under fixed keys; where a component is missing, its key stays in
 * place as null. Numbers keep their full precision in the tree and are shortened only when Write
 * turns it into text. JsonMatches allows for that shortening, so a value copied from a dump still
 * matches the live one it came from.
 */
#include "app/StateDump.h"

#include <cmath>
#include <cstdio>

#include "ads/AdInitialize.h"
#include "ads/AdManager.h"
#include "game/Daily.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "hud/GameHelp.h"
#include "menus/KeyControls.h"
#include "menus/MenuDump.h"
#include "pieces/BoardCursor.h"
#include "pieces/MouseManager.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/TestAdService.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"

namespace hb {

namespace {

template <class T>
T* FindInScene(Scene* scene) {
    return FindFirstComponent<T>(scene);
}

// Widening to double makes the value a float node even when it is whole, so Write sends it through
// FormatNumber: 3.0 prints as 3, and a float 0.1 prints as 0.1 although its double is
// 0.10000000149.
OrderedJson Real(double v) {
    return OrderedJson(v);
}

OrderedJson Vec(Vector3 v) {
    return OrderedJson::array({Real(v.x), Real(v.y), Real(v.z)});
}

int ColourOf(const GameManager& gm, const GameObject& piece) {
    return PieceColour(gm, piece);
}
char PowerupOf(const MouseManager* mm) {
    return PiecePowerup(mm);
}
// Tests the object's own switch, where Control asks activeInHierarchy; a missing object counts as
// not shown.
bool Shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

// The 0 that PiecePowerup gives for "none" lands in the default case and becomes JSON null.
OrderedJson PowerupName(char p) {
    switch (p) {
        case 'L':
            return "lightning";
        case 'D':
            return "destroy";
        case 'S':
            return "shuffle";
        default:
            return nullptr;
    }
}

// Counts entries, not live pieces: an empty reference in the list still adds one.
OrderedJson Count(const PieceList& list) {
    return static_cast<int64_t>(list.size());
}

// The grid goes out twice: `rows` is a compact picture of the board, one string a row, and `cells`
// holds the details of the occupied cells. Both take colour and power-up from the same helpers, so
// they agree on each piece.
OrderedJson GameSection(const GameManager& gm) {
    OrderedJson g = OrderedJson::object();
    g["level"] = gm.level;
    g["levelNum"] = Real(gm.levelNum);
    g["ySize"] = gm.ySize;
    g["scale"] = Real(gm.scale);
    // The piece count as the rules see it: children of the board object, hidden ones
    // and ones destroyed in this frame included.
    g["pieceCount"] = gm.gameObject()->transform().childCount();
    g["timerCount"] = Real(gm.timerCount);
    g["progLV"] = gm.progLV;
    g["progMIN"] = gm.progMIN;
    g["leftOverCount"] = gm.leftOverCount;
    g["blocksDestroyed"] = gm.blocksDestroyed;

    OrderedJson f = OrderedJson::object();
    f["isShifting"] = gm.isShifting;
    f["isMoving"] = gm.isMoving;
    f["gameOver"] = gm.gameOver;
    f["hexAvail"] = gm.hexAvail;
    f["canUpdateMoves"] = gm.canUpdateMoves;
    f["gameOverAD"] = gm.gameOverAD;
    f["quickdetect"] = gm.quickdetect;
    f["chillMode"] = gm.chillMode;
    f["chalMode"] = gm.chalMode;
    f["timedMode"] = gm.timedMode;
    f["additMode"] = gm.additMode;
    f["progMode"] = gm.progMode;
    f["isCountingDown"] = gm.isCountingDown;
    f["firstCountDown"] = gm.firstCountDown;
    f["additCheck"] = gm.additCheck;
    f["proglvlchanged"] = gm.proglvlchanged;
    f["findpwrup"] = gm.findpwrup;
    f["canShuffle"] = gm.canShuffle;
    g["flags"] = std::move(f);

    OrderedJson l = OrderedJson::object();
    l["board"] = Count(gm.board);
    l["boardOn"] = Count(gm.boardOn);
    // An empty slot is written as null instead of being skipped, so each name keeps its index in
    // the list.
    OrderedJson adj = OrderedJson::array();
    for (const Piece& p : gm.adjacents) {
        if (p) {
            adj.push_back(p->name);
        } else {
            adj.push_back(nullptr);
        }
    }
    l["adjacents"] = std::move(adj);
    l["hasNeighbors"] = Count(gm.hasNeighbors);
    l["shuffle"] = Count(gm.shuffle);
    l["shuffleRemove"] = Count(gm.shuffleRemove);
    l["shuffleCoor"] = static_cast<int64_t>(gm.shuffleCoor.size());
    l["reactivate"] = Count(gm.reactivate);
    g["lists"] = std::move(l);

    // Before the scene starts the grid is not allocated yet: every cell reads empty.
    const Grid<Piece>& grid = gm.cloneArray;
    // An unallocated grid has height 0 and the planned ySize stands in for it; a negative ySize
    // counts as 0, which leaves both arrays empty.
    const int height = grid.height() > 0 ? grid.height() : std::max(gm.ySize, 0);
    OrderedJson rows = OrderedJson::array();
    OrderedJson cells = OrderedJson::array();
    // The highest y comes first: with height 8, rows[0] is y = 7 and rows[7] is y = 0. The `cells`
    // loop below runs the other way, from y = 0 up.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            if (!row.empty()) row += ' ';
            // RowWidth, not the grid, sets how many columns a row has, so the range check must
            // come before the access; a cell outside the grid reads as empty.
            GameObject* piece = grid.InRange(x, y) ? grid(x, y).get() : nullptr;
            if (!piece) {
                row += '.';
                continue;
            }
            const int colour = ColourOf(gm, *piece);
            // One digit holds colours 0 to 9 and anything else, the -1 of an unknown tag included,
            // becomes '?'. A power-up letter follows without a space, so colour 3 with a lightning
            // icon reads "3L" and the row still splits into cells at its spaces.
            row += colour >= 0 && colour <= 9 ? static_cast<char>('0' + colour) : '?';
            if (const char p = PowerupOf(piece->GetComponent<MouseManager>())) row += p;
        }
        rows.push_back(std::move(row));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            GameObject* piece = grid.InRange(x, y) ? grid(x, y).get() : nullptr;
            // Empty cells are left out, so an entry is found by its x and y and not by its index.
            if (!piece) continue;
            const MouseManager* mm = piece->GetComponent<MouseManager>();
            const int colour = ColourOf(gm, *piece);
            OrderedJson c = OrderedJson::object();
            c["x"] = x;
            c["y"] = y;
            c["name"] = piece->name;
            // An unknown colour is null here, where `rows` shows '?'.
            c["color"] = colour >= 0 ? OrderedJson(colour) : OrderedJson(nullptr);
            c["active"] = piece->activeSelf();
            // A piece without a MouseManager gets null for this and the next three flags, which
            // tells "no such state" apart from false.
            c["selected"] = mm ? OrderedJson(mm->isSelected) : OrderedJson(nullptr);
            c["match"] = mm ? OrderedJson(mm->isMatch) : OrderedJson(nullptr);
            c["destroyed"] = mm ? OrderedJson(mm->isDestroyed) : OrderedJson(nullptr);
            c["canMove"] = mm ? OrderedJson(mm->canMove) : OrderedJson(nullptr);
            c["powerup"] = PowerupName(PowerupOf(mm));
            c["pos"] = Vec(piece->transform().localPosition());
            cells.push_back(std::move(c));
        }
    }
    g["rows"] = std::move(rows);
    g["cells"] = std::move(cells);
    return g;
}

// Null means there is no text object; an existing text that is blank gives "".
OrderedJson TextOf(const Ref<Text>& t) {
    return t ? OrderedJson(t->text) : OrderedJson(nullptr);
}

// Null means there is no panel, false that it exists but is switched off.
OrderedJson PanelOf(const Ref<GameObject>& o) {
    return o ? OrderedJson(o->activeSelf()) : OrderedJson(nullptr);
}

// Counters and the texts that display them stand side by side, so a label that was not refreshed
// after its counter changed can be seen in one dump.
OrderedJson HudSection(const GUIManager& gui) {
    OrderedJson h = OrderedJson::object();
    h["score"] = gui.score;
    h["blocks"] = gui.blocks;
    h["extra"] = gui.extra;
    h["movesLeft"] = gui.movesLeft;
    h["highscore"] = gui.highscore;
    h["levelNum"] = gui.levelNum;
    h["childCount"] = gui.childCount;
    OrderedJson t = OrderedJson::object();
    t["scoreText"] = TextOf(gui.scoreText);
    t["countText"] = TextOf(gui.countText);
    t["countScoreText"] = TextOf(gui.countScoreText);
    t["timedScoreText"] = TextOf(gui.timedScoreText);
    t["progScoreText"] = TextOf(gui.progScoreText);
    t["proMinScoreText"] = TextOf(gui.proMinScoreText);
    t["highscoreText"] = TextOf(gui.highscoreText);
    t["gameOverText"] = TextOf(gui.gameOverText);
    t["gameOverAdText"] = TextOf(gui.gameOverAdText);
    t["timerText"] = TextOf(gui.timerText);
    t["adText"] = TextOf(gui.adText);
    h["texts"] = std::move(t);
    OrderedJson p = OrderedJson::object();
    p["scorePanel"] = PanelOf(gui.scorePanel);
    p["countPanel"] = PanelOf(gui.countPanel);
    p["timePanel"] = PanelOf(gui.timePanel);
    p["progPanel"] = PanelOf(gui.progPanel);
    p["gameOverPanel"] = PanelOf(gui.gameOverPanel);
    p["adPanel"] = PanelOf(gui.adPanel);
    p["pauseText"] = PanelOf(gui.pauseText);
    h["panels"] = std::move(p);
    return h;
}

// A control without a label gets "" and not null, unlike TextOf, so `text` is a string for every
// control.
OrderedJson Control(const GameObject& o, bool interactable, const Ref<Text>& label) {
    OrderedJson c = OrderedJson::object();
    c["name"] = o.name;
    c["shown"] = o.activeInHierarchy();
    c["interactable"] = interactable;
    c["text"] = label ? label->text : std::string();
    return c;
}

// Hidden and disabled controls are listed too, so check `shown` and `interactable` before taking
// one as usable. The order is that of the scene's objects and then of their components. Without a
// scene the list is empty, but the section is still an object.
OrderedJson UiSection(Scene* scene) {
    OrderedJson controls = OrderedJson::array();
    if (scene) {
        for (const auto& o : scene->objects()) {
            for (const auto& comp : o->components()) {
                if (auto* b = dynamic_cast<const Button*>(comp.get())) {
                    controls.push_back(Control(*o, b->interactable, b->label));
                } else if (auto* s = dynamic_cast<const SettingsSwitch*>(comp.get())) {
                    controls.push_back(Control(*o, s->interactable, s->label));
                }
            }
        }
    }
    OrderedJson ui = OrderedJson::object();
    ui["controls"] = std::move(controls);
    return ui;
}

// The ad unit, and the start-up values when the scene carries them; `next` is what the
// test service does with the next request.
OrderedJson AdsSection(Engine& engine, const AdManager& ads, const AdInitialize* init) {
    OrderedJson a = OrderedJson::object();
    a["initialized"] = engine.ads().IsInitialized();
    a["testMode"] = init ? OrderedJson(init->_testMode) : OrderedJson(nullptr);
    a["gameId"] = init ? OrderedJson(init->_gameId) : OrderedJson(nullptr);
    a["adUnitId"] = ads._adUnitId;
    a["firstStart"] = ads.firstStart;
    a["loads"] = ads.loads;
    a["shows"] = ads.shows;
    a["rewards"] = ads.rewards;
    a["next"] = TestAdService::OutcomeName(engine.testAds().outcome());
    return a;
}

// Where the keys are: the board cursor's cell (null while its ring is hidden or a panel
// covers the board) and the focused control of a panel. Null outside the game and menu.
OrderedJson FocusSection(Scene* scene) {
    const GameKeys* gameKeys = FindInScene<GameKeys>(scene);
    const MenuKeys* menuKeys = FindInScene<MenuKeys>(scene);
    // This return also guards the choice of `control` below: once past it, a null gameKeys means
    // that menuKeys is set.
    if (!gameKeys && !menuKeys) return nullptr;
    OrderedJson f = OrderedJson::object();
    const BoardCursor* cursor = gameKeys ? gameKeys->cursor.get() : nullptr;
    const auto cell = cursor ? cursor->Cell() : std::nullopt;
    f["cell"] = cell ? OrderedJson::array({cell->first, cell->second}) : OrderedJson(nullptr);
    // The game's keys win when a scene has both kinds.
    const GameObject* control = gameKeys ? gameKeys->focus.focused() : menuKeys->focus.focused();
    f["control"] = control ? OrderedJson(control->name) : OrderedJson(nullptr);
    return f;
}

// The library does the quoting and escaping. The arguments ask for no indentation and leave
// non-ASCII text as UTF-8; the replace handler puts U+FFFD in place of invalid bytes, on which
// dump would throw by default.
void WriteString(const std::string& s, std::string& out) {
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Walks the tree and appends to `out`, so nested values share one string. Only floats differ from
// the library's own dump, which prints as many digits as are needed to read the same double back.
void Write(const OrderedJson& j, std::string& out) {
    switch (j.type()) {
        case OrderedJson::value_t::boolean:
            out += j.get<bool>() ? "true" : "false";
            return;
        case OrderedJson::value_t::number_integer:
            out += std::to_string(j.get<int64_t>());
            return;
        case OrderedJson::value_t::number_unsigned:
            out += std::to_string(j.get<uint64_t>());
            return;
        case OrderedJson::value_t::number_float:
            out += FormatNumber(j.get<double>());
            return;
        case OrderedJson::value_t::string:
            WriteString(j.get_ref<const std::string&>(), out);
            return;
        case OrderedJson::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : j) {
                if (!first) out += ',';
                first = false;
                Write(e, out);
            }
            out += ']';
            return;
        }
        case OrderedJson::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                WriteString(key, out);
                out += ':';
                Write(value, out);
            }
            out += '}';
            return;
        }
        // Null nodes end here, as would the library's binary and discarded kinds.
        default:
            out += "null";
            return;
    }
}

// Two whole numbers must be equal; as soon as one side is a float, both are compared as doubles
// with a tolerance, so an expected 3 matches a live 3.0.
bool NumbersMatch(const OrderedJson& a, const OrderedJson& b) {
    if (!a.is_number_float() && !b.is_number_float()) {
        // Whole numbers compare exactly, across signed and unsigned.
        if (a.is_number_unsigned() && b.is_number_unsigned()) {
            return a.get<uint64_t>() == b.get<uint64_t>();
        }
        if (a.is_number_unsigned() || b.is_number_unsigned()) {
            const OrderedJson& u = a.is_number_unsigned() ? a : b;
            const OrderedJson& s = a.is_number_unsigned() ? b : a;
            // The sign is tested before the cast, because -1 cast to uint64_t becomes
            // 18446744073709551615 and would match that number.
            return s.get<int64_t>() >= 0 &&
                   static_cast<uint64_t>(s.get<int64_t>()) == u.get<uint64_t>();
        }
        return a.get<int64_t>() == b.get<int64_t>();
    }
    const double x = a.get<double>(), y = b.get<double>();
    if (x == y) return true;
    // Equal infinities have already matched above. What is left must not reach log10, and NaN
    // matches nothing, itself included.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // Agreement to the six significant digits the dump prints: within half a unit of the
    // sixth digit, plus a millionth for the float's own rounding. A value that sits on a
    // rounding boundary (1.000365) then matches both of its neighbours (1.00036, 1.00037).
    const double m = std::max(std::fabs(x), std::fabs(y));
    // m is above zero here, since two zeros were equal above. For 1234.56 against 1234.563, log10
    // rounds down to 3, the unit is 0.01 and the tolerance about 0.0062, so a difference of 0.003
    // matches; 1234.57 is 0.007 away from 1234.563 and does not. The tolerance shrinks with the
    // values, so 0 matches only 0: even 1e-9 is too far from it.
    const double unit = std::pow(10.0, std::floor(std::log10(m)) - 5);
    return std::fabs(x - y) <= 0.5 * unit + 1e-6 * m;
}

}  // namespace

GameManager* FindGameManager(Scene* scene) {
    return FindInScene<GameManager>(scene);
}

// The index counts empty template slots, so a gap does not shift the colours after it. If two
// templates share a tag, the lower index wins.
int PieceColour(const GameManager& game, const GameObject& piece) {
    for (size_t i = 0; i < game.hexPieces.size(); ++i) {
        if (game.hexPieces[i] && game.hexPieces[i]->tag == piece.tag) return static_cast<int>(i);
    }
    return -1;
}

// The order of the tests decides when more than one icon is on: lightning, then destroy, then
// shuffle. A null manager counts as no power-up.
char PiecePowerup(const MouseManager* mm) {
    if (!mm) return 0;
    if (Shown(mm->lightningIcon)) return 'L';
    if (Shown(mm->destroyIcon)) return 'D';
    if (Shown(mm->shuffleIcon)) return 'S';
    return 0;
}

// Large and small values switch to an exponent, which is still valid JSON: 1234567 gives
// 1.23457e+06. Infinities and NaN have no JSON form and become null. The buffer has room to spare,
// as the longest results, such as -1.23457e-308, take 13 characters.
std::string FormatNumber(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";  // also for -0
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

std::string ToJsonText(const OrderedJson& value) {
    std::string out;
    Write(value, out);
    return out;
}

// Numbers are handled before the type check because a whole number read from text and a float from
// the engine have different types, and the check would reject 3 against 3.0.
bool JsonMatches(const OrderedJson& expected, const OrderedJson& actual) {
    if (expected.is_number() && actual.is_number()) return NumbersMatch(expected, actual);
    if (expected.type() != actual.type()) return false;
    if (expected.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (!JsonMatches(expected[i], actual[i])) return false;
        }
        return true;
    }
    if (expected.is_object()) {
        // With equal sizes, finding each expected key in `actual` proves that the key sets are the
        // same, so an extra key on either side fails. The library's == would not do here: on
        // ordered objects it also compares the order of the keys.
        if (expected.size() != actual.size()) return false;
        for (const auto& [key, value] : expected.items()) {
            const auto it = actual.find(key);
            if (it == actual.end() || !JsonMatches(value, *it)) return false;
        }
        return true;
    }
    // Strings, booleans and nulls get here, already known to be of the same type.
    return expected == actual;
}

// The hint, par and daily sections of a game scene (null elsewhere, and daily only in a
// daily game).
static void AddHelpSections(const GameHelp* help, OrderedJson& d) {
    // Writes the same three keys in the same order as the full path below, so the layout of the
    // dump does not depend on the scene.
    if (!help) {
        d["hint"] = nullptr;
        d["par"] = nullptr;
        d["daily"] = nullptr;
        return;
    }
    OrderedJson hint = OrderedJson::object();
    hint["shown"] = help->hintShown;
    OrderedJson cells = OrderedJson::array();
    for (const Cell& c : help->hintCells)
        cells.push_back(OrderedJson::array({c.x, c.y}));
    hint["cells"] = std::move(cells);
    hint["score"] = help->hintScore;
    d["hint"] = std::move(hint);

    OrderedJson par = OrderedJson::object();
    const std::optional<int> score = help->par();
    par["ready"] = score.has_value();
    // The score reads 0 until par is worked out, and 0 is then no result: look at `ready` first.
    par["score"] = score.value_or(0);
    d["par"] = std::move(par);

    const auto& game = CurrentDailyGame();
    if (!game) {
        d["daily"] = nullptr;
        return;
    }
    OrderedJson daily = OrderedJson::object();
    daily["date"] = game->date;
    daily["seed"] = game->seed;
    // Best and streak are read from the stored preferences at the time of the dump, while date and
    // seed come from the running daily game.
    daily["best"] = PlayerPrefs::GetInt(kDailyBestKey);
    daily["streak"] = PlayerPrefs::GetInt(kDailyStreakKey);
    d["daily"] = std::move(daily);
}

// Keys print in the order they are first assigned here. Moving a line changes the text of every
// dump, and with it any byte-for-byte comparison with older ones, but not the outcome of
// JsonMatches.
OrderedJson StateJson(Engine& engine) {
    Scene* scene = engine.activeScene();
    OrderedJson d = OrderedJson::object();
    // Without an active scene the name and index are null, while the engine's own parts (time,
    // preferences, log, sounds, mixer) are still filled in.
    d["scene"] = scene ? OrderedJson(scene->name()) : OrderedJson(nullptr);
    d["buildIndex"] = scene ? OrderedJson(scene->buildIndex()) : OrderedJson(nullptr);
    d["frame"] = static_cast<uint64_t>(engine.frameCount());
    d["time"] = Real(engine.time());

    OrderedJson ints = OrderedJson::object(), strings = OrderedJson::object();
    // The keys take the order in which the store hands them out, so two dumps compare equal as
    // text only while that order is repeatable; the sounds below depend on their container in the
    // same way.
    for (const auto& [k, v] : engine.prefs().Ints())
        ints[k] = v;
    for (const auto& [k, v] : engine.prefs().Strings())
        strings[k] = v;
    OrderedJson prefs = OrderedJson::object();
    prefs["ints"] = std::move(ints);
    prefs["strings"] = std::move(strings);
    d["prefs"] = std::move(prefs);

    OrderedJson log = OrderedJson::array();
    for (const std::string& line : engine.log().lines())
        log.push_back(line);
    d["log"] = std::move(log);

    OrderedJson sounds = OrderedJson::object();
    for (const auto& [clip, n] : engine.audio().PlayCounts())
        sounds[clip] = n;
    d["sounds"] = std::move(sounds);

    // The three groups of the game always appear, null until something sets them.
    OrderedJson mixer = OrderedJson::object();
    const auto& values = engine.mixer().values();
    for (const char* group : {"Music", "Effects", "Effects2"}) {
        const auto it = values.find(group);
        mixer[group] = it != values.end() ? Real(it->second) : OrderedJson(nullptr);
    }
    // Further groups follow the fixed three, and the test skips those already written.
    for (const auto& [name, db] : values) {
        if (!mixer.contains(name)) mixer[name] = Real(db);
    }
    d["mixer"] = std::move(mixer);

    const GameManager* gm = FindInScene<GameManager>(scene);
    d["game"] = gm ? GameSection(*gm) : OrderedJson(nullptr);
    const GUIManager* gui = FindInScene<GUIManager>(scene);
    d["hud"] = gui ? HudSection(*gui) : OrderedJson(nullptr);
    d["ui"] = UiSection(scene);
    // Gets the whole object, so whatever keys it adds land between `ui` and `ads`.
    AddMenuSections(scene, d);
    const AdManager* ads = FindInScene<AdManager>(scene);
    // AdManager alone decides whether there is a section; a missing AdInitialize only turns
    // testMode and gameId into null.
    d["ads"] =
        ads ? AdsSection(engine, *ads, FindInScene<AdInitialize>(scene)) : OrderedJson(nullptr);
    AddHelpSections(FindInScene<GameHelp>(scene), d);
    d["focus"] = FocusSection(scene);
    return d;
}

std::string DumpState(Engine& engine) {
    return ToJsonText(StateJson(engine));
}

}  // namespace hb
