// The tutorial overlay's interpreter: one running script, its catchers and what it shows.
#include "velm/gameui3/tutorial.h"

#include <optional>

#include "host/console.h"
#include "host/texture.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/primitives/spotlight.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/context.h"
#include "velm/runtime/coroutine_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"
#include "velm/ui/touch.h"

namespace velm::gameui3::tutorial {

namespace {

/// What a command did: the next one runs now, later (the command arranged it), or never.
enum class Next { now, later, never };

// One tutorial's state, kept per context, so a second tutorial can only replace the first.
// remove() empties it field by field instead of destroying it, which is why callers can go on
// using a reference from state() after a command has ended the tutorial.
struct TutorialState {
    bool running = false;
    unsigned generation = 0;  // late timers and listeners of an ended tutorial do nothing
    Script script;
    // Counts from 1, as the script's author does; runFrom subtracts 1 to index `script`.
    int cmdIndex = 1;
    std::shared_ptr<Symbols> symbols;
    std::shared_ptr<Selectors> eventTable;
    RegistFunctions registFunctions;
    std::shared_ptr<host::Agent> rta;
    std::shared_ptr<host::Stage2D> spotLightStage;
    std::shared_ptr<host::Node> spotLight;
    std::shared_ptr<ui::TouchNode> tapMask;
    /// Catcher nodes on the stage, each with its touch node.
    std::vector<std::shared_ptr<host::Node>> catchers;
    // Kept so that remove() can detach listeners whose event has not come yet.
    std::vector<std::pair<DispatcherPtr, host::ListenerId>> waits;
};

TutorialState& state() { return context().states.get<TutorialState>(); }

// Index 0 of a command is its name, so arguments start at 1. A missing argument gives the
// fallback, which lets scripts leave off trailing numbers.
double num(const Command& c, std::size_t i, double fallback = 0) {
    return i < c.size() ? c[i].numberOr(fallback) : fallback;
}
// Tells an absent or non-numeric argument apart from a given 0, which num() cannot do.
std::optional<double> optNum(const Command& c, std::size_t i) {
    return i < c.size() && c[i].isNumber() ? std::optional(c[i].asNumber()) : std::nullopt;
}
std::string text(const Command& c, std::size_t i) { return i < c.size() ? c[i].stringOr("") : ""; }

std::string describe(const Command& c) {
    std::string s;
    for (const auto& v : c) s += (s.empty() ? "" : " ") + v.toString();
    return s;
}

void runFrom(int index);

/// Continues the tutorial of `generation` with its next command.
void proceed(unsigned generation) {
    auto& s = state();
    // A callback from an ended tutorial stops here. If it was made in generation 1, remove()
    // raises the number to 2 and the next create() to 3, so the old callback cannot advance the
    // new script.
    if (!s.running || s.generation != generation) return;
    runFrom(s.cmdIndex + 1);
}

// The continuation a waiting command hands to a timer or listener. The generation is fixed now,
// but the command index is read when it fires, so it must run only once per command: a second call
// would skip a command.
std::function<void()> later() {
    unsigned g = state().generation;
    return [g] { proceed(g); };
}

void removeTouchOf(const std::shared_ptr<host::Node>& node) {
    if (!node) return;
    if (auto tn = ui::gesture().touchNodeOf(node.get())) tn->remove();
}

void removeTapMask() {
    auto& s = state();
    if (s.tapMask) s.tapMask->remove();
    s.tapMask.reset();
}

/// A node of its own on the spotlight stage whose touch node takes the touches of `shape`.
std::shared_ptr<ui::TouchNode> catcher(std::shared_ptr<ui::Shape> shape) {
    auto& s = state();
    auto node = s.spotLightStage->newNode();
    // Appended last on purpose: waitTap picks up its own node with catchers.back() right after
    // this call.
    s.catchers.push_back(node);
    auto tn = ui::gesture().registerNode(s.rta, node);
    tn->withShape(std::move(shape));
    return tn;
}

// Pass a pointer held outside s.catchers, as waitTap does: the erase compares against `node` while
// it shifts the elements, so a reference into the vector would change under it.
void removeCatcher(const std::shared_ptr<host::Node>& node) {
    auto& s = state();
    removeTouchOf(node);
    node->remove();
    std::erase(s.catchers, node);
}

// Empties the whole stage, including texts, images and sprites, and not just the spotlight.
// Detaching a sprite's node also ends its drag cycle through DragCycle::gone(). The tap mask is
// registered on the agent's root and stays until removeTapMask().
void clearMask() {
    auto& s = state();
    removeTouchOf(s.spotLight);
    if (s.spotLight) s.spotLight->remove();
    s.spotLight.reset();
    for (const auto& n : s.catchers) removeTouchOf(n);
    s.catchers.clear();
    if (s.spotLightStage) {
        // A copy of the list, because removing a child changes the root's children during the
        // loop.
        auto children = s.spotLightStage->root()->children();
        for (const auto& child : children) {
            removeTouchOf(child);
            child->remove();
        }
    }
}

void newSpotLight(const std::string& image, double x, double y) {
    auto& s = state();
    // There is one spotlight at a time. The touch node set by setTouchMask belongs to the old
    // node, so it is looked up and removed while that node still exists.
    removeTouchOf(s.spotLight);
    if (s.spotLight) s.spotLight->remove();
    // On the stage's root node: the image's centre lies on the point itself.
    s.spotLight = gfx::newSpotLightImage(*s.spotLightStage->root(), image, x, y);
}

/// One step of `dragExample`'s cycle: true once the step is over (or the sprite is gone).
struct DragCycle {
    // Weak pointers, so the running task does not keep the sprite alive after the stage has
    // dropped it.
    std::weak_ptr<host::Node> node;
    std::weak_ptr<velm::Sprite> sprite;
    std::weak_ptr<host::Agent> agent;
    std::string down, hold, up;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int phase = 0;  // 0 start, 1 pressing, 2 moving, 3 releasing
    double start = 0;
    std::shared_ptr<bool> over = std::make_shared<bool>(false);

