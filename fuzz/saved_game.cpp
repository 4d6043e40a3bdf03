// Fuzz target for loading a saved game from its bytes: decoding, the version
// gate and migration, and the checks that decide whether the records can be
// laid out as a table. Any input is either refused with an exception or gives
// a record that writes and reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "persistence/GameDataGraph.h"
#include "persistence/SaveGame.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameData d;
    try {
        d = readSavedGame({data, size}, 17512, *DateTime::fromParts(2024, 5, 1, 10));
    } catch (const std::exception&) {
        return 0;
    }
    // Whether it would restore a table; either answer is fine, a crash is not.
    (void)d.cardRecordCount();
    (void)tableProblem(d);
    std::vector<std::uint8_t> once;
    try {
        once = encodeGameData(d);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "a record that loaded did not save: %s\n", e.what());
        std::abort();
    }
    try {
        const std::vector<std::uint8_t> twice = encodeGameData(decodeGameData(once));
        if (twice != once) {
            std::fprintf(stderr, "saving is not stable over a load\n");
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "our own saved game did not load: %s\n", e.what());
        std::abort();
    }
    return 0;
}
