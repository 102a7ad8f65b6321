// Translation of SDL events: mouse and fingers to touch indexes, keys, pause and resume.
#include "host/sdl_input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/agent.h"

namespace {

// Feeds hand-built SDL events to a SdlInput and checks the notices that come out of the host
// Input. The fixture's listeners turn each touch, key, pause and resume notice into a line of text
// in log, so a test compares the whole sequence, order included. Time comes from the now field,
// which a test sets before handing over an event. The two tests at the end build their own
// objects, one to go through SDL's real queue and one to use the default clock.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() : sdl(in, [this] { return now; }) {
        in.onTouch.add([this](const host::TouchEvent& e) {
            std::ostringstream s;
            s << e.index << ' ' << host::phaseName(e.phase) << ' ' << e.x << ',' << e.y << " @" << e.time;
            log.push_back(s.str());
        });
        in.onKey.add([this](const host::KeyEvent& e) {
            log.push_back("key " + std::string(host::keyTypeName(e.type)) + " " + e.name);
        });
        in.onPause.add([this] { log.push_back("pause"); });
        in.onResume.add([this] { log.push_back("resume"); });
        // The view is 1080 x 1920 pixels and the factor 2 applies to mouse positions: 10,20 is
        // reported as 20,40. Finger positions are fractions of the view and do not get the factor:
        // 0.5,0.5 is reported as 540,960.
        sdl.setViewSize(1080, 1920, 2);
    }

    // SDL_Event is a union, so the fields are filled through the member that belongs to the type.
    // The button argument has no effect on a motion event.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // Any id serves as long as it is not SDL_MOUSE_TOUCHID, which marks touches SDL makes up
        // from the mouse.
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        // A non-zero value marks a key down that the system repeats while the key is held.
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    host::Input in;
    double now = 0;
    // Declared after in and now, because members are built in this order and the constructor hands
    // both to it, now through the lambda.
    host::SdlInput sdl;
    std::vector<std::string> log;
};

TEST_F(SdlInputTest, MouseIsTouchOneInPixels) {
    sdl.handle(mouse(SDL_MOUSEMOTION, 1, 1));  // no button held: nothing
    now = 1.5;
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    now = 1.75;
    sdl.handle(mouse(SDL_MOUSEMOTION, 11, 22));
    sdl.handle(mouse(SDL_MOUSEBUTTONUP, 12, 23));
    sdl.handle(mouse(SDL_MOUSEBUTTONUP, 12, 23));  // no second release
    // Both the move and the release carry 1.75, since the clock is read per event and now did not
    // change between them.
    EXPECT_EQ(log, (std::vector<std::string>{"1 down 20,40 @1.5", "1 move 22,44 @1.75", "1 up 24,46 @1.75"}));
}

TEST_F(SdlInputTest, OtherButtonsAndEventsMadeUpFromEachOtherAreIgnored) {
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    // SDL can report one finger both as a touch and as a mouse event with this id; taking both
    // would give two touches for one finger.
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    sdl.handle(mouse(SDL_MOUSEMOTION, 2, 2, 0, SDL_TOUCH_MOUSEID));
    SDL_Event fromMouse = finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    sdl.handle(fromMouse);
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlInputTest, NewDownOnALiveIndexEndsTheOldTouchFirst) {
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 30, 30));
    sdl.handle(finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f));
    sdl.handle(finger(SDL_FINGERDOWN, 100, 0.25f, 0.25f));
    // The up that is put in carries the old touch's last position, 20,20, not the 60,60 of the new
    // down. The finger, coming back with the same id, gets index 2 again.
    EXPECT_EQ(log, (std::vector<std::string>{"1 down 20,20 @0", "1 up 20,20 @0", "1 down 60,60 @0",
                                             "2 down 540,960 @0", "2 up 540,960 @0", "2 down 270,480 @0"}));
}

