// A small game for the front-end tests, on a real engine: a card "2_12" and
// a pile "PileTable3" on the table, each recording the pointer events it
// receives, and an "UndoButton" (plus a hidden one) on the canvas.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/headless/ScriptDriver.h"

namespace tw::test {

// Logs pointer events as "name:event" lines in a log shared by its users, so one list shows the
// order of events across several elements. It must be attached to an element before events arrive,
// as the name is read from there.
class Recorder : public PointerHandler {
  public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
    // Drags are counted instead of logged: their number depends on how many frames a gesture
    // takes, and logging them would tie the expected log to that.
    void onDrag(const PointerEvent& e) override {
        ++drags;
        last = e.screen;
    }
    void onEndDrag(const PointerEvent& e) override { note("end", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    int drags = 0;
    Vec2 last{};

  private:
    void note(const char* what, const PointerEvent& e) {
        log_.push_back(element()->name() + ":" + what);
        last = e.screen;
    }
    std::vector<std::string>& log_;
};

class FakeHost : public ScriptHost {
  public:
    FakeHost(int width = 1080, int height = 1920) : engine_(width, height) {
        card = addWorld("2_12", {-1, 0, 0});
        pile = addWorld("PileTable3", {1, -2, 0});
        Element* undo = engine_.canvas().createChild("UndoButton");
        CanvasRect r;
        r.anchorMin = r.anchorMax = {0.5f, 0};
        r.pivot = {0.5f, 0};
        r.anchoredPosition = {0, 40};
        r.sizeDelta = {200, 120};
        undo->setRect(r);
        button = undo->addBehaviour<Button>();
        // The callbacks and the updater below capture this, so a host must not be copied or moved
        // once built.
        button->onClick = [this] { ++clicks; };
        Element* hidden = engine_.canvas().createChild("HiddenButton");
        // Same rect and same counter as the visible button: a tap that reached the hidden one too
        // would show up as an extra click.
        hidden->setRect(r);
        hidden->addBehaviour<Button>()->onClick = [this] { ++clicks; };
        hidden->setActive(false);
        engine_.addUpdater([this] {
            ++updates;
            if (engine_.input.consumeBack()) ++backs;
        });
    }

    Engine& engine() override { return engine_; }
    // Looks in the world alone, so button names give nullopt. On the default screen, at 192 pixels
    // a unit, "2_12" at (-1, 0) is found at (348, 960).
    std::optional<Vec2> targetPoint(const std::string& target) override {
        const Element* e = engine_.world().find(target);
        if (!e) return std::nullopt;
        return engine_.camera.worldToScreen(e->worldPosition());
    }
    // An element without a Button gives null, just like an unknown path. Whether the button is
    // active isn't checked here.
    Element* findButton(const std::string& path) override {
        Element* e = engine_.canvas().find(path);
        return e && e->behaviour<Button>() ? e : nullptr;
    }
    // Returns a tiny JSON object such as {"clicks":2}, or throws when dumpThrows is set, to let a
    // test see how a failing dump is handled.
    std::string dump() override {
        if (dumpThrows) throw std::runtime_error("dump broke");
        return "{\"clicks\":" + std::to_string(clicks) + "}";
    }
    void onBackground() override { ++backgrounds; }
    void onForeground() override { ++foregrounds; }
    void onQuit() override { ++quits; }

    std::vector<std::string> log;
    Recorder* card = nullptr;
    Recorder* pile = nullptr;
    Button* button = nullptr;
    int clicks = 0, backs = 0, updates = 0;
    int backgrounds = 0, foregrounds = 0, quits = 0;
    bool dumpThrows = false;

  private:
    Recorder* addWorld(const std::string& name, Vec3 at) {
        Element* e = engine_.world().createChild(name);
        e->setLocalPosition(at);
        e->setHitBox(HitBox{{0, 0}, {1, 1.4f}});
        return e->addBehaviour<Recorder>(log);
    }
    // Declared last so that it is destroyed first: the recorders on its elements hold a reference
    // to log, which has to outlive them.
    Engine engine_;
};

}  // namespace tw::test
