// Fuzz target for the saved-game reader: any input either reads or fails
// with NrbfError; what reads must write, and what is written must read back
// and write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

using namespace tw::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Graph g;
    try {
        g = read({data, size});
    } catch (const NrbfError&) {
        return 0;
    }
    try {
        RenderOptions small;
        small.maxBytes = std::size_t{1} << 20;
        renderJson(g, small);
    } catch (const NrbfError&) {
        // cycles and oversized renderings are refused, not crashed on
    }
    std::vector<std::uint8_t> once;
    try {
        once = write(g);
    } catch (const NrbfError& e) {
        std::fprintf(stderr, "a graph that read did not write: %s\n", e.what());
        std::abort();
    }
    try {
        const std::vector<std::uint8_t> twice = write(read(once));
        if (twice != once) {
            std::fprintf(stderr, "writing is not stable over a read\n");
            std::abort();
        }
    } catch (const NrbfError& e) {
        std::fprintf(stderr, "our own output did not read: %s\n", e.what());
        std::abort();
    }
    return 0;
}
