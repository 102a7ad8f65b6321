// The tutorial runner `guideManager`: plays guide scripts step by step on a stage of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/scene.h"
#include "velm/gfx/action.h"

namespace game {

/// One argument of a guide step, as the script gives it: a number, a text or a list.
class GuideArg {
public:
    using List = std::vector<GuideArg>;

    GuideArg(double number) : v_(number) {}
    GuideArg(std::string text) : v_(std::move(text)) {}
    GuideArg(const char* text) : v_(std::string(text)) {}
    GuideArg(List list) : v_(std::move(list)) {}

    bool isNumber() const { return v_.index() == 0; }
    bool isText() const { return v_.index() == 1; }
    bool isList() const { return v_.index() == 2; }
    /// Typed access; raises velm::Error naming the kind that was expected.
    double number() const;
    const std::string& text() const;
    const List& list() const;
    /// A text as it stands, a number as its decimal text ("3", "2.5"): the form of ids and keys.
    std::string key() const;

    bool operator==(const GuideArg&) const = default;

private:
    std::variant<double, std::string, List> v_;
};

using GuideArgs = std::vector<GuideArg>;

/// One step of a guide script: the step's name and its arguments in order.
struct GuideStep {
    std::string name;
    GuideArgs args;
    bool operator==(const GuideStep&) const = default;
};
/// A decoded guide script (level data: immutable once read).
using GuideScript = std::vector<GuideStep>;

/// "res://data/guide/guide" + id with at least four digits + ".js".
std::string guideUri(int id);
/// Decodes a guide script from its JSON text. Reading is strict: the text must be a list of
/// steps, each a list whose first element is the step name and whose further elements are
/// numbers, texts or lists of those (no objects, booleans or nulls); the runner's own steps get
/// their arguments checked against their kinds and counts. Raises velm::Error beginning with
/// `uri` and naming the step and argument at fault.
GuideScript readGuide(std::string_view text, std::string_view uri);
/// Reads and decodes the file; an unreadable file raises "Cannot open uri " + uri.
GuideScript loadGuide(std::string_view uri);

/// How the symbols of a set are tapped: listens to the taps of `symbol` (a button's `evTapped`)
/// and returns the function that stops listening, or an empty function when it has no tap of
/// its own; the runner then listens to the tap recogniser of the symbol node's touch node.
using GuideTaps = std::function<std::function<void()>(
    const std::string& symbol, const velm::KeyframeTarget& target, std::function<void()> onTap)>;

/// A step's continuation: the guide goes on when it is called; later calls do nothing.
using GuideNext = std::function<void()>;
/// A step that another part of the game registers: called as func(continuation, arguments).
using GuideStepFn = std::function<void(GuideNext next, const GuideArgs& args)>;

class GuideManager {
public:
    /// What the runner takes from start-up (the switch and the sound). Armatures and texts have
    /// defaults (the armature player, the guide font) that tests replace with stand-ins.
    struct Hooks {
        /// The debug switch `noguide`: every guide counts as completed.
        std::function<bool()> noguide;
        /// The global `playSound` (name, volume 0..1).
        std::function<void(std::string_view name, double vol)> playSound;
        /// Shows the armature sheet on `node` (a child showing it), on `agent`: looping
        /// `action` when `onOver` is empty, else playing it once and calling `onOver` at its end.
        /// The default is the armature player `newCSA`.
        std::function<void(host::Node& node, const std::shared_ptr<host::Agent>& agent,
                           const CsaSheetPtr& sheet, const std::string& action, std::function<void()> onOver)>
            showArmature;
        /// Puts `text` on `node`; the default shows it in the guide font
        /// "res://ani/bmfont/font_guide.fnt", read on first use.
        std::function<void(host::Node& node, const std::string& text)> showText;
    };

    /// `agent` is the runner agent (default: a new child of the host's root agent); every
    /// step's own agent is a child of it.
    explicit GuideManager(std::shared_ptr<host::Agent> agent = nullptr);
    ~GuideManager();
    GuideManager(const GuideManager&) = delete;
    GuideManager& operator=(const GuideManager&) = delete;

    void setHooks(Hooks hooks);

    /// Plays guide `id` once: at once `callback` when it is completed (or `noguide` is set);
    /// otherwise on a new guide stage, marking it completed and calling `callback` at its end.
    /// Returns after the first step that waits. A guide asked for while another one plays
    /// starts when that one has ended or parked. A step that raises stops the guide (unmarked,
    /// its stage removed, no callback) and the error goes on to the caller of whatever step ran.
    void check(int id, std::function<void()> callback = {});
    /// Runs a decoded step list (a copy), then `callback`.
    void startGuide(GuideScript steps, std::function<void()> callback = {});
    /// Lets a waiting `waitResume` go on; with none waiting the signal is lost (it is kept only
    /// for guides still waiting for their turn, whose screens resumed right after asking).
    void resume();
    /// `register`: makes `func` the step `name` until `rtAgent` is removed. The runner's own
    /// step and operation names cannot be taken.
    void registerStep(const std::shared_ptr<host::Agent>& rtAgent, const std::string& name, GuideStepFn func);
    /// Publishes a layout's symbols under a set name until `rtAgent` is removed; a later
    /// registration of the name replaces the earlier one. `taps` tells how its buttons are tapped.
    void registerSymbols(const std::shared_ptr<host::Agent>& rtAgent, const std::string& name,
                         std::shared_ptr<velm::KeyframeTargets> symbols, GuideTaps taps = {});

    /// A new guide stage on top with its hidden guide mask (a stage still up is taken down).
    void createStage();
    /// Takes the guide stage out of the display.
    void removeStage();
    /// Puts a new hidden guide mask on the guide stage; the old mask node stays.
    void resetStage();
    /// What a `registerExit` tap runs: hides the guide mask and removes the touch mask.
    void clearup();

    /// True for the runner's own step and operation names (looked up before registered steps).
    static bool isRunnerName(std::string_view name);

    // State, for the game's inspectors and the tests.
    const std::shared_ptr<host::Agent>& agent() const;
    std::shared_ptr<host::Stage2D> stage() const;
    std::shared_ptr<host::Node> mask() const;
    std::shared_ptr<host::Node> touchMask() const;
    /// The guide of `check` that holds the turn (not one that parked), if any.
    std::optional<int> playing() const;
    std::size_t waitingGuides() const;
    std::shared_ptr<host::Node> namedAction(const std::string& name) const;
    std::shared_ptr<host::Node> namedFigure(const std::string& name) const;
    bool hasSymbols(const std::string& name) const;
    /// The symbols published under a set name, or null.
    std::shared_ptr<velm::KeyframeTargets> symbols(const std::string& name) const;
    bool hasStep(const std::string& name) const;

    struct Impl;

private:
    friend GuideManager& guideManager();
    std::shared_ptr<Impl> impl_;
};

/// The current game context's runner, made on first use.
GuideManager& guideManager();
/// Forgets the program's runner (tests; the next use makes a new one on the current scheduler).
void resetGuideManager();

}  // namespace game
