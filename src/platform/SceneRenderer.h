// Turns a scene into a draw list: world meshes through the game camera (by sorting order,
// then creation order), particle shards, then every shown canvas' interface elements on
// top. No GL here, so it runs and is tested without a window.
#pragma once

#include "platform/DrawList.h"

namespace hb {

class Scene;
class Camera;
class Font;

struct SceneDrawStats {
    int meshes = 0;
    int particles = 0;
    int uiElements = 0;
    int covered = 0;  // meshes drawn in their covered form (a slot under a piece)
    // What the frame was measured to need before it was drawn, at least what it drew: the
    // list was sized to it first.
    DrawList::Counts measured;
};

// A mesh whose object (or an ancestor) was shown less than this long ago is drawn scaled
// up from small about that object's position: new pieces read as new. Drawing only.
inline constexpr double kAppearSeconds = 0.2;

// `camera` null: the first shown camera of the scene. `font` may be null.
SceneDrawStats BuildSceneDrawList(Scene& scene, Camera* camera, Font* font, DrawList& out);

}  // namespace hb
