// The frame loop with its window out of view: a minimised or hidden window runs no frame and
// draws nothing (the game's frames, its scheduler and its input script all stand still) until
// the window is restored or shown, and then the game goes on from where it stood.
#include <SDL.h>
#include <gtest/gtest.h>

#include "driven.h"
#include "host/agent.h"

namespace {

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(HiddenWindow, RunsAndDrawsNoFrameUntilTheWindowComesBack) {
    e2e::Driver d(e2e::testStart(e2e::artifactDir("hidden_window") / "data"));
    ASSERT_TRUE(d.started());
    d.frames(3);
    struct Case {
        const char* what;
        Uint8 away, back;
    };
    const Case cases[] = {
        {"minimised, then restored", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden, then shown", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
        {"minimised, then maximised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long frames = d.run().frames();
        std::uint64_t ticks = host::Scheduler::current()->frameCount();
        bool drawn = false;
        auto draw = [&] { drawn = true; };
        pushWindowEvent(c.away);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(d.run().frame(draw)) << "the window is still open";
        EXPECT_FALSE(drawn);
        EXPECT_EQ(d.run().frames(), frames);
        EXPECT_EQ(host::Scheduler::current()->frameCount(), ticks);

        pushWindowEvent(c.back);
        EXPECT_TRUE(d.run().frame(draw));
        EXPECT_TRUE(drawn);
        EXPECT_EQ(d.run().frames(), frames + 1);
        EXPECT_EQ(host::Scheduler::current()->frameCount(), ticks + 1);
    }
}

TEST(HiddenWindow, AnEventThatKeepsItVisibleDoesNotStopTheFrames) {
    e2e::Driver d(e2e::testStart(e2e::artifactDir("hidden_window_focus") / "data"));
    ASSERT_TRUE(d.started());
    // Unfocused is still in view: the game is told it lost the focus, and is drawn at its pace.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    long frames = d.run().frames();
    bool drawn = false;
    EXPECT_TRUE(d.run().frame([&] { drawn = true; }));
    EXPECT_TRUE(drawn);
    EXPECT_EQ(d.run().frames(), frames + 1);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    d.frames(1);
}

}  // namespace
