// The game's run: the window (or the offscreen surface), the three contexts and the frame loop.
#pragma once

#include <filesystem>
#include <functional>

#include "host/options.h"

namespace game {

struct RunHooks {
    /// Called after each frame has been drawn and shown, with its number from 0 (while the
    /// contexts still stand).
    std::function<void(long frame)> afterFrame;
};

/// Runs the game as the options say, its resources found beside `programDir` (or where the
/// environment says); the process's exit status (2 for bad options, 1 when no window opens).
int run(const host::HostOptions& options, const std::filesystem::path& programDir,
        const RunHooks& hooks = {});

}  // namespace game
