// The scene tree itself: hierarchy, paths, transforms and the revision
// counter the front ends watch.
#include "platform/scene/Element.h"

#include <algorithm>

namespace tw {

namespace {
// One counter serves every tree in the process. It is a plain integer without locking, so all
// scene changes have to stay on one thread.
uint64_t gRevision = 0;

Vec3 mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Splits "A/B/C" into its steps; empty steps ("A//B", a trailing "/") are skipped.
template <class F>
bool forEachStep(std::string_view path, F&& f) {
    // For "A//B" the ranges are 0-1, an empty one at 2, then 3-4, after which start is 5, past the
    // size 4, and the loop ends. An empty path yields no steps and returns true, so find("") gives
    // the element itself.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view step = path.substr(start, end - start);
        if (!step.empty() && !f(step)) return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

uint64_t sceneRevision() { return gRevision; }
void bumpSceneRevision() { ++gRevision; }

// ---- CanvasRect ----

Vec2 CanvasRect::offsetMin() const {
    // The pivot splits the size around anchoredPosition: size 100 with pivot 0.5 at position 0
    // puts this corner at -50 and the opposite one at 50.
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 CanvasRect::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves only the lower-left corner; the size and position change together so that offsetMax stays
// put. From the default rect, x = -70 gives d.x = -20, size 120 and position -10, so the corners
// become -70 and 50.
void CanvasRect::setOffsetMin(Vec2 v) {
    const Vec2 cur = offsetMin();
    const Vec2 d{v.x - cur.x, v.y - cur.y};
    sizeDelta = {sizeDelta.x - d.x, sizeDelta.y - d.y};
    anchoredPosition = {anchoredPosition.x + d.x * (1 - pivot.x),
                        anchoredPosition.y + d.y * (1 - pivot.y)};
}

void CanvasRect::setOffsetMax(Vec2 v) {
    const Vec2 cur = offsetMax();
    const Vec2 d{v.x - cur.x, v.y - cur.y};
    sizeDelta = {sizeDelta.x + d.x, sizeDelta.y + d.y};
    // Weighted by pivot, not 1 - pivot, because here the lower-left corner must hold: growing by
    // 20 at pivot 0.5 shifts the position by 10 and leaves offsetMin unchanged.
    anchoredPosition = {anchoredPosition.x + d.x * pivot.x, anchoredPosition.y + d.y * pivot.y};
}

// ---- Element ----

Element::Element(std::string name)
    : name_(std::move(name)), life_(std::make_shared<const bool>(true)) {
    bumpSceneRevision();
}

Element::~Element() {
    // Expire the weak copies first: tweens and input must see the element as
    // gone even while its children are being torn down.
    life_.reset();
    // Every behaviour of the subtree goes first, while all its elements are
    // still there: an owner may destroy (or just look at) the elements it
    // owns anywhere below. Each list is moved out before it is emptied, so a
    // behaviour may even destroy its own element.
    auto dropBehaviours = [](Element& e) {
        // From here on the loop works on the local list alone and no longer touches e, which may
        // die while the list empties. The behaviour attached last goes first.
        std::vector<std::unique_ptr<Behaviour>> gone = std::move(e.behaviours_);
        e.behaviours_.clear();
        while (!gone.empty()) gone.pop_back();
    };
    // Raw pointers are paired with life tokens because a behaviour dropped early may destroy
    // elements listed later. The whole subtree is gathered before any behaviour runs, since their
    // destructors may change the child lists.
    std::vector<std::pair<Element*, std::weak_ptr<const bool>>> below;
    std::vector<Element*> stack{this};
    while (!stack.empty()) {
        Element* e = stack.back();
        stack.pop_back();
        for (const auto& c : e->children_) {
            below.emplace_back(c.get(), c->life_);
            stack.push_back(c.get());
        }
    }
    dropBehaviours(*this);
    for (auto& [e, life] : below) {
        // An element's destructor resets its token first, so an expired token means the pointer
        // must not be followed.
        if (!life.expired()) dropBehaviours(*e);
    }
    // One child at a time, out of the list first: a behaviour going with a
    // child may destroy a sibling (a card's owner destroys the cards).
    while (!children_.empty()) {
        // Once popped, the child is no longer listed, so a destroy() on it during its own teardown
        // finds nothing to detach and does not delete it twice.
        std::unique_ptr<Element> c = std::move(children_.back());
        children_.pop_back();
        c.reset();
    }
    bumpSceneRevision();
}

void Element::setName(std::string name) {
    name_ = std::move(name);
    bumpSceneRevision();
}

// Takes ownership and appends, so the new child comes last among its siblings. A null child is
// ignored. The returned pointer stays valid only as long as the element lives.
Element* Element::addChild(std::unique_ptr<Element> child) {
    if (!child) return nullptr;
    Element* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    bumpSceneRevision();
    return raw;
}

Element* Element::createChild(std::string name) {
    return addChild(std::make_unique<Element>(std::move(name)));
}

void Element::setParent(Element* newParent) {
    // Keeps the sibling order when the parent is unchanged, and also lets a root be given a null
    // parent without throwing.
    if (newParent == parent_) return;
    if (!newParent) throw SceneError("setParent: \"" + path() + "\" needs a parent to own it");
    if (!parent_) throw SceneError("setParent: \"" + path() + "\" is a root and owned elsewhere");
    // The walk starts at newParent itself, so parenting an element to itself is caught as well.
    // All checks come before detach(), so a throw leaves the tree as it was.
    for (const Element* p = newParent; p; p = p->parent_) {
        if (p == this) {
            throw SceneError("setParent: \"" + path() + "\" cannot move under its own subtree \"" +
                             newParent->path() + "\"");
        }
    }
    newParent->addChild(detach());
}

std::unique_ptr<Element> Element::detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
    // Not listed: this element's parent is tearing it down already.
    if (it == siblings.end()) return nullptr;
    // Ownership is taken out before the erase; erasing the filled slot would destroy this element
    // in the middle of its own method.
    std::unique_ptr<Element> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    bumpSceneRevision();
    return self;
}

void Element::destroy() {
    // A root is owned by whoever made it; it goes when they drop it.
    if (!parent_) return;
    // Detaching first means the parent's list no longer holds this element when its destructors
    // run. After the reset `this` is gone, so nothing may follow that uses a member.
    std::unique_ptr<Element> self = detach();
    self.reset();
}

// A root also reports 0, so 0 alone does not prove that there is a parent.
int Element::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Element::setAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // The others keep their relative order: moving B in A, B, C gives A, C, B.
    std::rotate(it, it + 1, siblings.end());
    bumpSceneRevision();
}

// Among children with the same name the first one wins, and the walk never goes back to try a
// later one. Inactive elements are found too.
Element* Element::find(std::string_view path) const {
    const Element* cur = this;
    const bool ok = forEachStep(path, [&](std::string_view step) {
        for (const auto& c : cur->children_) {
            if (c->name_ == step) {
                cur = c.get();
                return true;
            }
        }
        return false;
    });
    return ok ? const_cast<Element*>(cur) : nullptr;
}

Element& Element::get(std::string_view path) const {
    if (Element* e = find(path)) return *e;
    // Name the first step that is missing too: "A/B/C" from "Scene/Canvas"
    // reads badly when only "B" is wrong.
    const Element* cur = this;
    // Repeats the walk of find() to learn where it stopped: if "A" exists but has no "B", cur ends
    // at "A" and missing is "B".
    std::string missing;
    forEachStep(path, [&](std::string_view step) {
        for (const auto& c : cur->children_) {
            if (c->name_ == step) {
                cur = c.get();
                return true;
            }
        }
        missing = std::string(step);
        return false;
    });
    throw SceneError("element \"" + std::string(path) + "\" not found under \"" + this->path() +
                     "\" (no child \"" + missing + "\" in \"" + cur->path() + "\")");
}

// Collects names from this element up to the root, then joins them in reverse so the root comes
// first.
std::string Element::path() const {
    std::vector<const Element*> chain;
    for (const Element* e = this; e; e = e->parent_) chain.push_back(e);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name_;
    }
    return out;
}

// The copy is a root with its own life token, owned by the caller. Fields are copied one by one,
// so a new Element field has to be added here or clones will get its default.
std::unique_ptr<Element> Element::clone() const {
    auto c = std::make_unique<Element>(name_);
    c->active_ = active_;
    c->position_ = position_;
    c->scale_ = scale_;
    c->rotation_ = rotation_;
    c->sortingOrder_ = sortingOrder_;
    c->alpha_ = alpha_;
    c->sprite_ = sprite_;
    c->text_ = text_;
    c->hitBox_ = hitBox_;
    c->rect_ = rect_;
    c->raycastTarget_ = raycastTarget_;
    for (const auto& child : children_) c->addChild(child->clone());
    return c;
}

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e; e = e->parent_) {
        if (!e->active_) return false;
    }
    return true;
}

