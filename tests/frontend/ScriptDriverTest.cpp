/*
 * Feeds short text scripts to runScript against a FakeHost and a HeadlessRunner, then checks the
 * exit code, both output streams, the host's log and counters, and the number of frames that were
 * run. The fixture's run goes through runOn, which wraps the script in a stream and gathers the
 * results into an Outcome. Host and runner last for one test, so several scripts run in the same
 * test carry on from the same engine state and frame count. The parameterised cases put one bad
 * line at a time into a fixed script, and the last test swaps in a runner that records screenshot
 * paths.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "FakeHost.h"
#include "platform/headless/HeadlessRunner.h"

namespace tw::test {
namespace {

// The code starts at -1, so an Outcome that was never filled in cannot pass for the 0 of a
// successful script.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Takes the base class FrameRunner, so the screenshot test can pass a runner of its own through
// the same path.
Outcome runOn(FakeHost& host, FrameRunner& runner, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Outcome r;
    r.code = runScript(in, host, runner, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

class ScriptDriverTest : public ::testing::Test {
  protected:
    // The host must stay declared before the runner: the runner is built from the host's engine
    // and has to be destroyed before it.
    FakeHost host;
    HeadlessRunner runner{host.engine()};
    Outcome run(const std::string& script) { return runOn(host, runner, script); }
};

TEST_F(ScriptDriverTest, TapReachesTheElementUnderThePointIn2Frames) {
    const Outcome r = run("tap 2_12\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(host.log, (std::vector<std::string>{"2_12:down", "2_12:up", "2_12:click"}));
    EXPECT_EQ(runner.frames(), 2);
}

TEST_F(ScriptDriverTest, TapAtPixelsHitsWhatIsThere) {
    // Written out as "x,y", the point takes the coordinate form of a tap target instead of the
    // name form, and must land on the same element.
    const Vec2 p = *host.targetPoint("PileTable3");
    std::ostringstream s;
    s << "tap " << p.x << "," << p.y << "\n";
    EXPECT_EQ(run(s.str()).code, 0);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"PileTable3:down", "PileTable3:up", "PileTable3:click"}));
}

TEST_F(ScriptDriverTest, DragCrossesTheThresholdAndEndsAtTheSecondTarget) {
    const Outcome r = run("drag 2_12 PileTable3\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Once a drag has begun, the release gives no click, unlike in the tap test: the card gets
    // "end" and then "up".
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"2_12:down", "2_12:begin", "2_12:end", "2_12:up"}));
    // The bound leaves room for one of the steps to be spent on starting the drag.
    EXPECT_GE(host.card->drags, kDragSteps - 1);
    const Vec2 b = *host.targetPoint("PileTable3");
    EXPECT_FLOAT_EQ(host.card->last.x, b.x);
    EXPECT_FLOAT_EQ(host.card->last.y, b.y);
    // One frame for the press, one for each step of the move and one for the release.
    EXPECT_EQ(runner.frames(), 1 + kDragSteps + 1);
}

TEST_F(ScriptDriverTest, PressHoldsUntilRelease) {
    EXPECT_EQ(run("press 2_12\n").code, 0);
    EXPECT_TRUE(host.engine().input.pointerDown());
    EXPECT_EQ(host.log, (std::vector<std::string>{"2_12:down"}));
    // This second script starts with the pointer still down, because that state lives in the
    // engine and not in the script.
    EXPECT_EQ(run("wait 0.5\nrelease\n").code, 0);
    EXPECT_FALSE(host.engine().input.pointerDown());
    EXPECT_EQ(host.log, (std::vector<std::string>{"2_12:down", "2_12:up", "2_12:click"}));
    // The press takes 1 frame, half a second takes 0.5 * 60 = 30, and the release takes 1.
    EXPECT_EQ(runner.frames(), 1 + 30 + 1);
}

TEST_F(ScriptDriverTest, ClickPressesTheButtonAtItsCentre) {
    EXPECT_EQ(run("click UndoButton\n").code, 0);
    EXPECT_EQ(host.clicks, 1);
    EXPECT_TRUE(host.log.empty());  // the table below saw nothing
    const Vec2 c = screenCentreOf(host.engine(), host.engine().canvas().get("UndoButton"));
    // 1080x1920 is one canvas unit a pixel: bottom-anchored, 40 up, 120 high.
    EXPECT_FLOAT_EQ(c.x, 540);
    // The centre lies 40 + 60 = 100 units above the bottom edge; screen y counts down from the
    // top, which gives 1820.
    EXPECT_FLOAT_EQ(c.y, 1920 - 40 - 60);
}

TEST_F(ScriptDriverTest, BackIsQueuedForTheNextFrame) {
    EXPECT_EQ(run("back\nback\n").code, 0);
    // Each "back" runs a frame of its own, so two in a row arrive as two and are not merged.
    EXPECT_EQ(host.backs, 2);
    EXPECT_EQ(runner.frames(), 2);
}

TEST_F(ScriptDriverTest, LifecycleCommandsCallTheHostWithoutFrames) {
    EXPECT_EQ(run("background\nforeground\nforeground\n").code, 0);
    EXPECT_EQ(host.backgrounds, 1);
    // A repeated command is passed on as it stands: the driver does not filter out the second
    // "foreground".
    EXPECT_EQ(host.foregrounds, 2);
    EXPECT_EQ(runner.frames(), 0);
}

TEST_F(ScriptDriverTest, ResizeChangesTheScreenAndRunsAFrame) {
    EXPECT_EQ(run("resize 1920 1080\n").code, 0);
    EXPECT_EQ(host.engine().screenWidth(), 1920);
    EXPECT_EQ(host.engine().screenHeight(), 1080);
    EXPECT_EQ(runner.frames(), 1);
}

TEST_F(ScriptDriverTest, WaitRunsSixtyFramesASecond) {
    EXPECT_EQ(run("wait 1\nwait 0.25\nwait 0\n").code, 0);
    // The waits add up to 60 + 15 + 0 frames; a wait of 0 is valid and runs none.
    EXPECT_EQ(runner.frames(), 75);
    EXPECT_EQ(host.updates, 75);
}

TEST_F(ScriptDriverTest, DumpWritesOneLineEach) {
    const Outcome r = run("dump\nclick UndoButton\ndump\n");
    EXPECT_EQ(r.code, 0);
    // The count differs between the two lines because each dump shows the host as it is when its
    // own line runs.
    EXPECT_EQ(r.out, "{\"clicks\":0}\n{\"clicks\":1}\n");
}

TEST_F(ScriptDriverTest, QuitSavesAndStopsTheScript) {
    // "bogus" would be a script error if it were reached, so a code of 0 with no message shows
    // that nothing after "quit" is looked at.
    const Outcome r = run("quit\ndump\nbogus\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(ScriptDriverTest, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    const Outcome r = run("# a comment\n\n   \n  # indented comment\r\ndump\r\n  wait   0.5  \r\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"clicks\":0}\n");
    EXPECT_EQ(runner.frames(), 30);
}

struct BadLine {
    std::string line;
    std::string word;  // must appear in the message
};

// Inherits the fixture as well as the parameter, so each bad line gets a fresh host and runner.
class ScriptErrorTest : public ScriptDriverTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScriptErrorTest, NamesTheLineAndTheWordAndStops) {
    // The bad line is line 4; nothing after it runs.
    const Outcome r = run("# start\n\nwait 0\n" + GetParam().line + "\ndump\n");
    EXPECT_EQ(r.code, kScriptError);
    EXPECT_EQ(r.err.rfind("line 4: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().word), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(host.clicks, 0);
}

// With a wrong number of arguments the message has to name the command; with a bad argument it has
// to name that argument. Thus "wait 1 2" looks for "wait", but "wait 1s" looks for "1s": a number
// followed by other characters is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrorTest,
    ::testing::Values(BadLine{"jump 2_12", "jump"}, BadLine{"Tap 2_12", "Tap"},
                      BadLine{"wait", "wait"}, BadLine{"wait 1 2", "wait"},
                      BadLine{"wait soon", "soon"}, BadLine{"wait -1", "-1"},
                      BadLine{"wait nan", "nan"}, BadLine{"wait 1s", "1s"},
                      BadLine{"tap 9_99", "9_99"}, BadLine{"tap 10,y", "10,y"},
                      BadLine{"drag 2_12 Nowhere", "Nowhere"}, BadLine{"drag 2_12", "drag"},
                      BadLine{"press", "press"}, BadLine{"release now", "release"},
                      BadLine{"click NoSuchButton", "NoSuchButton"},
                      BadLine{"click HiddenButton", "HiddenButton"},
                      BadLine{"resize 800", "resize"}, BadLine{"resize 0 600", "0"},
                      BadLine{"resize 800 tall", "tall"}, BadLine{"dump now", "dump"},
                      BadLine{"quit now", "quit"}, BadLine{"screenshot", "screenshot"},
                      // the headless front end draws nothing
                      BadLine{"screenshot shot.png", "shot.png"}));

TEST_F(ScriptDriverTest, AFailureInTheGameNamesTheLine) {
    host.dumpThrows = true;
    const Outcome r = run("wait 0\ndump\nquit\n");
    // An exception from the host has a code of its own, distinct from the one for a badly written
    // line, and also stops the script before "quit".
    EXPECT_EQ(r.code, kScriptFailed);
    EXPECT_EQ(r.err, "line 2: 'dump' failed: dump broke\n");
    EXPECT_EQ(host.quits, 0);
}

// A front end that can take screenshots receives the whole file name.
class ShootingRunner : public HeadlessRunner {
  public:
    using HeadlessRunner::HeadlessRunner;
    bool screenshot(const std::filesystem::path& p) override {
        shots.push_back(p);
        return true;
    }
    std::vector<std::filesystem::path> shots;
};

TEST(ScriptScreenshotTest, TheRestOfTheLineIsTheFile) {
    FakeHost host;
    ShootingRunner runner(host.engine());
    const Outcome r = runOn(host, runner, "screenshot out/first shot.png\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Must be an ASSERT: the next line indexes the vector.
    ASSERT_EQ(runner.shots.size(), 1u);
    EXPECT_EQ(runner.shots[0], std::filesystem::path("out/first shot.png"));
}

}  // namespace
}  // namespace tw::test
