// The runner's step vocabulary: masks, spotlights, effects, armatures, texts, waits and marks.
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "game/services/guide/guidemanager_impl.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/effect_tables.h"
#include "velm/gfx/primitives/spotlight.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace game::guide {

// Each step reads its arguments from a StepCall, acts on the guide's shared Impl state and then
// hands control back through next. Show and hide steps call next before they return, while play
// and wait steps pass it to an animation, a timer or a listener and leave an undo function with
// onCancel. Figures and effects shown under a name are kept in maps of the Impl, where the hide
// steps find them again. findRunnerStep maps a step name to its row in a sorted table.
double StepCall::number(std::size_t i, double fallback) const {
    const GuideArg* a = arg(i);
    return a ? a->number() : fallback;
}

// The fallback stands in only for an argument that is absent; one that is present is converted,
// even if it is an empty string.
std::string StepCall::text(std::size_t i, std::string fallback) const {
    const GuideArg* a = arg(i);
    return a ? a->text() : fallback;
}

// The run has a single slot for this, so a second call replaces the first. A step with several
// things to undo must put them all into one function, as waitButton does.
void StepCall::onCancel(std::function<void()> cancel) const { run->cancelWait = std::move(cancel); }

namespace {

using Impl = GuideManager::Impl;

constexpr std::string_view kGuideFont = "res://ani/bmfont/font_guide.fnt";

// Node and agent are locked separately because either can be gone before the other. Expired
// pointers are skipped, so the call also works after the scene has taken the figure down.
void removeAll(const std::weak_ptr<host::Node>& node, const std::weak_ptr<host::Agent>& agent) {
    if (auto n = node.lock()) n->remove();
    if (auto a = agent.lock()) a->remove();
}

/// One shown figure: its node and its own agent.
struct Figure {
    std::shared_ptr<host::Node> node;
    std::shared_ptr<host::Agent> agent;
};
/// A new node at (x, y) under `parent` and a new agent under `agentParent`.
Figure newFigure(host::Node& parent, host::Agent& agentParent, double x, double y) {
    // The agent's parent decides how long the figure lives: the guide's own agent for stage
    // figures, the symbol's agent for figures placed in a scene.
    Figure f{parent.newNode(), agentParent.createChild()};
    f.node->setPosition(x, y);
    return f;
}

/// Runs `make`; when it raises, the figure is taken away again before the error goes on.
template <class F>
auto undoFigureOnError(const Figure& f, F make) {
    try {
        // This form serves both uses: newEffect gets its EffectPlay back, while the showCSA steps
        // pass a lambda that returns nothing.
        return make();
    } catch (...) {
        removeAll(f.node, f.agent);
        throw;
    }
}

CsaSheetPtr sheetOf(const GuideArg& type, const GuideArg& key) {
    auto sheet = rescache().getCsaSheet(type.key(), key.key());
    // Callers look the sheet up before they build a figure, so this error leaves no node or agent
    // behind.
    if (!sheet) throw velm::Error("Cannot find armature " + type.key() + " " + key.key());
    return sheet;
}

/// The armature player shows the sheet on a new child of `node`: looping, or once.
void showArmature(const Impl& impl, host::Node& node, const std::shared_ptr<host::Agent>& agent,
                  const CsaSheetPtr& sheet, const std::string& action, std::function<void()> onOver) {
    if (impl.hooks.showArmature)
        return impl.hooks.showArmature(node, agent, sheet, action, std::move(onOver));
    // The aliasing pointer refers to the inner sheet but shares ownership of the whole CsaSheet,
    // so the outer object lives as long as the player holds the inner one.
    std::shared_ptr<const velm::csa::ArmatureSheet> baked(sheet, &sheet->sheet);
    // An empty onOver selects the looping form, which is why the show steps pass nullptr and
    // playFigure passes next.
    if (!onOver) {
        velm::csa::newCSA(node, agent, baked, action);
        return;
    }
    auto child = velm::csa::newCSA(node, agent, baked);
    velm::csa::csaOf(*child)->playAction(action, std::move(onOver));
}

// A one-shot figure continues the guide at the end of its action; it also continues when its
// agent goes first (the scene that held it was left), so that the guide is not left waiting.
void playFigure(StepCall& c, const Figure& f, const CsaSheetPtr& sheet, const std::string& action) {
    // The cancel function is stored in the run, so it holds weak pointers; strong ones would keep
    // the figure alive after its scene has let it go.
    std::weak_ptr<host::Node> node = f.node;
    std::weak_ptr<host::Agent> agent = f.agent;
    GuideNext next = c.next;
    host::ListenerId gone = f.agent->onDestroy.add([next] { next(); });
    c.onCancel([node, agent, gone] {
        // The listener must go before the agent is removed. Otherwise the removal would fire
        // onDestroy and continue a guide that is just being cancelled.
        if (auto a = agent.lock()) a->onDestroy.remove(gone);
        removeAll(node, agent);
    });
    // This comes after onCancel, so the undo function is already in place if the action ends at
    // once or the player raises an error.
    showArmature(c.impl, *f.node, f.agent, sheet, action, next);
}

// Without a name no entry is made, and hideFigure then has no way to reach the figure.
void remember(std::map<std::string, Impl::NamedFigure>& figures, const GuideArg* name, const Figure& f) {
    if (name) figures[name->text()] = {f.node, f.agent};
}

// Serves both hideCSA and hideText, since armatures and texts share one map and therefore one set
// of names. An unknown name is not an error, and the guide simply goes on.
void hideFigure(StepCall& c) {
    auto it = c.impl.figures.find(c.text(0, ""));
    if (it != c.impl.figures.end()) {
        // The entry leaves the map before the figure is removed, so anything triggered by the
        // removal no longer finds it under this name.
        auto figure = std::move(it->second);
        c.impl.figures.erase(it);
        removeAll(figure.node, figure.agent);
    }
    c.next();
}

// ---- mask and stage

void showMask(StepCall& c) {
    host::Node& mask = c.impl.ensureMask();
    // Fitted from the design origin each time, so that showing it again does not move it on.
    mask.setPosition(0, 0);
    velm::content::fitPosition(&mask);
    velm::content::fitScale(&mask, "map");
    mask.setAlpha(static_cast<float>(c.number(0, 0.6)));
    mask.setVisible(true);
    c.next();
}

void hideMask(StepCall& c) {
    // Only an existing mask is hidden; none is created just to be made invisible.
    if (c.impl.mask) c.impl.mask->setVisible(false);
    c.next();
}

void resetGuideStage(StepCall& c) {
    if (c.impl.stage) {
        // The Impl still owns the stage while it is off the display, so the same stage with its
        // nodes goes back on.
        velm::display::removeStage(c.impl.stage.get());
        velm::display::addStage(c.impl.stage);
    }
    c.next();
}

// The pointer is cleared as well as the node removed, so a second call does nothing.
void hideTouchMaskNode(Impl& impl) {
    if (impl.touchMask) impl.touchMask->remove();
    impl.touchMask.reset();
}

void showTouchMask(StepCall& c) {
    // There is one touch mask at most, so the previous one goes before the new node takes its
    // place in the Impl.
    hideTouchMaskNode(c.impl);
    const std::string image = c.text(0, "");
    const double sx = c.number(4, 1), sy = c.number(5, 1);
    auto node = c.impl.ensureStage().newNode();
    // Stored before the mask is filled, so that a later hide can still remove the node if the
    // fitting raises an error.
    c.impl.touchMask = node;
    velm::content::fitTouchMask(c.text(6, "m"), node.get(), c.number(1, 0), c.number(2, 0),
                                [&](double x, double y, double, double) {
                                    // The scale set on the next line multiplies the offset too, so
                                    // the position is divided by it first. With x = 300 and sx = 2
                                    // the image is placed at 150 and appears at 300.
                                    auto spot = velm::gfx::newSpotLightImage(*node, image, x / sx, y / sy);
                                    spot->setScale(sx, sy);
                                });
    c.next();
}

void hideTouchMask(StepCall& c) {
    hideTouchMaskNode(c.impl);
    c.next();
}

// ---- keyframe effects

struct EffectPlay {
    Figure figure;
    std::shared_ptr<velm::Action> player;
};
EffectPlay newEffect(StepCall& c) {
    // The table is loaded before the figure exists, so a module that fails to load needs no
    // clean-up.
    velm::Value table = velm::loadDataModule(c.text(0, ""));
    EffectPlay e;
    e.figure = newFigure(*c.impl.ensureStage().root(), *c.impl.agent, c.number(2, 0), c.number(3, 0));
    return undoFigureOnError(e.figure, [&] {
        e.player = velm::Action::create(e.figure.agent, velm::LayoutParent(e.figure.node), std::move(table));
        return e;
    });
}

// The guide waits here, as next is handed to the player as the callback for the end of the action.
// showAction starts the same kind of effect but goes on at once.
void playAction(StepCall& c) {
    EffectPlay e = newEffect(c);
    std::weak_ptr<host::Node> node = e.figure.node;
    std::weak_ptr<host::Agent> agent = e.figure.agent;
    c.onCancel([node, agent] { removeAll(node, agent); });
    e.player->playAction(c.text(1, ""), c.next);
}

void showAction(StepCall& c) {
    EffectPlay e = newEffect(c);
    e.player->playAction(c.text(1, ""));
    if (const GuideArg* name = c.arg(4))
        c.impl.actions[name->text()] = {e.figure.node, e.figure.agent, e.player};
    c.next();
}

void hideAction(StepCall& c) {
    auto it = c.impl.actions.find(c.text(0, ""));
    if (it != c.impl.actions.end()) {
        // Moving the entry out keeps the player alive until node and agent have been removed.
        auto action = std::move(it->second);
        c.impl.actions.erase(it);
        removeAll(action.node, action.agent);
    }
    c.next();
}

// ---- armatures and texts

void playCSA(StepCall& c) {
    // Both arguments are indexed without a check, so the call must carry at least these two.
    auto sheet = sheetOf(c.args[0], c.args[1]);
    Figure f = newFigure(*c.impl.ensureStage().root(), *c.impl.agent, c.number(3, 0), c.number(4, 0));
    playFigure(c, f, sheet, c.text(2, ""));
}

void playCSAWithSymbols(StepCall& c) {
    auto found = c.impl.findSymbol(c.text(0, ""), c.text(1, ""));
    auto sheet = sheetOf(c.args[2], c.args[3]);
    // The figure hangs on the symbol's node, so x and y count from that node. Its agent belongs to
    // the symbol's set and can go away with the scene, the case playFigure's onDestroy listener
    // covers.
    Figure f = newFigure(*found.target.node, *found.setAgent, c.number(5, 0), c.number(6, 0));
    playFigure(c, f, sheet, c.text(4, ""));
}

void showCSA(StepCall& c) {
    auto sheet = sheetOf(c.args[0], c.args[1]);
    Figure f = newFigure(*c.impl.ensureStage().root(), *c.impl.agent, c.number(3, 0), c.number(4, 0));
    // The scale applies only when both factors are given; one alone has no effect.
    if (c.arg(6) && c.arg(7)) f.node->setScale(c.number(6, 1), c.number(7, 1));
    undoFigureOnError(f, [&] { showArmature(c.impl, *f.node, f.agent, sheet, c.text(2, ""), nullptr); });
    remember(c.impl.figures, c.arg(5), f);
    c.next();
}

void showCSAWithSymbols(StepCall& c) {
    auto found = c.impl.findSymbol(c.text(0, ""), c.text(1, ""));
    auto sheet = sheetOf(c.args[2], c.args[3]);
    Figure f = newFigure(*found.target.node, *found.setAgent, c.number(5, 0), c.number(6, 0));
    undoFigureOnError(f, [&] { showArmature(c.impl, *f.node, f.agent, sheet, c.text(4, ""), nullptr); });
    remember(c.impl.figures, c.arg(7), f);
    c.next();
}

void playSound(StepCall& c) {
    // The hook is optional, and the guide does not wait for the sound to end.
    if (c.impl.hooks.playSound) c.impl.hooks.playSound(c.text(0, ""), c.number(1, 1));
    c.next();
}

void showText(StepCall& c) {
    // The font is loaded once, by the first text that needs it, and not at all when a hook draws
    // the texts.
    if (!c.impl.hooks.showText && !c.impl.guideFont) c.impl.guideFont = velm::Font::newWithUri(kGuideFont);
    Figure f = newFigure(*c.impl.ensureStage().root(), *c.impl.agent, c.number(1, 0), c.number(2, 0));
    f.node->setScale(1.2);
    if (c.impl.hooks.showText)
        c.impl.hooks.showText(*f.node, c.text(0, ""));
    else
        velm::newText(*f.node, c.impl.guideFont, velm::Value(c.text(0, "")));
    remember(c.impl.figures, c.arg(3), f);
    c.next();
}

// ---- waits

void waitButton(StepCall& c) {
    auto found = c.impl.findSymbol(c.text(0, ""), c.text(1, ""));
    GuideNext next = c.next;
    auto stopTap = Impl::listenTap(found, next);
    auto& leavingModule = velm::director().leavingModule;
    // Once the module is left the button can no longer be expected to be tapped, so leaving it
    // continues the guide too.
    host::ListenerId leaving =
        leavingModule.add([next](const velm::Value&, const std::shared_ptr<host::Agent>&) { next(); });
    std::set<const velm::ui::TouchNode*> admitted;
    // The target's touch node is the only one ever put into the admitted set.
    if (auto touch = velm::ui::gesture().touchNodeOf(found.target.node.get())) admitted.insert(touch.get());
    velm::ui::FilterHandle filter = velm::ui::gesture().filter(std::move(admitted));
    // One function undoes all three parts: tap listener, leaving listener and filter. It is
    // mutable because cancelling changes the captured filter handle.
    c.onCancel([stopTap, leaving, filter, alive = leavingModule.lifetime()]() mutable {
        stopTap();
        // The listener id means something only while the director's signal exists, so its lifetime
        // token is checked first.
        if (!alive.expired()) velm::director().leavingModule.remove(leaving);
        filter.cancel();
    });
}

// Despite its name this step waits: only the tap calls next. Unlike waitButton it neither filters
// other touches nor watches for the module being left.
void registerButton(StepCall& c) {
    auto found = c.impl.findSymbol(c.text(0, ""), c.text(1, ""));
    c.onCancel(Impl::listenTap(found, c.next));
}

void registerExit(StepCall& c) {
    auto found = c.impl.findSymbol(c.text(0, ""), c.text(1, ""));
    // The tap callback needs the stop function that listenTap returns only after taking the
    // callback. The shared slot is created empty and filled by the assignment below.
    auto stop = std::make_shared<std::function<void()>>();
    std::weak_ptr<Impl> weak = c.impl.weak_from_this();
    *stop = Impl::listenTap(found, [weak, stop] {
        // The slot is emptied before the stop function runs, and the local copy keeps that
        // function alive during its own call.
        if (auto s = std::exchange(*stop, nullptr)) s();  // only the next tap
        if (auto self = weak.lock()) self->clearup();
    });
    // The guide goes on at once and no cancel function is set, so the exit listener outlasts this
    // step.
    c.next();
}

void waitResume(StepCall& c) {
    // A credit stands for a resume that needs no waiting, and each one lets a single waitResume
    // pass. With a credit of 2, two such steps go straight on and the third one waits.
    if (c.run->resumeCredit > 0) {
        --c.run->resumeCredit;
        c.next();
        return;
    }
    GuideNext next = c.next;
    host::ListenerId id = c.impl.resumeEvent.add([next] { next(); });
    std::weak_ptr<Impl> weak = c.impl.weak_from_this();
    c.onCancel([weak, id] {
        if (auto self = weak.lock()) self->resumeEvent.remove(id);
    });
}

void waitTap(StepCall& c) {
    // The catcher gets its own agent so that cancelling can drop the tap handling by removing that
    // agent, leaving the guide's agent untouched.
    auto catcher = c.impl.agent->createChild();
    std::weak_ptr<host::Agent> weak = catcher;
    c.onCancel([weak] {
        if (auto a = weak.lock()) a->remove();
    });
    velm::ui::tapAnywhere(catcher, c.next);
}

void lockWait(StepCall& c) {
    auto lock = c.impl.agent->createChild();
    auto root = velm::ui::gesture().registerRoot(lock);
    root->withShape(velm::ui::ScreenMask::create());
    root->catchTap();  // takes every tap, and does nothing with it
    std::weak_ptr<host::Agent> weak = lock;
    c.onCancel([weak] {
        if (auto a = weak.lock()) a->remove();
    });
    // The timer runs on the lock's agent, so the cancel function has just one thing to remove.
    // wait uses the guide's own agent, which must stay, and therefore cancels its timer by id.
    lock->setTimeout(c.next, c.number(0, 0));
}

void wait(StepCall& c) {
    host::TimerId id = c.impl.agent->setTimeout(c.next, c.number(0, 0));
    std::weak_ptr<host::Agent> weak = c.impl.agent;
    c.onCancel([weak, id] {
        if (auto a = weak.lock()) a->cancelTimer(id);
    });
}

void guideEnd(StepCall& c) {
    // One step can complete several tutorials; each id is recorded and saved on its own.
    for (const GuideArg& id : c.args[0].list()) record().setGuideCompleted(id.key());
    c.next();
}

// next is deliberately not called: the run is marked as parked and stays on this step.
void guideWait(StepCall& c) { c.run->parked = true; }

// Sorted by name for the binary search below.
constexpr std::array kSteps{
    StepInfo{"check", "", 0, nullptr},
    StepInfo{"clearup", "", 0, nullptr},
    StepInfo{"createStage", "", 0, nullptr},
    StepInfo{"guideEnd", "l", 1, guideEnd},
    StepInfo{"guideWait", "", 0, guideWait},
    StepInfo{"hideAction", "s", 1, hideAction},
    StepInfo{"hideCSA", "s", 1, hideFigure},
    StepInfo{"hideMask", "", 0, hideMask},
    StepInfo{"hideText", "s", 1, hideFigure},
    StepInfo{"hideTouchMask", "", 0, hideTouchMask},
    StepInfo{"lockWait", "n", 1, lockWait},
    StepInfo{"playAction", "ssnn", 4, playAction},
    StepInfo{"playCSA", "sksnna", 5, playCSA},
    StepInfo{"playCSAWithSymbols", "sssksnna", 7, playCSAWithSymbols},
    StepInfo{"playSound", "sn", 1, playSound},
    StepInfo{"register", "", 0, nullptr},
    StepInfo{"registerButton", "ss", 2, registerButton},
    StepInfo{"registerExit", "ss", 2, registerExit},
    StepInfo{"registerSymbols", "", 0, nullptr},
    StepInfo{"removeStage", "", 0, nullptr},
    StepInfo{"resetGuideStage", "", 0, resetGuideStage},
    StepInfo{"resetStage", "", 0, nullptr},
    StepInfo{"resume", "", 0, nullptr},
    StepInfo{"showAction", "ssnns", 4, showAction},
    StepInfo{"showCSA", "sksnnsnn", 5, showCSA},
    StepInfo{"showCSAWithSymbols", "sssksnns", 7, showCSAWithSymbols},
    StepInfo{"showMask", "n", 0, showMask},
    StepInfo{"showText", "snns", 3, showText},
    StepInfo{"showTouchMask", "snnanns", 1, showTouchMask},
    StepInfo{"startGuide", "", 0, nullptr},
    StepInfo{"wait", "n", 1, wait},
    StepInfo{"waitButton", "ss", 2, waitButton},
    StepInfo{"waitResume", "", 0, waitResume},
    StepInfo{"waitTap", "", 0, waitTap},
};

// A row added out of order stops the build instead of making the binary search miss names.
// Capitals sort before small letters, and a name sorts before its longer forms: resetGuideStage
// precedes resetStage, playCSA precedes playCSAWithSymbols.
static_assert(std::is_sorted(kSteps.begin(), kSteps.end(),
                             [](const StepInfo& a, const StepInfo& b) { return a.name < b.name; }));

}  // namespace

// Returns null for an unknown name. Some rows, such as check, have a null function, so a found row
// must still be tested before it is called.
const StepInfo* findRunnerStep(std::string_view name) {
    auto it = std::lower_bound(kSteps.begin(), kSteps.end(), name,
                               [](const StepInfo& s, std::string_view n) { return s.name < n; });
    // The search gives the first name not below the wanted one, which may be a different name.
    // Looking for "hide" stops at hideAction, and the comparison turns that into null.
    return it != kSteps.end() && it->name == name ? &*it : nullptr;
}

}  // namespace game::guide