// Bumps the revision even if the value is the same, as the other setters do.
void Element::setActive(bool active) {
    active_ = active;
    bumpSceneRevision();
}

void Element::setLocalPosition(Vec3 p) {
    position_ = p;
    bumpSceneRevision();
}

void Element::setLocalScale(Vec3 s) {
    scale_ = s;
    bumpSceneRevision();
}

void Element::setLocalRotation(Vec3 r) {
    rotation_ = r;
    bumpSceneRevision();
}

// The parent's scale stretches the local offset: a parent at x = 1 with scale 2 puts a child at
// local x = 3 at 1 + 2 * 3 = 7.
Vec3 Element::worldPosition() const {
    if (!parent_) return position_;
    return parent_->worldPosition() + mul(parent_->worldScale(), position_);
}

Vec3 Element::worldScale() const {
    if (!parent_) return scale_;
    return mul(parent_->worldScale(), scale_);
}

// Angles are simply added per axis and not wrapped, so 180 under 180 reads 360.
Vec3 Element::worldRotation() const {
    if (!parent_) return rotation_;
    return parent_->worldRotation() + rotation_;
}

void Element::setWorldPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    const Vec3 origin = parent_->worldPosition();
    const Vec3 s = parent_->worldScale();
    // A flattened axis keeps its local value: any value lands on the same spot.
    auto solve = [](float target, float o, float k, float keep) {
        // Inverts worldPosition() for one axis: target 7 with origin 1 and scale 2 gives local 3.
        return k != 0 ? (target - o) / k : keep;
    };
    setLocalPosition({solve(p.x, origin.x, s.x, position_.x),
                      solve(p.y, origin.y, s.y, position_.y),
                      solve(p.z, origin.z, s.z, position_.z)});
}

