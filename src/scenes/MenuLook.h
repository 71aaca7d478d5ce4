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
inline constexpr float kFaceSymbolDistance = 0.55f;  // share of the radius, centre to symbol

// The colour of face N's mode (1..6, carousel order).
Color FaceColor(int face);
// The wedge of face N, in the coordinates of the face object: the object sits at the
// symbol point and carries the face's rotation, so the wedge is the same for every face.
MeshPtr FaceWedgeMesh(int face);
// The mode's symbol, about 1.1 across, centred on the origin.
MeshPtr FaceSymbolMesh(int face);
// The soft highlight of the face at the top.
MeshPtr FaceGlowMesh();
// One pip of the colour count on the classic and additive faces.
MeshPtr PipMesh();
MeshPtr PanelMesh();
MeshPtr PanelGlowMesh();
MeshPtr PointerMesh();  // a small downward triangle above the top face
MeshPtr HubMesh();      // the cap at the centre of the wheel

}  // namespace hb::look
