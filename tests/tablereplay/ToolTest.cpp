// The tarnwell-table-replay tool, run as a process on small lists written to
// a temporary folder of each test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/DealCode.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Each case takes three deals and their solutions from the committed draw-three lists, damages one
// entry if its row asks for that, and runs the tool on the result through the shell. The test body
// picks and changes the lines, runTool writes them out and collects the exit code and both output
// streams, and the body compares these with the row. The cases share just the constant table and
// the committed lists, which are read and not written, so their order does not matter.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file that cannot be opened gives an empty vector, which the size assertions in the test catch
// before an index is used.
std::vector<std::string> committed(const std::string& name) {
    std::vector<std::string> out;
    std::ifstream in(fs::path(TW_SOURCE_ASSETS) / "deals" / name, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The first move onto the diamond foundation sent to hearts instead.
std::string corrupted(const std::string& line) {
    // Tokens are split on white space and joined again with single spaces. "7D" would become "7H",
    // while "FD" is passed over because of its leading F. A line without a match keeps its moves,
    // and the corruptSecond cases would then find nothing wrong.
    std::istringstream in(line);
    std::string out, t;
    bool changed = false;
    while (in >> t) {
        if (!changed && t.size() == 2 && t[1] == 'D' && t[0] != 'F') {
            t[1] = 'H';
            changed = true;
        }
        out += (out.empty() ? "" : " ") + t;
    }
    return out;
}

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string out, err;
};

ToolRun runTool(const std::string& args, const std::string& deals, const std::string& solutions) {
    // Two random numbers in the folder name keep test processes that run side by side out of each
    // other's files.
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("tarnwell-table-replay-test-" +
                                                      std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the list is written out before the
    // tool starts.
    std::ofstream(dir / "deals.txt", std::ios::binary) << deals;
    std::ofstream(dir / "solutions.txt", std::ios::binary) << solutions;
    // Paths are quoted so that spaces survive the shell; args stays bare so that it splits into
    // separate options.
    const std::string cmd =
        std::string("\"") + TW_TABLE_REPLAY_TOOL + "\" " + args + " '" +
        (dir / "deals.txt").string() + "' '" + (dir / "solutions.txt").string() + "' > '" +
        (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ToolRun r;
    // system returns a wait status with the exit code packed inside, so it must be unpacked before
    // it is compared with 1 or 2.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    // With an error_code remove_all reports failure without throwing, so a failed clean-up cannot
    // replace the result.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

struct Case {
    const char* name;
    const char* args;
    int exitCode;
    const char* inOut;  // expected in standard output ("" for nothing)
    const char* inErr;  // expected in standard error ("" for nothing)
    // Lists of deals 0, 1100 and 2200 of the draw-three files, changed by:
    enum Change { none, corruptSecond, badCodeThird, dropLastSolution } change;
};

const Case kCases[] = {
    {"AllWin", "--draw 3", 0, "3 deals from 0, every 1: 3 won on the table", "", Case::none},
    {"Window", "--draw 3 --from 1 --count 1", 0, "1 deals from 1, every 1: 1 won", "", Case::none},
    {"EveryOther", "--draw 3 --every 2", 0, "2 deals from 0, every 2: 2 won", "", Case::none},
    {"NamesTheFailingDeal", "--draw 3", 1, "3 deals from 0, every 1: 2 won",
     "deal 1 (line 2): on the table: step", Case::corruptSecond},
    {"BothCheckersRefuse", "--draw 3", 1, "",
     "is refused by the foundation (the rules checker: step", Case::corruptSecond},
    {"BadDealCode", "--draw 3", 1, "", "deal 2 (line 3): deal code:", Case::badCodeThird},
    {"CountsDiffer", "--draw 3", 1, "", "3 deals but 2 solutions", Case::dropLastSolution},
    {"WrongDrawMode", "--draw 1", 1, "0 won", "deal 0 (line 1)", Case::none},
    {"DrawTwo", "--draw 2", 2, "", "--draw must be 1 or 3", Case::none},
    {"NoDraw", "", 2, "", "--draw is required", Case::none},
    {"PastTheEnd", "--draw 3 --from 3", 2, "", "--from 3 is past the last deal", Case::none},
    {"EveryZero", "--draw 3 --every 0", 2, "", "--every must be at least 1", Case::none},
    {"UnknownOption", "--draw 3 --fast", 2, "", "unknown option --fast", Case::none},
};

class Tool : public ::testing::TestWithParam<Case> {};

TEST_P(Tool, ExitCodeAndReport) {
    const Case& c = GetParam();
    const auto codes = committed("gamecodes_3cards.txt");
    const auto sols = committed("solutions_3cards.txt");
    // The highest index used below is 2200, so 2201 lines are the least that will do.
    ASSERT_GE(codes.size(), 2201u);
    ASSERT_GE(sols.size(), 2201u);
    std::vector<std::string> d = {codes[0], codes[1100], codes[2200]};
    std::vector<std::string> s = {sols[0], sols[1100], sols[2200]};
    switch (c.change) {
        case Case::none:
            break;
        case Case::corruptSecond:
            s[1] = corrupted(s[1]);
            break;
        case Case::badCodeThird:
            d[2] = d[2].substr(0, 100);
            break;
        case Case::dropLastSolution:
            s.pop_back();
            break;
    }
    const ToolRun r = runTool(c.args, joined(d), joined(s));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    // The search above finds an empty expectation in any text, so a successful run needs this
    // stricter check for stray messages.
    if (c.exitCode == 0) {
        EXPECT_EQ(r.err, "");
    }
}

// The case name becomes part of the test name, so it must be unique and made of characters that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Runs, Tool, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw
