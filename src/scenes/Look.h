// The look of the game scene: colours, the piece, tile and power-up icon meshes, and the
// pop burst. Everything here is plain data built once; the scene clones it onto objects.
//
// Local units: board cells sit 1.0 apart within a row and 0.86 between rows, odd rows
// shifted by half a cell, which is (to within half a percent) the lattice of pointy-top
// hexagons of circumradius 1/sqrt(3). Pieces use a smaller radius so a thin, even gap of
// about 0.07 runs between every pair of neighbours, in a row and across rows alike. y points
// up, every mesh is centred on the origin, and within one mesh later triangles are on top.
#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace hb::look {

inline constexpr float kCellSpacingX = 1.0f;
inline constexpr float kCellSpacingY = 0.86f;
// Circumradius of a piece (width sqrt(3) * r = 0.93 of the spacing) and of an empty slot.
inline constexpr float kPieceRadius = 0.535f;
inline constexpr float kTileRadius = 0.56f;
// Where on a piece its flat face colour shows unshaded: left of the symbol, below the
// gloss. Tests sample here.
inline constexpr Vector2 kFaceSamplePoint{-0.30f, -0.02f};
// The material tint the scene puts on pieces that are not selected; selected ones get
// white, so the base colours are chosen to look right dimmed and to light up when picked.
inline constexpr Color kUnselectedTint{175 / 255.0f, 178 / 255.0f, 176 / 255.0f, 1};
// Icons sit this far in front of the piece (toward a camera looking along +z).
inline constexpr float kIconZ = -0.05f;

// Behind everything: a calm deep navy.
Color BackgroundColor();

// Eight vivid piece colours (amber, sky, jade, lemon, cobalt, red, orchid, pearl), chosen
// so that any two that play together stay clearly apart also for protan, deutan and tritan
// vision (the first four, five and six are the sets of the 4-, 5- and 6-colour modes); each
// piece also carries its own symbol.
int PieceColorCount();
// The colour a player sees on an unselected piece's face.
Color PieceColor(int colourIndex);  // index wraps around
// The colour the mesh carries: PieceColor divided by the unselected tint, so that the tint
// brings it back, and a selected (white-tinted) piece shows brighter still. Channels may
// exceed 1 here; what reaches the screen is clamped.
Color PieceBaseColor(int colourIndex);
// The symbol's colour on a face of colour `face`: a deep shade of it, at least 3:1 in
// contrast on every piece, selected or not.
Color SymbolColor(Color face);
// WCAG contrast ratio of two colours (1 to 21).
float ContrastRatio(Color a, Color b);

// A piece: soft shadow, bevelled rim lit from the top-left, flat face in the base colour,
// its symbol (circle, triangle, square, diamond, star, plus, ring, crescent in colour
// order) in a contrasting shade, and a gloss on top.
MeshPtr PieceMesh(int colourIndex);
// An empty slot: darker than any piece, slightly larger, sunken with an inner shadow.
MeshPtr TileMesh();

// Power-up marks drawn over a piece, about 0.5 wide, bright with a dark outline so they
// read on every piece colour.
MeshPtr LightningIconMesh();
MeshPtr DestroyIconMesh();  // a blast
MeshPtr ShuffleIconMesh();  // two crossing arrows

// The burst of shards when a group pops. Speeds in units per second, sizes in units,
// gravity in units per second squared along y (negative pulls down), life in seconds: the
// longest a shard lives.
struct PopEffectLook {
    int count;
    float speedMin, speedMax;
    float life;
    float sizeMin, sizeMax;
    float gravity;
};
PopEffectLook DefaultPopEffectLook();

}  // namespace hb::look
