// The game's entry: runs the frame loop.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/agent.h"
#include "host/console.h"
#include "host/files.h"

int main(int argc, char** argv) {
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    }
    host::setFileRoots(host::FileRoots::fromEnvironment(std::filesystem::path(argv[0]).parent_path()));
    host::ManualLoop loop;
    host::print("velmgame: no scene exists yet; running the frame loop.");
    for (long n = 0; frames < 0 || n < frames; ++n) loop.step();
    return 0;
}
