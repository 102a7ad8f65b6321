// The tutorial runner: the turn of `check`, the step loop, symbol sets and registered steps.
#include "game/services/guide/guidemanager.h"

#include <utility>

#include "game/services/context.h"
#include "game/services/guide/guidemanager_impl.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace game {

using guide::Run;
using guide::StepCall;

namespace {

// Runs guide scripts one step at a time. `check` takes the turn through `play` or queues a
// request; `loop` then runs steps until one waits, parks, fails or the list ends, and the waiting
// step's continuation enters `loop` again. When a guide gives up the turn, `schedulePump` lets the
// next one start on a later timer of the runner agent. `startGuide` uses the same loop but takes
// no turn. Steps and symbol sets are registered under names and tied to the life of an agent held
// weakly.
constexpr double kDesignWidth = 720;
constexpr double kDesignHeight = 1280;

std::shared_ptr<host::Node> newMask(host::Stage2D& stage) {
    auto mask = stage.newNode();
    auto rect = velm::gfx::Rect::create(0, 0, kDesignWidth, kDesignHeight);
    rect->setAnchor(-0.5, -0.5);  // the rectangle's left-top corner on the node
    mask->setPresentation(rect);
    mask->setMaskColor({0, 0, 0, 1});
    mask->setVisible(false);
    return mask;
}

}  // namespace

// ---- stage

void GuideManager::Impl::createStage() {
    if (stage) velm::display::removeStage(stage.get());
    touchMask.reset();
    stage = velm::display::newStage2D();
    mask = newMask(*stage);
}

void GuideManager::Impl::removeStage() {
    if (stage) velm::display::removeStage(stage.get());
}

void GuideManager::Impl::clearup() {
    if (mask) mask->setVisible(false);
    if (touchMask) touchMask->remove();
    touchMask.reset();
}

host::Stage2D& GuideManager::Impl::ensureStage() {
    if (!stage) createStage();
    return *stage;
}

host::Node& GuideManager::Impl::ensureMask() {
    ensureStage();
    if (!mask) mask = newMask(*stage);
    return *mask;
}

// ---- the turn of `check`

bool GuideManager::Impl::completed(int id) const {
    // The saved record is asked first, and an unset `noguide` hook counts as off.
    return record().isGuideCompleted(id) || (hooks.noguide && hooks.noguide());
}

void GuideManager::Impl::play(Request request) {
    const int id = request.id;
    createStage();
    GuideScript script;
    try {
        // A failed load happens before this guide has taken the turn, so there is no run to stop:
        // the stage comes down, waiting guides get their chance and the error goes on to the
        // caller.
        script = loadGuide(guideUri(id));
    } catch (...) {
        removeStage();
        schedulePump();
        throw;
    }
    auto run = std::make_shared<Run>();
    run->steps = std::move(script);
    run->resumeCredit = request.resumeCredit;
    // The run owns the callbacks built below, so a strong pointer to it inside them would be a
    // cycle that keeps it alive. The runner is held weakly too, so a callback that comes after its
    // destruction does nothing.
    std::weak_ptr<Impl> weak = weak_from_this();
    std::weak_ptr<Run> weakRun = run;
    // Gives up the turn only if this run still holds it, and returns the runner in that case. An
    // empty result tells the callbacks below to leave the stage, the record and the queue alone.
    auto releaseTurn = [weak, weakRun] {
        auto self = weak.lock();
        if (!self || self->current != weakRun.lock()) return std::shared_ptr<Impl>();
        self->current.reset();
        self->currentId.reset();
        return self;
    };
    // The callback comes last, when the guide is recorded and the turn is free, so it may call
    // `check` itself; with guides waiting, that new request goes behind them.
    run->onEnd = [releaseTurn, id, callback = std::move(request.callback)] {
        auto self = releaseTurn();
        if (!self) return;
        self->removeStage();
        record().setGuideCompleted(id);
        self->schedulePump();
        if (callback) callback();
    };
    // A parked guide leaves its stage up, is not recorded as completed and does not get its
    // callback, yet the waiting guides may go on.
    run->onPark = [releaseTurn] {
        if (auto self = releaseTurn()) self->schedulePump();
    };
    run->onFail = [releaseTurn] {
        if (auto self = releaseTurn()) {
            self->removeStage();
            self->schedulePump();
        }
    };
    // The turn is taken before the first step runs, because steps run inside `startRun` and a
    // `check` made by one of them must find the turn taken and queue.
    current = run;
    currentId = id;
    // The local pointer is passed, not `current`: `loop` works through a reference, and
    // `releaseTurn` resets `current` while the loop is still on the stack.
    startRun(run);
}

