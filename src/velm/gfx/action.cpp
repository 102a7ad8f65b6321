// The keyframe player: section preparation, the fixed-step clock, channel evaluation and plays.
#include "velm/gfx/action.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "host/console.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {

// The player's hooks, in the library context.
struct PlayerHooks {
    LayoutBuilder layoutBuilder;
    PlaySoundHook playSound;
    SpriteMaker spriteMaker;
    // Sprites stored on nodes by tracks with `act`; host nodes carry no script fields, so they
    // live here beside the node and go with it.
    std::vector<std::pair<std::weak_ptr<host::Node>, std::shared_ptr<KeyframeSprite>>> sprites;
};

PlayerHooks& hooks() { return context().states.get<PlayerHooks>(); }
LayoutBuilder& layoutBuilder() { return hooks().layoutBuilder; }
PlaySoundHook& playSoundHook() { return hooks().playSound; }
SpriteMaker& spriteMaker() { return hooks().spriteMaker; }
std::vector<std::pair<std::weak_ptr<host::Node>, std::shared_ptr<KeyframeSprite>>>& nodeSprites() {
    return hooks().sprites;
}

void storeSprite(const std::shared_ptr<host::Node>& node, std::shared_ptr<KeyframeSprite> sprite) {
    auto& all = nodeSprites();
    std::erase_if(all, [](const auto& e) { return e.first.expired(); });
    all.emplace_back(node, std::move(sprite));
}

template <class T>
class MapHandle final : public Opaque {
public:
    MapHandle(std::shared_ptr<T> map, std::string_view kind) : map(std::move(map)), kind_(kind) {}
    std::string_view kind() const override { return kind_; }
    std::shared_ptr<T> map;

private:
    std::string_view kind_;
};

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

std::shared_ptr<KeyframeSprite> keyframeSpriteOf(const host::Node& node) {
    for (auto& [weak, sprite] : nodeSprites()) {
        auto n = weak.lock();
        if (n.get() == &node) return sprite;
    }
    return nullptr;
}

void setSymbols(const Value& table, std::shared_ptr<KeyframeTargets> symbols) {
    table.set("symbols", Value(std::make_shared<MapHandle<KeyframeTargets>>(std::move(symbols), "symbols")));
}

void setSelectors(const Value& table, std::shared_ptr<Selectors> selectors) {
    table.set("selectors", Value(std::make_shared<MapHandle<Selectors>>(std::move(selectors), "selectors")));
}

std::shared_ptr<KeyframeTargets> symbolsOf(const Value& table) {
    return mapField<KeyframeTargets>(table, "symbols");
}

// ---- channels

namespace {

// The closed set of property keys; anything else must name an allowed node setter.
enum class Kind {
    Position,
    X,
    Y,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    Alpha,
    Setter,
    Z,
    Show,
    Hide,
    MaskColor,
    Scissor,
    Audio
};
enum class Setter { Brightness, Scale, Rotation, ZOrder };

struct KeyName {
    std::string_view name;
    Kind kind;
};
constexpr std::array kKeys{
    KeyName{"position", Kind::Position},
    KeyName{"x", Kind::X},
    KeyName{"y", Kind::Y},
    KeyName{"scale", Kind::Scale},
    KeyName{"scalex", Kind::ScaleX},
    KeyName{"scaley", Kind::ScaleY},
    KeyName{"rotation", Kind::Rotation},
    KeyName{"setAlpha", Kind::Alpha},
    KeyName{"z", Kind::Z},
    KeyName{"show", Kind::Show},
    KeyName{"hide", Kind::Hide},
    KeyName{"setMaskColor", Kind::MaskColor},
    KeyName{"scissor", Kind::Scissor},
    KeyName{"audioPlay", Kind::Audio},
};

// Node operations that a key of another name may call with the interpolated number.
struct SetterName {
    std::string_view name;
    Setter setter;
};
constexpr std::array kSetters{
    SetterName{"setBrightness", Setter::Brightness},
    SetterName{"setScale", Setter::Scale},
    SetterName{"setRotation", Setter::Rotation},
    SetterName{"setZOrder", Setter::ZOrder},
};

bool isStep(Kind k) {
    return k == Kind::Z || k == Kind::Show || k == Kind::Hide || k == Kind::MaskColor || k == Kind::Scissor ||
           k == Kind::Audio;
}

struct Key {
    double frame = 0;
    std::array<double, 4> v{};
    std::string sound;
};

// A keyframe time frame / fps is reached at clock tick * 0.016 when frame * 1000 <= tick * 16 * fps.
// Both sides are small whole numbers for the data's whole frames and rates, so the comparison is
// exact and a keyframe that falls on a tick is reached on that tick everywhere.
bool reached(double frame, double fps, std::uint64_t tick) {
    return frame * 1000.0 <= static_cast<double>(tick) * 16.0 * fps;
}

}  // namespace

