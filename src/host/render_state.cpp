// Names and GL numbers of blend factors, filters and wrap modes.
#include "host/render_state.h"

#include <array>

namespace host {

namespace {
// One row ties a factor's text name, enum value and GL number together, so the three lookups below
// cannot disagree.
struct FactorName {
    std::string_view name;
    BlendFactor factor;
    int gl;
};
// The array size is explicit and must grow with a new row. Names match exactly, including case:
// the inverse destination colour is found only as "invDestColor", with "Dest" written out.
constexpr std::array<FactorName, 11> kFactors{{
    {"zero", BlendFactor::zero, 0},
    {"one", BlendFactor::one, 1},
    {"srcColor", BlendFactor::srcColor, 0x0300},
    {"invSrcColor", BlendFactor::invSrcColor, 0x0301},
    {"srcAlpha", BlendFactor::srcAlpha, 0x0302},
    {"invSrcAlpha", BlendFactor::invSrcAlpha, 0x0303},
    {"dstAlpha", BlendFactor::dstAlpha, 0x0304},
    {"invDstAlpha", BlendFactor::invDstAlpha, 0x0305},
    {"dstColor", BlendFactor::dstColor, 0x0306},
    {"invDestColor", BlendFactor::invDestColor, 0x0307},
    {"srcAlphaSaturate", BlendFactor::srcAlphaSaturate, 0x0308},
}};
}  // namespace

std::optional<BlendFactor> blendFactorFromName(std::string_view name) {
    for (auto& f : kFactors)
        if (f.name == name) return f.factor;
    return std::nullopt;
}

// 0x0302 gives srcAlpha, and 0 and 1 are real factors; a number outside the table, such as 2,
// gives nothing.
std::optional<BlendFactor> blendFactorFromGl(int number) {
    for (auto& f : kFactors)
        if (f.gl == number) return f.factor;
    return std::nullopt;
}

int glNumber(BlendFactor factor) {
    for (auto& f : kFactors)
        if (f.factor == factor) return f.gl;
    // Reached only for a value with no row; 1 is the GL number of `one`.
    return 1;
}

// An unknown name gives nothing rather than a default, so the caller decides what to do.
std::optional<Filter> filterFromName(std::string_view name) {
    if (name == "nearest") return Filter::nearest;
    if (name == "linear") return Filter::linear;
    return std::nullopt;
}

std::optional<Wrap> wrapFromName(std::string_view name) {
    if (name == "clampToEdge") return Wrap::clampToEdge;
    if (name == "repeat") return Wrap::repeat;
    if (name == "mirroredRepeat") return Wrap::mirroredRepeat;
    return std::nullopt;
}

}  // namespace host
