// The state dump: everything a script (or a bug report) may want to look at, as one
// JSON object with a fixed key order, so that two runs can be compared byte for byte.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace hb {

class Engine;
class GameManager;
class GameObject;
class MouseManager;
class Scene;

using OrderedJson = nlohmann::ordered_json;

// The whole state of the running engine and its scene. Sections whose component is not
// in the scene are null.
OrderedJson StateJson(Engine& engine);
// StateJson as one line of JSON text.
std::string DumpState(Engine& engine);

// One line of JSON: no spaces, keys in insertion order, floats with up to 6 significant
// digits (integral ones without a fraction), strings with invalid UTF-8 replaced.
std::string ToJsonText(const OrderedJson& value);
// A float the way the dump prints it; "null" for infinities and NaN.
std::string FormatNumber(double value);

// Whether two JSON values match: numbers compare by value (a float matches when the two
// agree to the six significant digits the dump prints), objects by their keys whatever
// the order, arrays element by element.
bool JsonMatches(const OrderedJson& expected, const OrderedJson& actual);

// Helpers shared with the script runner's board layouts.
// The board controller of the scene, started or not; null when the scene has none.
GameManager* FindGameManager(Scene* scene);
// A piece's colour number: the index of the template whose tag it carries; -1 if none.
int PieceColour(const GameManager& game, const GameObject& piece);
// The power-up a piece shows, as its board letter: 'L', 'D', 'S', or 0 for none.
char PiecePowerup(const MouseManager* piece);

}  // namespace hb
