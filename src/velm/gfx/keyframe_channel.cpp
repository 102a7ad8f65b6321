// The keyframe player's channels: keys by name, keyframe values by key kind, linear interpolation
// and step keys at the player's ticks.
#include "velm/gfx/keyframe_channel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velm::detail {

namespace {

// Turns one property key of an effect table into a channel and plays it on a node. The caller gets
// a channel from its key name, lets it read its keyframes, which the kind decides how to parse,
// and then evaluates it at each clock tick. Evaluation finds the last keyframe reached: linear
// kinds blend it with the next one, while step kinds act when a keyframe first becomes current.
// Values stay in the table's units until they are applied, except rotation, which is turned into
// radians on reading.
struct KeyName {
    std::string_view name;
    ChannelKind kind;
};
constexpr std::array kKeys{
    KeyName{"position", ChannelKind::Position},
    KeyName{"x", ChannelKind::X},
    KeyName{"y", ChannelKind::Y},
    KeyName{"scale", ChannelKind::Scale},
    KeyName{"scalex", ChannelKind::ScaleX},
    KeyName{"scaley", ChannelKind::ScaleY},
    KeyName{"rotation", ChannelKind::Rotation},
    KeyName{"setAlpha", ChannelKind::Alpha},
    KeyName{"z", ChannelKind::Z},
    KeyName{"show", ChannelKind::Show},
    KeyName{"hide", ChannelKind::Hide},
    KeyName{"setMaskColor", ChannelKind::MaskColor},
    KeyName{"scissor", ChannelKind::Scissor},
    KeyName{"audioPlay", ChannelKind::Audio},
};

// Node operations that a key of another name may call with the interpolated number.
struct SetterName {
    std::string_view name;
    ChannelSetter setter;
};
// These take the number as it stands: "setScale" with 2 doubles the size, whereas the "scale" key
// holds percentages, a pair such as 200, 200.
constexpr std::array kSetters{
    SetterName{"setBrightness", ChannelSetter::Brightness},
    SetterName{"setScale", ChannelSetter::Scale},
    SetterName{"setRotation", ChannelSetter::Rotation},
    SetterName{"setZOrder", ChannelSetter::ZOrder},
};

// Kinds listed here fire once per keyframe; all others are blended. A new kind that must not be
// interpolated has to be added here and handled in applyStep, or it ends up in applyLinear, whose
// default does nothing.
bool isStep(ChannelKind k) {
    return k == ChannelKind::Z || k == ChannelKind::Show || k == ChannelKind::Hide ||
           k == ChannelKind::MaskColor || k == ChannelKind::Scissor || k == ChannelKind::Audio;
}

// A keyframe time frame / fps is reached at clock tick * 0.016 when frame * 1000 <= tick * 16 * fps.
// Both sides are small whole numbers for the data's whole frames and rates, so the comparison is
// exact and a keyframe that falls on a tick is reached on that tick everywhere.
bool reached(double frame, double fps, std::uint64_t tick) {
    // At 30 frames a second, frame 12 gives 12000 on the left and tick 25 gives 25 * 16 * 30 =
    // 12000 on the right, so it is reached exactly at tick 25.
    return frame * 1000.0 <= static_cast<double>(tick) * 16.0 * fps;
}

[[noreturn]] void badValue(const std::string& symbol, std::string_view key, double frame, const char* form) {
    throw Error("Effect table: key " + std::string(key) + " of symbol " + symbol + " at frame " +
                Value(frame).toString() + " needs " + form);
}

// Indexes count from 1 as in the table. A missing entry is not a number and raises the same error
// as one of the wrong type.
double numberAt(const Value& list, int i, const std::string& symbol, std::string_view key, double frame,
                const char* form) {
    Value v = list[Value(i)];
    if (!v.isNumber()) badValue(symbol, key, frame, form);
    return v.asNumber();
}

ChannelKey parseKey(ChannelKind kind, const Value& value, double frame, const std::string& symbol,
                    std::string_view key) {
    ChannelKey k;
    k.frame = frame;
    auto tuple = [&](int n, const char* form) {
        if (!value.isTable()) badValue(symbol, key, frame, form);
        // Table entry 1 lands in v[0]. Entries beyond n are ignored, and slots that are not filled
        // stay 0.
        for (int i = 0; i < n; ++i) k.v[i] = numberAt(value, i + 1, symbol, key, frame, form);
    };
    switch (kind) {
        case ChannelKind::Position:
        case ChannelKind::Scale:
            tuple(2, "a pair of numbers");
            break;
        case ChannelKind::Rotation:
            // A bare number is already in radians and is kept unchanged.
            if (value.isNumber()) {
                k.v[0] = value.asNumber();
            } else {
                tuple(2, "{turns, degrees} or radians");
                // {1, 90} gives (360 + 90) / 180 * pi, or 2.5 pi. The whole turns are kept rather
                // than folded away, so blending from 0 spins the node once round and a quarter
                // more.
                k.v[0] = (k.v[0] * 360 + k.v[1]) / 180 * std::numbers::pi;
            }
            break;
        case ChannelKind::MaskColor:
            tuple(3, "{r, g, b} or {r, g, b, a}");
            // The fourth number is optional and an absent alpha means opaque; a fourth entry that
            // is present must still be a number.
            k.v[3] = value[Value(4)].isNil() ? 1 : numberAt(value, 4, symbol, key, frame, "{r, g, b, a}");
            break;
        case ChannelKind::Scissor:
            tuple(4, "{x, y, w, h}");
            break;
        case ChannelKind::Audio:
            if (value.isString()) {
                k.sound = value.asString();
                // A bare name plays at 100 percent, which applyStep passes to the hook as 1.
                k.v[0] = 100;
            } else {
                if (!value.isTable() || !value[Value(1)].isString())
                    badValue(symbol, key, frame, "a sound name");
                k.sound = value[Value(1)].asString();
                k.v[0] = numberAt(value, 2, symbol, key, frame, "{name, volume}");
            }
            break;
        // Only the frame of these keys matters; their value is not looked at.
        case ChannelKind::Show:
        case ChannelKind::Hide:
            break;
        default:
            if (!value.isNumber()) badValue(symbol, key, frame, "a number");
            k.v[0] = value.asNumber();
            break;
    }
    return k;
}

// Relies on the caller having checked that the channel has a node.
void applyLinear(const KeyframeChannel& c, const std::array<double, 4>& v) {
    host::Node& n = *c.node;
    switch (c.kind) {
        case ChannelKind::Position:
            n.setPosition(v[0], v[1]);
            break;
        case ChannelKind::X:
            // The other coordinate is read back from the node, so separate x and y channels can
            // drive the same node without undoing each other.
            n.setPosition(v[0], n.position().y);
            break;
        case ChannelKind::Y:
            n.setPosition(n.position().x, v[0]);
            break;
        case ChannelKind::Scale:
            // The "scale" pair is in percent, so 150 becomes 1.5; "scalex" and "scaley" below are
            // plain factors.
            n.setScale(v[0] / 100, v[1] / 100);
            break;
        case ChannelKind::ScaleX:
            n.setScale(v[0], n.scale().y);
            break;
        case ChannelKind::ScaleY:
            n.setScale(n.scale().x, v[0]);
            break;
        case ChannelKind::Rotation:
            n.setRotation(v[0]);
            break;
        case ChannelKind::Alpha:
            n.setAlpha(static_cast<float>(v[0] / 100));
            break;
        case ChannelKind::Setter:
            switch (c.setter) {
                case ChannelSetter::Brightness:
                    n.setBrightness(static_cast<float>(v[0]));
                    break;
                case ChannelSetter::Scale:
                    n.setScale(v[0]);
                    break;
                case ChannelSetter::Rotation:
                    n.setRotation(v[0]);
                    break;
                case ChannelSetter::ZOrder:
                    n.setZOrder(v[0]);
                    break;
            }
            break;
        default:
            break;
    }
}

void applyStep(const KeyframeChannel& c, const ChannelKey& k, const PlaySoundHook& playSound) {
    // Sounds come before the node check because they need no node. Without a hook the key passes
    // silently.
    if (c.kind == ChannelKind::Audio) {
        if (playSound) playSound(k.sound, k.v[0] / 100);
        return;
    }
    if (!c.node) return;
    host::Node& n = *c.node;
    switch (c.kind) {
        case ChannelKind::Z:
            n.setZOrder(k.v[0]);
            break;
        case ChannelKind::Show:
            n.setVisible(true);
            // A track with a sprite also switches it to the track's action, then resumes and shows
            // it.
            if (c.sprite) {
                c.sprite->changeAction(c.act);
                c.sprite->resume();
                c.sprite->show();
            }
            break;
        case ChannelKind::Hide:
            n.setVisible(false);
            break;
        case ChannelKind::MaskColor:
            n.setMaskColor({static_cast<float>(k.v[0]), static_cast<float>(k.v[1]),
                            static_cast<float>(k.v[2]), static_cast<float>(k.v[3])});
            break;
        case ChannelKind::Scissor:
            // The key holds x, y, width and height, the effect takes edges: {10, 20, 30, 40}
            // becomes left 10, top 20, right 40, bottom 60.
            n.addEffect(std::make_shared<host::ScissorEffect>(
                host::Rect{k.v[0], k.v[1], k.v[0] + k.v[2], k.v[1] + k.v[3]}));
            break;
        default:
            break;
    }
}

}  // namespace

