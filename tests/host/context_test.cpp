// The host context: what a made context keeps apart from the default one, and the state set's
// making and ending order.
#include "host/context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostContext, AccessorsReachTheMadeContextAndTheDefaultServesAgainAfterIt) {
    host::FileRoots before = host::fileRoots();
    host::Context* made = host::createContext();
    EXPECT_EQ(host::currentContext(), made);
    EXPECT_EQ(&host::display(), &made->display);
    EXPECT_EQ(&host::input(), &made->input);
    EXPECT_EQ(&host::presentations(), &made->presentations);
    EXPECT_EQ(&host::rng(), &made->generator);
    host::setFileRoots({"/made/res", "/made/data"});
    host::display().setViewSize(11, 22);
    host::rng().seed(5);
    host::destroyContext(made);

    EXPECT_EQ(host::currentContext(), nullptr);
    EXPECT_EQ(host::fileRoots().res, before.res);
    EXPECT_NE(host::display().viewWidth(), 11);
}

TEST(HostContext, TexturesAreSharedByUriWithinOneContextOnly) {
    host::Context* made = host::createContext();
    auto a = host::Texture::fromUri("res://a.png");
    EXPECT_EQ(host::Texture::fromUri("res://a.png"), a);
    host::setCurrentContext(nullptr);
    EXPECT_NE(host::Texture::fromUri("res://a.png"), a);
    host::setCurrentContext(made);
    a.reset();
    host::destroyContext(made);
}

std::vector<std::string>* g_log = nullptr;
host::StateSet* g_set = nullptr;

struct First {
    ~First() { g_log->push_back("~First"); }
    std::string name = "first";
};
// Made after First, it asks for First again while it ends: First is still there.
struct Second {
    ~Second() { g_log->push_back("~Second saw " + g_set->get<First>().name); }
};

TEST(StateSet, MakesEachTypeOnceAndEndsThemNewestFirst) {
    std::vector<std::string> log;
    g_log = &log;
    {
        host::StateSet set;
        g_set = &set;
        First& first = set.get<First>();
        set.get<Second>();
        EXPECT_EQ(&set.get<First>(), &first);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"~Second saw first", "~First"}));
    g_log = nullptr;
    g_set = nullptr;
}

}  // namespace