struct Action::Channel {
    Kind kind = Kind::Position;
    Setter setter = Setter::Brightness;
    std::shared_ptr<host::Node> node;
    double fps = 0;
    std::vector<Key> keys;
    std::optional<std::size_t> fired;  // step channels: the keyframe fired last; empty when armed
    std::string act;                   // `show` of a track with `act`
    std::shared_ptr<KeyframeSprite> sprite;
};

struct Action::Section {
    std::vector<Channel> channels;
    bool replay = false;
};

namespace {

[[noreturn]] void badValue(const std::string& symbol, std::string_view key, double frame, const char* form) {
    throw Error("Effect table: key " + std::string(key) + " of symbol " + symbol + " at frame " +
                Value(frame).toString() + " needs " + form);
}

double numberAt(const Value& list, int i, const std::string& symbol, std::string_view key, double frame,
                const char* form) {
    Value v = list[Value(i)];
    if (!v.isNumber()) badValue(symbol, key, frame, form);
    return v.asNumber();
}

Key parseKey(Kind kind, const Value& value, double frame, const std::string& symbol, std::string_view key) {
    Key k;
    k.frame = frame;
    auto tuple = [&](int n, const char* form) {
        if (!value.isTable()) badValue(symbol, key, frame, form);
        for (int i = 0; i < n; ++i) k.v[i] = numberAt(value, i + 1, symbol, key, frame, form);
    };
    switch (kind) {
        case Kind::Position:
        case Kind::Scale:
            tuple(2, "a pair of numbers");
            break;
        case Kind::Rotation:
            if (value.isNumber()) {
                k.v[0] = value.asNumber();
            } else {
                tuple(2, "{turns, degrees} or radians");
                k.v[0] = (k.v[0] * 360 + k.v[1]) / 180 * std::numbers::pi;
            }
            break;
        case Kind::MaskColor:
            tuple(3, "{r, g, b} or {r, g, b, a}");
            k.v[3] = value[Value(4)].isNil() ? 1 : numberAt(value, 4, symbol, key, frame, "{r, g, b, a}");
            break;
        case Kind::Scissor:
            tuple(4, "{x, y, w, h}");
            break;
        case Kind::Audio:
            if (value.isString()) {
                k.sound = value.asString();
                k.v[0] = 100;
            } else {
                if (!value.isTable() || !value[Value(1)].isString())
                    badValue(symbol, key, frame, "a sound name");
                k.sound = value[Value(1)].asString();
                k.v[0] = numberAt(value, 2, symbol, key, frame, "{name, volume}");
            }
            break;
        case Kind::Show:
        case Kind::Hide:
            break;
        default:
            if (!value.isNumber()) badValue(symbol, key, frame, "a number");
            k.v[0] = value.asNumber();
            break;
    }
    return k;
}

void applyLinear(const Action::Channel& c, const std::array<double, 4>& v) {
    host::Node& n = *c.node;
    switch (c.kind) {
        case Kind::Position:
            n.setPosition(v[0], v[1]);
            break;
        case Kind::X:
            n.setPosition(v[0], n.position().y);
            break;
        case Kind::Y:
            n.setPosition(n.position().x, v[0]);
            break;
        case Kind::Scale:
            n.setScale(v[0] / 100, v[1] / 100);
            break;
        case Kind::ScaleX:
            n.setScale(v[0], n.scale().y);
            break;
        case Kind::ScaleY:
            n.setScale(n.scale().x, v[0]);
            break;
        case Kind::Rotation:
            n.setRotation(v[0]);
            break;
        case Kind::Alpha:
            n.setAlpha(static_cast<float>(v[0] / 100));
            break;
        case Kind::Setter:
            switch (c.setter) {
                case Setter::Brightness:
                    n.setBrightness(static_cast<float>(v[0]));
                    break;
                case Setter::Scale:
                    n.setScale(v[0]);
                    break;
                case Setter::Rotation:
                    n.setRotation(v[0]);
                    break;
                case Setter::ZOrder:
                    n.setZOrder(v[0]);
                    break;
            }
            break;
        default:
            break;
    }
}

void applyStep(const Action::Channel& c, const Key& k) {
    if (c.kind == Kind::Audio) {
        if (auto& hook = playSoundHook()) hook(k.sound, k.v[0] / 100);
        return;
    }
    if (!c.node) return;
    host::Node& n = *c.node;
    switch (c.kind) {
        case Kind::Z:
            n.setZOrder(k.v[0]);
            break;
        case Kind::Show:
            n.setVisible(true);
            if (c.sprite) {
                c.sprite->changeAction(c.act);
                c.sprite->resume();
                c.sprite->show();
            }
            break;
        case Kind::Hide:
            n.setVisible(false);
            break;
        case Kind::MaskColor:
            n.setMaskColor({static_cast<float>(k.v[0]), static_cast<float>(k.v[1]),
                            static_cast<float>(k.v[2]), static_cast<float>(k.v[3])});
            break;
        case Kind::Scissor:
            n.addEffect(std::make_shared<host::ScissorEffect>(
                host::Rect{k.v[0], k.v[1], k.v[0] + k.v[2], k.v[1] + k.v[3]}));
            break;
        default:
            break;
    }
}

// Applies the channel at the clock tick; true when no keyframe lies after the clock.
bool evaluate(Action::Channel& c, std::uint64_t tick) {
    std::size_t next = 0;
    while (next < c.keys.size() && reached(c.keys[next].frame, c.fps, tick)) ++next;
    if (next == 0) return false;
    const std::size_t current = next - 1;
    const bool done = next == c.keys.size();
    if (isStep(c.kind)) {
        if (c.fired != current) {
            c.fired = current;
            applyStep(c, c.keys[current]);
        }
    } else if (c.node) {
        if (done) {
            applyLinear(c, c.keys[current].v);
        } else {
            const Key& a = c.keys[current];
            const Key& b = c.keys[next];
            const double at = static_cast<double>(tick) * 16.0 * c.fps / 1000.0;  // the clock in frames
            const double p = (at - a.frame) / (b.frame - a.frame);
            std::array<double, 4> v{};
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = a.v[i] + (b.v[i] - a.v[i]) * p;
            applyLinear(c, v);
        }
    }
    return done;
}

struct Track {
    std::string symbol;
    double fps = 0;
    std::string act;
    std::string plist;
    std::shared_ptr<host::Node> node;
    std::size_t firstChannel = 0;
};

}  // namespace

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
    if (!self->symbols_) self->symbols_ = std::make_shared<KeyframeTargets>();
    if (!self->selectors_) self->selectors_ = std::make_shared<Selectors>();
    table.set("preposition", Value::table());

    std::weak_ptr<Action> weak = self;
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
    if (callback) callback(LayoutBuild{self->ccb_, self->symbols_, self->selectors_});
    return self;
}

