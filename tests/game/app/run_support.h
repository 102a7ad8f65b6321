// Runs the built game headless on the fixed step and reads back its last frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/image.h"

namespace testsupport {

namespace fs = std::filesystem;

/// Runs the game for `frames` frames from a fresh data folder and returns its last frame.
inline host::Image screenshotAfter(int frames) {
    fs::path dir = fs::temp_directory_path() /
                   ("velm_logo_" + std::to_string(::getpid()) + "_" + std::to_string(frames));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path png = dir / "shot.png";
    std::string cmd = "VELM_DATA='" + dir.string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(VELM_BINARY_DIR) +
                      "/src/game/app/velmgame' --headless --fixed-step --frames " + std::to_string(frames) +
                      " --screenshot '" + png.string() + "' > '" + (dir / "log").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(png, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto image = host::decodeImage(ss.str());
    EXPECT_TRUE(image) << "no screenshot after " << frames << " frames";
    EXPECT_TRUE(fs::exists(dir / "user.dat"));
    EXPECT_TRUE(fs::exists(dir / "config.dat"));
    fs::remove_all(dir);
    return image ? *image : host::Image(540, 960);
}

/// Mean absolute difference per channel over a box of the screen (540 by 960, design fitted).
inline double difference(const host::Image& a, const host::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]));
    return sum / (3.0 * n);
}

}  // namespace testsupport
