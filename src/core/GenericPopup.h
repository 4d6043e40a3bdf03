// The component on every popup window: the scale-in when it shows and the
// fit to the screen of the current orientation (below the score bar, scaled
// down when it would not fit).
#pragma once

#include "platform/scene/Element.h"
#include "platform/tween/Ease.h"

namespace tw {

class GameScript;

class GenericPopup : public Behaviour {
public:
    explicit GenericPopup(GameScript& game);
    ~GenericPopup() override;

    bool listenToNeedCheckScaleAndPosition = true;
    bool bigPopup = false;
    Vec3 popupAnimationScaleStartSmall{0.75f, 0.75f, 0.75f};
    Vec3 popupAnimationScaleStartBig{0.8f, 0.8f, 0.8f};
    float popupAnimationTimeSmall = 0.2f;
    float popupAnimationTimeBig = 0.25f;
    Ease popupAnimationScaleType = Ease::easeOutBack;
    float YCenterOffset = 0;
    float popupHeightOffset = 0;
    Vec3 scale{1, 1, 1};
    bool needCheckScaleAndPosition = true;

    void Show();
    void ShowWithoutAnimation();
    void SetAdaptiveScaleAndPosition();
    void NeedCheckScaleAndPosition();
    void ScalePopup();
    // The controller is going away before the scene.
    void orphan() { game_ = nullptr; }

private:
    GameScript* game_;
};

}  // namespace tw
