// The load queue: kinds by extension, progress order across frames, failures that do not stall.
#include "velm/runtime/loading.h"

#include <gtest/gtest.h>

#include <map>

#include "host/agent.h"
#include "host/console.h"
#include "velm/runtime/value.h"

namespace {

using Events = std::vector<std::string>;

// A resource that finishes when the test says so (or at once when `instant`).
class Manual final : public host::Resource {
public:
    Manual(std::string_view uri, bool instant) : Resource(std::string(uri)), instant_(instant) {}
    void finish() { finishLoaded(); }
    void fail(std::string why) { finishFailed(std::move(why)); }
    bool started = false;

private:
    // Records that the queue asked for this resource. An instant one finishes inside the call;
    // otherwise the test decides by finish or fail.
    void startLoading() override {
        started = true;
        if (instant_) finishLoaded();
    }
    bool instant_;
};

// Replaces the makers for textures and sounds with ones that build Manual resources and note each
// kind and uri. Tests then step the loop and compare the recorded events frame by frame.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto kind : {host::ResourceKind::texture, host::ResourceKind::sound}) {
            // setResourceMaker returns the maker it replaces. It is kept for TearDown, which must
            // put it back because the new one captures this fixture.
            saved[kind] = host::setResourceMaker(kind, [this, kind](std::string_view uri) {
                // The flag is read when the resource is made, so a test has to set instant before
                // it queues anything.
                auto r = std::make_shared<Manual>(uri, instant);
                // This list shares ownership, so a test that checks whether a resource was freed
                // has to clear it first.
                made.push_back(r);
                kinds.push_back(std::string(kind == host::ResourceKind::texture ? "texture " : "sound ") +
                                std::string(uri));
                return r;
            });
        }
    }
    void TearDown() override {
        for (auto& [kind, maker] : saved) host::setResourceMaker(kind, maker);
    }
    // Turns each callback into text: a number is the position of a completed resource, and an
    // empty optional marks the end of the list.
    velm::Loading::Callback record() {
        return [this](std::optional<int> i) { events.push_back(i ? std::to_string(*i) : "end"); };
    }

    host::ManualLoop loop;
    velm::Loading queue;
    bool instant = true;
    std::vector<std::shared_ptr<Manual>> made;
    Events kinds;
    Events events;
    std::map<host::ResourceKind, host::ResourceMaker> saved;
};

TEST_F(LoadingTest, ProgressAcrossStartAndAdd) {
    queue.startLoad({"a.png", "b.bmp", "c.jpg"}, record(), true);
    EXPECT_TRUE(events.empty());  // begins on the next frame
    loop.step();
    EXPECT_EQ(events, (Events{"1", "2", "3", "end"}));  // ready ones pass within one frame
    events.clear();
    queue.addLoad({"s.ogg", "t.wav"}, record(), true);
    loop.step();
    // Numbering goes on from the three resources already kept, so the added two report 4 and 5
    // before the end.
    EXPECT_EQ(events, (Events{"4", "5", "end"}));
    EXPECT_EQ(queue.kept().size(), 5u);
    loop.run(3);
    EXPECT_EQ(events.size(), 3u);  // the job ended
    EXPECT_EQ(kinds, (Events{"texture res://a.png", "texture res://b.bmp", "texture res://c.jpg",
                             "sound res://s.ogg", "sound res://t.wav"}));
}

TEST_F(LoadingTest, WithoutProgressOnlyTheEnd) {
    queue.addLoad({"s.ogg"}, record());
    loop.step();
    EXPECT_EQ(events, (Events{"end"}));
}

TEST_F(LoadingTest, EmptyListCallsBackOnTheNextFrame) {
    queue.startLoad({}, record(), true);
    EXPECT_TRUE(events.empty());
    loop.step();
    EXPECT_EQ(events, (Events{"end"}));
}

