// The one error type of the NRBF code: what went wrong and, for input, where.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tw::nrbf {

class NrbfError : public std::runtime_error {
  public:
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    explicit NrbfError(const std::string& what, std::size_t offset = kNoOffset)
        : std::runtime_error(offset == kNoOffset
                                 ? "NRBF: " + what
                                 : "NRBF: " + what + " at offset " + std::to_string(offset)),
          message_(what),
          offset_(offset) {}

    // Byte offset in the stream the error refers to, kNoOffset when none.
    std::size_t offset() const { return offset_; }

    // The message without the prefix and the offset.
    const std::string& message() const { return message_; }

  private:
    std::string message_;
    std::size_t offset_;
};

}  // namespace tw::nrbf
