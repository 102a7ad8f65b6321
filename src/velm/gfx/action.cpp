// The keyframe player: section preparation, the fixed-step clock and plays (the channels are
// keyframe_channel.cpp).
#include "velm/gfx/action.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "host/console.h"
#include "velm/gfx/keyframe_channel.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {

// The player's hooks, in the library context.
struct PlayerHooks {
    LayoutBuilder layoutBuilder;
    PlaySoundHook playSound;
    SpriteMaker spriteMaker;
};

// Every use goes through the context, so a hook swapped in later also reaches players that already
// exist: the sprite maker is looked up while a section is prepared, the sound hook on every frame
// event.
PlayerHooks& hooks() { return context().states.get<PlayerHooks>(); }
LayoutBuilder& layoutBuilder() { return hooks().layoutBuilder; }
PlaySoundHook& playSoundHook() { return hooks().playSound; }
SpriteMaker& spriteMaker() { return hooks().spriteMaker; }

// Lets a table carry a shared C++ map as an opaque handle. The map is held by pointer, so the
// table's setter and the player work on the same entries.
template <class T>
class MapHandle final : public Opaque {
public:
    // `kind` is kept as a view, so its text must outlive the handle; the setters below pass string
    // literals.
    MapHandle(std::shared_ptr<T> map, std::string_view kind) : map(std::move(map)), kind_(kind) {}
    std::string_view kind() const override { return kind_; }
    std::shared_ptr<T> map;

private:
    std::string_view kind_;
};

// The cast to the template type decides, not kind(): a missing field, a plain value or a handle
// around another map type gives null, and create then falls back to an empty map.
template <class T>
std::shared_ptr<T> mapField(const Value& table, const char* field) {
    Value v = table[field];
    if (!v.isHandle()) return nullptr;
    auto* handle = dynamic_cast<MapHandle<T>*>(v.asHandle().get());
    return handle ? handle->map : nullptr;
}

}  // namespace

LayoutBuilder setLayoutBuilder(LayoutBuilder builder) {
    return std::exchange(layoutBuilder(), std::move(builder));
}

PlaySoundHook setPlaySoundHook(PlaySoundHook hook) { return std::exchange(playSoundHook(), std::move(hook)); }

SpriteMaker setSpriteMaker(SpriteMaker maker) { return std::exchange(spriteMaker(), std::move(maker)); }

std::shared_ptr<KeyframeSprite> keyframeSpriteOf(const KeyframeTarget& target) { return target.sprite; }

// create reads this field once, and just for a table without `ccb`; setting it again does not
// reach a player already made.
void setSymbols(const Value& table, std::shared_ptr<KeyframeTargets> symbols) {
    table.set("symbols", Value(std::make_shared<MapHandle<KeyframeTargets>>(std::move(symbols), "symbols")));
}

void setSelectors(const Value& table, std::shared_ptr<Selectors> selectors) {
    table.set("selectors", Value(std::make_shared<MapHandle<Selectors>>(std::move(selectors), "selectors")));
}

std::shared_ptr<KeyframeTargets> symbolsOf(const Value& table) {
    return mapField<KeyframeTargets>(table, "symbols");
}

namespace {

// Carries one track from the parsing pass of preposition to its sprite pass.
struct Track {
    std::string symbol;
    double fps = 0;
    std::string act;
    std::string plist;
    KeyframeTarget* target = nullptr;  // the symbol's entry, while the section is prepared
    std::shared_ptr<host::Node> node;
    // An index, because pointers into the channel vector would dangle when it grows.
    std::size_t firstChannel = 0;
};

}  // namespace

// Stays in prepared_ and serves every later play of the section, so state that a play leaves in
// the channels has to be cleared by playAction.
struct Action::Section {
    std::vector<detail::KeyframeChannel> channels;
    bool replay = false;
};

// ---- the player