TEST_F(LoadingTest, CallInsideAFrameBeginsOnTheNextOne) {
    // A timer runs before the root's frame listeners of the same frame.
    loop.root()->setTimeout([&] { queue.startLoad({"a.png"}, record(), true); });
    // The timer queues the list in this frame, yet work starts in the following one, so no event
    // has been recorded so far.
    loop.step();
    EXPECT_TRUE(events.empty());
    loop.step();
    EXPECT_EQ(events, (Events{"1", "end"}));
}

TEST_F(LoadingTest, WaitsFrameByFrameOneResourceAtATime) {
    instant = false;
    queue.startLoad({"a.png", "b.png"}, record(), true);
    loop.step();
    // Both resources exist from the start, but the second is not asked to load until the first is
    // done.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]->started);
    EXPECT_FALSE(made[1]->started);  // not before its turn
    loop.step();
    EXPECT_TRUE(events.empty());
    made[0]->finish();
    // A finish is noticed on the next step, which reports 1 and starts the second resource in the
    // same frame.
    loop.step();
    EXPECT_EQ(events, (Events{"1"}));
    EXPECT_TRUE(made[1]->started);
    made[1]->finish();
    loop.step();
    EXPECT_EQ(events, (Events{"1", "2", "end"}));
}

TEST_F(LoadingTest, FailingResourceIsReportedAndTheQueueGoesOn) {
    instant = false;
    host::ConsoleCapture console;
    queue.startLoad({"bad.png", "good.ogg"}, record(), true);
    loop.step();
    made[0]->fail("cannot decode");
    loop.step();
    // A failed resource still counts as done: it reports its position, the reason goes to the
    // console, and the next one starts.
    EXPECT_EQ(events, (Events{"1"}));
    EXPECT_TRUE(made[1]->started);
    made[1]->finish();
    loop.step();
    EXPECT_EQ(events, (Events{"1", "2", "end"}));
    EXPECT_EQ(console.text(), "Cannot load uri res://bad.png: cannot decode\n");
}

TEST_F(LoadingTest, NamesResolveUnderResAndExtensionsMatchExactly) {
    queue.startLoad({"ui/bg.png", "res://x/../y.ogg", "@data://z.wav"}, record());
    EXPECT_EQ(kinds, (Events{"texture res://ui/bg.png", "sound res://y.ogg", "sound @data://z.wav"}));
    // The match is case-sensitive, so PNG is unknown although png is accepted; a name without a
    // dot reports an empty extension.
    const std::vector<std::pair<std::string, std::string>> bad = {{"ui/bg.PNG", "Unknown extension: PNG"},
                                                                  {"a.gif", "Unknown extension: gif"},
                                                                  {"noext", "Unknown extension: "}};
    for (const auto& [name, message] : bad) {
        made.clear();
        try {
            queue.startLoad({"ok.png", name}, record());
            FAIL() << name;
        } catch (const velm::Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // The resource for ok.png was made before the bad name was reached, but the refusal of the
        // list leaves it unstarted.
        EXPECT_FALSE(made[0]->started);
    }
    EXPECT_EQ(queue.kept().size(), 3u);  // a refused list replaces nothing
}

TEST_F(LoadingTest, StartLoadReplacesTheKeptList) {
    queue.startLoad({"a.png", "b.png"});
    // A weak pointer watches the resource without keeping it alive, so it expires once the queue
    // and the made list have both let go.
    std::weak_ptr<host::Resource> first = queue.kept()[0];
    loop.step();
    queue.startLoad({"c.png"});
    loop.step();
    EXPECT_EQ(queue.kept().size(), 1u);
    made.clear();
    EXPECT_TRUE(first.expired());
}

TEST_F(LoadingTest, LocalListLivesUntilReleased) {
    velm::Loading::Release release;
    // The end callback receives a release function in place of a progress number. The list never
    // enters kept(), and calling release drops the last hold on its resources.
    queue.addLoadLocal({"a.png"}, [&](velm::Loading::Release r) { release = std::move(r); });
    std::weak_ptr<host::Resource> res = made[0];
    made.clear();
    loop.run(3);
    ASSERT_TRUE(release);
    EXPECT_FALSE(res.expired());
    EXPECT_TRUE(queue.kept().empty());
    release();
    EXPECT_TRUE(res.expired());
}

}  // namespace
