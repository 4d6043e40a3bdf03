// The orthographic camera of the table: centred on the origin, looking down
// the z axis (smaller z is nearer the viewer), half-height orthographicSize.
#pragma once

#include "platform/scene/Math.h"

namespace tw {

class Camera {
public:
    float orthographicSize = 5;
    int screenWidth = 1080;
    int screenHeight = 1920;

    float aspect() const { return static_cast<float>(screenWidth) / static_cast<float>(screenHeight); }
    float pixelsPerUnit() const { return static_cast<float>(screenHeight) / (2 * orthographicSize); }
    // Screen pixels have their origin at the top-left corner, y down.
    Vec2 screenToWorld(Vec2 px) const;
    Vec2 worldToScreen(Vec3 world) const;
};

}  // namespace tw
