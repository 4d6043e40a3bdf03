// tarnwell: the game in an SDL window, or headless under the scripted driver.
//
//   tarnwell [--data-dir DIR] [--seed N] [--deal CODE] [--size WxH]
//            [--script FILE|-] [--screenshot FILE]
//   tarnwell --headless --data-dir DIR [--seed N] [--now ISO] --script FILE|-
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "core/DealCode.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/services/Log.h"
#ifdef TW_WITH_SDL
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"
#endif

namespace {

// Exit code for a refused command line, a script file that does not open, or a build without a
// window. Exceptions and failed screenshots give 1.
constexpr int kUsageError = 2;

// headless is kept twice, here for main() and in app for GameApp's options; parse() sets both
// together.
struct CommandLine {
    tw::AppOptions app;
    bool headless = false;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
};

// Returns the code so that parse() can refuse an option in one statement; --help drops it and
// returns 0.
int usage(const std::string& why) {
    std::cerr << "tarnwell: " << why << "\n"
              << "usage: tarnwell [--headless] [--data-dir DIR] [--seed N] [--now ISO] [--deal CODE]\n"
              << "                [--size WxH] [--draw 1|3] [--scoring standard|vegas|cumulative]\n"
              << "                [--script FILE|-] [--screenshot FILE]\n";
    return kUsageError;
}

// Returns an exit code when the command line is refused.
std::optional<int> parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the value, so it must run once per option, and the loop's own ++i then
        // moves past it. In "--seed 7 --draw 3" i goes 1, 2, then 3. The next argument is taken as
        // it is, even when it begins with dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            cl.headless = true;
            cl.app.headless = true;
        } else if (a == "--help" || a == "-h") {
            usage("help");
            return 0;
        } else if (a == "--data-dir" || a == "--seed" || a == "--now" || a == "--deal" ||
                   a == "--script" || a == "--screenshot" || a == "--size" || a == "--draw" ||
                   a == "--scoring" || a == "--server") {
            auto v = value();
            if (!v) return usage(a + " needs a value");
            if (a == "--data-dir") {
                cl.app.dataDir = *v;
            } else if (a == "--seed") {
                try {
                    size_t used = 0;
                    // stoull() stops at the first character that is no digit, so "12x" gives 12
                    // with used at 2 of 3 characters; the throw sends that to the same refusal as
                    // text or overflow.
                    cl.app.seed = std::stoull(*v, &used);
                    if (used != v->size()) throw std::invalid_argument(*v);
                } catch (const std::exception&) {
                    return usage("--seed: not a whole number: " + *v);
                }
            } else if (a == "--now") {
                // Not checked here: GameApp parses it and, when it is no date-time, logs a warning
                // and goes on with the device clock.
                cl.app.now = *v;
            } else if (a == "--deal") {
                if (auto err = tw::dealCodeError(*v)) {
                    return usage("--deal: not an ordering of the 52 cards: " + *err);
                }
                cl.app.dealCode = *v;
            } else if (a == "--server") {
                cl.app.serverAddress = *v;
            } else if (a == "--draw") {
                if (*v != "1" && *v != "3") return usage("--draw: 1 or 3, not " + *v);
                cl.app.cardsToDraw = *v == "3" ? 3 : 1;
            } else if (a == "--scoring") {
                if (*v != "standard" && *v != "vegas" && *v != "cumulative") {
                    return usage("--scoring: standard, vegas or cumulative, not " + *v);
                }
                cl.app.scoring = *v;
            } else if (a == "--script") {
                cl.script = *v;
            } else if (a == "--screenshot") {
                cl.screenshot = *v;
            } else if (a == "--size") {
                int w = 0, h = 0;
                char x = 0;
                std::istringstream in(*v);
                // "540x960" reads as 540, 'x', 960. The limits of 64 to 8192 hold for both sides.
                if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192) {
                    return usage("--size: expected WxH, e.g. 540x960: " + *v);
                }
                cl.app.width = w;
                cl.app.height = h;
            }
        } else {
            return usage("unknown option " + a);
        }
    }
    // Rules between options wait until the loop has ended, so that their order on the command line
    // does not matter.
    if (cl.headless && !cl.script) return usage("--headless needs --script FILE|-");
    if (cl.headless && cl.screenshot) return usage("--screenshot needs the window (no --headless)");
    return std::nullopt;
}

int runScriptFrom(const std::string& source, tw::GameApp& app, tw::FrameRunner& runner) {
    if (source == "-") return tw::runScript(std::cin, app, runner, std::cout, std::cerr);
    std::ifstream in(source);
    if (!in) {
        std::cerr << "tarnwell: cannot open script " << source << "\n";
        return kUsageError;
    }
    return tw::runScript(in, app, runner, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    // Tests for the presence of a code, not its value, so the 0 from --help ends the program too.
    if (auto code = parse(argc, argv, cl)) return *code;
    try {
        tw::GameApp app(cl.app);
#ifdef TW_WITH_SDL
        // Comes before start(), which hands the controller a reference to the current player. The
        // folders come from app.options(), where the constructor has filled in the defaults;
        // cl.app may still hold an empty list.
        if (!cl.headless) app.setSound(std::make_unique<tw::SdlSound>(app.options().assetDirs));
#endif
        app.start();
        if (cl.headless) {
            tw::HeadlessRunner runner(app.engine());
            const int code = runScriptFrom(*cl.script, app, runner);
            app.onQuit();
            return code;
        }
#ifdef TW_WITH_SDL
        tw::SdlOptions so;
        so.width = cl.app.width;
        so.height = cl.app.height;
        so.assetDirs = app.options().assetDirs;
        // Declared after app, so the window is destroyed before the engine it uses.
        tw::SdlWindow window(app.engine(), so);
        app.setOnQuitRequested([&] { window.requestQuit(); });
        window.setCallbacks({[&] { app.onBackground(); }, [&] { app.onForeground(); },
                             [&] { window.requestQuit(); }});
        int code = 0;
        if (cl.script) {
            tw::SdlRunner runner(window);
            code = runScriptFrom(*cl.script, app, runner);
        } else if (cl.screenshot) {
            code = tw::screenshotWhenSettled(window, *cl.screenshot) ? 0 : 1;
        } else {
            window.run();
        }
        // Taken after the script has succeeded; a failing script keeps its own exit code and makes
        // no picture.
        if (code == 0 && cl.script && cl.screenshot) {
            code = tw::screenshotWhenSettled(window, *cl.screenshot) ? 0 : 1;
        }
        app.onQuit();
        return code;
#else
        std::cerr << "tarnwell: this build has no window; use --headless --script FILE\n";
        return kUsageError;
#endif
    } catch (const std::exception& e) {
        tw::log::error(std::string("fatal: ") + e.what());
        return 1;
    }
}
