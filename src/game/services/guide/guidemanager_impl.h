// Internals of the tutorial runner shared by its source files: the runner's state and one run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/guide/guidemanager.h"
#include "host/signal.h"
#include "velm/gfx/text/font.h"

namespace game::guide {

/// One playing step list. Held strongly by the turn (guides of `check`) and by the
/// continuation of its waiting step; a run whose continuation is gone can never go on.
struct Run {
    GuideScript steps;
    std::size_t next = 0;
    /// Serial of the step whose continuation is live; a continuation of another serial is spent.
    std::uint64_t serial = 0;
    bool inLoop = false;     // the step loop is on the stack
    bool continued = false;  // the current step continued while the loop was on the stack
    bool ended = false;
    bool parked = false;  // reached a step that never continues
    /// Undoes the waiting step's listeners; run once, when the step continues or the run stops.
    std::function<void()> cancelWait;
    /// Resumes that came while this guide waited for its turn (see `resume`).
    int resumeCredit = 0;
    std::function<void()> onEnd;
    std::function<void()> onPark;
    std::function<void()> onFail;
};

/// What a step function gets: the runner, its run, the continuation and the arguments.
struct StepCall {
    GuideManager::Impl& impl;
    const std::shared_ptr<Run>& run;
    GuideNext next;
    const GuideArgs& args;

    /// The argument at i (0-based), or nothing when the script left it out.
    const GuideArg* arg(std::size_t i) const { return i < args.size() ? &args[i] : nullptr; }
    double number(std::size_t i, double fallback) const;
    std::string text(std::size_t i, std::string fallback) const;
    /// Sets what undoes the wait when the step continues or the run stops.
    void onCancel(std::function<void()> cancel) const;
};

using StepImpl = void (*)(StepCall& call);

/// Argument kinds of the runner's own steps: 'n' number, 's' text, 'k' number or text,
/// 'l' list of numbers or texts, 'a' anything.
struct StepInfo {
    std::string_view name;
    std::string_view kinds;
    std::size_t required;
    StepImpl impl;  // null for the runner's operations, which stop a guide that names them
};

/// The runner's fixed table: every step of the vocabulary and every operation name.
const StepInfo* findRunnerStep(std::string_view name);
/// What is wrong with the arguments of one of the runner's steps (" needs 1 arguments, has 0"),
/// or nothing.
std::optional<std::string> checkArgs(const StepInfo& info, const GuideArgs& args);

}  // namespace game::guide

namespace game {

struct GuideManager::Impl : std::enable_shared_from_this<GuideManager::Impl> {
    struct SymbolSet {
        std::weak_ptr<host::Agent> agent;
        std::shared_ptr<velm::KeyframeTargets> symbols;
        GuideTaps taps;
        host::ListenerId destroyHook = 0;
    };
    struct Registered {
        std::weak_ptr<host::Agent> agent;
        GuideStepFn fn;
        host::ListenerId destroyHook = 0;
    };
    struct NamedAction {
        std::weak_ptr<host::Node> node;
        std::weak_ptr<host::Agent> agent;
        std::shared_ptr<velm::Action> player;
    };
    struct NamedFigure {
        std::weak_ptr<host::Node> node;
        std::weak_ptr<host::Agent> agent;
    };
    struct Request {
        int id = 0;
        std::function<void()> callback;
        int resumeCredit = 0;
    };
    /// A symbol found for a step: its node and the agent of its set.
    struct FoundSymbol {
        std::string name;
        velm::KeyframeTarget target;
        std::shared_ptr<host::Agent> setAgent;
        GuideTaps taps;
    };

    std::shared_ptr<host::Agent> agent;
    bool ownsAgent = false;
    std::weak_ptr<host::Agent> root;  // the root agent `agent` was made under, when the runner made it
    Hooks hooks;
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<host::Node> mask;
    std::shared_ptr<host::Node> touchMask;
    std::map<std::string, SymbolSet> sets;
    std::map<std::string, Registered> registered;
    std::map<std::string, NamedAction> actions;
    std::map<std::string, NamedFigure> figures;
    host::Signal<> resumeEvent;
    std::shared_ptr<velm::FontRenderer> guideFont;  // read on the first `showText`
    std::deque<Request> queue;
    std::shared_ptr<guide::Run> current;  // the guide of `check` that holds the turn
    std::optional<int> currentId;
    bool pumpScheduled = false;

    void createStage();
    void removeStage();
    void clearup();
    /// The guide stage, made when a step needs one and none is up (`startGuide` alone).
    host::Stage2D& ensureStage();
    host::Node& ensureMask();

    void play(Request request);
    void schedulePump();
    void pump();
    bool completed(int id) const;

    void startRun(const std::shared_ptr<guide::Run>& run);
    void loop(const std::shared_ptr<guide::Run>& run);
    GuideNext continuation(const std::shared_ptr<guide::Run>& run);
    static void stopRun(guide::Run& run);

    /// The symbol `symbol` of set `set`, or the errors "Cannot find ccb ", "Cannot find symbols ",
    /// "Cannot find sym ".
    FoundSymbol findSymbol(const std::string& set, const std::string& symbol) const;
    /// Listens to the symbol's taps; returns what stops listening.
    static std::function<void()> listenTap(const FoundSymbol& symbol, std::function<void()> onTap);
};

}  // namespace game
