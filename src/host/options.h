// Command-line options of the host's frame loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    bool headless = false;
    long frames = -1;        // -1: until the window closes
    bool fixedStep = false;  // every frame advances exactly 1/60 s
    std::string screenshot;  // PNG of the last frame, when set
    bool draw = true;        // `--no-draw`: frames run undrawn, but for the one pictured
    int width = 540;
    int height = 960;
    /// `--size N`: the Nth emulated screen (from 1), which the game resolves; `--size list`
    /// asks which there are.
    std::optional<int> screen;
    bool listScreens = false;
    std::optional<std::uint64_t> seed;
    std::string inputScript;        // `--input FILE`: a script of touches and keys played at their frames
    std::vector<std::string> rest;  // arguments that are not host options, in order
};

/// Parses --headless, --frames N, --fixed-step, --screenshot FILE, --no-draw, --size WxH (or N,
/// or list), --seed N, --input FILE.
/// Other arguments are kept in `rest`; a host option with a bad or missing value is an error.
std::optional<HostOptions> parseHostOptions(int argc, const char* const* argv, std::string* error);

/// The platform name the game's paths depend on.
constexpr const char* platformName = "win32";

}  // namespace host