std::shared_ptr<Action> Action::create(const std::shared_ptr<host::Agent>& agent, LayoutParent stage,
                                       Value table, BuildCallback callback) {
    if (!agent) throw Error("Action needs a runtime agent");
    if (!table.isTable()) throw Error("Action needs an effect table");
    std::shared_ptr<Action> self(new Action());
    self->owner_ = agent;
    self->agent_ = agent->createChild();
    self->table_ = table;
    if (Value ccb = table["ccb"]; ccb.truthy()) {
        auto& builder = layoutBuilder();
        LayoutBuild build;
        // The child agent exists by now, so a `ccb` that is no string, a missing builder or a
        // failing build must remove it before the error travels on.
        try {
            if (!ccb.isString()) throw Error("Effect table: ccb needs a layout URI");
            if (!builder) throw Error("No layout builder for " + ccb.asString());
            build = builder(LayoutRequest{self->agent_, stage.node(), ccb.asString()});
        } catch (...) {
            self->agent_->remove();
            throw;
        }
        self->ccb_ = std::move(build.ccb);
        self->symbols_ = std::move(build.symbols);
        self->selectors_ = std::move(build.selectors);
    } else {
        self->symbols_ = symbolsOf(table);
        self->selectors_ = mapField<Selectors>(table, "selectors");
    }
    // preposition dereferences symbols_ without a test, so a null map from the builder or the
    // table becomes an empty one here.
    if (!self->symbols_) self->symbols_ = std::make_shared<KeyframeTargets>();
    if (!self->selectors_) self->selectors_ = std::make_shared<Selectors>();
    table.set("preposition", Value::table());

    // The agents hold the closures below; a strong pointer in them would keep an idle player alive
    // after its holders let go.
    std::weak_ptr<Action> weak = self;
    // Whichever destroy listener runs first calls remove(), which detaches both, so the message
    // and the teardown happen once.
    self->ownerDestroy_ = agent->onDestroy.add([weak] {
        if (auto a = weak.lock()) {
            host::print("action  rtAgent: destroy");
            a->remove();
        }
    });
    // The host removes an agent's children before it fires the agent's own destroy event, so the
    // owner's removal shows here first: the own agent goes while its owner is already removed.
    self->agentDestroy_ = self->agent_->onDestroy.add([weak] {
        if (auto a = weak.lock()) {
            auto owner = a->owner_.lock();
            if (!owner || owner->isRemoved()) host::print("action  rtAgent: destroy");
            a->remove();
        }
    });
    // Sections are prepared later, so targets that the callback adds to the shared symbols map are
    // still found by their tracks.
    if (callback) callback(LayoutBuild{self->ccb_, self->symbols_, self->selectors_});
    return self;
}

// remove() cannot be used here: it calls shared_from_this, which throws once the last owner is
// gone.
Action::~Action() {
    if (!removed_) detachDestroyListeners();
}

void Action::detachDestroyListeners() {
    if (auto owner = owner_.lock()) owner->onDestroy.remove(ownerDestroy_);
    if (agent_) agent_->onDestroy.remove(agentDestroy_);
    ownerDestroy_ = agentDestroy_ = 0;
}

