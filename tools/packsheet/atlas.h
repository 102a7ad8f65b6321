// Sprite sheets for the pack: PNG frames trimmed and packed into one texture, with the sheet's
// property list in the frame form that sprite-sheet animation reads or the armature form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

/// An image as cairo holds it: ARGB32, premultiplied, row after row without gaps.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const {
        return argb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

/// Decodes a PNG file's bytes; throws std::runtime_error when they are no PNG.
Image readPng(std::string_view bytes);
/// Encodes an image as PNG (no time stamps: the same pixels give the same bytes).
std::string writePng(const Image& image);

struct SheetFrameInput {
    std::string name;  // the frame name in the property list, with ".png"
    Image image;
};

struct SheetOptions {
    bool trim = true;    // cut fully transparent borders (the frame form records the cut)
    bool rotate = true;  // store a frame turned a quarter clockwise when that packs better
    int padding = 2;     // transparent pixels between frames and around the texture's edge
    int maxSize = 4096;  // largest texture side
};

/// Where a frame went. x, y, w, h is the trimmed image's rectangle in the texture as the image
/// stands (for a rotated frame the texture area is h wide and w tall); trimX, trimY, w, h is
/// the same rectangle in the untrimmed image of sourceWidth x sourceHeight.
struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    int trimX = 0, trimY = 0, sourceWidth = 0, sourceHeight = 0;
};

struct Atlas {
    Image texture;
    std::vector<PackedFrame> frames;  // in the input order
};

/// Packs the frames into the smallest power-of-two area it finds room in (rectangles placed
/// best short side first, larger frames first, ties broken by name), so the same frames give
/// the same texture; the texture is that area cut to where the frames and their padding end. Throws
/// std::runtime_error when two frames share a name or they do not fit in maxSize x maxSize.
Atlas packSheet(std::vector<SheetFrameInput> frames, const SheetOptions& options);

/// Packs frames into as few textures of at most maxSize x maxSize as it can: each page takes
/// the frames, in packSheet's order, that still find room; all pages share the size of the
/// largest. One page when everything fits.
std::vector<Atlas> packPages(std::vector<SheetFrameInput> frames, const SheetOptions& options);

/// The property list that sprite-sheet animation reads (format 2: frame, offset, rotated,
/// sourceColorRect, sourceSize per frame; metadata with format, realTextureFileName,
/// textureFileName and size), frames in byte order of their names.
std::string framesPlist(const Atlas& atlas, const std::string& textureFileName);

/// The property list of armature sheets: x, y, width, height, offsetX, offsetY, originalWidth,
/// originalHeight per frame (format 0). Pack it with neither trimming nor rotation.
std::string armaturePlist(const Atlas& atlas, const std::string& textureFileName);

}  // namespace pack
