// Turns a scene into a draw list: world meshes through the game camera (by sorting order,
// then creation order), particle shards, then every shown canvas' interface elements on
// top. No GL here, so it runs and is tested without a window.
#pragma once

#include "platform/DrawList.h"
#include "platform/Mesh.h"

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

struct Matrix4;

// Adds `mesh` drawn through `toScreen` with every vertex colour times `tint`: as the quad
// of its sprite when the list has a sprite sheet that holds one (see SpriteSheet.h; a mesh
// drawn square-on only), else as its triangles.
void AppendMeshTo(DrawList& out, const MeshPtr& mesh, const Matrix4& toScreen, Color tint);

// `camera` null: the first shown camera of the scene. `font` may be null. With a sprite
// sheet in `out`, a frame of requests to it.
SceneDrawStats BuildSceneDrawList(Scene& scene, Camera* camera, Font* font, DrawList& out);

}  // namespace hb
