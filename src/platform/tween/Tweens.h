// Tweens: a property of an element animated from its value when the tween
// starts (after its delay) to a target, as a pure function of elapsed time,
// so a headless wait lands exactly. Handles are int32, kNoTween (-1) for none.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Element.h"
#include "platform/tween/Ease.h"

namespace tw {

using TweenId = int32_t;
constexpr TweenId kNoTween = -1;

class Tweens;

// Returned by the starters to set the tween's options in a chain.
class TweenRef {
public:
    TweenRef(Tweens* owner, TweenId id) : owner_(owner), id_(id) {}
    TweenRef& ease(Ease e);
    TweenRef& delay(float seconds);
    TweenRef& realtime(bool on = true);  // runs on unscaled time (popups, card moves)
    // Plays `loops` times in all (-1: for ever); ping-pong reverses every other loop.
    TweenRef& repeat(int loops);
    TweenRef& pingPong(int loops = -1);
    // Runs once when the last loop ends (never for an endless tween, nor when cancelled).
    TweenRef& onComplete(std::function<void()> done);
    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }

private:
    Tweens* owner_;
    TweenId id_;
};

class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenRef move(Element& e, Vec3 to, float seconds);          // local position
    TweenRef moveAnchored(Element& e, Vec2 to, float seconds);  // canvas anchored position
    TweenRef scale(Element& e, Vec3 to, float seconds);
    TweenRef rotate(Element& e, Vec3 to, float seconds);        // Euler degrees
    TweenRef color(Element& e, Color to, float seconds);        // sprite tint, else text colour
    TweenRef alpha(Element& e, float to, float seconds);        // group alpha
    // A float from `from` to `to` handed to `set` each frame; tied to `owner`
    // when given (cancelled with it, skipped once it is destroyed).
    TweenRef value(Element* owner, float from, float to, float seconds,
                   std::function<void(float)> set);

    void cancel(TweenId id);
    void cancel(const Element& e);
    void cancelAll();
    bool isRunning(TweenId id) const;
    bool isTweening(const Element& e) const;
    size_t activeCount() const;
    // True when some tween would change something at this time scale (a
    // game-time tween is frozen at 0).
    bool anyMoving(float timeScale) const;

    // Advances every tween; completion callbacks may start or cancel tweens.
    void update(float scaledDelta, float unscaledDelta);

private:
    friend class TweenRef;
    enum class Kind { Move, MoveAnchored, Scale, Rotate, Color, Alpha, Value };
    struct Tween;
    // A tween of `kind` on `e` towards `to` (as many of its four values as the kind uses).
    TweenRef start(Kind kind, Element* e, std::array<float, 4> to, float seconds);
    Tween* get(TweenId id);
    TweenRef add(std::unique_ptr<Tween> t);

    TweenId nextId_ = 0;
    std::unordered_map<TweenId, std::unique_ptr<Tween>> tweens_;
    std::vector<TweenId> order_;  // start order, so updates are deterministic
};

}  // namespace tw
