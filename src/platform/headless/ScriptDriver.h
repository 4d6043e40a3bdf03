// The scripted driver: reads one command a line and plays it on a running
// game through a ScriptHost (the game) and a FrameRunner (the front end).
//
//   wait SECONDS | tap TARGET | drag TARGET TARGET | press TARGET | release
//   click PATH | back | background | foreground | resize W H | quit | dump
//   screenshot FILE
//
// TARGET is a card element name ("2_12"), a pile name ("PileTable3") or
// "x,y" in screen pixels. Blank lines and lines starting with # are skipped.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"

namespace tw {

class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual Engine& engine() = 0;
    // Screen pixel (origin top-left) of a TARGET naming a card element ("2_12") or a pile
    // ("PileTable3"); nullopt when nothing has that name.
    virtual std::optional<Vec2> targetPoint(const std::string& target) = 0;
    // The interface button at PATH (e.g. "UndoButton") in the current orientation; nullptr when
    // none.
    virtual Element* findButton(const std::string& path) = 0;
    virtual std::string dump() = 0;  // one JSON object on one line
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    virtual void onQuit() = 0;  // save what must be saved; the driver then stops
};

class FrameRunner {
  public:
    virtual ~FrameRunner() = default;
    virtual void advance(double seconds) = 0;                   // run frames for that long
    virtual void step() = 0;                                    // exactly one frame
    virtual bool screenshot(const std::filesystem::path&) = 0;  // false when this front end cannot
    virtual void resize(int width, int height) = 0;
};

// Exit codes of runScript.
constexpr int kScriptOk = 0;
constexpr int kScriptError = 2;   // a line that cannot be run as written
constexpr int kScriptFailed = 3;  // the game threw while running a line

// Pointer moves a drag is made of, between its press and its release.
constexpr int kDragSteps = 12;

// Runs the script; returns the process exit code (0 = every line ran).
int runScript(std::istream& script, ScriptHost& host, FrameRunner& runner, std::ostream& out,
              std::ostream& err);

// The screen pixel at the centre of an interface element, as the pointer
// must be placed to click it.
Vec2 screenCentreOf(Engine& engine, const Element& element);

}  // namespace tw
