// The stretches of play.
#include "flows.h"

#include "game/services/guide/guidemanager.h"

namespace e2e {

bool startToTheMap(Driver& d) {
    if (!d.until(
            [] { return Driver::scene() == "ui.mode_main" && game::guideManager().hasSymbols("level1"); },
            2400, "the main screen with its first level button"))
        return false;
    // The tutorial then shows its texts and waits on the button.
    if (!d.until([] { return game::guideManager().playing() == 1; }, 300, "the map's first tutorial"))
        return false;
    d.frames(30);
    return !d.failed();
}

bool playThrough(Driver& d, const std::function<void(const std::string& screen)>& at) {
    auto reached = [&](const std::string& screen) {
        if (at && !d.failed()) at(screen);
        return !d.failed();
    };
    if (!startToTheMap(d) || !reached("main")) return false;
    d.tapGuide("level1", "bt_layer");
    d.frames(60);
    return !d.failed();
}

bool playSavingRun(Driver& d) {
    if (!startToTheMap(d)) return false;
    d.tapGuide("level1", "bt_layer");
    d.frames(60);
    return !d.failed();
}

}  // namespace e2e
