// Screen pixels <-> table positions for the orthographic table camera.
#include "platform/scene/Camera.h"

namespace tw {

Vec2 Camera::screenToWorld(Vec2 px) const {
    const float ppu = pixelsPerUnit();
    return {(px.x - static_cast<float>(screenWidth) / 2) / ppu,
            (static_cast<float>(screenHeight) / 2 - px.y) / ppu};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    const float ppu = pixelsPerUnit();
    return {static_cast<float>(screenWidth) / 2 + world.x * ppu,
            static_cast<float>(screenHeight) / 2 - world.y * ppu};
}

}  // namespace tw
