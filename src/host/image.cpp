// PNG (libpng's simplified interface) and JPEG (libjpeg) decoding; PNG encoding.
#include "host/image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// Decodes PNG and JPEG bytes into RGBA pixels, encodes them back as PNG, and converts between
// straight and premultiplied alpha. decodeImage picks the decoder by the leading bytes; both
// decoders read the header first and check the size before they allocate pixels. libpng reports
// failure by return value, while libjpeg's errors jump back into decodeJpegInto, which cleans up
// and returns a message.
constexpr unsigned kMaxSide = 8192;
// This is 16,777,216 pixels, or 64 MB as RGBA: 8192 x 2048 just fits, 8192 x 4096 does not, though
// both sides are allowed.
constexpr unsigned long long kMaxPixels = 4096ull * 4096;

bool sizeOk(unsigned w, unsigned h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && 1ull * w * h <= kMaxPixels;
}

std::optional<Image> decodePng(std::string_view bytes, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        if (error) *error = std::string("bad PNG: ") + png.message;
        return std::nullopt;
    }
    if (!sizeOk(png.width, png.height)) {
        png_image_free(&png);
        if (error) *error = "PNG size out of range";
        return std::nullopt;
    }
    // The format is chosen between the two read calls; libpng then converts palette, grey or
    // 16-bit files to 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    Image img(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        if (error) *error = std::string("bad PNG: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

struct JpegError {
    // Must stay the first member: jpegFail casts the pointer to it back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns, and its default ends the process; this one saves
// the text and jumps to the setjmp in decodeJpegInto.
void jpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Only trivially destructible objects live across the setjmp, so the longjmp skips no destructor.
bool decodeJpegInto(std::string_view bytes, Image* out, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegSilence;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        std::strcpy(message, err.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, since reading it fills in the default output settings, and
    // before decompression starts.
    info.out_color_space = JCS_RGB;
    if (!sizeOk(info.image_width, info.image_height)) {
        std::strcpy(message, "JPEG size out of range");
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = int(info.image_width);
    out->height = int(info.image_height);
    // JPEG has no alpha, so it is filled in as 255 here and the row copy below writes just the
    // three colour bytes.
    out->rgba.assign(std::size_t(out->width) * out->height * 4, 255);
    jpeg_start_decompress(&info);
    // The size check above bounds the width, so a row of RGB fits.
    unsigned char row[kMaxSide * 3];
    while (info.output_scanline < info.output_height) {
        unsigned char* rows[1] = {row};
        // Taken before the read, which advances output_scanline.
        unsigned y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* dst = out->rgba.data() + std::size_t(y) * out->width * 4;
        for (int x = 0; x < out->width; ++x) std::memcpy(dst + x * 4, row + x * 3, 3);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<Image> decodeImage(std::string_view bytes, std::string* error) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return decodePng(bytes, error);
    if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xff && (unsigned char)bytes[1] == 0xd8 &&
        (unsigned char)bytes[2] == 0xff) {
        Image img;
        char message[JMSG_LENGTH_MAX + 32] = {0};
        if (!decodeJpegInto(bytes, &img, message)) {
            if (error) *error = std::string("bad JPEG: ") + message;
            return std::nullopt;
        }
        return img;
    }
    if (error) *error = "not a PNG or JPEG image";
    return std::nullopt;
}

std::string encodePng(const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures; the second writes into the buffer and sets size to the bytes
    // used. An empty string means failure.
    if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

void premultiply(Image& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int k = 0; k < 3; ++k) image.rgba[i + k] = std::uint8_t((image.rgba[i + k] * a + 127) / 255);
    }
}

void unpremultiply(Image& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        // Alpha 0 would divide by zero, and 255 changes nothing.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) {
            // The rounding loses a little: 100 at alpha 128 gives 25564 / 128 = 199, where
            // premultiply began with 200. A colour above its alpha would pass 255, hence the
            // clamp.
            unsigned v = (image.rgba[i + k] * 255 + a / 2) / a;
            image.rgba[i + k] = std::uint8_t(v > 255 ? 255 : v);
        }
    }
}

}  // namespace host
