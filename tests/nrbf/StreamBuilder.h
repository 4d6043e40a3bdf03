// Builds small NRBF streams by hand, record by record, for the cases the
// formatter's own files do not show.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tw::nrbf::test {

// Appends NRBF records to the public `bytes` vector. The record methods are made of the primitive
// ones, and each call returns the builder, so a stream is written as one chain in file order. Ids,
// counts and record order go out exactly as given, which lets a test build an inconsistent stream
// as easily as a good one.
class StreamBuilder {
  public:
    std::vector<std::uint8_t> bytes;

    StreamBuilder& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& i32(std::int32_t v) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
    StreamBuilder& f32(float v) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
    StreamBuilder& raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    StreamBuilder& str(const std::string& s) {
        // The length goes first, seven bits to a byte, low bits first, with the top bit set while
        // more follow. A length of 300 gives 0xAC 0x02; an empty string still gives one zero byte,
        // because the loop body runs before the test.
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            u8(b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBuilder& library(std::int32_t id, const std::string& name) {
        return u8(12).i32(id).str(name);
    }
    StreamBuilder& string(std::int32_t id, const std::string& s) { return u8(6).i32(id).str(s); }
    StreamBuilder& ref(std::int32_t id) { return u8(9).i32(id); }
    StreamBuilder& null() { return u8(10); }
    StreamBuilder& end() { return u8(11); }
    // A ClassWithMembersAndTypes whose members are all of the given kinds:
    // 'i' int32, 's' string, 'o' object, 'c' class `cls` of library `lib`.
    StreamBuilder& classTyped(std::int32_t id, const std::string& name,
                              const std::vector<std::pair<std::string, char>>& members,
                              std::int32_t lib, const std::string& memberClass = {}) {
        // Names, then kind bytes, then the extra type details, each in member order. 's' and 'o'
        // have no details. The member values are not written here: the caller appends them next,
        // in the same order.
        u8(5).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) str(m.first);
        for (const auto& m : members)
            u8(m.second == 'i' ? 0 : m.second == 's' ? 1 : m.second == 'o' ? 2 : 4);
        for (const auto& m : members) {
            if (m.second == 'i') u8(8);
            if (m.second == 'c') str(memberClass).i32(lib);
        }
        return i32(lib);
    }
};

}  // namespace tw::nrbf::test
