/*
 * Fits a popup to the canvas and plays its scale-in, holding the orientation lock while that runs.
 * A change of layout marks the fit as stale; an active popup refits at once, a hidden one when it
 * is next shown. The fit has to come before the animation, which uses the fitted scale as its end
 * value. Once the controller pointer is cleared, showing and fitting do nothing.
 */
#include "core/GenericPopup.h"

#include <algorithm>

#include "core/GameScript.h"

namespace tw {

GenericPopup::GenericPopup(GameScript& game) : game_(&game) {
    if (listenToNeedCheckScaleAndPosition) game.popupListeners.push_back(this);
}

GenericPopup::~GenericPopup() {
    // Erasing a popup that is not in the list does nothing, so the flag need not be checked here.
    if (game_) std::erase(game_->popupListeners, this);
}

void GenericPopup::NeedCheckScaleAndPosition() {
    needCheckScaleAndPosition = true;
    if (element() && element()->activeInHierarchy() && listenToNeedCheckScaleAndPosition) {
        SetAdaptiveScaleAndPosition();
    }
}

void GenericPopup::Show() {
    if (!game_) return;
    if (listenToNeedCheckScaleAndPosition) SetAdaptiveScaleAndPosition();
    ScalePopup();
    element()->setActive(true);
}

void GenericPopup::ShowWithoutAnimation() {
    if (!game_) return;
    if (listenToNeedCheckScaleAndPosition) SetAdaptiveScaleAndPosition();
    element()->setLocalScale(scale);
    element()->setActive(true);
}

void GenericPopup::ScalePopup() {
    if (!game_) return;
    Element& e = *element();
    const Vec3 start = bigPopup ? popupAnimationScaleStartBig : popupAnimationScaleStartSmall;
    // A scale-in still running gives its lock back before the new one starts.
    if (game_->tweens().isTweening(e)) game_->unlockOrientation();
    game_->tweens().cancel(e);
    game_->lockOrientation();
    // The start factors multiply the fitted scale: at a fit of 0.5, a start of 0.75 begins at
    // 0.375.
    e.setLocalScale({start.x * scale.x, start.y * scale.y, start.z * scale.z});
    game_->tweens()
        .scale(e, scale, bigPopup ? popupAnimationTimeBig : popupAnimationTimeSmall)
        .ease(popupAnimationScaleType)
        .realtime()
        .onComplete([this] { game_->unlockOrientation(); });
}

void GenericPopup::SetAdaptiveScaleAndPosition() {
    // An early return leaves the flag as it was, so a fit that could not be made yet is tried
    // again later.
    if (!game_ || !needCheckScaleAndPosition || !element() || !element()->rect()) return;
    Element& e = *element();
    const Vec2 canvas = game_->engine().canvasMetrics().size;
    const float w = e.rect()->sizeDelta.x;
    const float h = e.rect()->sizeDelta.y - popupHeightOffset;
    const float CW = canvas.x, CH = canvas.y;
    const float b = game_->scoreBarLowerOffset();
    const float A = CH + b;
    float s = 1;
    // The side with the larger excess sets the factor. With a canvas 600 by 1000, b = -100 and a
    // popup 500 by 1000, A is 900 and s is 0.9.
    if (!(w <= CW && h <= A)) s = (w - CW) > (h - A) ? CW / w : A / h;
    e.setLocalScale({s, s, s});
    float y = YCenterOffset - CH / 2;
    // If the centred popup would rise above b, its top edge is put at b instead. In the same
    // example y goes from -500 to -550.
    if (CH / 2 - h * s / 2 + b - YCenterOffset < 0) y = b - h * s / 2;
    CanvasRect& r = e.editRect();
    // Measured from the canvas's top edge.
    r.anchorMin = r.anchorMax = {0.5f, 1.f};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, y};
    scale = {s, s, s};
    needCheckScaleAndPosition = false;
}

}  // namespace tw
