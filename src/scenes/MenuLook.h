// The look of the menu's hex wheel: the six faces with their mode symbols, the back panel,
// the pointer at the top and the logo of the intro. Plain meshes built once.
//
// The wheel is a flat-topped hexagon; face N is the wedge from its centre to one edge,
// drawn (N − 1) × 60 degrees clockwise from the top, so that turning the wheel to
// z = (N − 1) × 60 brings face N to the top.
#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace hb::look {

inline constexpr int kWheelFaces = 6;
inline constexpr float kWheelRadius = 3.5f;          // circumradius of the main hexagon
inline constexpr float kPanelRadius = 4.1f;          // the back panel
inline constexpr float kFaceSymbolDistance = 0.55f;  // share of the radius, centre to face object

// What a face shows — its symbol, the colour-count pips on classic and additive, its name —
// stands upright as one group whichever way the wheel is turned. The group turns about its
// own centre, the centre of the circle inscribed in the face's light body, and is laid out to
// stay inside that circle, so no rotation carries any of it over the face's edges.
inline constexpr Vector2 kFaceGroupCentre{0, 0.175f};  // in the face object's coordinates
inline constexpr float kFaceGroupRadius = 0.85f;
inline constexpr float kNameFontSize = 30;  // canvas units; long names shrink to their box

// The group's layout in its own upright coordinates (centre at the origin, world units).
struct FaceGroupLayout {
    float symbolSize;  // across
    float symbolY;     // centre of the symbol
    float pipsY;       // centre of the pip row (classic and additive only)
    float nameY;       // centre of the name's box
    Vector2 nameBox;   // the box the name is fitted into
};
FaceGroupLayout FaceGroup(int face);
bool FaceHasPips(int face);  // classic and additive show their colour count
// Pip k (1..6) of the colour count, in the group's coordinates.
Vector2 PipPosition(int face, int k);

// The colour of face N's mode (1..6, carousel order).
Color FaceColor(int face);
// The disc under a face's white symbol and name: the face's colour, darkened until white on
// it has at least kFaceBadgeContrast.
inline constexpr float kFaceBadgeContrast = 4.5f;
Color FaceBadgeColor(int face);
// The wedge of face N, in the coordinates of the face object: the object sits on the face's
// axis, kFaceSymbolDistance of the radius out, and carries the face's rotation, so the wedge
// is the same for every face. It carries the deeper disc under the face's upright group.
MeshPtr FaceWedgeMesh(int face);
// The face's upright group minus its name: the symbol at its place in the group and, on
// classic and additive, the six faint slots the pips light up. Drawn around the group's centre.
MeshPtr FaceSymbolMesh(int face);
// The soft highlight of the face at the top: a halo on the rim of the group's disc,
// drawn around the group's centre.
MeshPtr FaceGlowMesh();
// One pip of the colour count on the classic and additive faces.
MeshPtr PipMesh();
MeshPtr PanelMesh();
MeshPtr PanelGlowMesh();
MeshPtr PointerMesh();  // a small downward triangle above the top face
MeshPtr HubMesh();      // the cap at the centre of the wheel

}  // namespace hb::look
