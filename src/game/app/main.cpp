// The game's entry: reads the options and runs the game.
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/app/run.h"
#include "game/app/startup.h"
#include "host/options.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = host::parseHostOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        return 2;
    }
    if (options->listScreens) {
        std::printf("velmgame: the emulated screens (--size N): %s\n", game::screenList().c_str());
        return 0;
    }
    return game::run(*options, std::filesystem::path(argv[0]).parent_path());
}