    // A node can still be held elsewhere after it was taken off the stage, so a missing parent
    // counts as gone too.
    bool gone() const {
        auto n = node.lock();
        return !n || sprite.expired() || !n->parent();
    }
    void playOnce(const std::string& action) {
        // Each action gets a fresh flag, made before playback starts. A late end callback of an
        // earlier action then sets only its own old flag and cannot end the current phase early.
        over = std::make_shared<bool>(false);
        if (auto sp = sprite.lock())
            sp->playAction(action, [o = over] {
                *o = true;
                return false;
            });
    }
    /// Advances the cycle by one frame; false when the sprite is gone.
    bool step() {
        if (gone()) return false;
        auto n = node.lock();
        switch (phase) {
            case 0:
                n->setPosition(x1, y1);
                playOnce(down);
                phase = 1;
                break;
            case 1:
                // Waits for the press action to report its end; the clock for the move starts only
                // after that.
                if (!*over) break;
                sprite.lock()->changeAction(hold);
                if (auto a = agent.lock()) start = a->time();
                phase = 2;
                break;
            case 2: {
                auto a = agent.lock();
                // The move lasts one second of agent time, clamped so the node lands exactly on
                // the end point. From x1 = 100 to x2 = 300, half a second gives p = 0.5 and x =
                // 200. Without an agent it jumps straight to the end.
                double p = a ? std::min(1.0, a->time() - start) : 1.0;
                n->setPosition(x1 + (x2 - x1) * p, y1 + (y2 - y1) * p);
                if (p >= 1) {
                    playOnce(up);
                    phase = 3;
                }
                break;
            }
            default:
                // Once the release action is over, the next frame starts again from (x1, y1), so
                // the demonstration repeats until the sprite goes.
                if (*over) phase = 0;
                break;
        }
        return true;
    }
};

/// The sprite's cycle as a task driven by the agent's frames, for as long as the sprite exists.
/// (A captureless lambda: clang 14 with coverage instrumentation cannot assemble free-function
/// coroutines.)
constexpr auto dragExample = [](std::shared_ptr<DragCycle> cycle) -> coroutine_ex::Task {
    // step() is called once per check and does the work itself; its false result, when the sprite
    // is gone, is what finishes the task.
    co_await coroutine_ex::until([cycle] { return !cycle->step(); });
};

// May return null when no sprite could be made, so callers must check the node before using it.
std::shared_ptr<host::Node> spriteNode(const std::string& sheet, const std::string& action, int flag,
                                       double x, double y) {
    auto& s = state();
    auto animation = animationOf(uri::absolute(sheet), 12, flag);
    auto node = newSpriteWith(*s.spotLightStage->root(), s.rta, animation, action);
    if (node) node->setPosition(x, y);
    return node;
}

// Executes one command. Returning Next::later is a promise that a callback from later() has been
// handed out, apart from a waitEvent with no such event; returning Next::now makes runFrom go
// straight on.
Next run(const Command& c) {
    auto& s = state();
    const std::string name = text(c, 0);
    auto widget = [&]() -> WidgetPtr {
        if (!s.symbols) return nullptr;
        auto it = s.symbols->find(text(c, 1));
        return it == s.symbols->end() ? nullptr : it->second;
    };
    if (name == "show" || name == "hide") {
        WidgetPtr w = widget();
        if (!w) {
            warning("tutorial: no widget " + text(c, 1) + " to " + name);
            return Next::now;
        }
        // Popups animate, so the script resumes after the same 0.4 seconds the animation is given.
        // Other widgets switch at once and need no wait.
        if (auto popup = std::dynamic_pointer_cast<PopupLayer>(w)) {
            name == "show" ? popup->popup(0.4) : popup->popdown(0.4);
            s.rta->setTimeout(later(), 0.4);
            return Next::later;
        }
        name == "show" ? w->show() : w->hide();
        return Next::now;
    }
    if (name == "setTapMask" || name == "setScreenMask") {
        // Replaces any earlier mask, so the two mask commands never stack and one removeTapMask is
        // enough.
        removeTapMask();
        s.tapMask = ui::gesture().registerRoot(s.rta);
        if (name == "setTapMask")
            s.tapMask->withShape(ui::RectShape::newWithRect(num(c, 1), num(c, 2), num(c, 3), num(c, 4)));
        else
            s.tapMask->withShape(ui::ScreenMask::create());
        s.tapMask->catchTap().catchDrag().catchTouch();
        return Next::now;
    }
    if (name == "removeTapMask") {
        removeTapMask();
        return Next::now;
    }
    // Does not pause the script: it puts up a tap catcher and the next command runs at once. The
    // catcher stays until clearMask() runs, so scripts usually need a separate waiting command
    // after it.
    if (name == "waitOpration") {
        auto shape = ui::RectShape::newWithRect(num(c, 1), num(c, 2), num(c, 3), num(c, 4));
        shape->setRevert(true);
        catcher(shape)->catchTap();
        return Next::now;
    }
    if (name == "waitTap") {
        auto tn = catcher(ui::ScreenMask::create());
        std::weak_ptr<host::Node> node = s.catchers.back();
        auto next = later();
        tn->catchTap([node, next](ui::TouchNode&, const ui::TapInfo&) {
            // The catcher goes before the script continues, so a second tap cannot advance it
            // again and the next command starts without this full-screen catcher.
            if (auto n = node.lock()) removeCatcher(n);
            next();
        });
        return Next::later;
    }
    if (name == "waitEvent") {
        auto it = s.eventTable ? s.eventTable->find(text(c, 1)) : Selectors::iterator{};
        if (!s.eventTable || it == s.eventTable->end() || !it->second) return Next::later;  // waits for ever
        // The arguments after the event name form a filter on the event's own arguments.
        Values wanted(c.begin() + 2, c.end());
        DispatcherPtr d = it->second;
        // The listener needs its own id to detach itself, but the id is known only once add()
        // returns. The shared cell is filled in afterwards and read when the event arrives.
        auto id = std::make_shared<host::ListenerId>(0);
        auto next = later();
        // Weak, since the dispatcher holds this listener and a strong pointer back would keep both
        // alive.
        std::weak_ptr<Dispatcher> weak = d;
        *id = d->add([wanted, id, weak, next](const Values& args) {
            // Compares from the left and stops at the first nil, so anything after a nil is
            // ignored. With wanted {1, nil, 5}, the arguments {1} and {1, 2, 3} both match, while
            // {2} or no arguments leave the script waiting.
            for (std::size_t i = 0; i < wanted.size() && !wanted[i].isNil(); ++i)
                if (i >= args.size() || args[i] != wanted[i]) return;
            // Detached before continuing, so a repeat of the event does not advance the script
            // twice.
            if (auto self = weak.lock()) self->remove(*id);
            next();
        });
        s.waits.emplace_back(d, *id);
        return Next::later;
    }
    if (name == "dispatchEvent") {
        auto it = s.eventTable ? s.eventTable->find(text(c, 1)) : Selectors::iterator{};
        if (s.eventTable && it != s.eventTable->end() && it->second)
            it->second->dispatch({});
        else
            warning("tutorial: no selector " + text(c, 1) + " to dispatch");
        return Next::now;
    }
    if (name == "wait") {
        s.rta->setTimeout(later(), num(c, 1));
        return Next::later;
    }
    if (name == "finish") {
        remove();
        return Next::never;
    }
    if (name == "setMask") {
        newSpotLight(text(c, 1), num(c, 2), num(c, 3));
        // A missing x scale is 1 and a missing y scale follows x: a fourth argument of 2 alone
        // scales both axes by 2.
        double sx = num(c, 4, 1);
        if (auto* spot = s.spotLight->presentationAs<gfx::SpotLight>())
            spot->setScale(sx, optNum(c, 5).value_or(sx));
        return Next::now;
    }
    if (name == "setTouchMask") {
        double x = num(c, 2), y = num(c, 3), w = num(c, 4), h = num(c, 5);
        newSpotLight(text(c, 1), x, y);
        // The image is shown either way; only the touch area depends on a positive size. Arguments
        // 6 and 7 shift that area from the image's point: x = 100 with an offset of -20 starts the
        // rectangle at 80.
        if (w > 0 && h > 0) {
            auto shape = ui::RectShape::newWithRect(x + num(c, 6), y + num(c, 7), w, h);
            shape->setRevert(true);
            auto tn = ui::gesture().registerNode(s.rta, s.spotLight);
            tn->withShape(shape);
            tn->catchDrag().catchTap().catchHold().catchTouch();
        } else {
            host::print("illegal image size\t" + Value(w).toString() + "\t" + Value(h).toString());
        }
        return Next::now;
    }
    if (name == "clearMask") {
        clearMask();
        return Next::now;
    }
    if (name == "showText") {
        // Argument order is font, text, x, y, anchor x, anchor y.
        auto t = std::make_shared<velm::Text>(Font::newWithUri(uri::absolute(text(c, 1))), text(c, 2));
        auto node = s.spotLightStage->newNode();
        node->setPresentation(t);
        t->setAnchor(num(c, 5), num(c, 6));
        node->setPosition(num(c, 3), num(c, 4));
        return Next::now;
    }
    if (name == "showAnimation" || name == "showPlistImage") {
        spriteNode(text(c, 1), text(c, 2), name == "showAnimation" ? 1 : 0, num(c, 3), num(c, 4));
        return Next::now;
    }
    if (name == "showImage") {
        auto node = s.spotLightStage->root()->newPresentationNode(
            std::make_shared<host::ImageRect>(host::Texture::fromUri(uri::absolute(text(c, 1)))));
        node->setPosition(num(c, 2), num(c, 3));
        host::Vec2 at = node->localToScreen({0, 0});
        host::print("showImage\t" + describe(Command(c.begin() + 1, c.end())));
        host::print("imagepos\t" + Value(at.x).toString() + "\t" + Value(at.y).toString());
        return Next::now;
    }
    if (name == "dragExample") {
        auto node = spriteNode(text(c, 1), text(c, 2), 1, num(c, 5), num(c, 6));
        // Arguments 2 to 4 name the press, hold and release actions, 5 and 6 the start point, 7
        // and 8 the end point. The cycle runs beside the script, which continues at once.
        if (node)
            if (auto sprite = std::dynamic_pointer_cast<velm::Sprite>(node->presentation()))
                coroutine_ex::start(s.rta, dragExample(std::make_shared<DragCycle>(DragCycle{
                                               node, sprite, s.rta, text(c, 2), text(c, 3), text(c, 4),
                                               num(c, 5), num(c, 6), num(c, 7), num(c, 8)})));
        return Next::now;
    }
    if (name == "callRegistFunction") {
        auto it = s.registFunctions.find(text(c, 1));
        if (it == s.registFunctions.end() || !it->second) {
            warning("can not found regist function:" + text(c, 1));
            return Next::now;
        }
        // Copied because the function may call remove() or create(), which clears or replaces the
        // map it came from.
        auto fn = it->second;
        // Only what follows the function's name is passed on: {"callRegistFunction", "f", 3, 4}
        // calls f with {3, 4}. The min keeps the start from passing the end of a short command.
        fn(Values(c.begin() + std::min<std::size_t>(2, c.size()), c.end()));
        return Next::now;
    }
    // This system has no game-data service: these commands change nothing.
    static const char* gameData[] = {"unlockFunction", "setTowerMaxGrade", "unlockHero",     "setCurrentHero",
                                     "saveGame",       "setInGameData",    "nextGameProcess"};
    for (const char* g : gameData)
        if (name == g) return Next::now;
    warning("can not found command:" + describe(c));
    // An unknown command halts the script here, yet the tutorial still counts as running and its
    // overlay stays until remove() or a new create().
    return Next::never;
}

void runFrom(int index) {
    auto& s = state();
    unsigned g = s.generation;
    s.cmdIndex = index;
    // Commands done at once are run in this loop, not by nesting calls.
    for (;;) {
        // Copied, since a command may end the tutorial and clear the script while it runs. An
        // index outside the script acts as "finish": after three commands, index 4 closes the
        // tutorial, so scripts need no explicit ending.
        Command c = s.cmdIndex >= 1 && static_cast<std::size_t>(s.cmdIndex) <= s.script.size()
                        ? s.script[static_cast<std::size_t>(s.cmdIndex - 1)]
                        : Command{Value("finish")};
        Next next = run(c);
        // A command run just now may have ended this tutorial or started another. Without the
        // generation check, this loop would go on stepping through the new script.
        if (next != Next::now || !s.running || s.generation != g) return;
        ++s.cmdIndex;
    }
}

}  // namespace

// Checks the shape of the whole list before anything runs, so a malformed script throws here and
// never starts halfway. Command names are not checked; run() reports unknown ones.
Script readScript(const Value& list) {
    Script script;
    if (!list.isTable()) throw Error("tutorial: a script must be a list of commands");
    for (const Value& command : list.asTable()->listPart()) {
        if (!command.isTable() || !command.get(1.0).isString())
            throw Error("tutorial: a command must be a list that begins with its name");
        script.push_back(command.asTable()->listPart());
    }
    return script;
}

void create(const std::shared_ptr<host::Agent>& agent, Script script, std::shared_ptr<Symbols> symbols,
            std::shared_ptr<Selectors> selectors, RegistFunctions registFunctions) {
    if (!agent) throw Error("tutorial: create needs an agent");
    // Ends the earlier tutorial completely first, so its listeners, masks and stage are gone
    // before the fields are filled again.
    if (state().running) remove();
    auto& s = state();
    s.running = true;
    ++s.generation;
    s.script = script.empty() ? Script{Command{Value("finish")}} : std::move(script);
    s.cmdIndex = 1;
    s.symbols = std::move(symbols);
    s.eventTable = std::move(selectors);
    s.registFunctions = std::move(registFunctions);
    s.rta = agent;
    s.spotLightStage = gfx::newSpotLightStage().stage;
    s.spotLight = s.spotLightStage->newNode();
    unsigned g = s.generation;
    // The first command goes through the agent's timer, so the fields above are all set before it
    // runs. The check covers a remove() or another create() made in the meantime.
    agent->setTimeout([g] {
        auto& st = state();
        if (st.running && st.generation == g) runFrom(1);
    });
}

void remove() {
    auto& s = state();
    if (!s.running) return;
    // Marked as ended before the cleanup, so a repeated remove() returns at once and callbacks
    // that arrive during it do nothing.
    s.running = false;
    ++s.generation;
    for (auto& [d, id] : s.waits) d->remove(id);
    s.waits.clear();
    removeTapMask();
    // Has to come before the stage is released, because it finds the nodes and their touch nodes
    // through the stage's root.
    clearMask();
    if (s.spotLightStage) display::removeStage(s.spotLightStage.get());
    s.spotLightStage.reset();
    s.script.clear();
    s.cmdIndex = 1;
    s.symbols.reset();
    s.eventTable.reset();
    s.registFunctions.clear();
    s.rta.reset();
}

bool running() { return state().running; }
// Back at 1 after a tutorial has ended, so check running() to tell that from a script at its first
// command.
int commandIndex() { return state().cmdIndex; }
// Null while no tutorial is running.
std::shared_ptr<host::Stage2D> stage() { return state().spotLightStage; }

}  // namespace velm::gameui3::tutorial
