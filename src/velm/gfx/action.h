// The keyframe player `Action`: plays the named sections of an effect table on layout symbols.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "host/signal.h"
#include "velm/runtime/dispatcher.h"
#include "velm/runtime/value.h"

namespace velm {

/// What a track animates: the display node of a layout symbol (a widget's node, or any node a
/// caller binds under the symbol's name).
class KeyframeSprite;
struct KeyframeTarget {
    KeyframeTarget() = default;
    KeyframeTarget(std::shared_ptr<host::Node> node) : node(std::move(node)) {}
    std::shared_ptr<host::Node> node;
    /// The sprite a track with `act` made on the node; later tracks and players reuse it.
    std::shared_ptr<KeyframeSprite> sprite;
};

/// Symbol name to target. Shared: a caller that holds the map sees the player's entries and the
/// player sees the caller's.
using KeyframeTargets = std::map<std::string, KeyframeTarget>;

/// The root of a built layout, as the player needs it.
class LayoutRoot {
public:
    virtual ~LayoutRoot() = default;
    virtual std::shared_ptr<host::Node> node() const = 0;
    /// Removes the whole widget tree with its touch nodes and display nodes.
    virtual void remove() = 0;
};

/// The three results of a layout build; also what the construction callback receives
/// (`ccb` empty when the player built no layout).
struct LayoutBuild {
    std::shared_ptr<LayoutRoot> ccb;
    std::shared_ptr<KeyframeTargets> symbols;
    std::shared_ptr<Selectors> selectors;
};

/// A layout to build: the widgets' touch nodes go on `agent`; the root node becomes a child of
/// `father`, or of a new 2D stage that the builder makes when `father` is empty.
struct LayoutRequest {
    std::shared_ptr<host::Agent> agent;
    std::shared_ptr<host::Node> father;
    std::string uri;
};
using LayoutBuilder = std::function<LayoutBuild(const LayoutRequest&)>;
/// Installs the layout toolkit's builder; returns the previous one. Without one, a table
/// with `ccb` raises velm::Error at construction.
LayoutBuilder setLayoutBuilder(LayoutBuilder builder);

/// Plays a sound by name at a volume of 0..1 for the `audioPlay` keys: start-up installs the
/// game's `playSound`; the default does nothing. Returns the previous hook.
using PlaySoundHook = std::function<void(std::string_view name, double volume)>;
PlaySoundHook setPlaySoundHook(PlaySoundHook hook);

/// A sprite-sheet sprite that a track's `act` shows with its `show` key.
class KeyframeSprite {
public:
    virtual ~KeyframeSprite() = default;
    virtual void changeAction(const std::string& action) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void show() = 0;
};
/// Makes a sprite on `node` from the sheet property list `plist` at `fps` (grouped actions),
/// running on `agent`, starting with `action`. The sprite-sheet module installs it; without one a
/// track's `act` shows only the node.
using SpriteMaker = std::function<std::shared_ptr<KeyframeSprite>(
    const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& node,
    const std::string& plist, double fps, const std::string& action)>;
SpriteMaker setSpriteMaker(SpriteMaker maker);
/// The sprite that a track stored on the symbol, if any.
std::shared_ptr<KeyframeSprite> keyframeSpriteOf(const KeyframeTarget& target);

/// The table fields a caller sets when the table names no layout.
void setSymbols(const Value& table, std::shared_ptr<KeyframeTargets> symbols);
void setSelectors(const Value& table, std::shared_ptr<Selectors> selectors);
/// The symbols set on a table, or null.
std::shared_ptr<KeyframeTargets> symbolsOf(const Value& table);

/// Where a layout that the table names is built: nowhere given (a new stage), under a widget's
/// node, or under a bare node or a stage's root.
class LayoutParent {
public:
    LayoutParent() = default;
    LayoutParent(std::nullptr_t) {}
    LayoutParent(std::shared_ptr<host::Node> node) : node_(std::move(node)) {}
    LayoutParent(const std::shared_ptr<host::Stage2D>& stage) : node_(stage ? stage->root() : nullptr) {}
    LayoutParent(const KeyframeTarget& widget) : node_(widget.node) {}
    const std::shared_ptr<host::Node>& node() const { return node_; }

private:
    std::shared_ptr<host::Node> node_;
};

/// The keyframe player. Its clock advances a fixed 0.016 s per frame event of its own agent
/// (a child of the owner agent), whatever time really passed. At most one play at a time.
/// A running or pending play keeps the player alive; an idle player lives as long as its holders.
class Action : public std::enable_shared_from_this<Action> {
public:
    using Callback = std::function<void()>;
    using BuildCallback = std::function<void(const LayoutBuild&)>;

    /// Seconds of the player's clock per frame event.
    static constexpr double kTick = 0.016;

    /// Takes over `table` (a freshly loaded effect table: the player writes into it). With `ccb`
    /// the layout is built under `stage` on the own agent; otherwise the table's symbols and
    /// selectors are used. `callback` runs before this returns.
    static std::shared_ptr<Action> create(const std::shared_ptr<host::Agent>& agent, LayoutParent stage,
                                          Value table, BuildCallback callback = nullptr);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// Plays a section ("actions" when none is named) from a later frame event, ending the
    /// previous play without its callback. `callback` runs when the play completes (after every
    /// cycle of an `isReplay` section).
    void playAction(std::optional<std::string> section = std::nullopt, Callback callback = nullptr);
    /// Runs the rest of the current play at once, callback included; does nothing when the play
    /// has ended or this was used once for it.
    void stepToEnd();
    /// True while the current play offers `stepToEnd`.
    bool canStepToEnd() const;

    void pause();
    void resume();
    /// Hide or show the root node of the layout that the player built (nothing without one).
    void hide();
    void show();
    /// Stops and dismantles the player; a second call does nothing.
    void remove();
    /// Prepares the current section (once per section name).
    void preposition();

    const std::shared_ptr<host::Agent>& agent() const { return agent_; }
    const std::shared_ptr<LayoutRoot>& ccb() const { return ccb_; }
    const std::shared_ptr<KeyframeTargets>& symbols() const { return symbols_; }
    bool isRemoved() const { return removed_; }
    bool isPlaying() const { return play_.has_value(); }
    const std::string& currentSection() const { return section_; }

    struct Section;

private:
    struct Play {
        std::uint64_t id = 0;
        std::string section;
        Callback callback;
        std::uint64_t tick = 0;  // frame events run so far; the clock is tick * kTick
        host::TimerId timer = 0;
        host::ListenerId listener = 0;
        bool stepOffered = true;
    };

    Action() = default;
    void start(std::uint64_t playId);
    void onFrame(std::uint64_t playId);
    bool advance();
    void complete();
    void endPlay();
    void detachDestroyListeners();

    std::weak_ptr<host::Agent> owner_;
    std::shared_ptr<host::Agent> agent_;
    host::ListenerId ownerDestroy_ = 0;
    host::ListenerId agentDestroy_ = 0;
    std::shared_ptr<LayoutRoot> ccb_;
    std::shared_ptr<KeyframeTargets> symbols_;
    std::shared_ptr<Selectors> selectors_;
    Value table_;
    std::map<std::string, std::shared_ptr<Section>> prepared_;
    std::string section_;
    std::optional<Play> play_;
    std::uint64_t lastPlayId_ = 0;
    bool removed_ = false;
};

}  // namespace velm
