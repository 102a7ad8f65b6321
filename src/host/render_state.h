// Blend and sampler states, with the factor and filter names that data uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

enum class BlendFactor : std::uint8_t {
    zero,
    one,
    srcColor,
    invSrcColor,
    srcAlpha,
    invSrcAlpha,
    dstAlpha,
    invDstAlpha,
    dstColor,
    invDestColor,
    srcAlphaSaturate
};

/// "zero", "one", "srcColor", "invSrcColor", "srcAlpha", "invSrcAlpha", "dstAlpha",
/// "invDstAlpha", "dstColor", "invDestColor", "srcAlphaSaturate".
std::optional<BlendFactor> blendFactorFromName(std::string_view name);
/// The GL enum numbers used by particle descriptions (0, 1, 0x300..0x308 = 768..776).
std::optional<BlendFactor> blendFactorFromGl(int number);
int glNumber(BlendFactor f);

/// Colours are premultiplied by alpha, so (one, invSrcAlpha) is ordinary "over" blending.
struct BlendState {
    bool enabled = true;
    BlendFactor src = BlendFactor::one;
    BlendFactor dst = BlendFactor::invSrcAlpha;
    bool operator==(const BlendState&) const = default;
};

enum class Filter : std::uint8_t { nearest, linear };
enum class Wrap : std::uint8_t { clampToEdge, repeat, mirroredRepeat };

/// "nearest", "linear".
std::optional<Filter> filterFromName(std::string_view name);
/// "clampToEdge", "repeat", "mirroredRepeat".
std::optional<Wrap> wrapFromName(std::string_view name);

struct SamplerState {
    Filter minFilter = Filter::linear;
    Filter magFilter = Filter::linear;
    Wrap wrapU = Wrap::clampToEdge;
    Wrap wrapV = Wrap::clampToEdge;
    bool operator==(const SamplerState&) const = default;
};

}  // namespace host
