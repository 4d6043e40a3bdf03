// Finding the UTC date-time in a time server's answer. Only the shape of the
// text matters (JSON or anything else around it is ignored), so answers of
// the game's own server and of a public world-time service both read.
#pragma once

#include <optional>
#include <string_view>

#include "daily/DateTime.h"

namespace tw {

// The first "dddd-dd-dd" and the first "dd:dd:dd" in the text (ASCII digits),
// read as one UTC date-time. Nothing when either is missing or the values
// are not a valid date and time. Linear in the length; never throws.
std::optional<DateTime> findUtcDateTime(std::string_view text);

}  // namespace tw