// Works on section_, so playAction sets that first. Tracks are parsed into channels, then sprites
// are made and nodes hidden, and the result is stored last: a section that throws stays unprepared
// and is read again on the next call.
void Action::preposition() {
    if (removed_ || prepared_.count(section_)) return;
    Value data = table_[Value(section_)];
    if (!data.isTable()) throw Error("Effect table has no section " + section_);
    // The flag counts on the whole table or on the section alone; `isReplay` below follows the
    // same rule.
    const bool showing = table_["showing"].truthy() || data["showing"].truthy();

    // Parse into temporaries first; nodes are touched only once the whole section has been read.
    auto section = std::make_shared<Section>();
    section->replay = table_["isReplay"].truthy() || data["isReplay"].truthy();
    std::vector<Track> tracks;
    const std::size_t count = data.asTable()->length();
    // Table indices start at 1, so a section of three tracks is read at 1, 2 and 3.
    for (std::size_t i = 1; i <= count; ++i) {
        Value t = data[Value(i)];
        if (!t.isTable())
            throw Error("Effect table: track " + std::to_string(i) + " of " + section_ + " is no table");
        Track track;
        track.symbol = t["symbol"].stringOr("");
        Value fps = t["fps"];
        // The negated comparison also catches NaN, which fails every comparison; infinity needs
        // the separate test.
        if (!fps.isNumber() || !(fps.asNumber() > 0) || !std::isfinite(fps.asNumber()))
            throw Error("Effect table: track of symbol " + track.symbol + " needs a positive fps");
        track.fps = fps.asNumber();
        track.act = t["act"].stringOr("");
        track.plist = t["plist"].stringOr("");
        track.firstChannel = section->channels.size();
        auto found = symbols_->find(track.symbol);
        const bool present = found != symbols_->end();
        if (present) {
            // Pointers to std::map entries survive later insertions, so this one holds until the
            // sprite pass.
            track.target = &found->second;
            track.node = found->second.node;
        }
        // A missing symbol is reported but not fatal: its channels are kept with a null node, are
        // still evaluated and still count towards the end of the play.
        if (!present) warning(track.symbol + " 这个参数没有！");

        Value transitions = t["transitions"];
        if (transitions.isTable()) {
            for (auto& [keyValue, frames] : transitions.asTable()->entries()) {
                const std::string key = keyValue.isString() ? keyValue.asString() : keyValue.toString();
                std::optional<detail::KeyframeChannel> c = detail::KeyframeChannel::forKey(key);
                if (!c) {
                    warning("Effect table: unknown key " + key + " of symbol " + track.symbol +
                            " is ignored");
                    continue;
                }
                if (!present) warning(track.symbol + " 这个参数没有！");
                c->node = track.node;
                c->fps = track.fps;
                c->readKeys(frames, track.symbol, key);
                if (c->kind == detail::ChannelKind::Show && !track.act.empty()) c->act = track.act;
                section->channels.push_back(std::move(*c));
            }
        }
        tracks.push_back(std::move(track));
    }

    for (const Track& track : tracks) {
        // A node implies a target, since both come from the same map entry, so the dereference
        // below needs no test of its own.
        if (track.act.empty() || !track.node) continue;
        // The sprite stays on the symbol's entry: later tracks and players of the map reuse it.
        auto sprite = track.target->sprite;
        // When the entry already has a sprite, this track's plist and fps go unused.
        if (!sprite && spriteMaker()) {
            sprite = spriteMaker()(agent_, track.node, track.plist, track.fps, track.act);
            if (sprite) {
                sprite->pause();
                track.target->sprite = sprite;
            }
        }
        // The range runs to the end of the section, not of the track; the node test picks out the
        // channels that belong here, including those of later tracks on the same node.
        for (std::size_t i = track.firstChannel; i < section->channels.size(); ++i) {
            detail::KeyframeChannel& c = section->channels[i];
            if (c.node != track.node || c.act.empty()) continue;
            c.sprite = sprite;
        }
    }
    // Hides the nodes that have at least one channel; a track without usable transitions leaves
    // its node as it was.
    if (!showing)
        for (detail::KeyframeChannel& c : section->channels)
            if (c.node) c.node->setVisible(false);

    prepared_[section_] = section;
    // Mirrors the state into the table, so after preparing "actions" the entry preposition.actions
    // is true.
    Value done = table_["preposition"];
    if (done.isTable()) done.set(Value(section_), true);
}

void Action::playAction(std::optional<std::string> section, Callback callback) {
    if (removed_) return;
    auto keep = shared_from_this();
    host::print("paly action :" + (section ? *section : std::string("nil")));
    section_ = section.value_or("actions");
    // Runs before endPlay so that a faulty section throws while the previous play is still intact.
    // That play goes on unharmed because it reads its own section name, not section_.
    preposition();
    endPlay();
    for (detail::KeyframeChannel& c : prepared_[section_]->channels) c.fired.reset();

    Play play;
    play.id = ++lastPlayId_;
    play.section = section_;
    play.callback = std::move(callback);
    const std::uint64_t id = play.id;
    // The closure owns the player, which keeps it alive while the play is pending; the id lets
    // start ignore a timer that belongs to a play since replaced.
    play.timer = agent_->setTimeout([keep, id] { keep->start(id); }, 0);
    play_ = std::move(play);
}

