// The main screen's tutorial scripts in the built pack: each reads strictly, and each set and
// symbol its steps wait on is one the screens publish.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/screens/pack_screens_support.h"
#include "game/services/guide/guidemanager.h"
#include "velm/gameui3/gameui3.h"

namespace {

using testsupport::PackScreensTest;

class MainGuidesTest : public PackScreensTest {};

TEST_F(MainGuidesTest, EveryScriptReadsStrictlyAndWaitsOnlyOnPublishedSymbols) {
    // The sets the main screen, its map and its dialogs publish, and the documents behind them.
    const std::map<std::string, std::string> sets = {
        {"level1", "res://ani/ccb/mode_level_main.ccb"}, {"level2", "res://ani/ccb/mode_level_main.ccb"},
        {"ready", "res://ani/ccb/class_ready.ccb"},      {"itemready", "res://ani/ccb/mode_itemlevel.ccb"},
        {"mainui", "res://ani/ccb/mode_main.ccb"},       {"mainbutton", "res://ani/ccb/mode_main.ccb"}};
    auto agent = loop.root()->createChild();
    for (int id : {1, 2, 9, 13, 17, 25, 26, 31, 32, 33, 34, 35, 36, 37}) {
        SCOPED_TRACE(id);
        game::GuideScript script;
        ASSERT_NO_THROW(script = game::loadGuide(game::guideUri(id)));
        EXPECT_FALSE(script.empty());
        for (const auto& step : script) {
            if (step.name != "waitButton" && step.name != "registerButton") continue;
            auto set = sets.find(step.args.at(0).text());
            ASSERT_NE(set, sets.end()) << step.args.at(0).text();
            auto built = velm::gameui3::newCCB(agent, {}, set->second);
            EXPECT_TRUE(built.symbols->count(step.args.at(1).text())) << step.args.at(1).text();
            built.ccb->remove();
        }
    }
    agent->remove();
}

}  // namespace
