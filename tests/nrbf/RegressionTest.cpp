// Inputs the fuzzer found interesting, kept so they stay handled: each either
// reads or is refused with NrbfError, and what reads writes back stably.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw::nrbf {
namespace {

TEST(Regressions, EveryKeptInputIsHandled) {
    const std::filesystem::path dir =
        std::filesystem::path(TW_SOURCE_DIR) / "tests/nrbf/regressions";
    std::size_t seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".bin") continue;
        ++seen;
        const std::vector<std::uint8_t> in = test::readBytes(e.path());
        Graph g;
        try {
            g = read(in);
        } catch (const NrbfError&) {
            continue;
        }
        RenderOptions small;
        small.maxBytes = std::size_t{1} << 20;
        try {
            renderJson(g, small);
        } catch (const NrbfError&) {
        }
        const std::vector<std::uint8_t> once = write(g);
        EXPECT_EQ(write(read(once)), once) << e.path().filename();
    }
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace tw::nrbf
