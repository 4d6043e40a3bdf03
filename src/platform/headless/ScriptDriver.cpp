// The scripted driver. Each command becomes the raw pointer, key and
// lifecycle events a player would cause, separated by frames, so a script
// exercises exactly the code paths of a real session.
#include "platform/headless/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

namespace tw {

namespace {

// A line that cannot be run as written; the message names the offending word.
struct ScriptError {
    // Printed by runScript after "line N: ", so it should read well without repeating the line
    // number.
    std::string message;
};

// Strips blanks at both ends, including the '\r' that getline leaves on a script with CRLF line
// ends. A line of nothing but blanks gives an empty string.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Splits on runs of whitespace, so repeated blanks make no empty words. There is no quoting: a
// name with a space in it comes out as two words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts a word only if all of it is one finite number. from_chars stops at the first character
// it cannot use, so "1.5s" ends short of `end` and is refused. It does parse "inf" and "nan",
// which is why isfinite is checked as well.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc{} || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Whole numbers only: "12.5" stops at the dot and is refused, and a value too large for int comes
// back as an error in `ec`.
std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return v;
}

// Looks a command up and plays it on the engine. Each handler returns true to go on or false to
// end the script, and throws ScriptError for words it cannot use. Handlers index w[1] and w[2]
// unchecked because run() has already compared the word count with the table.
class Interpreter {
  public:
    Interpreter(ScriptHost& host, FrameRunner& runner, std::ostream& out)
        : host_(host), runner_(runner), out_(out) {}

    // Runs one command; returns false when the script must stop (quit).
    bool run(const std::vector<std::string>& w, const std::string& rest) {
        const std::string& cmd = w[0];
        using Handler = bool (Interpreter::*)(const std::vector<std::string>&, const std::string&);
        struct Command {
            size_t args;  // words after the command
            Handler handler;
        };
        static const std::map<std::string, Command, std::less<>> commands = {
            {"wait", {1, &Interpreter::wait}},
            {"tap", {1, &Interpreter::tap}},
            {"drag", {2, &Interpreter::drag}},
            {"press", {1, &Interpreter::press}},
            {"release", {0, &Interpreter::release}},
            {"click", {1, &Interpreter::click}},
            {"back", {0, &Interpreter::back}},
            {"background", {0, &Interpreter::background}},
            {"foreground", {0, &Interpreter::foreground}},
            {"resize", {2, &Interpreter::resize}},
            {"quit", {0, &Interpreter::quit}},
            {"dump", {0, &Interpreter::dump}},
            {"screenshot", {1, &Interpreter::screenshot}},
        };
        auto it = commands.find(cmd);
        if (it == commands.end()) throw ScriptError{"unknown command '" + cmd + "'"};
        // A screenshot's file name is the rest of the line and may hold spaces.
        const bool restOfLine = cmd == "screenshot";
        const size_t given = w.size() - 1;
        // "drag 2_12" has one word after the command where the table wants two, so it is refused.
        // For a screenshot only an empty rest is refused, since "my shot.png" would count as two
        // words.
        if ((restOfLine && rest.empty()) || (!restOfLine && given != it->second.args)) {
            std::ostringstream m;
            m << "'" << cmd << "' takes " << it->second.args << " argument"
              << (it->second.args == 1 ? "" : "s") << ", got " << given;
            throw ScriptError{m.str()};
        }
        return (this->*(it->second.handler))(w, rest);
    }

  private:
    Engine& engine() { return host_.engine(); }

    // A comma decides the form: "100,250" splits at index 3 into 100 and 250, and is never looked
    // up as a name. "10," and "1,2,3" fail because the second part, "" or "2,3", is not a number.
    Vec2 target(const std::string& word) {
        if (const auto comma = word.find(','); comma != std::string::npos) {
            const auto x = parseNumber(std::string_view(word).substr(0, comma));
            const auto y = parseNumber(std::string_view(word).substr(comma + 1));
            if (!x || !y) throw ScriptError{"bad point '" + word + "'"};
            return {static_cast<float>(*x), static_cast<float>(*y)};
        }
        // Asked of the host each time the command runs, so a card is found where it is now, not
        // where it was when the script began.
        if (auto p = host_.targetPoint(word)) return *p;
        throw ScriptError{"unknown target '" + word + "'"};
    }

    // Press and release fall in separate frames, so the game runs a frame with the pointer held.
    // The release uses the same pixel even if the element moved in between.
    void tapAt(Vec2 p) {
        engine().input.queuePointerDown(p);
        runner_.step();
        engine().input.queuePointerUp(p);
        runner_.step();
    }

    bool wait(const std::vector<std::string>& w, const std::string&) {
        const auto s = parseNumber(w[1]);
        // Zero is allowed. On the headless runner short waits round to whole frames: 0.01 s is 0.6
        // and runs one frame, 0.005 s is 0.3 and runs none.
        if (!s || *s < 0) throw ScriptError{"bad number '" + w[1] + "'"};
        runner_.advance(*s);
        return true;
    }

    bool tap(const std::vector<std::string>& w, const std::string&) {
        tapAt(target(w[1]));
        return true;
    }