Action::~Action() {
    if (!removed_) detachDestroyListeners();
}

void Action::detachDestroyListeners() {
    if (auto owner = owner_.lock()) owner->onDestroy.remove(ownerDestroy_);
    if (agent_) agent_->onDestroy.remove(agentDestroy_);
    ownerDestroy_ = agentDestroy_ = 0;
}

void Action::preposition() {
    if (removed_ || prepared_.count(section_)) return;
    Value data = table_[Value(section_)];
    if (!data.isTable()) throw Error("Effect table has no section " + section_);
    const bool showing = table_["showing"].truthy() || data["showing"].truthy();

    // Parse into temporaries first; nodes are touched only once the whole section has been read.
    auto section = std::make_shared<Section>();
    section->replay = table_["isReplay"].truthy() || data["isReplay"].truthy();
    std::vector<Track> tracks;
    const std::size_t count = data.asTable()->length();
    for (std::size_t i = 1; i <= count; ++i) {
        Value t = data[Value(i)];
        if (!t.isTable())
            throw Error("Effect table: track " + std::to_string(i) + " of " + section_ + " is no table");
        Track track;
        track.symbol = t["symbol"].stringOr("");
        Value fps = t["fps"];
        if (!fps.isNumber() || !(fps.asNumber() > 0) || !std::isfinite(fps.asNumber()))
            throw Error("Effect table: track of symbol " + track.symbol + " needs a positive fps");
        track.fps = fps.asNumber();
        track.act = t["act"].stringOr("");
        track.plist = t["plist"].stringOr("");
        track.firstChannel = section->channels.size();
        auto found = symbols_->find(track.symbol);
        const bool present = found != symbols_->end();
        if (present) track.node = found->second.node;
        if (!present) warning(track.symbol + " 这个参数没有！");

        Value transitions = t["transitions"];
        if (transitions.isTable()) {
            for (auto& [keyValue, frames] : transitions.asTable()->entries()) {
                const std::string key = keyValue.isString() ? keyValue.asString() : keyValue.toString();
                Channel c;
                auto known =
                    std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyName& k) { return k.name == key; });
                if (known != kKeys.end()) {
                    c.kind = known->kind;
                } else {
                    auto setter = std::find_if(kSetters.begin(), kSetters.end(),
                                               [&](const SetterName& s) { return s.name == key; });
                    if (setter == kSetters.end()) {
                        warning("Effect table: unknown key " + key + " of symbol " + track.symbol +
                                " is ignored");
                        continue;
                    }
                    c.kind = Kind::Setter;
                    c.setter = setter->setter;
                }
                if (!present) warning(track.symbol + " 这个参数没有！");
                c.node = track.node;
                c.fps = track.fps;
                if (!frames.isTable())
                    throw Error("Effect table: key " + key + " of symbol " + track.symbol +
                                " needs keyframes");
                for (auto& [frame, value] : frames.asTable()->entries()) {
                    if (!frame.isNumber() || !std::isfinite(frame.asNumber()) || frame.asNumber() < 0)
                        throw Error("Effect table: key " + key + " of symbol " + track.symbol +
                                    " has a frame that is no number of 0 or more");
                    c.keys.push_back(parseKey(c.kind, value, frame.asNumber(), track.symbol, key));
                }
                std::sort(c.keys.begin(), c.keys.end(),
                          [](const Key& a, const Key& b) { return a.frame < b.frame; });
                if (c.kind == Kind::Show && !track.act.empty()) c.act = track.act;
                section->channels.push_back(std::move(c));
            }
        }
        tracks.push_back(std::move(track));
    }

    for (const Track& track : tracks) {
        if (track.act.empty() || !track.node) continue;
        auto sprite = keyframeSpriteOf(*track.node);
        if (!sprite && spriteMaker()) {
            sprite = spriteMaker()(agent_, track.node, track.plist, track.fps, track.act);
            if (sprite) {
                sprite->pause();
                storeSprite(track.node, sprite);
            }
        }
        for (std::size_t i = track.firstChannel; i < section->channels.size(); ++i) {
            Channel& c = section->channels[i];
            if (c.node != track.node || c.act.empty()) continue;
            c.sprite = sprite;
        }
    }
    if (!showing)
        for (Channel& c : section->channels)
            if (c.node) c.node->setVisible(false);

    prepared_[section_] = section;
    Value done = table_["preposition"];
    if (done.isTable()) done.set(Value(section_), true);
}

