// The keyframe player's channels: one property key of one track, its keyframes read and sorted,
// and its evaluation at a tick of the player's clock. Internal to the player (and its tests).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene.h"
#include "velm/gfx/action.h"
#include "velm/runtime/value.h"

namespace velm::detail {

/// The closed set of property keys; anything else must name an allowed node setter.
enum class ChannelKind {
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
/// Node operations that a key of another name may call with the interpolated number.
enum class ChannelSetter { Brightness, Scale, Rotation, ZOrder };

struct ChannelKey {
    double frame = 0;
    std::array<double, 4> v{};
    std::string sound;
};

struct KeyframeChannel {
    ChannelKind kind = ChannelKind::Position;
    ChannelSetter setter = ChannelSetter::Brightness;
    std::shared_ptr<host::Node> node;
    double fps = 0;
    std::vector<ChannelKey> keys;      // by frame
    std::optional<std::size_t> fired;  // step channels: the keyframe fired last; empty when armed
    std::string act;                   // `show` of a track with `act`
    std::shared_ptr<KeyframeSprite> sprite;

    /// The channel of a property key (kind and setter), or nothing for an unknown key.
    static std::optional<KeyframeChannel> forKey(std::string_view key);
    /// Reads the keyframes of `frames` (frame number to value) and sorts them. Raises velm::Error
    /// naming the symbol, the key and the frame for a value of the wrong form.
    void readKeys(const Value& frames, const std::string& symbol, std::string_view key);
    /// Applies the channel at the clock tick (step keys through `playSound` for sounds); true
    /// when no keyframe lies after the clock.
    bool evaluate(std::uint64_t tick, const PlaySoundHook& playSound);
};

}  // namespace velm::detail
