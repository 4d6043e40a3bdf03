// make_assets --out DIR: draws every picture and synthesises every sound the
// game loads, under DIR by resource path ("Textures/UI/undo.png").
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Generators.h"

int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: make_assets --out DIR\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: make_assets --out DIR\n");
        return 2;
    }

    using namespace tw::assets;
    Output out(outDir);
    // Each job writes its own files, so the order they finish in never shows
    // in the output.
    std::vector<std::function<void()>> jobs = {
        [&] { makeFaces(out, true); },  [&] { makeFaces(out, false); },
        [&] { makeBacks(out, true); },  [&] { makeBacks(out, false); },
        [&] { makePiles(out); },        [&] { makeIcons(out); },
        [&] { makeTrophies(out); },     
        [&] { makeSounds(out); },
    };
    for (int n = 1; n <= 6; ++n) jobs.push_back([&out, n] { makeBackground(out, n); });
    std::vector<std::thread> threads;
    threads.reserve(jobs.size());
    for (const auto& job : jobs) threads.emplace_back(job);
    for (std::thread& t : threads) t.join();

    if (out.failures() > 0) {
        std::fprintf(stderr, "make_assets: %d file(s) could not be written\n", out.failures());
        return 1;
    }
    if (!out.writeList("make_assets.list")) return 1;
    std::printf("make_assets: %zu files in %s\n", out.count(), outDir.c_str());
    return 0;
}
