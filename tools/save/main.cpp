// tarnwell-save: the saved game file as JSON and back.
//   tarnwell-save dump FILE        prints FILE's object graph as JSON
//   tarnwell-save write JSON FILE  writes FILE from such JSON
// Options before the command: --any-root reads a stream whose root is not a
// GameData (dump only).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace {

int usage() {
    std::cerr << "usage: tarnwell-save [--any-root] dump FILE\n"
                 "       tarnwell-save write JSON FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    bool anyRoot = false;
    if (i < argc && std::strcmp(argv[i], "--any-root") == 0) {
        anyRoot = true;
        ++i;
    }
    if (i >= argc) return usage();
    const std::string command = argv[i++];
    try {
        if (command == "dump" && argc - i == 1) {
            tw::nrbf::ReadOptions options;
            if (!anyRoot) options.expectedRootClass = "GameData";
            const tw::nrbf::Graph g = tw::nrbf::readFile(argv[i], options);
            std::cout << tw::nrbf::renderJson(g);
            std::cout.flush();
            return std::cout ? 0 : 1;
        }
        if (command == "write" && argc - i == 2) {
            std::ifstream in(argv[i]);
            if (!in) {
                std::cerr << "tarnwell-save: cannot open " << argv[i] << "\n";
                return 1;
            }
            nlohmann::json j;
            try {
                j = nlohmann::json::parse(in);
            } catch (const nlohmann::json::exception& e) {
                std::cerr << "tarnwell-save: " << argv[i] << " is not JSON: " << e.what() << "\n";
                return 1;
            }
            const tw::nrbf::Graph g =
                tw::nrbf::graphFromJson(j, tw::nrbf::savedGameSchema(), "GameData");
            tw::nrbf::writeFile(g, argv[i + 1]);
            return 0;
        }
    } catch (const tw::nrbf::NrbfError& e) {
        std::cerr << "tarnwell-save: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "tarnwell-save: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