// Waiting guides start on a later frame of the runner agent, so that a guide never starts
// inside the last step of another one (nor inside its failure).
void GuideManager::Impl::schedulePump() {
    // At most one timer is pending, however many guides end or fail before it fires.
    if (pumpScheduled || queue.empty()) return;
    pumpScheduled = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    agent->setTimeout([weak] {
        if (auto self = weak.lock()) self->pump();
    });
}

void GuideManager::Impl::pump() {
    // Cleared before anything plays, so that a guide which ends or fails in the loop below can
    // schedule the next pump. If `play` throws out of this loop, that pump serves the rest of the
    // queue.
    pumpScheduled = false;
    // A guide that waits keeps `current` set and ends this loop; one that finishes or parks at
    // once lets the next request start right away.
    while (!current && !queue.empty()) {
        Request request = std::move(queue.front());
        queue.pop_front();
        // The answer may have changed since the request was queued. If guide 5 is asked for twice
        // while guide 4 plays, the first request plays it to its end and the second only gets its
        // callback.
        if (completed(request.id)) {
            host::print("guide " + std::to_string(request.id) + " completed while it waited");
            if (request.callback) request.callback();
            continue;
        }
        play(std::move(request));
    }
}

// ---- the step loop

void GuideManager::Impl::stopRun(Run& run) {
    // `ended` is set before the cancel function runs, so a continuation called from inside it
    // returns at once. The exchange empties `cancelWait` first, so it cannot run twice.
    run.ended = true;
    if (auto cancel = std::exchange(run.cancelWait, nullptr)) cancel();
}

// Makes a continuation that works once. The first step's continuation captures serial 0 and its
// call raises the run's serial to 1, so a second call finds 0 against 1 and returns, even when a
// later step is already waiting. It holds the run strongly, which is what keeps a waiting
// `startGuide` run alive.
GuideNext GuideManager::Impl::continuation(const std::shared_ptr<Run>& run) {
    std::weak_ptr<Impl> weak = weak_from_this();
    return [weak, run, serial = run->serial] {
        if (run->ended || run->serial != serial) return;
        ++run->serial;  // spends this continuation
        // The listeners of the finished wait are undone before the next step can set up its own.
        if (auto cancel = std::exchange(run->cancelWait, nullptr)) cancel();
        // A step that continues before returning only leaves a flag here; the loop already on the
        // stack sees it and takes the next step.
        if (run->inLoop) {
            run->continued = true;
            return;
        }
        if (auto self = weak.lock()) self->loop(run);
    };
}

void GuideManager::Impl::startRun(const std::shared_ptr<Run>& run) { loop(run); }

// Steps that continue at once are taken by this loop, not by nested calls, so a long run of
// them uses no stack; a step that waits ends the loop, and its continuation starts it again.
void GuideManager::Impl::loop(const std::shared_ptr<Run>& run) {
    run->inLoop = true;
    try {
        while (!run->ended) {
            if (run->next >= run->steps.size()) {
                // Both flags are settled before `onEnd`, which runs callbacks from elsewhere. If
                // one throws, the handler below still calls `onFail`, but for a guide of `check`
                // the turn is already released, so that does nothing more.
                run->ended = true;
                run->inLoop = false;
                if (run->onEnd) run->onEnd();
                return;
            }
            // The index moves on before the step runs, so a later call of `loop` starts with the
            // following step and does not repeat this one.
            const GuideStep& step = run->steps[run->next++];
            // Must be cleared before the step runs, since the step may call its continuation
            // before it returns.
            run->continued = false;
            host::print("guide step " + step.name);
            StepCall call{*this, run, continuation(run), step.args};
            // The runner's own names come first; a registered step whose agent is gone counts as
            // unknown and ends in the error below.
            if (const auto* info = guide::findRunnerStep(step.name)) {
                if (!info->impl) {
                    // An operation of the runner takes no continuation: the guide stops here.
                    run->parked = true;
                    break;
                }
                // Lists handed to `startGuide` were not read from a file; they are checked here.
                if (auto wrong = guide::checkArgs(*info, step.args))
                    throw velm::Error("guide step " + step.name + *wrong);
                info->impl(call);
            } else if (auto it = registered.find(step.name);
                       it != registered.end() && !it->second.agent.expired()) {
                GuideStepFn fn = it->second.fn;  // the step may unregister itself
                fn(call.next, step.args);
            } else {
                throw velm::Error("guide can't found func:" + step.name);
            }
            if (run->parked) break;
            // The step is waiting. Nothing here keeps the run going: whatever the step handed its
            // continuation to must call it.
            if (!run->continued) {
                run->inLoop = false;
                return;
            }
        }
    } catch (...) {
        // The run is marked ended and its listeners are undone before `onFail`, so a late tap or
        // timer cannot revive a failed guide. The error is then rethrown to whoever caused this
        // step to run.
        run->inLoop = false;
        stopRun(*run);
        if (run->onFail) run->onFail();
        throw;
    }
    // Reached only by a parked run. `onPark` waits until the loop is over, and runs of
    // `startGuide` have none.
    run->inLoop = false;
    if (run->parked && run->onPark) run->onPark();
}

