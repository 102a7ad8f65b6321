// The preloading module: one item per frame, the callback after the last, skipped and kept items,
// and caches that clearing replaces.
#include "velm/gameui3/cache_manager.h"

#include "support.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/effect_tables.h"
#include "velm/runtime/context.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

class CacheManagerTest : public ToolkitTest {
protected:
    // A library context of its own: the module and its caches start empty.
    void SetUp() override {
        context = velm::createContext();
        ToolkitTest::SetUp();
        for (int i = 1; i <= 3; ++i)
            uris.push_back(write("ani/" + unique("doc" + std::to_string(i) + ".ccb"),
                                 document(node("CCLayer", "", ""))));
    }
    void TearDown() override {
        ToolkitTest::TearDown();
        velm::destroyContext(context);
    }
    velm::Context* context = nullptr;
    std::vector<std::string> uris;
};

TEST_F(CacheManagerTest, LayoutDocumentsOneItemPerFrame) {
    auto& cm = g3::cacheManager();
    std::vector<std::string> loaded;
    bool done = false;
    std::size_t before = g3::conversionCount();
    cm.cacheCCB(
        uris, [&] { done = true; }, [&](const g3::LoadHandle& h) { loaded.push_back(h.uri); });
    EXPECT_TRUE(loaded.empty());  // nothing before the next frame
    loop.step();
    EXPECT_EQ(loaded.size(), 1u);
    loop.step();
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_FALSE(done);
    loop.step();
    EXPECT_EQ(loaded, uris);
    EXPECT_TRUE(done);  // right after the last item
    EXPECT_EQ(g3::conversionCount(), before + 3);
    EXPECT_EQ(cm.loadedCCB->size(), 3u);

    // Documents already loaded take no frame.
    loaded.clear();
    done = false;
    cm.cacheCCB(
        uris, [&] { done = true; }, [&](const g3::LoadHandle& h) { loaded.push_back(h.uri); });
    loop.step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(loaded.empty());

    // Clearing starts a fresh cache; the published one keeps what it had.
    auto published = cm.loadedCCB;
    cm.clearCCBCache();
    cm.cacheCCB({uris[0]}, {}, [&](const g3::LoadHandle& h) { loaded.push_back(h.uri); });
    loop.step();
    EXPECT_EQ(loaded, (std::vector<std::string>{uris[0]}));
    EXPECT_EQ(cm.loadedCCB, published);
    EXPECT_EQ(published->size(), 3u);
}

TEST_F(CacheManagerTest, DataModulesAreKeptAndLaterLoadsCopyThem) {
    write("cm/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat",
          "return {level = 3}");
    std::string name = std::string("cm.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    host::ConsoleCapture console;
    std::vector<std::string> loaded;
    int done = 0;
    g3::cacheManager().cacheScripts(
        {name, name}, [&] { ++done; }, [&](const std::string& n) { loaded.push_back(n); });
    loop.step();
    EXPECT_TRUE(console.contains("~~~~~~~~~~~loadedScripts\t" + name));
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(done, 0);  // the name already kept still takes its frame
    loop.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loaded.size(), 1u);
    // The file may go: loads copy what was kept.
    fs::remove_all(root_ / "cm");
    velm::Value a = velm::loadDataModule(name), b = velm::loadDataModule(name);
    EXPECT_EQ(a.get("level").asNumber(), 3);
    EXPECT_NE(a.asTable(), b.asTable());
}

TEST_F(CacheManagerTest, SheetsBecomeGroupedAnimations) {
    writeSheet("tp/animated_particles.plist", "coco", 5);
    std::vector<std::shared_ptr<velm::Animation>> loaded;
    bool done = false;
    auto& cm = g3::cacheManager();
    auto published = cm.loadedAni;
    cm.cacheAni(
        {{"res://tp/animated_particles.plist", 12}}, [&] { done = true; },
        [&](const std::shared_ptr<velm::Animation>& a) { loaded.push_back(a); });
    loop.step();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(done);
    EXPECT_TRUE(loaded[0]->checkAction("coco"));
    EXPECT_EQ(cm.loadedAni->at("res://tp/animated_particles.plist"), loaded[0]);
    cm.clearAniCache();
    EXPECT_EQ(cm.loadedAni, published);
}

}  // namespace
