// Fuzz target for the server-time parser and the command-line date: any
// input either gives a valid date-time or nothing, what is found is really
// in the text, and a found value prints and reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "daily/DateTime.h"
#include "daily/ServerTimeParser.h"

using tw::DateTime;

namespace {
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "server_time: %s\n", what);
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto found = tw::findUtcDateTime(text)) {
        const std::string printed = found->toString();  // "YYYY-MM-DD HH:MM:SS"
        check(text.find(printed.substr(0, 10)) != std::string_view::npos, "date not in the text");
        check(text.find(printed.substr(11)) != std::string_view::npos, "time not in the text");
        check(DateTime::parseIso(printed) == found, "printed value does not read back");
        check(DateTime::fromParts(found->year(), found->month(), found->day(), found->hour(),
                                  found->minute(), found->second()) == found,
              "parts do not rebuild the value");
        check(DateTime::fromUnixSeconds(found->toUnixSeconds()) == found,
              "Unix seconds do not round-trip");
        check(DateTime::fromTicks(found->ticks()) == *found, "ticks do not round-trip");
    }
    if (const auto iso = DateTime::parseIso(text)) {
        check(size == 10 || size == 19, "command-line date of an odd length");
        check(DateTime::parseIso(iso->toString()) == iso, "command-line date does not read back");
    }
    return 0;
}
