// The generator itself: same bytes at every run, clear failures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder of its own, removed afterwards.
class ScratchDir {
public:
    // Process id and test name keep parallel runs apart. Must be built inside a running test,
    // because current_test_info() is null elsewhere. Leftovers under the same name are removed
    // first.
    ScratchDir()
        : path_(fs::temp_directory_path() /
                ("tw_make_assets_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code form doesn't throw on a file system error; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs make_assets with the given arguments; its exit status, its stderr in `err`.
int runTool(const std::string& args, const fs::path& errFile, std::string* err) {
    // Paths are quoted for the shell, but `args` goes in as it stands, so callers quote their own
    // paths. Leak detection is off because a leak report would alter the exit status.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + TW_MAKE_ASSETS + "' " +
                            args + " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream f(errFile);
    *err = std::string(std::istreambuf_iterator<char>(f), {});
    // system() returns a wait status, not the exit code; -1 marks a run that didn't exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char> bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

TEST(MakeAssets, WritesTheSameBytesAsTheBuild) {
    ScratchDir dir;
    std::string err;
    ASSERT_EQ(runTool("--out '" + (dir.path() / "out").string() + "'", dir.path() / "err", &err), 0)
        << err;
    std::ifstream list(fs::path(TW_BUILD_ASSETS) / "make_assets.list");
    ASSERT_TRUE(list);
    int compared = 0;
    for (std::string line; std::getline(list, line); ++compared) {
        EXPECT_EQ(bytes(dir.path() / "out" / line), bytes(fs::path(TW_BUILD_ASSETS) / line))
            << line;
    }
    // Keeps the test from passing on an empty or very short list.
    EXPECT_GT(compared, 200);
}

TEST(MakeAssets, FailsClearlyWhenItCannotWrite) {
    ScratchDir dir;
    // A file where the output folder should be.
    std::ofstream(dir.path() / "blocked") << "x";
    std::string err;
    // Status 1 means a failure while working; wrong arguments give 2.
    EXPECT_EQ(runTool("--out '" + (dir.path() / "blocked").string() + "'", dir.path() / "err", &err),
              1);
    EXPECT_NE(err.find("cannot"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.path() / "blocked" / "make_assets.list"));
}

TEST(MakeAssets, RejectsMissingOrUnknownArguments) {
    ScratchDir dir;
    // No argument, an option without its value, and an unknown option.
    for (const char* args : {"", "--out", "--colour red"}) {
        std::string err;
        EXPECT_EQ(runTool(args, dir.path() / "err", &err), 2) << args;
        EXPECT_NE(err.find("usage"), std::string::npos) << args;
    }
}

}  // namespace
