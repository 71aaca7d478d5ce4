// The menu's share of the state dump: the "menu", "splash" and "music" sections.
#pragma once

#include <nlohmann/json.hpp>

namespace hb {

class Scene;

// Adds "menu" (null without a wheel in the scene), "splash" (always: the hand-over is
// process-wide) and "music" (null without a carrier).
void AddMenuSections(Scene* scene, nlohmann::ordered_json& dump);

}  // namespace hb