// Sets the kind, and the setter where one is used. Node, rate, keyframes and sprite are left for
// the caller to fill in.
std::optional<KeyframeChannel> KeyframeChannel::forKey(std::string_view key) {
    KeyframeChannel c;
    auto known = std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyName& k) { return k.name == key; });
    if (known != kKeys.end()) {
        c.kind = known->kind;
        return c;
    }
    auto setter =
        std::find_if(kSetters.begin(), kSetters.end(), [&](const SetterName& s) { return s.name == key; });
    if (setter == kSetters.end()) return std::nullopt;
    c.kind = ChannelKind::Setter;
    c.setter = setter->setter;
    return c;
}

void KeyframeChannel::readKeys(const Value& frames, const std::string& symbol, std::string_view key) {
    if (!frames.isTable())
        throw Error("Effect table: key " + std::string(key) + " of symbol " + symbol + " needs keyframes");
    for (auto& [frame, value] : frames.asTable()->entries()) {
        // NaN has to be kept out because the sort below needs a consistent order.
        if (!frame.isNumber() || !std::isfinite(frame.asNumber()) || frame.asNumber() < 0)
            throw Error("Effect table: key " + std::string(key) + " of symbol " + symbol +
                        " has a frame that is no number of 0 or more");
        keys.push_back(parseKey(kind, value, frame.asNumber(), symbol, key));
    }
    // Table entries are not relied on to come in frame order, while evaluate stops its scan at the
    // first keyframe not yet reached.
    std::sort(keys.begin(), keys.end(),
              [](const ChannelKey& a, const ChannelKey& b) { return a.frame < b.frame; });
}

