// Armature sheets without an action the core plays once: the candies' vanishing, the shield's hurt
// and the praise. The round goes on, and the missing action is reported once per sheet.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/services/rescache.h"
#include "real_support.h"
#include "velm/gfx/armature/csa_player.h"

namespace {

using namespace testsupport;

/// While alive, the sheets the cache loads lack `actions`; afterwards it loads them whole again.
class SheetsWithout {
public:
    explicit SheetsWithout(std::set<std::string> actions) : actions_(std::move(actions)) {}
    ~SheetsWithout() {
        game::rescache().reset();
        game::rescache().setHooks({});
        game::rescache().registerAllLoaders();
    }
    SheetsWithout(const SheetsWithout&) = delete;
    SheetsWithout& operator=(const SheetsWithout&) = delete;

    /// From now on (the harness's own set-up of the cache is done before the game is made).
    void apply() const {
        game::rescache().reset();
        game::Rescache::Hooks hooks;
        hooks.loadArmature = [actions = actions_](const std::string& uri) {
            auto sheets = velm::csa::load(uri, velm::csa::viewBakeOptions());
            for (auto& [name, sheet] : sheets)
                for (const auto& action : actions) sheet.actions.erase(action);
            return sheets;
        };
        game::rescache().setHooks(std::move(hooks));
        game::rescache().registerAllLoaders();
    }

private:
    std::set<std::string> actions_;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MissingActions, TheRoundGoesOnWithoutTheVanishTheShieldOrThePraiseAndEachIsReportedOnce) {
    SheetsWithout without({"unit_xiaoshi", "unit_shield_hurt", "unbelieveable"});
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 3, 1, 1); };
    o.parts = [&](CoreParts&) { without.apply(); };
    // The enemy is immune to colour 3: each piece of a chain of colour 3 gets a shield.
    auto h = openReal(level("step 10 candy 1 1 0 1 1 mission candy1 99 wave 1 500 10009 1 1 0",
                            boardRows({{2, "3 3 3 r r r r r r r r"}})),
                      o);
    ASSERT_TRUE(enemyOf(*h)->isIgnore(3));
    h->drawChain({12, 13, 14});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(h->game().record().candy[2], 3);  // the three pieces vanished all the same
    h->board().setComb(2);
    h->board().appraise();
    h->board().appraise();
    h->run(60);
    const std::string& log = h->console().text();
    EXPECT_EQ(count(log, "armature lacks the action unit_xiaoshi"), 1u) << log;
    EXPECT_EQ(count(log, "armature lacks the action unit_shield_hurt"), 1u) << log;
    EXPECT_EQ(count(log, "armature lacks the action unbelieveable"), 1u) << log;
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

}  // namespace
