// The built game, headless on the fixed step: the logo scene's screens at 0.3 s, 1.5 s and 2 s.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/image.h"

namespace {

namespace fs = std::filesystem;

/// Runs the game for `frames` frames from a fresh data folder and returns its last frame.
host::Image screenshotAfter(int frames) {
    fs::path dir = fs::temp_directory_path() / ("velm_logo_" + std::to_string(::getpid()) + "_" + std::to_string(frames));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path png = dir / "shot.png";
    std::string cmd = "VELM_DATA='" + dir.string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(VELM_BINARY_DIR) + "/src/game/app/velmgame' --headless --fixed-step --frames " +
                      std::to_string(frames) + " --screenshot '" + png.string() + "' > '" + (dir / "log").string() +
                      "' 2>&1";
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
double difference(const host::Image& a, const host::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]));
    return sum / (3.0 * n);
}

TEST(LogoScene, FirstLogoThenTheSecondOnWhite) {
    host::Image first = screenshotAfter(18);    // 0.3 s: the first logo fading in
    host::Image second = screenshotAfter(90);   // 1.5 s: the second logo, fully shown
    host::Image later = screenshotAfter(120);   // 2.0 s: the second logo held
    ASSERT_EQ(first.width, 540);
    ASSERT_EQ(first.height, 960);
    host::Image white(540, 960);
    std::fill(white.rgba.begin(), white.rgba.end(), 255);
    EXPECT_LT(difference(first, white, 0, 0, 540, 200), 1);  // the white background stage
    EXPECT_GT(difference(first, white, 60, 400, 480, 560), 20);
    EXPECT_GT(difference(first, second, 60, 400, 480, 560), 20);
    EXPECT_LT(difference(second, later, 0, 0, 540, 960), 1);
}

}  // namespace