void Action::playAction(std::optional<std::string> section, Callback callback) {
    if (removed_) return;
    auto keep = shared_from_this();
    host::print("paly action :" + (section ? *section : std::string("nil")));
    section_ = section.value_or("actions");
    preposition();
    endPlay();
    for (Channel& c : prepared_[section_]->channels) c.fired.reset();

    Play play;
    play.id = ++lastPlayId_;
    play.section = section_;
    play.callback = std::move(callback);
    const std::uint64_t id = play.id;
    play.timer = agent_->setTimeout([keep, id] { keep->start(id); }, 0);
    play_ = std::move(play);
}

void Action::start(std::uint64_t playId) {
    if (!play_ || play_->id != playId) return;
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
    std::shared_ptr<Section> section = prepared_[play_->section];
    bool done = true;
    for (Channel& c : section->channels) {
        if (!play_ || play_->id != id) return false;  // a sound hook ended the play
        done = evaluate(c, tick) && done;
    }
    return done && play_ && play_->id == id;
}

void Action::complete() {
    Play play = std::move(*play_);
    play_.reset();
    if (play.listener) agent_->onFrame.remove(play.listener);
    auto keep = shared_from_this();
    if (prepared_[play.section]->replay) playAction(play.section, play.callback);
    if (play.callback) play.callback();
}

void Action::stepToEnd() {
    if (!play_ || !play_->stepOffered) return;
    auto keep = shared_from_this();
    play_->stepOffered = false;
    if (play_->timer) {
        agent_->cancelTimer(play_->timer);
        play_->timer = 0;
    }
    const std::uint64_t id = play_->id;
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
    removed_ = true;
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