// ---- symbols and taps

GuideManager::Impl::FoundSymbol GuideManager::Impl::findSymbol(const std::string& set,
                                                               const std::string& symbol) const {
    // The agent is locked once and returned with the symbol, so the caller holds a live agent. A
    // set whose agent has gone is reported the same way as a set that was never registered.
    auto it = sets.find(set);
    std::shared_ptr<host::Agent> setAgent = it == sets.end() ? nullptr : it->second.agent.lock();
    if (!setAgent) throw velm::Error("Cannot find ccb " + set);
    if (!it->second.symbols) throw velm::Error("Cannot find symbols " + set);
    auto sym = it->second.symbols->find(symbol);
    if (sym == it->second.symbols->end() || !sym->second.node) throw velm::Error("Cannot find sym " + symbol);
    return {symbol, sym->second, setAgent, it->second.taps};
}

// The set's own tap function is tried first; an empty result falls back to the touch node's
// recogniser. A node without a touch node gets a stop function that does nothing, and `onTap` is
// then not called.
std::function<void()> GuideManager::Impl::listenTap(const FoundSymbol& symbol, std::function<void()> onTap) {
    if (symbol.taps)
        if (auto stop = symbol.taps(symbol.name, symbol.target, onTap)) return stop;
    auto touch = velm::ui::gesture().touchNodeOf(symbol.target.node.get());
    if (!touch) return [] {};
    std::weak_ptr<velm::ui::GestureEvents> events = touch->eventsPtr();
    auto id =
        touch->events().evTapped.add([onTap](velm::ui::TouchNode&, const velm::ui::TapInfo&) { onTap(); });
    // The events are held weakly because the touch node may be gone before the listener is
    // stopped.
    return [events, id] {
        if (auto e = events.lock()) e->evTapped.remove(id);
    };
}

// ---- facade

GuideManager::GuideManager(std::shared_ptr<host::Agent> agent) : impl_(std::make_shared<Impl>()) {
    // Ownership is noted before `agent` is filled in; the destructor removes only an agent made
    // here. `root` stays empty when the caller supplied the agent.
    impl_->ownsAgent = !agent;
    if (!agent) {
        auto root = host::rootAgent();
        impl_->root = root;
        agent = root->createChild();
    }
    impl_->agent = std::move(agent);
}

GuideManager::~GuideManager() {
    // Stopping the run first undoes the listeners of its waiting step, and a continuation still
    // held elsewhere finds the run ended.
    if (impl_->current) Impl::stopRun(*impl_->current);
    for (auto& [name, set] : impl_->sets)
        if (auto a = set.agent.lock()) a->onDestroy.remove(set.destroyHook);
    for (auto& [name, step] : impl_->registered)
        if (auto a = step.agent.lock()) a->onDestroy.remove(step.destroyHook);
    // The runner's own agent goes with it, unless its scheduler (and root) are already gone.
    if (impl_->ownsAgent && !impl_->root.expired()) impl_->agent->remove();
}

void GuideManager::setHooks(Hooks hooks) { impl_->hooks = std::move(hooks); }

void GuideManager::check(int id, std::function<void()> callback) {
    bool done = impl_->completed(id);
    host::print("guide check " + std::to_string(id) + (done ? " completed " : " not completed ") +
                guideUri(id));
    // A completed guide calls back before `check` returns, so callers must be ready for the
    // callback at this point.
    if (done) {
        if (callback) callback();
        return;
    }
    // The queue is tested too because the turn can be free while a pump is still pending; starting
    // at once would overtake guides that asked earlier.
    if (impl_->current || !impl_->queue.empty()) {
        impl_->queue.push_back({id, std::move(callback), 0});
        return;
    }
    impl_->play({id, std::move(callback), 0});
}

// Neither turn, queue nor record is involved, so such a run can play beside a guide of `check`.
void GuideManager::startGuide(GuideScript steps, std::function<void()> callback) {
    auto run = std::make_shared<Run>();
    run->steps = std::move(steps);
    run->onEnd = std::move(callback);
    impl_->startRun(run);
}

void GuideManager::resume() {
    // No listener means that no step is waiting for the signal. Each queued request then counts it
    // as a credit, which `play` hands to its run.
    if (impl_->resumeEvent.empty()) {
        // The screen of a guide still waiting for its turn resumes right after its `check`.
        for (auto& request : impl_->queue) ++request.resumeCredit;
        return;
    }
    impl_->resumeEvent.dispatch();
}

