// The JPEG writer of the pack builders (libjpeg), for opaque images drawn on 32-bit surfaces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "packlib.h"

namespace pack {

// Compresses 32-bit pixels to a JPEG in memory and returns its bytes. Each row, stride bytes after
// the one before, is blended onto white into a three-byte buffer and handed to libjpeg. The
// library keeps its state in info and needs the error handler before creation and the input format
// before the defaults.
std::string encodeJpeg(const unsigned char* pixels, int w, int h, int stride) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const auto* px =
            reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            // Premultiplied ARGB over white.
            std::uint32_t p = px[x];
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // A premultiplied colour is at most a, so the sum stays within 255: a = 128 and r = 64
            // give 64 + 255 - 128 = 191.
            row[std::size_t(x) * 3] = static_cast<unsigned char>(r + 255 - a);
            row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(g + 255 - a);
            row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(b + 255 - a);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocated the buffer, and destroying info does not free it, so it is copied and
    // freed here.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace pack