    bool drag(const std::vector<std::string>& w, const std::string&) {
        // Both ends are resolved before the press: the press may move things, and an unknown
        // second target must fail before the pointer goes down.
        const Vec2 a = target(w[1]);
        const Vec2 b = target(w[2]);
        engine().input.queuePointerDown(a);
        runner_.step();
        // Starts at 1 because the press already stands at `a`, and ends with t = 1 at `b`. A 240
        // pixel drag moves 20 pixels a frame and passes the default drag threshold of 10 on its
        // first move; a 6 pixel one never passes it and ends as a tap. The whole command takes 14
        // frames.
        for (int i = 1; i <= kDragSteps; ++i) {
            const float t = static_cast<float>(i) / kDragSteps;
            engine().input.queuePointerMove({lerp(a.x, b.x, t), lerp(a.y, b.y, t)});
            runner_.step();
        }
        engine().input.queuePointerUp(b);
        runner_.step();
        return true;
    }

    // Leaves the pointer down across the following commands, so press, wait, release plays a long
    // hold.
    bool press(const std::vector<std::string>& w, const std::string&) {
        engine().input.queuePointerDown(target(w[1]));
        runner_.step();
        return true;
    }

    bool release(const std::vector<std::string>&, const std::string&) {
        // Releases where the pointer was last dispatched, so the script need not repeat the
        // target.
        engine().input.queuePointerUp(engine().input.pointerPosition());
        runner_.step();
        return true;
    }

    bool click(const std::vector<std::string>& w, const std::string&) {
        Element* button = host_.findButton(w[1]);
        if (!button) throw ScriptError{"unknown button '" + w[1] + "'"};
        // Tapping where a hidden button would be hits whatever lies there
        // instead, and the script would carry on as if it had clicked.
        if (!button->activeInHierarchy()) throw ScriptError{"button '" + w[1] + "' is not shown"};
        // The tap goes through normal hit testing, so a popup covering the button receives it
        // instead.
        tapAt(screenCentreOf(engine(), *button));
        return true;
    }

    // The back flag lasts one frame, so the game has to react within this step.
    bool back(const std::vector<std::string>&, const std::string&) {
        engine().input.queueBack();
        runner_.step();
        return true;
    }

    // Calls the host directly and runs no frame; game time moves on only with a later command. The
    // same holds for foreground.
    bool background(const std::vector<std::string>&, const std::string&) {
        host_.onBackground();
        return true;
    }

    bool foreground(const std::vector<std::string>&, const std::string&) {
        host_.onForeground();
        return true;
    }

    bool resize(const std::vector<std::string>& w, const std::string&) {
        const auto width = parseInt(w[1]);
        if (!width || *width <= 0) throw ScriptError{"bad number '" + w[1] + "'"};
        // Checked before anything is resized, so a bad height leaves the size as it was.
        const auto height = parseInt(w[2]);
        if (!height || *height <= 0) throw ScriptError{"bad number '" + w[2] + "'"};
        runner_.resize(*width, *height);
        // One frame runs at the new size before the next command looks up positions.
        runner_.step();
        return true;
    }

    // False makes runScript return kScriptOk at once; later lines are not read.
    bool quit(const std::vector<std::string>&, const std::string&) {
        host_.onQuit();
        return false;
    }

    bool dump(const std::vector<std::string>&, const std::string&) {
        out_ << host_.dump() << '\n';
        // Flushed so that a program reading the output gets the state before the next command
        // runs.
        out_.flush();
        return true;
    }

    bool screenshot(const std::vector<std::string>&, const std::string& file) {
        if (!runner_.screenshot(file))
            // Headless draws nothing; a window says in the log why a file failed.
            throw ScriptError{"screenshot '" + file +
                              "' was not written (no picture from this front end)"};
        return true;
    }

    ScriptHost& host_;
    FrameRunner& runner_;
    std::ostream& out_;
};

}  // namespace

// Metrics are read on each call, so the result follows a resize. The centre is taken in canvas
// units, then converted: x 100 and width 40 give canvas x 120.
Vec2 screenCentreOf(Engine& engine, const Element& element) {
    const CanvasMetrics m = engine.canvasMetrics();
    const Rect r = canvasRectOf(element, engine.canvas(), m.size);
    return canvasToScreen({r.x + r.w / 2, r.y + r.h / 2}, m, engine.screenHeight());
}

// Plays the lines in order and stops at the first one that fails, leaving the game as that line
// left it.
int runScript(std::istream& script, ScriptHost& host, FrameRunner& runner, std::ostream& out,
              std::ostream& err) {
    Interpreter interpreter(host, runner, out);
    std::string raw;
    // Skipped lines count too, so the number matches the one an editor shows.
    for (int lineNo = 1; std::getline(script, raw); ++lineNo) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const auto words = splitWords(line);
        // Cut from the trimmed line rather than joined from the words, which keeps inner spaces:
        // "screenshot  my shot.png" loses its first 10 characters, then the blanks.
        const std::string rest = trim(std::string_view(line).substr(words[0].size()));
        try {
            if (!interpreter.run(words, rest)) return kScriptOk;
        } catch (const ScriptError& e) {
            err << "line " << lineNo << ": " << e.message << '\n';
            return kScriptError;
        } catch (const std::exception& e) {
            // The game failed on this line: say where instead of dying unexplained.
            err << "line " << lineNo << ": '" << words[0] << "' failed: " << e.what() << '\n';
            return kScriptFailed;
        }
    }
    // Running out of lines is also a success, but onQuit is not called on this path.
    return kScriptOk;
}

}  // namespace tw