TEST_F(SdlInputTest, FingersTakeSmallFreeIndexesFromTwo) {
    // SDL's finger ids can be large, so they are mapped to small indexes; 1 belongs to the mouse,
    // and 900 and 901 become 2 and 3.
    sdl.handle(finger(SDL_FINGERDOWN, 900, 0, 0));
    sdl.handle(finger(SDL_FINGERDOWN, 901, 0.5f, 0));
    sdl.handle(finger(SDL_FINGERMOTION, 901, 0.5f, 0.5f));
    // Frees index 2 while 901 still holds 3, so the next finger gets 2 rather than 4. The release
    // has its own position: 0.1 * 1080 = 108.
    sdl.handle(finger(SDL_FINGERUP, 900, 0.1f, 0));
    sdl.handle(finger(SDL_FINGERDOWN, 902, 1, 1));  // reuses index 2
    sdl.handle(finger(SDL_FINGERUP, 555, 0, 0));    // unknown finger: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"2 down 0,0 @0", "3 down 540,0 @0", "3 move 540,960 @0",
                                             "2 up 108,0 @0", "2 down 1080,1920 @0"}));
}

TEST_F(SdlInputTest, KeyNames) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        const char* name;
    };
    // Several keys share a name: escape and backspace are both back, and left and right control
    // are both control. Shift turns the equals key into + but leaves r in lower case.
    const Case cases[] = {
        {SDLK_ESCAPE, 0, "back"},   {SDLK_BACKSPACE, 0, "back"}, {SDLK_SPACE, 0, "space"},
        {SDLK_5, 0, "5"},           {SDLK_KP_7, 0, "7"},         {SDLK_MINUS, 0, "-"},
        {SDLK_KP_PLUS, 0, "+"},     {SDLK_EQUALS, 0, "="},       {SDLK_EQUALS, KMOD_LSHIFT, "+"},
        {SDLK_r, 0, "r"},           {SDLK_r, KMOD_LSHIFT, "r"},  {SDLK_LCTRL, 0, "control"},
        {SDLK_RCTRL, 0, "control"}, {SDLK_LALT, 0, "alt"},       {SDLK_F1, 0, "f1"},
        {SDLK_LEFT, 0, "left"},
    };
    for (const auto& c : cases) {
        log.clear();
        sdl.handle(key(SDL_KEYDOWN, c.sym, c.mod));
        // Fatal on purpose: log[0] below must not be read from an empty log.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("key down ") + c.name);
    }
}

TEST_F(SdlInputTest, KeyDownUpAndRepeatsDropped) {
    sdl.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    sdl.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 1));
    sdl.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_EQ(log, (std::vector<std::string>{"key down back", "key up back"}));
}

TEST_F(SdlInputTest, FocusAndMinimiseGivePauseAndResumeOnce) {
    sdl.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));  // already active: no notice
    sdl.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // The loss of focus has already paused, so minimising as well adds no second pause.
    sdl.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    sdl.handle(window(SDL_WINDOWEVENT_RESTORED));  // still unfocused
    sdl.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Minimising pauses by itself, even with no focus loss reported, and restoring then resumes
    // because the focus was never lost.
    sdl.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    sdl.handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST(SdlInputQueue, EventsPushedThroughSdlsQueue) {
    // Only the events subsystem, and only this test's hold on it: SDL_Quit would also end the
    // video of the process's shared offscreen window, which the GL tests draw on.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    host::Input in;
    host::SdlInput sdl(in, [] { return 2.0; });
    std::vector<std::string> log;
    in.onTouch.add([&](const host::TouchEvent& e) { log.push_back(std::string(host::phaseName(e.phase))); });
    in.onKey.add([&](const host::KeyEvent& e) { log.push_back(e.name); });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL_PushEvent copies the event into the queue, so e can be changed and pushed again for the
    // release.
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event k{};
    // Only a release is pushed, with no key down before it; it still gives a notice.
    k.type = SDL_KEYUP;
    k.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&k);
    SDL_Event got;
    while (SDL_PollEvent(&got)) sdl.handle(got);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "back"}));
}

TEST(SdlInputClock, DefaultTimeIsTheSchedulersClock) {
    host::ManualLoop loop;
    loop.step(0.5);
    host::Input in;
    host::SdlInput sdl(in);
    // No clock value here is negative, so -1 remaining would show that the listener never ran.
    double seen = -1;
    in.onTouch.add([&](const host::TouchEvent& e) { seen = e.time; });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Advanced after sdl was built, so the expected 0.5 + 0.25 = 0.75 shows that the time is read
    // when the event is handled. These values are exact in binary, so comparing doubles for
    // equality works.
    loop.clock().advance(0.25);
    sdl.handle(e);
    EXPECT_EQ(seen, 0.75);
}

}  // namespace
