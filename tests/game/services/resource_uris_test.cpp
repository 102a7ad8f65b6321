// URI patterns of the required-resource list, the list compiled into the game, and sound URIs.
#include "game/services/resource_uris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "velm/runtime/value.h"

namespace game {
namespace {

using List = std::vector<std::string>;

// Covers the path from short names and patterns to full resource URIs. Sound and music names get a
// fixed folder and extension, a pattern with braces expands to several URIs, and a list text
// expands line by line. The last test searches the compiled list for the files that the game asks
// for by name.
TEST(ResourceUris, SoundAndMusicUris) {
    EXPECT_EQ(soundUri("ui_open"), "res://audio/sound/ui_open.ogg");
    EXPECT_EQ(musicUri("music_map"), "res://audio/music/music_map.ogg");
}

TEST(ResourceUris, PatternsExpandInOrder) {
    struct Case {
        const char* pattern;
        List expected;
    };
    // A range keeps the zero padding of its first bound, so {08..10} gives 08, 09, 10 while
    // {9..11} grows to two digits. With two groups the last one varies fastest.
    const Case cases[] = {
        {"res://a.png", {"res://a.png"}},
        {"res://{a,b}.png", {"res://a.png", "res://b.png"}},
        {"x{1..3}", {"x1", "x2", "x3"}},
        {"x{01..03}", {"x01", "x02", "x03"}},
        {"x{9..11}", {"x9", "x10", "x11"}},
        {"x{08..10}", {"x08", "x09", "x10"}},
        {"{a,b}_{1..2}", {"a_1", "a_2", "b_1", "b_2"}},
        {"v{3,6,15}", {"v3", "v6", "v15"}},
        {"only{x}", {"onlyx"}},
    };
    for (const auto& c : cases) EXPECT_EQ(expandUriPattern(c.pattern), c.expected) << c.pattern;
}

TEST(ResourceUris, BadPatternsAreRefused) {
    // These are unbalanced or nested braces, empty choices, a falling range, and bounds that are
    // missing or not numbers.
    for (const char* bad : {"x{a,b", "x}a", "x{}", "x{a,,b}", "x{3..1}", "x{a..b}", "x{{a}}", "x{1..}"})
        EXPECT_THROW(expandUriPattern(bad), velm::Error) << bad;
}

TEST(ResourceUris, ListsSkipCommentsAndBlankLines) {
    // The carriage return and the spaces around an entry must not end up in its URI.
    EXPECT_EQ(expandUriList("# head\n\n  res://a{1..2}.ogg  # tail\r\nres://b.png\n#res://c.png"),
              (List{"res://a1.ogg", "res://a2.ogg", "res://b.png"}));
    EXPECT_TRUE(expandUriList("").empty());
}

TEST(ResourceUris, TheRequiredListNamesStartUpSoundsAndMusic) {
    const auto& uris = requiredResourceUris();
    auto has = [&](const std::string& u) { return std::find(uris.begin(), uris.end(), u) != uris.end(); };
    EXPECT_TRUE(has("res://launcher/velm_logo_1.png"));
    EXPECT_TRUE(has("res://launcher/velm_logo_2.png"));
    for (const char* m : {"music_map", "music_pet_gallery", "music_ingame"})
        EXPECT_TRUE(has(musicUri(m))) << m;
    for (const char* s :
         {"ui_bt_normal", "ui_bt_disable", "ui_open", "ui_close", "ingame_win", "ingame_lose", "menu_bar_fly",
          "sound_ingame_link15", "ingame_object_link_combo_x15", "voice_yellow_5", "ingame_object_hit_05",
          "ui_win_cheers_3_stars", "ingame_scorebar_filling_03", "cartoon_3_2"})
        EXPECT_TRUE(has(soundUri(s))) << s;
    // A set drops repeats, so the sizes agree only if each URI is listed once.
    EXPECT_EQ(std::set<std::string>(uris.begin(), uris.end()).size(), uris.size()) << "a URI is listed twice";
    for (const auto& u : uris) EXPECT_EQ(u.rfind("res://", 0), 0u) << u;
}

}  // namespace
}  // namespace game