void Action::start(std::uint64_t playId) {
    if (!play_ || play_->id != playId) return;
    // The timer has fired, so it is zeroed to keep endPlay and stepToEnd from cancelling it.
    play_->timer = 0;
    auto keep = shared_from_this();
    play_->listener = agent_->onFrame.add([keep, playId](double, double) { keep->onFrame(playId); });
}

void Action::onFrame(std::uint64_t playId) {
    if (!play_ || play_->id != playId) return;
    if (advance()) complete();
}

bool Action::advance() {
    const std::uint64_t tick = play_->tick++;
    const std::uint64_t id = play_->id;
    // A copy of the pointer, because a sound hook may call remove(), which clears prepared_ while
    // this loop still walks the channels.
    std::shared_ptr<Section> section = prepared_[play_->section];
    const PlaySoundHook& playSound = playSoundHook();
    bool done = true;
    for (detail::KeyframeChannel& c : section->channels) {
        if (!play_ || play_->id != id) return false;  // a sound hook ended the play
        // evaluate stands on the left so that && cannot skip it once an earlier channel has
        // reported unfinished.
        done = c.evaluate(tick, playSound) && done;
    }
    // The last channel's hook can end the play too; reporting false then keeps complete() off a
    // play that is gone or new.
    return done && play_ && play_->id == id;
}

void Action::complete() {
    // The play is moved out and cleared before any callback, so the callback may start another
    // one.
    Play play = std::move(*play_);
    play_.reset();
    if (play.listener) agent_->onFrame.remove(play.listener);
    auto keep = shared_from_this();
    // The next cycle is queued before the callback runs, which lets the callback stop it with
    // remove() or replace it with playAction.
    if (prepared_[play.section]->replay) playAction(play.section, play.callback);
    if (play.callback) play.callback();
}

void Action::stepToEnd() {
    if (!play_ || !play_->stepOffered) return;
    auto keep = shared_from_this();
    // Cleared first, so a hook or callback that calls stepToEnd again for this play does nothing.
    play_->stepOffered = false;
    if (play_->timer) {
        agent_->cancelTimer(play_->timer);
        play_->timer = 0;
    }
    const std::uint64_t id = play_->id;
    // A replaying section gets a new id from playAction, so the loop stops after the current cycle
    // instead of running forever.
    while (play_ && play_->id == id)
        if (advance()) complete();
}

bool Action::canStepToEnd() const { return play_ && play_->stepOffered; }

void Action::endPlay() {
    if (!play_) return;
    if (play_->timer) agent_->cancelTimer(play_->timer);
    if (play_->listener) agent_->onFrame.remove(play_->listener);
    play_.reset();
}

void Action::pause() { agent_->pause(); }

void Action::resume() { agent_->resume(); }

void Action::hide() {
    if (ccb_ && ccb_->node()) ccb_->node()->setVisible(false);
}

void Action::show() {
    if (ccb_ && ccb_->node()) ccb_->node()->setVisible(true);
}

void Action::remove() {
    if (removed_) return;
    // Set before anything is torn down, so a nested call returns at once and playAction and
    // preposition stay away from the emptied table and maps.
    removed_ = true;
    // endPlay may drop closures that hold the last references to the player; this one keeps it
    // alive to the end of the function.
    auto keep = shared_from_this();
    detachDestroyListeners();
    endPlay();
    agent_->onFrame.clear();
    if (ccb_) ccb_->remove();
    ccb_.reset();
    symbols_.reset();
    selectors_.reset();
    table_ = Value();
    prepared_.clear();
}

}  // namespace velm
