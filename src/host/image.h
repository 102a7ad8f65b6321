// RGBA images in memory: PNG and JPEG decoding, PNG encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// 8-bit RGBA pixels, rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

/// Decodes a PNG or JPEG file's bytes (told apart by their signature) into straight-alpha RGBA.
/// Refuses images above 8192 pixels a side or 4096 x 4096 pixels in all. On failure sets `error` and gives
/// nothing.
std::optional<Image> decodeImage(std::string_view bytes, std::string* error = nullptr);
/// Encodes as an 8-bit RGBA PNG.
std::string encodePng(const Image& image);
/// Multiplies colour by alpha in place.
void premultiply(Image& image);
/// Divides colour by alpha in place (for screenshots of premultiplied surfaces).
void unpremultiply(Image& image);

}  // namespace host
