// Translation of SDL2 events into the host's input events.
#include "host/sdl_input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "host/agent.h"

namespace host {

namespace {

// Turns SDL's mouse, finger, key and window events into touches, key events and pause or resume
// calls on an Input. SdlInput::handle is the entry point: it updates the record of what is
// pressed, then sends the touch with a time from now_, which falls back to the current scheduler's
// clock, or 0 without one. The mouse is touch 1 and fingers count from 2, so they never collide.
// setViewSize has to be kept up to date with the window, since positions are scaled by it.
double schedulerTime() {
    Scheduler* s = Scheduler::current();
    return s ? s->clock().now() : 0;
}

// Letters and digits are their own keycodes and come out as one character, lower case whatever the
// shift state. Keys not listed fall back to SDL's name in lower case, so the left arrow is "left";
// a key SDL has no name for gives an empty string.
std::string keyName(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
            return "back";
        case SDLK_SPACE:
            return "space";
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return "-";
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return "+";
        case SDLK_EQUALS:
            return (mod & KMOD_SHIFT) ? "+" : "=";  // "+" shares the key with "=" on many layouts
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return "control";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "shift";
        case SDLK_LALT:
        case SDLK_RALT:
            return "alt";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_TAB:
            return "tab";
        default:
            break;
    }
    // The keypad codes run from 1 to 9 with 0 after them, hence the separate test for 0. SDLK_KP_3
    // gives '1' + 2, which is "3".
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return std::string(1, char('1' + (sym - SDLK_KP_1)));
    if (sym == SDLK_KP_0) return "0";
    if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return std::string(1, char(sym));
    std::string name = SDL_GetKeyName(sym);
    // The cast matters because tolower is undefined for negative values, which bytes of non-ASCII
    // names can be.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

SdlInput::SdlInput(Input& input, TimeSource now) : input_(input), now_(std::move(now)) {
    if (!now_) now_ = schedulerTime;
}

void SdlInput::setViewSize(int pixelWidth, int pixelHeight, double pixelsPerPoint) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    // A scale of zero or less would collapse or mirror mouse positions, so it becomes 1.
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

void SdlInput::send(int index, TouchPhase phase, double x, double y) {
    input_.touch(TouchEvent{index, phase, x, y, now_()});
}

// Both ids are compared, as a finger id is only meaningful within its touch device. The pointer
// goes stale once fingers_ grows or shrinks.
SdlInput::Finger* SdlInput::findFinger(std::int64_t touchId, std::int64_t fingerId) {
    for (auto& f : fingers_)
        if (f.touchId == touchId && f.fingerId == fingerId) return &f;
    return nullptr;
}

void SdlInput::fingerDown(std::int64_t touchId, std::int64_t fingerId, double x, double y) {
    if (Finger* old = findFinger(touchId, fingerId)) {
        // A press on a finger that is still down: end the old touch, then start again there.
        send(old->index, TouchPhase::up, old->x, old->y);
        old->x = x;
        old->y = y;
        send(old->index, TouchPhase::down, x, y);
        return;
    }
    // Takes the lowest index from 2 that no live finger uses. With 2 and 3 down, lifting 2 frees
    // it for the next press while 3 keeps its number.
    int index = 2;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; }))
        ++index;
    fingers_.push_back(Finger{touchId, fingerId, index, x, y});
    send(index, TouchPhase::down, x, y);
}

// Input runs only while all three conditions hold: a window restored without focus stays paused
// until focus returns. It is called after each change of a flag, so resume() can come without a
// pause() before it.
void SdlInput::updateActive() {
    if (focused_ && !minimized_ && !background_)
        input_.resume();
    else
        input_.pause();
}

// Returns true for the kinds of event it deals with, including those it deliberately drops, and
// false for the rest.
bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes up from touches would count every finger twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            // Mouse positions come in window points: x = 100 at 2 pixels per point is sent as 200.
            double x = e.button.x * pixelsPerPoint_, y = e.button.y * pixelsPerPoint_;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // A second press with no release between ends the first touch where it was last
                // seen, so downs and ups stay paired.
                if (mouseDown_) send(1, TouchPhase::up, mouseX_, mouseY_);
                mouseDown_ = true;
                mouseX_ = x;
                mouseY_ = y;
                send(1, TouchPhase::down, x, y);
            } else if (mouseDown_) {
                // A release without a recorded press sends nothing.
                mouseDown_ = false;
                send(1, TouchPhase::up, x, y);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // Motion with no button held is hovering, which has no touch counterpart.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                mouseX_ = e.motion.x * pixelsPerPoint_;
                mouseY_ = e.motion.y * pixelsPerPoint_;
                send(1, TouchPhase::move, mouseX_, mouseY_);
            }
            return true;
        case SDL_FINGERDOWN:
            // Touches made up from the mouse would count it twice (moves and ups of such a
            // finger find no live finger and pass by).
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // SDL gives finger positions as fractions of the window, so they scale by the view
            // size and not by pixelsPerPoint_: 0.5 across 1080 pixels is 540.
            fingerDown(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x * pixelWidth_,
                       e.tfinger.y * pixelHeight_);
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Finger* f = findFinger(e.tfinger.touchId, e.tfinger.fingerId);
            if (!f) return true;
            f->x = e.tfinger.x * pixelWidth_;
            f->y = e.tfinger.y * pixelHeight_;
            if (e.type == SDL_FINGERMOTION) {
                send(f->index, TouchPhase::move, f->x, f->y);
            } else {
                // Copied because the erase invalidates `f`, and the up event still needs its index
                // and position.
                Finger done = *f;
                std::erase_if(fingers_, [&](const Finger& g) { return g.index == done.index; });
                send(done.index, TouchPhase::up, done.x, done.y);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key therefore sends one down, not a stream of them.
            if (e.key.repeat) return true;
            input_.key(KeyEvent{e.type == SDL_KEYDOWN ? KeyType::down : KeyType::up,
                                keyName(e.key.keysym.sym, e.key.keysym.mod)});
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                // Maximising also brings a minimised window back, so it clears the flag too.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                default:
                    // Leaves without touching the pause state, as none of the flags changed.
                    return false;
            }
            updateActive();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            // Kept apart from minimized_ so that neither return to view cancels the other's pause.
            background_ = true;
            updateActive();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            updateActive();
            return true;
        default:
            return false;
    }
}

}  // namespace host
