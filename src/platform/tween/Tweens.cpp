// The tween engine. Each tween's value is a pure function of its elapsed
// time, so a fixed-step run lands exactly on the target in a known frame.
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tw {

namespace {
// Elapsed time is summed from float frame steps; within this of the end a
// tween counts as finished so 30 steps of 1/60 s complete a 0.5 s tween.
constexpr double kEpsilon = 1e-4;
}  // namespace

struct Tweens::Tween {
    using Kind = Tweens::Kind;
    Kind kind;
    Element* element = nullptr;  // null for a value tween without owner
    std::weak_ptr<const bool> life;
    std::array<float, 4> from{}, to{};
    std::function<void(float)> set;
    Ease ease = Ease::linear;
    float delay = 0;
    float duration = 0;
    bool realtime = false;
    int loops = 1;
    bool pingPong = false;
    std::function<void()> done;
    double elapsed = 0;
    bool started = false;

    bool alive() const { return !element || !life.expired(); }

    std::array<float, 4> read() const {
        switch (kind) {
            case Kind::Move: {
                const Vec3 p = element->localPosition();
                return {p.x, p.y, p.z, 0};
            }
            case Kind::MoveAnchored: {
                const auto& r = element->rect();
                if (!r) return {0, 0, 0, 0};
                return {r->anchoredPosition.x, r->anchoredPosition.y, 0, 0};
            }
            case Kind::Scale: {
                const Vec3 s = element->localScale();
                return {s.x, s.y, s.z, 0};
            }
            case Kind::Rotate: {
                const Vec3 r = element->localRotation();
                return {r.x, r.y, r.z, 0};
            }
            case Kind::Color: {
                Color c;
                if (element->sprite())
                    c = element->sprite()->tint;
                else if (element->text())
                    c = element->text()->color;
                return {c.r, c.g, c.b, c.a};
            }
            case Kind::Alpha:
                return {element->alpha(), 0, 0, 0};
            case Kind::Value:
                return from;
        }
        return from;
    }

    void write(const std::array<float, 4>& v) const {
        switch (kind) {
            case Kind::Move:
                element->setLocalPosition({v[0], v[1], v[2]});
                break;
            case Kind::MoveAnchored:
                // Only interface elements have an anchored position to move.
                if (element->rect()) element->editRect().anchoredPosition = {v[0], v[1]};
                break;
            case Kind::Scale:
                element->setLocalScale({v[0], v[1], v[2]});
                break;
            case Kind::Rotate:
                element->setLocalRotation({v[0], v[1], v[2]});
                break;
            case Kind::Color:
                if (element->sprite())
                    element->setTint({v[0], v[1], v[2], v[3]});
                else if (element->text())
                    element->setTextColor({v[0], v[1], v[2], v[3]});
                break;
            case Kind::Alpha:
                element->setAlpha(v[0]);
                break;
            case Kind::Value:
                if (set) set(v[0]);
                break;
        }
    }

    std::array<float, 4> at(float t) const {
        const float k = evaluateEase(ease, t);
        std::array<float, 4> v{};
        for (size_t i = 0; i < 4; ++i) v[i] = from[i] + (to[i] - from[i]) * k;
        return v;
    }
};

// ---- TweenRef ----

TweenRef& TweenRef::ease(Ease e) {
    if (auto* t = owner_->get(id_)) t->ease = e;
    return *this;
}

TweenRef& TweenRef::delay(float seconds) {
    if (auto* t = owner_->get(id_)) t->delay = std::max(0.f, seconds);
    return *this;
}

TweenRef& TweenRef::realtime(bool on) {
    if (auto* t = owner_->get(id_)) t->realtime = on;
    return *this;
}

TweenRef& TweenRef::repeat(int loops) {
    if (auto* t = owner_->get(id_)) t->loops = loops < 0 ? -1 : std::max(1, loops);
    return *this;
}

TweenRef& TweenRef::pingPong(int loops) {
    if (auto* t = owner_->get(id_)) {
        t->pingPong = true;
        t->loops = loops < 0 ? -1 : std::max(1, loops);
    }
    return *this;
}

TweenRef& TweenRef::onComplete(std::function<void()> done) {
    if (auto* t = owner_->get(id_)) t->done = std::move(done);
    return *this;
}

// ---- Tweens ----

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

Tweens::Tween* Tweens::get(TweenId id) {
    auto it = tweens_.find(id);
    return it == tweens_.end() ? nullptr : it->second.get();
}

TweenRef Tweens::add(std::unique_ptr<Tween> t) {
    // Handles are never reused within a run; after 2^31 tweens start over at 0.
    const TweenId id = nextId_;
    nextId_ = nextId_ == INT32_MAX ? 0 : nextId_ + 1;
    if (t->element) t->life = t->element->lifeToken();
    tweens_[id] = std::move(t);
    order_.push_back(id);
    return TweenRef(this, id);
}

namespace {
std::array<float, 4> v3(Vec3 v) { return {v.x, v.y, v.z, 0}; }
}  // namespace

TweenRef Tweens::start(Kind kind, Element* e, std::array<float, 4> to, float seconds) {
    auto t = std::make_unique<Tween>();
    t->kind = kind;
    t->element = e;
    t->to = to;
    t->duration = seconds;
    return add(std::move(t));
}

TweenRef Tweens::move(Element& e, Vec3 to, float seconds) { return start(Kind::Move, &e, v3(to), seconds); }

TweenRef Tweens::moveAnchored(Element& e, Vec2 to, float seconds) {
    return start(Kind::MoveAnchored, &e, {to.x, to.y, 0, 0}, seconds);
}

TweenRef Tweens::scale(Element& e, Vec3 to, float seconds) { return start(Kind::Scale, &e, v3(to), seconds); }

TweenRef Tweens::rotate(Element& e, Vec3 to, float seconds) { return start(Kind::Rotate, &e, v3(to), seconds); }

TweenRef Tweens::color(Element& e, Color to, float seconds) {
    return start(Kind::Color, &e, {to.r, to.g, to.b, to.a}, seconds);
}

TweenRef Tweens::alpha(Element& e, float to, float seconds) {
    return start(Kind::Alpha, &e, {to, 0, 0, 0}, seconds);
}

TweenRef Tweens::value(Element* owner, float from, float to, float seconds,
                       std::function<void(float)> set) {
    TweenRef ref = start(Kind::Value, owner, {to, 0, 0, 0}, seconds);
    Tween* t = get(ref.id());
    t->from = {from, 0, 0, 0};
    t->set = std::move(set);
    return ref;
}

void Tweens::cancel(TweenId id) { tweens_.erase(id); }

void Tweens::cancel(const Element& e) {
    std::erase_if(tweens_, [&e](const auto& kv) { return kv.second->element == &e; });
}

void Tweens::cancelAll() {
    tweens_.clear();
    order_.clear();
}

bool Tweens::isRunning(TweenId id) const { return tweens_.count(id) != 0; }

bool Tweens::isTweening(const Element& e) const {
    for (const auto& [id, t] : tweens_) {
        if (t->element == &e && t->alive()) return true;
    }
    return false;
}

size_t Tweens::activeCount() const { return tweens_.size(); }

bool Tweens::anyMoving(float timeScale) const {
    for (const auto& [id, t] : tweens_) {
        if (t->alive() && (t->realtime || timeScale != 0)) return true;
    }
    return false;
}

void Tweens::update(float scaledDelta, float unscaledDelta) {
    // Tweens started during this update (by callbacks) wait for the next one.
    const std::vector<TweenId> ids = order_;
    for (const TweenId id : ids) {
        Tween* t = get(id);
        if (!t) continue;  // cancelled, possibly by a callback earlier in this loop
        if (!t->alive()) {
            tweens_.erase(id);
            continue;
        }
        t->elapsed += t->realtime ? unscaledDelta : scaledDelta;
        if (!t->started) {
            if (t->elapsed < t->delay - kEpsilon) continue;
            t->started = true;
            // Captured now, not when queued: a tween queued behind another on the
            // same element starts where that one ended.
            if (t->kind != Tween::Kind::Value) t->from = t->read();
        }
        double local = t->elapsed - t->delay;
        if (local < kEpsilon) local = 0;  // float noise right at the start
        const double d = t->duration;
        bool finished = false;
        std::array<float, 4> v;
        if (d <= 0) {
            finished = t->loops != -1;
            v = t->to;
        } else if (t->loops != -1 && local >= d * t->loops - kEpsilon) {
            finished = true;
            // A ping-pong with an even number of loops ends back at its start.
            v = (t->pingPong && t->loops % 2 == 0) ? t->from : t->to;
        } else {
            double loop = std::floor(local / d);
            double within = (local - loop * d) / d;
            if (within > 1 - kEpsilon / d) {  // float noise at a loop boundary
                loop += 1;
                within = 0;
            }
            float k = static_cast<float>(within);
            if (t->pingPong && static_cast<int64_t>(loop) % 2 == 1) k = 1 - k;
            v = t->at(k);
        }
        if (!finished) {
            t->write(v);
            continue;
        }
        // Leave the table before the callback so it may start, cancel or query
        // tweens (itself included) freely.
        std::unique_ptr<Tween> owned = std::move(tweens_[id]);
        tweens_.erase(id);
        owned->write(v);
        if (owned->done) owned->done();
    }
    std::erase_if(order_, [this](TweenId id) { return tweens_.count(id) == 0; });
}

}  // namespace tw
