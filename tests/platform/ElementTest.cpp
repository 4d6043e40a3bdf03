/*
 * Exercises the scene tree: lookup by path, deep copies, transforms, inherited activity and alpha,
 * ownership and teardown. A parent owns its children, so the pointers from createChild and find
 * are borrowed and end with the element, which a life token can reveal. Changes go through setters
 * that raise a global scene revision. The last test has behaviours destroy elements from their
 * destructors, where the tree is already being taken down.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Element.h"

namespace tw {
namespace {

// Scene > Canvas > Popup > Content > Calendar
std::unique_ptr<Element> tree() {
    // The returned root owns the whole tree, so a caller must hold it for as long as it uses
    // elements found in it.
    auto root = std::make_unique<Element>("Scene");
    auto* popup = root->createChild("Canvas")->createChild("Popup");
    popup->createChild("Content")->createChild("Calendar");
    popup->createChild("Title");
    return root;
}

TEST(Element, FindWalksChildNames) {
    auto root = tree();
    const Element* popup = root->find("Canvas/Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->find("Content/Calendar")->path(), "Scene/Canvas/Popup/Content/Calendar");
    // get and find reach the same element; they differ on a missing path, where find returns null
    // and get throws.
    EXPECT_EQ(&root->get("Canvas/Popup/Title"), popup->find("Title"));
    EXPECT_EQ(root->find("Canvas/Nope"), nullptr);
    // A path that runs on past a leaf is also just not found.
    EXPECT_EQ(root->find("Canvas/Popup/Content/Calendar/Deeper"), nullptr);
}

TEST(Element, GetNamesTheWholeMissingPathAndWhereItLooked) {
    auto root = tree();
    const Element& popup = root->get("Canvas/Popup");
    try {
        // The lookup fails at the second of three steps. The message has to carry the full path
        // asked for, the element where the search began and the step that was missing.
        popup.get("Content/Calender/Cell");
        FAIL() << "no throw";
    } catch (const SceneError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("\"Content/Calender/Cell\""), std::string::npos) << m;
        EXPECT_NE(m.find("\"Scene/Canvas/Popup\""), std::string::npos) << m;
        EXPECT_NE(m.find("\"Calender\""), std::string::npos) << m;
    }
}

TEST(Element, CloneIsDeepAndIndependent) {
    auto root = tree();
    Element& popup = root->get("Canvas/Popup");
    popup.setLocalPosition({1, 2, 3});
    popup.get("Title").setString("Hello");
    popup.get("Content").setTint(Color::bytes(255, 0, 0));
    popup.get("Content").setHitBox(HitBox{{0, 0}, {2, 3}});
    popup.editRect().sizeDelta = {300, 200};
    // The copy takes over the element's own flag, so a clone of an inactive template has to be
    // activated before it shows.
    popup.setActive(false);
    // Behaviours are not copied: a clone starts without handlers, and whoever makes it must add
    // them again.
    struct Marker : Behaviour {};
    popup.addBehaviour<Marker>();

    auto copy = popup.clone();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->rect()->sizeDelta, (Vec2{300, 200}));
    EXPECT_EQ(copy->get("Title").text()->text, "Hello");
    EXPECT_EQ(copy->get("Content").hitBox()->size, (Vec2{2, 3}));
    EXPECT_NE(copy->find("Content/Calendar"), nullptr);
    EXPECT_EQ(copy->behaviour<Marker>(), nullptr);

    // Both a change and a removal in the copy must leave the source as it was, children included.
    copy->get("Title").setString("Changed");
    copy->get("Content/Calendar").destroy();
    EXPECT_EQ(popup.get("Title").text()->text, "Hello");
    EXPECT_NE(popup.find("Content/Calendar"), nullptr);
}

TEST(Element, WorldTransformComposesDownTheTree) {
    Element root("Root");
    Element* a = root.createChild("A");
    Element* b = a->createChild("B");
    // World position is the parent's position plus its scale times the local one: 10 + 2 * 1 = 12,
    // 0 + 3 * 1 = 3 and 1 + 1 * -0.5 = 0.5. Rotations are added angle by angle, 30 + 60 = 90, and
    // the parent's rotation does not swing the child's offset round.
    a->setLocalPosition({10, 0, 1});
    a->setLocalScale({2, 3, 1});
    a->setLocalRotation({0, 30, 0});
    b->setLocalPosition({1, 1, -0.5f});
    b->setLocalScale({0.5f, 0.5f, 1});
    b->setLocalRotation({0, 60, 0});
    EXPECT_EQ(b->worldPosition(), (Vec3{12, 3, 0.5f}));
    EXPECT_EQ(b->worldScale(), (Vec3{1, 1.5f, 1}));
    EXPECT_EQ(b->worldRotation(), (Vec3{0, 90, 0}));

    // Setting a world position solves for the local one: (14 - 10) / 2 = 2, 6 / 3 = 2 and (0 - 1)
    // / 1 = -1.
    b->setWorldPosition({14, 6, 0});
    EXPECT_EQ(b->localPosition(), (Vec3{2, 2, -1}));
    EXPECT_EQ(b->worldPosition(), (Vec3{14, 6, 0}));

    // Reparenting keeps the local transform.
    b->setParent(&root);
    // The new parent has no offset or scale, so the unchanged local position is now the world
    // position and the element jumps.
    EXPECT_EQ(b->worldPosition(), (Vec3{2, 2, -1}));
}

TEST(Element, ActiveAndAlphaFollowTheHierarchy) {
    Element root("Root");
    Element* a = root.createChild("A");
    Element* b = a->createChild("B");
    a->setAlpha(0.5f);
    b->setAlpha(0.5f);
    // Alpha multiplies down the tree, 0.5 * 0.5.
    EXPECT_FLOAT_EQ(b->alphaInHierarchy(), 0.25f);
    a->setActive(false);
    // Switching off a parent leaves the child's own flag alone, so the child comes back with the
    // parent.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
}

TEST(Element, SiblingOrderDetachAndDestroy) {
    Element root("Root");
    Element* a = root.createChild("A");
    Element* b = root.createChild("B");
    root.createChild("C");
    a->setAsLastSibling();
    EXPECT_EQ(root.child(0)->name(), "B");
    // The order is now B, C, A.
    EXPECT_EQ(a->siblingIndex(), 2);
    auto life = b->lifeToken();
    EXPECT_FALSE(life.expired());
    b->destroy();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(root.childCount(), 2u);
    // Detaching hands ownership to the caller; the element lives on in this variable, outside the
    // tree.
    auto detached = a->detach();
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(root.childCount(), 1u);
    // An element as its own parent would make a cycle, so it is refused with an exception.
    EXPECT_THROW(root.child(0)->setParent(root.child(0)), SceneError);
}

TEST(Element, EverySetterMovesTheRevision) {
    Element root("Root");
    Element* e = root.createChild("E");
    using Setter = std::function<void()>;
    // The entries run in this order on one element: the last one destroys the child that the
    // "child" entry made. The revision must rise even where nothing visibly changes, as for "last
    // sibling" on an only child. Calling editRect counts by itself, since nothing is written
    // through its reference here.
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"name", [&] { e->setName("F"); }},
        {"active", [&] { e->setActive(false); }},
        {"position",
         [&] {
             e->setLocalPosition({1, 0, 0});
         }},
        {"world position",
         [&] {
             e->setWorldPosition({2, 0, 0});
         }},
        {"scale",
         [&] {
             e->setLocalScale({2, 2, 2});
         }},
        {"rotation",
         [&] {
             e->setLocalRotation({0, 90, 0});
         }},
        {"sorting", [&] { e->setSortingOrder(3); }},
        {"alpha", [&] { e->setAlpha(0.5f); }},
        {"texture", [&] { e->setTexture("T"); }},
        {"tint", [&] { e->setTint({}); }},
        {"sprite", [&] { e->setSprite(std::nullopt); }},
        {"string", [&] { e->setString("x"); }},
        {"text colour", [&] { e->setTextColor({}); }},
        {"text", [&] { e->setText(std::nullopt); }},
        {"hit box", [&] { e->setHitBox(HitBox{}); }},
        {"rect", [&] { e->setRect(CanvasRect{}); }},
        {"edit rect", [&] { e->editRect(); }},
        {"raycast", [&] { e->setRaycastTarget(true); }},
        {"child", [&] { e->createChild("K"); }},
        {"last sibling", [&] { e->setAsLastSibling(); }},
        {"destroy", [&] { e->child(0)->destroy(); }},
    };
    for (const auto& [what, set] : setters) {
        // Read afresh for each setter, so that an earlier rise cannot hide one that fails to
        // count.
        const uint64_t before = sceneRevision();
        set();
        EXPECT_GT(sceneRevision(), before) << what;
    }
}

TEST(Element, TextureTintAndStringCreateWhatIsMissing) {
    Element e("E");
    // There is no sprite yet: the tint creates one, and the texture set afterwards must keep that
    // tint.
    e.setTint(Color::bytes(0, 255, 0));
    ASSERT_TRUE(e.sprite());
    EXPECT_EQ(e.sprite()->tint, Color::bytes(0, 255, 0));
    e.setTexture("Textures/Cards/HD/Set77/1_12");
    EXPECT_EQ(e.sprite()->tint, Color::bytes(0, 255, 0));
    e.setString("12");
    ASSERT_TRUE(e.text());
    EXPECT_EQ(e.text()->text, "12");
}

TEST(CanvasRectOffsets, SettingOffsetsMovesPositionAndSize) {
    // The lower offset is position minus pivot times size: 10 - 0.25 * 100 = -15 and 20 - 0.5 * 40
    // = 0. Adding the size gives the upper one, (85, 40).
    CanvasRect r;
    r.pivot = {0.25f, 0.5f};
    r.anchoredPosition = {10, 20};
    r.sizeDelta = {100, 40};
    EXPECT_EQ(r.offsetMin(), (Vec2{-15, 0}));
    EXPECT_EQ(r.offsetMax(), (Vec2{85, 40}));
    // Moving one corner must hold the other still, so size and position both change: the size
    // becomes 90 x 50 and the position (17.5, 15).
    r.setOffsetMin({-5, -10});
    EXPECT_EQ(r.offsetMin(), (Vec2{-5, -10}));
    EXPECT_EQ(r.offsetMax(), (Vec2{85, 40}));
    r.setOffsetMax({95, 50});
    EXPECT_EQ(r.offsetMin(), (Vec2{-5, -10}));
    EXPECT_EQ(r.offsetMax(), (Vec2{95, 50}));
    EXPECT_EQ(r.sizeDelta, (Vec2{100, 60}));
}

// The owner of some elements destroys them when it goes, whatever the order
// the tree is torn down in.
TEST(Element, BehavioursMayDestroyElementsWhileTheTreeGoes) {
    struct Owner : Behaviour {
        // Plain pointers, followed from the destructor while the tree around them is going.
        std::vector<Element*> owned;
        ~Owner() override {
            for (Element* e : owned) e->destroy();
        }
    };
    auto root = std::make_unique<Element>("Scene");
    Element* world = root->createChild("World");
    Element* early = world->createChild("Early");
    Element* controller = world->createChild("Controller");
    Element* late = world->createChild("Late");
    auto* owner = controller->addBehaviour<Owner>();
    // One sibling before the owner and one after it, so that whichever way the children are torn
    // down, one of them is reached at a different stage from the other.
    owner->owned = {early, late, controller};  // its own element too
    // Tokens are taken first, because the pointers cannot be used to ask once the tree is gone.
    auto lifeEarly = early->lifeToken(), lifeLate = late->lifeToken();
    root.reset();
    EXPECT_TRUE(lifeEarly.expired());
    EXPECT_TRUE(lifeLate.expired());

    // And through destroy() of the owner's element alone.
    Element scene("Scene");
    Element* a = scene.createChild("A");
    Element* b = scene.createChild("B");
    b->addBehaviour<Owner>()->owned = {a};
    // The owner's destructor removes a sibling while the owner itself is being removed from the
    // same parent; both must be gone.
    b->destroy();
    EXPECT_EQ(scene.childCount(), 0u);
}

}  // namespace
}  // namespace tw