void GuideManager::registerStep(const std::shared_ptr<host::Agent>& rtAgent, const std::string& name,
                                GuideStepFn func) {
    if (!rtAgent || isRunnerName(name)) return;
    auto& entry = impl_->registered[name];
    // The hook of the agent being replaced is taken off first, since this entry can remember only
    // one hook.
    if (auto old = entry.agent.lock()) old->onDestroy.remove(entry.destroyHook);
    entry.agent = rtAgent;
    entry.fn = std::move(func);
    std::weak_ptr<Impl> weak = impl_;
    std::weak_ptr<host::Agent> weakAgent = rtAgent;
    entry.destroyHook = rtAgent->onDestroy.add([weak, weakAgent, name] {
        auto self = weak.lock();
        if (!self) return;
        // Two weak pointers that neither order before the other share an owner. This comparison
        // still works once the agent has expired, when `lock` would give null for any dead agent.
        auto it = self->registered.find(name);
        // A later registration of the name belongs to another agent and stays.
        if (it != self->registered.end() && !it->second.agent.owner_before(weakAgent) &&
            !weakAgent.owner_before(it->second.agent))
            self->registered.erase(it);
    });
}

void GuideManager::registerSymbols(const std::shared_ptr<host::Agent>& rtAgent, const std::string& name,
                                   std::shared_ptr<velm::KeyframeTargets> symbols, GuideTaps taps) {
    if (!rtAgent) return;
    auto& entry = impl_->sets[name];
    if (auto old = entry.agent.lock()) old->onDestroy.remove(entry.destroyHook);
    entry.agent = rtAgent;
    entry.symbols = std::move(symbols);
    entry.taps = std::move(taps);
    std::weak_ptr<Impl> weak = impl_;
    std::weak_ptr<host::Agent> weakAgent = rtAgent;
    entry.destroyHook = rtAgent->onDestroy.add([weak, weakAgent, name] {
        auto self = weak.lock();
        if (!self) return;
        // The same ownership test as for steps: if screen B has published the name after screen A,
        // the end of A leaves B's set in place.
        auto it = self->sets.find(name);
        if (it != self->sets.end() && !it->second.agent.owner_before(weakAgent) &&
            !weakAgent.owner_before(it->second.agent))
            self->sets.erase(it);
    });
}

void GuideManager::createStage() { impl_->createStage(); }
void GuideManager::removeStage() { impl_->removeStage(); }

void GuideManager::resetStage() {
    if (impl_->stage) impl_->mask = newMask(*impl_->stage);
}

void GuideManager::clearup() { impl_->clearup(); }

bool GuideManager::isRunnerName(std::string_view name) { return guide::findRunnerStep(name) != nullptr; }

const std::shared_ptr<host::Agent>& GuideManager::agent() const { return impl_->agent; }
std::shared_ptr<host::Stage2D> GuideManager::stage() const { return impl_->stage; }
std::shared_ptr<host::Node> GuideManager::mask() const { return impl_->mask; }
std::shared_ptr<host::Node> GuideManager::touchMask() const { return impl_->touchMask; }
std::optional<int> GuideManager::playing() const { return impl_->currentId; }
std::size_t GuideManager::waitingGuides() const { return impl_->queue.size(); }

std::shared_ptr<host::Node> GuideManager::namedAction(const std::string& name) const {
    // The entry may outlive its node, so a known name can still give null.
    auto it = impl_->actions.find(name);
    return it == impl_->actions.end() ? nullptr : it->second.node.lock();
}

std::shared_ptr<host::Node> GuideManager::namedFigure(const std::string& name) const {
    auto it = impl_->figures.find(name);
    return it == impl_->figures.end() ? nullptr : it->second.node.lock();
}

bool GuideManager::hasSymbols(const std::string& name) const {
    auto it = impl_->sets.find(name);
    return it != impl_->sets.end() && !it->second.agent.expired();
}

std::shared_ptr<velm::KeyframeTargets> GuideManager::symbols(const std::string& name) const {
    auto it = impl_->sets.find(name);
    return it != impl_->sets.end() && !it->second.agent.expired() ? it->second.symbols : nullptr;
}

bool GuideManager::hasStep(const std::string& name) const {
    auto it = impl_->registered.find(name);
    return it != impl_->registered.end() && !it->second.agent.expired();
}

GuideManager& guideManager() {
    // The context owns the runner. When an expired one is replaced, its destructor leaves its own
    // agent alone because the root is gone.
    auto& m = context().guide;
    // A runner whose frame loop has ended (tests make one loop each) is made again on the current one.
    if (!m || m->impl_->root.expired()) m = std::make_unique<GuideManager>();
    return *m;
}

void resetGuideManager() { context().guide.reset(); }

}  // namespace game
