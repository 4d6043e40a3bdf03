// What a frame shows, in drawing order, as screen-space quads: the table
// (world elements far to near) and then the interface (canvas elements by
// top-level sorting order, then tree order). Free of SDL so the ordering
// and the turning-card rule are testable on their own.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace tw {

struct DrawItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    const Element* element = nullptr;
    bool world = false;
    // Screen pixels, origin top-left: the sprite's quad, or the box a text
    // is aligned in (zero width for a world text with no sprite: the text
    // starts, centres or ends at x).
    float x = 0, y = 0, w = 0, h = 0;
    float angle = 0;      // clockwise degrees on screen, about the quad's centre
    Color color;          // tint or text colour, alpha already times the group alpha
    std::string texture;  // sprites: resource path, empty for a plain rect
    // Texts.
    std::string text;
    float pixelSize = 0;           // font size in pixels, before scaleX/scaleY
    float scaleX = 1, scaleY = 1;  // scale tweens stretch the rendered text
    TextAlign align = TextAlign::Center;
    bool bold = false;
    int wrapWidth = 0;  // pixels of unscaled text per line; 0 = break at newlines only
};

// The side rule of a sprite on an element turned by `yDegrees` about its
// vertical axis, and how wide it is drawn (|cos|).
bool sideShows(SpriteSide side, float yDegrees);
float turnWidthFactor(float yDegrees);

std::vector<DrawItem> buildDrawList(Engine& engine);

}  // namespace tw
