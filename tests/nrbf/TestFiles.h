// Where the saved-game fixtures are, and small file helpers for the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tw::nrbf::test {

inline std::filesystem::path fixtureDir() {
    return std::filesystem::path(TW_SHARED_FIXTURES) / "nrbf";
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The good fixtures by base name, and the damaged ones.
inline std::vector<std::string> fixtureNames(bool bad) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(fixtureDir())) {
        const std::string f = e.path().filename().string();
        if (e.path().extension() != ".dat") continue;
        const bool isBad = f.find(".bad-") != std::string::npos;
        if (isBad == bad) out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tw::nrbf::test
