// Anything the interface canvas draws: panels, images, labels, buttons, switches.
#pragma once

#include "platform/Components.h"
#include "platform/DrawList.h"

namespace hb {

class Font;

struct UIDrawContext {
    DrawList& list;
    Font* font;           // may be null (no font found): text is then skipped
    float canvasScale;    // screen pixels per canvas unit
};

class UIGraphic : public Component {
public:
    // Draws this element into its rectangle (screen pixels). Elements draw in hierarchy
    // order under their canvas, so later siblings and children are in front.
    virtual void Draw(UIDrawContext& ctx, const Rect& screenRect) = 0;
};

}  // namespace hb
