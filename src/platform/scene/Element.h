// The scene tree: named elements with a transform, optional sprite, text, hit
// box and canvas rect, and attached behaviours. The game only changes this
// tree; front ends draw it. Every change bumps sceneRevision() so a front end
// can tell whether anything needs drawing again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Math.h"

namespace tw {

class Element;

// A missing child path, a missing scene file, a malformed scene document.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Increases on every change of any element; front ends redraw when it moves.
uint64_t sceneRevision();
void bumpSceneRevision();

// Which side of a turning element a sprite belongs to. A card's back faces the
// viewer at rotation 0; its face shows once the card has turned past 90 degrees.
enum class SpriteSide { Both, Front, Turned };

struct Sprite {
    std::string texture;      // resource path, e.g. "Textures/Cards/HD/Set77/1_12"
    Color tint;               // multiplied with the texture
    Vec2 size{1, 1};          // local units (world elements) before scale
    SpriteSide side = SpriteSide::Both;
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

enum class TextAlign { Left, Center, Right };

struct Text {
    std::string text;
    float size = 36;          // canvas units (or world units for world elements)
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    friend bool operator==(const Text&, const Text&) = default;
};

// Pointer hit area of a world element, in local units around its position.
struct HitBox {
    Vec2 center{0, 0};
    Vec2 size{1, 1};
    friend bool operator==(const HitBox&, const HitBox&) = default;
};

// Layout of an interface element inside its parent's rect, in canvas units:
// anchors are fractions of the parent rect, the pivot a fraction of this one.
struct CanvasRect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;

    // Lower-left and upper-right corners relative to the anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
};

// Something attached to an element: input handlers, buttons, controllers.
class Behaviour {
public:
    virtual ~Behaviour() = default;
    Element* element() const { return element_; }

private:
    friend class Element;
    Element* element_ = nullptr;
};

class Element {
public:
    explicit Element(std::string name = {});
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);

    // Hierarchy. Children are owned; order is drawing order among equals.
    Element* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Element* child(size_t i) const { return children_.at(i).get(); }
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
    Element* addChild(std::unique_ptr<Element> child);
    Element* createChild(std::string name);
    // Moves this element under `newParent` (keeps its local transform).
    void setParent(Element* newParent);
    // Removes this element from its parent and hands ownership back.
    std::unique_ptr<Element> detach();
    // Destroys this element (and its subtree) through its parent.
    void destroy();
    int siblingIndex() const;
    void setAsLastSibling();

    // "A/B/C" walks child names; nullptr when a step is missing.
    Element* find(std::string_view path) const;
    // As find, but a missing step throws SceneError naming the whole path.
    Element& get(std::string_view path) const;
    // The full path from the root, for messages.
    std::string path() const;

    // Deep copy of this subtree: transforms, sprites, texts, rects, hit boxes.
    // Behaviours are not copied.
    std::unique_ptr<Element> clone() const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    const Vec3& localPosition() const { return position_; }
    const Vec3& localScale() const { return scale_; }
    const Vec3& localRotation() const { return rotation_; }  // Euler degrees
    void setLocalPosition(Vec3 p);
    void setLocalScale(Vec3 s);
    void setLocalRotation(Vec3 r);
    // World transform of world elements: position and scale compose down the
    // tree (rotations do not move children: only cards turn, about their own
    // vertical axis).
    Vec3 worldPosition() const;
    Vec3 worldScale() const;
    Vec3 worldRotation() const;
    void setWorldPosition(Vec3 p);

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);

    // Group opacity: multiplies this element's and its descendants' colours.
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    float alphaInHierarchy() const;

    const std::optional<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::optional<Sprite> s);
    void setTexture(std::string texture);  // creates the sprite if needed
    void setTint(Color c);                 // creates the sprite if needed

    const std::optional<Text>& text() const { return text_; }
    void setText(std::optional<Text> t);
    void setString(std::string s);  // creates the text if needed
    void setTextColor(Color c);

    const std::optional<HitBox>& hitBox() const { return hitBox_; }
    void setHitBox(std::optional<HitBox> h);

    // Interface elements have a canvas rect; world elements do not.
    bool isCanvasElement() const { return rect_.has_value(); }
    const std::optional<CanvasRect>& rect() const { return rect_; }
    void setRect(std::optional<CanvasRect> r);
    CanvasRect& editRect();  // creates it if needed; bumps the revision

    // Interface elements that catch the pointer even without a handler
    // (the grey layer behind a popup).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on);

    // Behaviours.
    template <class T, class... Args>
    T* addBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        attach(std::move(b));
        return raw;
    }
    template <class T>
    T* behaviour() const {
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Tweens and routines hold this to notice that the element is gone.
    std::weak_ptr<const bool> lifeToken() const { return life_; }

private:
    void attach(std::unique_ptr<Behaviour> b);

    std::string name_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    bool active_ = true;
    Vec3 position_{};
    Vec3 scale_{1, 1, 1};
    Vec3 rotation_{};
    int sortingOrder_ = 0;
    float alpha_ = 1;
    std::optional<Sprite> sprite_;
    std::optional<Text> text_;
    std::optional<HitBox> hitBox_;
    std::optional<CanvasRect> rect_;
    bool raycastTarget_ = false;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::shared_ptr<const bool> life_;
};

}  // namespace tw
