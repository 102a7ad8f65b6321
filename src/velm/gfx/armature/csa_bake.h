// Bakes armature actions into frames of depth-sorted textured triangles, ready to be drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velm/gfx/armature/armature.h"
#include "velm/runtime/value.h"

namespace velm::csa {

// View data, rebuilt from the file at every load; immutable afterwards.

/// x, y in armature coordinates (y down, origin at the armature's origin); u, v in texture pixels.
struct Vertex {
    float x, y, u, v;
};

/// A colour mask in 0..1 with r, g, b already multiplied by a.
struct Colour {
    float r, g, b, a;
};

struct Triangle {
    std::array<Vertex, 3> vertices;
    float depth;
    std::uint32_t texture;  // index into ArmatureSheet::textures
    std::optional<Colour> colour;
};

/// One baked frame: its triangles in drawing order (ascending depth).
using BakedFrame = std::vector<Triangle>;

struct BakedAction {
    std::vector<BakedFrame> frames;
    double speed = 0;  // baked frames per 1/60 s
};

/// An animation's baked actions by name.
struct ArmatureSheet {
    std::vector<std::string> textures;  // texture names (URIs) the triangles refer to
    std::unordered_map<std::string, BakedAction> actions;

    const BakedAction* checkAction(const std::string& name) const;
};

/// Armature sheets by animation name.
using ArmatureSheets = std::map<std::string, ArmatureSheet>;

/// One sheet's frames: a texture and named rectangles in it (pixels).
struct SheetFrame {
    std::string name;  // with ".png"
    double x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;  // stored turned by a quarter; only the full-rate bake reads it
};
struct SheetImages {
    std::string texture;
    std::vector<SheetFrame> frames;
};

/// An image of a sheet with its pivot (fractions of the quad) and quad size (pixels).
struct ImageRecord {
    std::string texture;
    double x = 0, y = 0, width = 0, height = 0;
    double pX = 0.5, pY = 0.5;  // the centre until texture_data says otherwise
    double quadWidth = 0, quadHeight = 0;
    bool rotated = false;
};
using Images = std::unordered_map<std::string, ImageRecord>;

/// Adds a sheet's frames; a frame name already known is replaced.
void addSheet(Images& images, const SheetImages& sheet);
/// Sets pivot and quad size of the known images named by texture_data (name + ".png"); a
/// width or height of 0 leaves the rectangle's size as the quad size.
void applyTextureData(Images& images, const std::vector<TextureData>& textures);

enum class BakeRate {
    Standard,  // 0.3 baked frames per 1/60 s, 0.6 on a view taller than 999 pixels
    Full,      // 1 baked frame per 1/60 s; quads sized by the sheet rectangles
};

struct BakeOptions {
    BakeRate rate = BakeRate::Standard;
    double viewHeight = 1280;  // the host view's height in pixels
    std::size_t maxFramesPerAction = 100000;
    std::size_t maxTriangles = 8000000;  // over the whole file
};

/// The speed (baked frames per 1/60 s) of actions baked with these options.
double bakeSpeed(const BakeOptions& options);

/// Bakes every action of every animation. Raises velm::Error, prefixed with `source`, for
/// "Unsupported twE <value>", an animation without an armature of its name, or a bake
/// beyond the option limits. A shown display whose image is in no sheet draws nothing.
ArmatureSheets bake(const ArmatureFile& file, const Images& images, const BakeOptions& options,
                    std::string_view source = {});

/// Reads a sheet property list's path (relative to the armature file's folder) into images.
using SheetReader = std::function<SheetImages(const std::string& plistUri)>;

/// The sheet of a parsed property list of the armature form: `frames` of x, y, width,
/// height and `metadata.textureFileName`, relative to the list's folder.
SheetImages sheetFromPlist(const velm::Value& plist, std::string_view plistUri);

/// The sheet of a property list in the texture packer's layout (the armature variant's frame
/// reader, which `load` does not use): each frame from its `frame` rectangle and `rotated` flag,
/// or from its `textureRect`, printed to the console as it is read. A frame without either, or
/// with a rectangle of another shape, raises velm::Error naming the list and the frame.
SheetImages texturePackerSheet(const velm::Value& plist, std::string_view plistUri);

/// The sheet reader of the game: the property-list reader and sheetFromPlist.
SheetImages readPlistSheet(const std::string& plistUri);

/// Reads the armature file at uri (binary or JSON), its sheets through readSheet, and bakes it.
/// Texture names are handed on as URIs; loading the textures is the drawing side's part.
ArmatureSheets load(std::string_view uri, const BakeOptions& options = {},
                    const SheetReader& readSheet = readPlistSheet);

/// The second half of `load`, for a caller that spreads a large file over two frames: the tree
/// that csb::load read from uri, its sheets read through readSheet, baked.
ArmatureSheets loadTree(const velm::Value& tree, std::string_view uri, const BakeOptions& options = {},
                        const SheetReader& readSheet = readPlistSheet);

}  // namespace velm::csa
