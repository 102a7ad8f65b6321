// The tutorial overlay: runs a script of commands over a built screen (spotlights with a hole,
// touch masks, texts, images and animations, waits for taps, times and the screen's events).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/gameui3/widget.h"
#include "velm/runtime/value.h"

/// One tutorial runs at a time, in the module's own state.
///
/// A command is a list: its name, then its arguments (absent numbers count 0):
/// `show`/`hide` (widget name; a pop-up layer pops over 0.4 s first), `setTapMask` (x, y, w, h:
/// no touch starting in that rectangle reaches the screen), `setScreenMask`, `removeTapMask`,
/// `waitOpration` (x, y, w, h: only touches starting inside reach the screen), `waitTap` (the
/// next tap anywhere), `waitEvent` (selector, values to match), `dispatchEvent` (selector),
/// `wait` (seconds), `finish`, `setMask` (image, x, y, scalex, scaley), `setTouchMask` (image, x,
/// y, width, height, offx, offy: only the hole lets touches through), `clearMask`, `showText`
/// (font, text, x, y, anchorx, anchory), `showAnimation` and `showPlistImage` (sheet, action,
/// x, y), `showImage` (image, x, y), `dragExample` (sheet, down, hold and up actions, x1, y1, x2,
/// y2), `callRegistFunction` (name, values). The game-data commands (`unlockFunction`,
/// `setTowerMaxGrade`, `unlockHero`, `setCurrentHero`, `saveGame`, `setInGameData`,
/// `nextGameProcess`) have no service here: they do nothing and the script goes on.
///
/// Every catcher (tap mask, `waitOpration`, `waitTap`, the hole of `setTouchMask`) has a touch
/// node of its own, registered after the screen's, so it is offered touches first. Everything,
/// the tap mask included, goes when the tutorial ends.
namespace velm::gameui3::tutorial {

using Command = Values;
using Script = std::vector<Command>;
using RegistFunctions = std::map<std::string, std::function<void(const Values&)>>;

/// A script read from data: a list of command lists.
Script readScript(const Value& list);

/// Starts a tutorial over the screen's symbols and selectors (a running one ends first): makes
/// the spotlight stage above every stage there is and runs the first command (or `finish` for
/// an empty script) on the agent's next frame.
void create(const std::shared_ptr<host::Agent>& agent, Script script, std::shared_ptr<Symbols> symbols,
            std::shared_ptr<Selectors> selectors, RegistFunctions registFunctions = {});
/// Ends the tutorial: forgets the screen, removes the tap mask, every catcher and everything the
/// stage shows, and the stage.
void remove();

bool running();
/// The number of the command running now, from 1.
int commandIndex();
/// The spotlight stage while a tutorial runs.
std::shared_ptr<host::Stage2D> stage();

}  // namespace velm::gameui3::tutorial
