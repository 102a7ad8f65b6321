// The game's entry: reads the options, opens the window (or the offscreen surface) and runs the
// frame loop.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "game/app/game_run.h"
#include "game/app/startup.h"
#include "host/input_script.h"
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
    if (!game::windowSize(*options, &error)) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        return 2;
    }
    if (!game::parseDeveloperArguments(options->rest, &error)) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        return 2;
    }
    // A bad script is refused before anything starts.
    std::optional<host::InputScript> script;
    if (!options->inputScript.empty()) {
        script = host::InputScript::load(options->inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "velmgame: %s\n", error.c_str());
            return 2;
        }
    }
    auto run = game::GameRun::open(*options, std::filesystem::path(argv[0]).parent_path(), std::move(script),
                                   &error);
    if (!run) {
        std::fprintf(stderr, "velmgame: %s\n", error.c_str());
        return 1;
    }
    // Undrawn, a frame costs the game's step alone: the game does not depend on its drawing.
    run->setDrawing(options->draw);
    while (options->frames < 0 || run->frames() < options->frames) {
        bool last = options->frames >= 0 && run->frames() + 1 == options->frames;
        std::function<void()> picture;
        if (last && !options->screenshot.empty())
            picture = [&] {
                if (!run->writeScreenshot(options->screenshot))
                    std::fprintf(stderr, "velmgame: cannot write %s\n", options->screenshot.c_str());
            };
        if (!run->frame(picture)) break;
    }
    if (auto exit = run->exitRequest()) {
        std::fprintf(stderr, "velmgame: %s\n", exit->why.c_str());
        return exit->status;
    }
    return 0;
}
