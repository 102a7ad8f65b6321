// The host's command-line options.
#include "host/options.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Runs the command-line parser on made-up argument lists and checks the resulting options, the
// defaults and the errors. An argument that belongs to no option ends up in the rest list, and a
// bad or missing value gives no result but a message naming the option.
TEST(OptionsTest, ParsesEveryOptionAndKeepsTheRest) {
    const char* argv[] = {"velmgame",     "--headless", "--frames", "12",        "--fixed-step",
                          "--screenshot", "a.png",      "--size",   "720x1280",  "--seed",
                          "42",           "--input",    "play.txt", "--no-draw", "level"};
    std::string error;
    auto o = parseHostOptions(15, argv, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_TRUE(o->fixedStep);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->inputScript, "play.txt");
    EXPECT_FALSE(o->draw);
    EXPECT_EQ(o->rest, std::vector<std::string>{"level"});
    // A count of 1 leaves just the program name to read, so the same array now yields the
    // defaults.
    auto defaults = parseHostOptions(1, argv, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->width, 540);
    EXPECT_EQ(defaults->height, 960);
    EXPECT_EQ(defaults->frames, -1);
    // The seed is optional, which keeps "no seed given" apart from a seed of 0.
    EXPECT_FALSE(defaults->seed);
    EXPECT_EQ(defaults->inputScript, "");
    EXPECT_FALSE(defaults->screen);
    EXPECT_FALSE(defaults->listScreens);
    EXPECT_TRUE(defaults->draw);
}

// The size option takes three forms: WIDTHxHEIGHT as in the test above, a single number that picks
// an emulated screen, and the word list.
TEST(OptionsTest, SizeNamesAnEmulatedScreenOrAsksForTheList) {
    const char* byNumber[] = {"velmgame", "--size", "2"};
    std::string error;
    auto o = parseHostOptions(3, byNumber, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screen, 2);
    const char* list[] = {"velmgame", "--size", "list"};
    o = parseHostOptions(3, list, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->listScreens);
}

TEST(OptionsTest, BadValuesAreErrors) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Covers missing values, an empty one, text where a number belongs, negative numbers, a zero
    // size and trailing characters, as in 10x10x.
    for (const Case& c : {Case{{"--frames"}, "--frames"}, Case{{"--frames", "x"}, "--frames"},
                          Case{{"--frames", "-3"}, "--frames"}, Case{{"--size", "0"}, "--size"},
                          Case{{"--size", "big"}, "--size"}, Case{{"--size", "0x10"}, "--size"},
                          Case{{"--size", "10x10x"}, "--size"}, Case{{"--seed", "-1"}, "--seed"},
                          Case{{"--screenshot"}, "--screenshot"}, Case{{"--input"}, "--input"},
                          Case{{"--input", ""}, "--input"}}) {
        // The parser expects the program name first, so it is put before the arguments of each
        // case.
        std::vector<const char*> argv{"velmgame"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        EXPECT_FALSE(parseHostOptions(int(argv.size()), argv.data(), &error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace host
