// The tarnwell-solve tool, run as a process on files in the test's own
// working directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace tw {
namespace {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally (a crash)
    std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Feeds input to the tool through a file and collects both output streams in files. std::system
// waits for the command to end, so the files are complete when they are read. args goes to the
// shell unquoted and is split into words there.
ToolRun runTool(const std::string& args, const std::string& input) {
    // A folder of its own: CTest runs the tests of this file side by side.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwell-solve-XXXXXX").string();
    // mkdtemp writes the chosen name into pattern itself, so pattern is the folder's path
    // afterwards. If it fails, the working directory is used.
    const std::string dir = mkdtemp(pattern.data()) ? pattern : ".";
    const std::string in = dir + "/in.txt", out = dir + "/out.txt", err = dir + "/err.txt";
    {
        // The inner scope closes the stream, so the input is on disk before the tool starts.
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    const std::string cmd = std::string("\"") + TW_SOLVE_TOOL + "\" " + args + " < '" + in + "' > '" + out +
                            "' 2> '" + err + "'";
    const int status = std::system(cmd.c_str());
    ToolRun r;
    // The exit code is only meaningful after a normal exit; a status of -1 means that std::system
    // itself failed.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = slurp(out);
    r.err = slurp(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    // rmdir removes only an empty folder, so the three files have to go first. The fallback
    // directory is left alone.
    if (dir != ".") rmdir(dir.c_str());
    return r;
}

// Each line must be a JSON document of its own; parse throws on anything else, an empty line
// included, and the test fails.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(SolveTool, AnswersEachDealInInputOrder) {
    SeededRandom random(21);
    std::string input;
    std::vector<std::string> codes;
    for (int i = 0; i < 6; ++i) {
        codes.push_back(shuffledDealCode(random));
        input += codes.back() + "\n";
    }
    // Three jobs share six deals and may finish in another order, yet line i of the output must
    // still answer deal i.
    const ToolRun r = runTool("--draw 3 --budget-nodes 3000 --jobs 3", input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), codes.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["code"], codes[i]);
        const std::string result = lines[i]["result"];
        EXPECT_TRUE(result == "won" || result == "unwinnable" || result == "undecided") << result;
        // A solution is present exactly when the deal is won.
        EXPECT_EQ(result == "won", !std::string(lines[i]["solution"]).empty());
        EXPECT_TRUE(lines[i]["steps"].is_number_integer());
        EXPECT_TRUE(lines[i]["ms"].is_number());
        EXPECT_TRUE(lines[i]["nodes"].is_number_integer());
    }
}

TEST(SolveTool, RandomDealsComeFromOneSeededSource) {
    const ToolRun r = runTool("--random 3 --seed 5 --budget-nodes 2000", "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    SeededRandom random(5);
    // Each call advances the generator, so the deals match only if the tool draws them from one
    // source in output order.
    for (const auto& l : lines) EXPECT_EQ(l["code"], shuffledDealCode(random));
}

TEST(SolveTool, RefusesLinesThatAreNotDealsNamingTheLine) {
    const std::string good = orderedDealCode();
    std::string twice = good;
    // The ordered code holds each card once, so writing 52 over its first card makes that card
    // appear twice and another go missing.
    twice.replace(0, 2, "52");
    struct Case {
        std::string input;
        std::string message;
    };
    // An empty line counts as a line and is refused with length 0. The binary case passes its
    // length explicitly, because the zero byte would otherwise end the string at once.
    const std::vector<Case> cases = {
        {good + "\nnot a deal\n", "line 2 is not a deal code"},
        {good + "\n\n" + good + "\n", "line 2 is not a deal code: length 0"},
        {twice + "\n", "line 1 is not a deal code: card \"52\" appears twice"},
        {std::string("\x00\xff\x01", 3) + std::string(5000, 'x') + "\n", "line 1 is not a deal code"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool("--budget-nodes 100", c.input);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Two of the inputs begin with a good deal, so this also shows that one bad line holds
        // back the results of the lines before it.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(SolveTool, RefusesBadArguments) {
    for (const char* args : {"--draw 2", "--budget-ms x", "--jobs", "--frobnicate"}) {
        const ToolRun r = runTool(args, "");
        // Bad arguments exit with 2, which tells them apart from bad input lines, which exit with
        // 1.
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

}  // namespace
}  // namespace tw