bool KeyframeChannel::evaluate(std::uint64_t tick, const PlaySoundHook& playSound) {
    KeyframeChannel& c = *this;
    // The scan starts afresh each time instead of remembering a place, so the clock may skip ahead
    // or go back.
    std::size_t next = 0;
    while (next < c.keys.size() && reached(c.keys[next].frame, c.fps, tick)) ++next;
    // Before the first keyframe the node is left as it is.
    if (next == 0) return false;
    const std::size_t current = next - 1;
    const bool done = next == c.keys.size();
    if (isStep(c.kind)) {
        // An empty `fired` differs from every index, so an armed channel fires at once. When one
        // tick passes several keyframes, only the last of them is applied.
        if (c.fired != current) {
            c.fired = current;
            applyStep(c, c.keys[current], playSound);
        }
    } else if (c.node) {
        if (done) {
            // Past the last keyframe there is nothing to blend towards, so its value is held.
            applyLinear(c, c.keys[current].v);
        } else {
            const ChannelKey& a = c.keys[current];
            const ChannelKey& b = c.keys[next];
            const double at = static_cast<double>(tick) * 16.0 * c.fps / 1000.0;  // the clock in frames
            // The next keyframe is not reached while the current one is, so b.frame is greater
            // than a.frame and the divisor is above 0. At 30 frames a second tick 25 is frame 12;
            // between keyframes 10 and 20 that gives p = 0.2, and values 0 and 100 blend to 20.
            const double p = (at - a.frame) / (b.frame - a.frame);
            std::array<double, 4> v{};
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = a.v[i] + (b.v[i] - a.v[i]) * p;
            applyLinear(c, v);
        }
    }
    return done;
}

}  // namespace velm::detail