void Element::setSortingOrder(int order) {
    sortingOrder_ = order;
    bumpSceneRevision();
}

void Element::setAlpha(float a) {
    alpha_ = a;
    bumpSceneRevision();
}

// Opacities multiply up to the root: 0.5 inside 0.5 gives 0.25, and a single 0 hides the whole
// subtree.
float Element::alphaInHierarchy() const {
    float a = 1;
    for (const Element* e = this; e; e = e->parent_) a *= e->alpha_;
    return a;
}

void Element::setSprite(std::optional<Sprite> s) {
    sprite_ = std::move(s);
    bumpSceneRevision();
}

void Element::setTexture(std::string texture) {
    // A sprite created here starts with the default tint, size and side; an existing one keeps its
    // own.
    if (!sprite_) sprite_.emplace();
    sprite_->texture = std::move(texture);
    bumpSceneRevision();
}

void Element::setTint(Color c) {
    if (!sprite_) sprite_.emplace();
    sprite_->tint = c;
    bumpSceneRevision();
}

void Element::setText(std::optional<Text> t) {
    text_ = std::move(t);
    bumpSceneRevision();
}

void Element::setString(std::string s) {
    if (!text_) text_.emplace();
    text_->text = std::move(s);
    bumpSceneRevision();
}

void Element::setTextColor(Color c) {
    if (!text_) text_.emplace();
    text_->color = c;
    bumpSceneRevision();
}

void Element::setHitBox(std::optional<HitBox> h) {
    hitBox_ = h;
    bumpSceneRevision();
}

void Element::setRect(std::optional<CanvasRect> r) {
    rect_ = r;
    bumpSceneRevision();
}

// The bump happens before the caller writes, so edit through the reference at once. Writing
// through a kept reference later would not move the revision, and setRect() with an empty value
// ends its validity.
CanvasRect& Element::editRect() {
    if (!rect_) rect_.emplace();
    bumpSceneRevision();
    return *rect_;
}

void Element::setRaycastTarget(bool on) {
    raycastTarget_ = on;
    bumpSceneRevision();
}

// Runs after the behaviour is constructed, so element() is still null inside its constructor. The
// pointer must not be null.
void Element::attach(std::unique_ptr<Behaviour> b) {
    b->element_ = this;
    behaviours_.push_back(std::move(b));
    bumpSceneRevision();
}

}  // namespace tw
