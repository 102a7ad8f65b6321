// The resource inspector's work: a readable description of any pack file, and the whole-pack check.
#include "inspect.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/core/rules/level_data.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/resource_uris.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/image.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/armature/armature.h"
#include "velm/gfx/armature/csa_bake.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/plist.h"
#include "velm/gfx/sheet.h"
#include "velm/gfx/text/bmfont.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/serializer.h"
#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace velmres {
namespace {

// Gives the text after the last dot in lower case: "ui/Main.PNG" gives "png". A dot inside a
// folder name does not count, so "a.b/readme" gives an empty string.
std::string extensionOf(std::string_view name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext(name.substr(dot + 1));
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Whether `path` is `folder` or lies under it (both real paths).
bool isWithin(const fs::path& path, const fs::path& folder) {
    // Iterating a path yields whole components, not characters, so "/pack2/a" is not within
    // "/pack" although its text starts the same way.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// The pack's level files, "data/levels/level_N.json", which are also read as level data.
bool isLevelFile(std::string_view rel) {
    constexpr std::string_view kPrefix = "data/levels/level_", kExt = ".json";
    // The size must be strictly greater than prefix and extension together, so at least one
    // character stands between them: "data/levels/level_.json" is refused.
    return rel.size() > kPrefix.size() + kExt.size() && rel.substr(0, kPrefix.size()) == kPrefix &&
           rel.substr(rel.size() - kExt.size()) == kExt;
}

std::uint32_t be32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Decodes the whole picture first, so a size is reported only for bytes that really decode. The
// header is then read by hand for what describes the file's own storage rather than the decoded
// pixels.
std::optional<json> describeImage(std::string_view bytes, std::string* error) {
    auto image = host::decodeImage(bytes, error);
    if (!image) return std::nullopt;
    json j{{"kind", "image"}, {"width", image->width}, {"height", image->height}};
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the 8 of the PNG signature and the 25 of a whole IHDR chunk, so the fixed
    // offsets below stay in range. The signature is compared with an explicit length.
    if (bytes.size() >= 33 && bytes.substr(0, 8) == std::string_view(kPng, 8) &&
        bytes.substr(12, 4) == "IHDR") {
        // IHDR's data starts at byte 16 with two four-byte sizes, which puts the bit depth at 24
        // and the colour type at 25.
        int depth = std::uint8_t(bytes[24]), colour = std::uint8_t(bytes[25]);
        bool trns = bytes.find("tRNS") != std::string_view::npos;
        // Colour types: 0 is grey, 2 is RGB, 3 is a palette, 4 is grey with alpha, and what is
        // left counts as RGBA. A palette counts as three channels, or four when transparency comes
        // with it.
        int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? (trns ? 4 : 3) : colour == 4 ? 2 : 4;
        j["format"] = "png";
        j["channels"] = channels;
        j["bitDepth"] = depth;
        j["palette"] = colour == 3;
        (void)be32;
    } else {
        j["format"] = "jpeg";
        j["channels"] = 3;
    }
    return j;
}

// A read-only file over bytes held elsewhere, which must outlive the decoder using it. `pos` stays
// between 0 and the size; memRead relies on that when it subtracts to find what is left.
struct MemoryFile {
    std::string_view bytes;
    std::size_t pos = 0;
};

// Follows the fread contract: copies what is left when less than asked, and returns the number of
// whole items. With 100 bytes left, a request for 4096 one-byte items returns 100, and the next
// returns 0.
std::size_t memRead(void* ptr, std::size_t size, std::size_t count, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    std::size_t want = size * count, left = f->bytes.size() - f->pos, n = std::min(want, left);
    std::memcpy(ptr, f->bytes.data() + f->pos, n);
    f->pos += n;
    // A zero item size would otherwise divide by zero.
    return size ? n / size : 0;
}
// Follows the fseek contract. A refused move returns -1 and leaves the position as it was.
int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(f->pos)
                                            : ogg_int64_t(f->bytes.size());
    ogg_int64_t to = base + offset;
    // The position just past the last byte is allowed: seeking to the end and asking for the
    // position is how a stream's length is found.
    if (to < 0 || to > ogg_int64_t(f->bytes.size())) return -1;
    f->pos = std::size_t(to);
    return 0;
}
long memTell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }

// Opens the stream over memory, reads its header and tags, then decodes it to the end to measure
// it. Once the stream is open, each way out must pass through ov_clear.
std::optional<json> describeOgg(std::string_view bytes, std::string* error) {
    MemoryFile file{bytes};
    OggVorbis_File vf;
    // There is no close callback, because the file is a local variable with nothing to release.
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, cb) != 0) {
        *error = "not an Ogg Vorbis stream";
        // A failed open leaves nothing for ov_clear to free.
        return std::nullopt;
    }
    vorbis_info* info = ov_info(&vf, -1);
    json j{{"kind", "audio"}, {"channels", info->channels}, {"rate", info->rate}};
    if (vorbis_comment* vc = ov_comment(&vf, -1)) {
        json tags = json::array();
        // The tags are built from their stored lengths, not up to a terminating zero.
        for (int i = 0; i < vc->comments; ++i)
            tags.push_back(std::string(vc->user_comments[i], std::size_t(vc->comment_lengths[i])));
        j["comments"] = tags;
    }
    // Decode it all: a stream that fails part-way is broken even when its headers read.
    long samples = 0;
    float peak = 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns samples per channel, up to 4096 at a time; 0 is the end of the stream and a
        // negative number is an error. The buffers belong to the decoder and hold good until the
        // next call.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A gap in the data also arrives here as a negative number. A player could skip it and go
        // on, but this check counts the file as broken.
        if (n < 0) {
            ov_clear(&vf);
            *error = "decoding failed after " + std::to_string(samples) + " samples";
            return std::nullopt;
        }
        for (int c = 0; c < info->channels; ++c)
            for (long i = 0; i < n; ++i) peak = std::max(peak, std::fabs(pcm[c][i]));
        samples += n;
    }
    j["samples"] = samples;
    // `samples` counts one channel, so the channel count does not enter: 66150 samples at 44100 Hz
    // last 1.5 seconds, in mono or stereo. The result is rounded to milliseconds.
    j["duration"] = std::round(double(samples) / double(info->rate) * 1000) / 1000;
    j["peak"] = std::round(double(peak) * 1000) / 1000;
    // `info` points into the decoder's state, so its last use has to come before this call.
    ov_clear(&vf);
    // A stream can open and end without an error yet hold no sound; that is a failure too.
    if (samples == 0) {
        *error = "no samples";
        return std::nullopt;
    }
    return j;
}

// Opens each face of the font, renders one glyph of it and lists its properties. One bad face
// fails the whole file, and each early return releases what has been opened so far.
std::optional<json> describeFont(std::string_view bytes, std::string* error) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        *error = "FreeType did not start";
        return std::nullopt;
    }
    json faces = json::array();
    // A collection tells its number of faces only once a face is open, so the loop starts with one
    // and takes the real count from there.
    long count = 1;
    for (long index = 0; index < count; ++index) {
        FT_Face face;
        // FreeType does not copy the bytes, so they must stay in place until the face is done
        // with.
        if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()),
                               index, &face)) {
            FT_Done_FreeType(lib);
            *error = "FreeType cannot open face " + std::to_string(index);
            return std::nullopt;
        }
        count = face->num_faces;
        // Glyph index 0 means that the font has no glyph for the character.
        bool hasCjk = FT_Get_Char_Index(face, 0x4E2D) != 0;  // 中
        // Render a glyph as the game's rasteriser would, so broken outlines show here.
        FT_Set_Pixel_Sizes(face, 0, 24);
        // A font with the Chinese character is tried with it, another with 'A'. A font that has
        // neither fails below, since there is nothing to render.
        FT_UInt glyph = FT_Get_Char_Index(face, hasCjk ? 0x4E2D : 'A');
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER)) {
            FT_Done_Face(face);
            FT_Done_FreeType(lib);
            *error = "cannot render a glyph of face " + std::to_string(index);
            return std::nullopt;
        }
        // The names belong to the face and may be null, so they are copied into the JSON before
        // the face is released.
        faces.push_back({{"family", face->family_name ? face->family_name : ""},
                         {"style", face->style_name ? face->style_name : ""},
                         {"glyphs", face->num_glyphs},
                         {"scalable", FT_IS_SCALABLE(face) != 0},
                         {"cjk", hasCjk}});
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return json{{"kind", "font"}, {"faces", faces}};
}

// Converts a dynamic value recursively; `depth` is the number of tables around it. What JSON
// cannot express becomes text.
json valueToJson(const velm::Value& v, int depth) {
    using T = velm::Value::Type;
    switch (v.type()) {
        case T::Nil:
            return nullptr;
        case T::Boolean:
            return v.asBool();
        case T::Number: {
            double d = v.asNumber();
            // Whole numbers are written without a fraction: 3.0 gives 3 and 2.5 stays 2.5. The
            // limit lies just below 2 to the 53rd, up to which a double holds each integer
            // exactly, and well inside the range of long long.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
                return static_cast<long long>(d);
            // JSON has no infinity and no NaN, so these go out as text.
            if (!std::isfinite(d)) return v.toString();
            return d;
        }
        case T::String:
            return v.asString();
        case T::Handle:
            return "<" + v.typeName() + ">";
        case T::Table:
            break;
    }
    // Bounds the recursion, so a table that contains itself still ends.
    if (depth > 64) return "<nested too deep>";
    const auto& table = *v.asTable();
    // When the list part accounts for the whole table it becomes an array. An empty table passes
    // this test too and is written as [], not {}.
    if (table.size() == table.length()) {
        json list = json::array();
        for (const auto& item : table.listPart()) list.push_back(valueToJson(item, depth + 1));
        return list;
    }
    json object = json::object();
    table.forEach([&](const velm::Value& key, const velm::Value& value) {
        // JSON keys must be strings, so other keys are written as their text. The object keeps its
        // keys sorted, which makes the output independent of the order of the walk.
        object[key.isString() ? key.asString() : key.toString()] = valueToJson(value, depth + 1);
    });
    return object;
}

// Evaluating the bytes can give several values, so "values" is an array even when there is just
// one.
std::optional<json> describeData(std::string_view bytes, std::string* error) {
    try {
        velm::Values values = velm::eval(bytes);
        json list = json::array();
        for (const auto& v : values) list.push_back(valueToJson(v, 0));
        return json{{"kind", "data"}, {"values", list}};
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

/// Readers of the library that give a dynamic value: property lists and layout documents,
/// binary armatures.
std::optional<json> describeValue(const char* kind, std::string_view bytes, std::string* error,
                                  velm::Value (*read)(std::string_view)) {
    // The readers report bad input by throwing; here that becomes the error text and an empty
    // result, as with the other describe functions.
    try {
        return json{{"kind", kind}, {"document", valueToJson(read(bytes), 0)}};
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

template <class T>
void put(json& j, const char* key, const std::optional<T>& v) {
    // An unset field leaves no key at all, so the output tells a property the document does not
    // set from one set to zero or false.
    if (v) j[key] = *v;
}

// Writes one node and, through recursion, the tree below it. Type and names stand at the top
// level, and the properties the document sets go under "data".
json nodeToJson(const velm::gameui3::NodeRecord& n) {
    json j{{"type", n.type}};
    put(j, "name", n.name);
    put(j, "displayName", n.displayName);
    put(j, "uri", n.uri);
    const auto& f = n.data;
    json d = json::object();
    put(d, "visible", f.visible);
    put(d, "anchorx", f.anchorx);
    put(d, "anchory", f.anchory);
    put(d, "width", f.width);
    put(d, "height", f.height);
    put(d, "scaleWidth", f.scaleWidth);
    put(d, "scaleHeight", f.scaleHeight);
    put(d, "x", f.x);
    put(d, "y", f.y);
    put(d, "percentx", f.percentx);
    put(d, "percenty", f.percenty);
    put(d, "relateAnchorx", f.relateAnchorx);
    put(d, "relateAnchory", f.relateAnchory);
    put(d, "scalex", f.scalex);
    put(d, "scaley", f.scaley);
    put(d, "rotation", f.rotation);
    put(d, "z", f.z);
    put(d, "anchorEnabled", f.anchorEnabled);
    put(d, "alpha", f.alpha);
    put(d, "color", f.color);
    // This field is a struct, which `put` cannot write as it stands, so its members are spelled
    // out.
    if (f.blendEff) d["blendEff"] = {{"src", f.blendEff->src}, {"dst", f.blendEff->dst}};
    put(d, "flipx", f.flipx);
    put(d, "flipy", f.flipy);
    put(d, "image", f.image);
    put(d, "sets", f.sets);
    // Uses the same key as the plain `sets` above; if both are set, this one replaces it.
    if (f.setsMap)
        d["sets"] = {{"normal", f.setsMap->normal},
                     {"selected", f.setsMap->selected},
                     {"disabled", f.setsMap->disabled}};
    put(d, "action", f.action);
    put(d, "animFlag", f.animFlag);
    put(d, "animFps", f.animFps);
    put(d, "inset", f.inset);
    put(d, "fontType", f.fontType);
    put(d, "font", f.font);
    put(d, "string", f.string);
    put(d, "fontSize", f.fontSize);
    put(d, "lineWidth", f.lineWidth);
    put(d, "normal", f.normal);
    put(d, "selected", f.selected);
    put(d, "disabled", f.disabled);
    put(d, "normal_on", f.normal_on);
    put(d, "selected_on", f.selected_on);
    put(d, "normal_off", f.normal_off);
    put(d, "selected_off", f.selected_off);
    put(d, "enabled", f.enabled);
    put(d, "state", f.state);
    put(d, "selector", f.selector);
    put(d, "popType", f.popType);
    put(d, "textureFileName", f.textureFileName);
    if (f.psd) {
        d["psd"] = {{"maxParticles", f.psd->maxParticles}, {"duration", f.psd->duration}};
        put(d["psd"], "emissionRate", f.psd->emissionRate);
    }
    j["data"] = d;
    if (!n.childs.empty()) {
        json kids = json::array();
        for (const auto& c : n.childs) kids.push_back(nodeToJson(c));
        j["childs"] = kids;
    }
    return j;
}

}  // namespace

// The stage size and resolutions are added to the root node's own object, beside its "type" and
// "data", not in a wrapper around it.
json layoutRecordToJson(const velm::gameui3::LayoutRecord& r) {
    json j = nodeToJson(r.root);
    j["stageWidth"] = r.stageWidth;
    j["stageHeight"] = r.stageHeight;
    if (r.resolutions) {
        json res = json::object();
        for (const auto& [name, v] : *r.resolutions)
            res[name] = {{"name", v.name}, {"width", v.width}, {"height", v.height}};
        j["resolutions"] = res;
    }
    return j;
}

namespace {

/// A layout document: its property list and the toolkit's converted record.
std::optional<json> describeLayout(std::string_view name, std::string_view bytes, std::string* error) {
    try {
        velm::Value document = velm::plist::parse(bytes);
        std::string uri = "res://" + std::string(name);
        if (document.isTable()) document.set("filepath", uri.substr(0, uri.find_last_of('/') + 1));
        auto conversion = velm::gameui3::convertCCBDocument(document);
        return json{{"kind", "layout"}, {"record", layoutRecordToJson(*conversion.record)}};
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

// Characters and kernings are given as counts only; checkFont looks at the characters one by one.
std::optional<json> describeBmFont(std::string_view name, std::string_view bytes, std::string* error) {
    try {
        velm::BmFontData font = velm::readBmFont(bytes, "res://" + std::string(name));
        json pages = json::array();
        for (const auto& p : font.pages) pages.push_back(p);
        return json{{"kind", "bmfont"},           {"face", font.face},
                    {"size", font.size},          {"lineHeight", font.lineHeight},
                    {"base", font.base},          {"pages", pages},
                    {"chars", font.chars.size()}, {"kernings", font.kernings.size()}};
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

std::optional<json> describeJson(std::string_view bytes, std::string* error) {
    try {
        return json{{"kind", "json"}, {"document", json::parse(bytes)}};
    } catch (const std::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

/// The size of the image at a "res://" URI, or nothing with what is wrong.
std::optional<std::pair<int, int>> imageSize(const std::string& uri, std::string* error) {
    // Reads through the host's file roots, so the caller must have pointed them at the pack, as
    // checkPack does.
    auto bytes = host::readBytes(uri);
    if (!bytes) {
        *error = "its texture " + uri + " is missing";
        return std::nullopt;
    }
    std::string why;
    // The picture is decoded in full just for its size, so a texture that exists but is damaged is
    // reported as well.
    auto image = host::decodeImage(*bytes, &why);
    if (!image) {
        *error = "its texture " + uri + " does not decode: " + why;
        return std::nullopt;
    }
    return std::pair{image->width, image->height};
}

/// A sprite sheet's frames lie inside its texture (for a property list with frames and metadata).
std::string checkSheet(const std::string& uri, std::string_view bytes) {
    velm::Value list = velm::plist::parse(bytes);
    // Other property lists share the extension; without both tables the file is not a sheet and
    // passes.
    if (!list.isTable() || !list["frames"].isTable() || !list["metadata"].isTable()) return {};
    velm::PlistSheet sheet = velm::makePlistSheet(list, uri);
    std::string error;
    auto size = imageSize(sheet.textureUri, &error);
    if (!size) return error;
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& f = sheet.frames[i];
        // Right and bottom are edges, not last pixels: in a texture 512 wide a right edge of 512
        // fits and 513 does not.
        if (f.texLeft < 0 || f.texTop < 0 || f.texRight > size->first || f.texBottom > size->second)
            return "frame " + sheet.frameNames[i] + " lies outside its texture";
    }
    return {};
}

/// Every page of a bitmap font exists and holds the rectangles of its characters.
std::string checkFont(const std::string& uri, std::string_view bytes) {
    velm::BmFontData font = velm::readBmFont(bytes, uri);
    if (font.pages.empty()) return "it names no page";
    // Kept in the order of the pages, because a character names its page by index.
    std::vector<std::pair<int, int>> sizes;
    for (const auto& page : font.pages) {
        std::string error;
        auto size = imageSize(page, &error);
        if (!size) return error;
        sizes.push_back(*size);
    }
    for (const auto& [id, g] : font.chars) {
        if (g.page < 0 || std::size_t(g.page) >= sizes.size())
            return "char " + std::to_string(id) + " is on no page";
        const auto& [w, h] = sizes[std::size_t(g.page)];
        // On a page 256 wide, a character at x 250 may be 6 wide, ending at 256, but not 7.
        if (g.x < 0 || g.y < 0 || g.x + g.width > w || g.y + g.height > h)
            return "char " + std::to_string(id) + " lies outside its page";
    }
    return {};
}

/// An armature loads with its sheets and bakes, and every image its bones show is in a sheet.
std::string checkArmature(const std::string& uri) {
    // Works in two passes: the first reads the file and its sheets separately, so a missing image
    // can be named with its bone; the second loads everything together.
    velm::csa::ArmatureFile file = velm::csa::readArmatureFile(velm::csb::load(uri), uri);
    velm::csa::Images images;
    // Sheet paths are relative to the armature's own folder. The sheets are pooled, so a bone may
    // show an image from whichever of them holds it.
    for (const auto& path : file.configFilePath)
        velm::csa::addSheet(images,
                            velm::csa::readPlistSheet(velm::uri::normjoin({velm::uri::dirname(uri), path})));
    for (const auto& arm : file.armatures)
        for (const auto& bone : arm.bones)
            for (const auto& d : bone.displays)
                if (!d.name.empty() && !images.count(d.name))
                    return "bone " + bone.name + " shows " + d.name + ", which no sheet holds";
    // A failure here comes out as an exception, which checkPack records against the armature.
    velm::csa::ArmatureSheets sheets = velm::csa::load(uri);
    for (const auto& [name, sheet] : sheets)
        for (const auto& texture : sheet.textures) {
            std::string error;
            if (!imageSize(texture, &error)) return error;
        }
    return {};
}

}  // namespace

// Picks the reader by extension alone, in lower case. An extension without a reader still
// succeeds, with just a kind and a size. `error` must not be null, since the readers write through
// it on failure.
std::optional<json> describe(std::string_view name, std::string_view bytes, std::string* error) {
    std::string ext = extensionOf(name);
    std::optional<json> j;
    if (ext == "png" || ext == "jpg" || ext == "jpeg")
        j = describeImage(bytes, error);
    else if (ext == "ogg")
        j = describeOgg(bytes, error);
    else if (ext == "ttf" || ext == "ttc" || ext == "otf")
        j = describeFont(bytes, error);
    else if (ext == "json" || ext == "js")
        j = describeJson(bytes, error);
    else if (ext == "lua" || ext == "dat")
        j = describeData(bytes, error);
    else if (ext == "ccb")
        j = describeLayout(name, bytes, error);
    else if (ext == "plist")
        j = describeValue("plist", bytes, error, [](std::string_view b) { return velm::plist::parse(b); });
    else if (ext == "csb")
        j = describeValue("armature", bytes, error,
                          [](std::string_view b) { return velm::csb::parseBinary(b); });
    else if (ext == "exportjson")
        j = describeValue("armature", bytes, error,
                          [](std::string_view b) { return velm::csb::parseJSON(b); });
    else if (ext == "fnt")
        j = describeBmFont(name, bytes, error);
    else
        j = json{{"kind", ext == "txt" || ext == "copyright" ? "text" : "other"}};
    // Added here once, so that each kind of description carries the file's size.
    if (j) (*j)["bytes"] = bytes.size();
    return j;
}

// Reads the list of layout sources and, for each, the ".names" file beside it. An unreadable list
// throws, so it cannot pass for an empty one.
std::vector<LayoutNeeds> readLayoutNeeds(const fs::path& list) {
    std::vector<LayoutNeeds> out;
    std::ifstream in(list);
    if (!in) throw std::runtime_error("cannot read " + list.string());
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream fields(line.substr(0, hash));
        std::string source;
        if (!(fields >> source)) continue;
        LayoutNeeds needs;
        std::string stem = source.substr(0, source.find_last_of('.'));
        needs.uri = "res://" + stem + ".ccb";
        // A layout without a ".names" file is still added, with no names, so checkPack still
        // requires the layout itself.
        std::ifstream names(list.parent_path() / (stem + ".names"));
        std::string entry;
        while (names && std::getline(names, entry)) {
            std::istringstream words(entry.substr(0, entry.find('#')));
            std::string kind, pattern;
            if (!(words >> kind >> pattern)) continue;
            // An unknown word stops the whole read instead of being skipped, so a misspelt kind
            // cannot silently drop a requirement.
            if (kind != "symbol" && kind != "selector")
                throw std::runtime_error(stem + ".names: unknown kind " + kind);
            auto& into = kind == "symbol" ? needs.symbols : needs.selectors;
            // One pattern may stand for several names, and each becomes a requirement of its own.
            for (auto& name : game::expandUriPattern(pattern)) into.push_back(name);
        }
        out.push_back(std::move(needs));
    }
    return out;
}

// Builds the layout with the toolkit itself, then compares its symbols and selectors with `needs`.
// A null `needs` means that it just has to build. An empty result means no fault.
std::vector<std::string> buildLayout(const fs::path& root, const std::string& uri, const LayoutNeeds* needs) {
    namespace g3 = velm::gameui3;
    std::vector<std::string> faults;
    // The file roots are shared by the whole process, so they are kept here and put back at the
    // end; checkPack goes on reading through them after this call.
    auto old = host::fileRoots();
    host::setFileRoots({root, fs::temp_directory_path() / "velmres_data"});
    host::display().setViewSize(720, 1280);
    {
        // Declared before the loop and the build, so that what these print is captured; the text
        // is read below while the capture still exists.
        host::ConsoleCapture console;
        host::ManualLoop loop;
        auto agent = loop.root()->createChild();
        try {
            auto r = g3::newCCB(agent, {}, uri);
            if (needs) {
                for (const auto& s : needs->symbols)
                    if (!r.symbols->count(s)) faults.push_back("lacks the symbol " + s);
                for (const auto& s : needs->selectors)
                    if (!r.selectors->count(s)) faults.push_back("lacks the selector " + s);
            }
            // The layout goes first, then its stage if it has one, and the agent it was built on
            // last.
            r.ccb->remove();
            if (r.ccb->stage) velm::display::removeStage(r.ccb->stage.get());
        } catch (const std::exception& e) {
            // After a failed build the names are not compared, so the cause is not buried under a
            // list of lacking symbols.
            faults.push_back(std::string("does not build: ") + e.what());
        }
        agent->remove();
        // What the toolkit only prints (pictures it cannot load, reader warnings) is a fault too.
        std::istringstream lines(console.text());
        // rfind with position 0 tests whether the line starts with the word; the same word further
        // along does not count.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Cannot ", 0) == 0 || line.rfind("Warning: ", 0) == 0)
                faults.push_back("prints " + line);
    }
    host::setFileRoots(old);
    return faults;
}

// Reads "index/count", counted from one, and returns the index counted from zero: "2/4" gives
// index 1 of 4. "0/4", "5/4", "1/65" and "1/" give nothing.
std::optional<CheckPart> parseCheckPart(std::string_view text) {
    constexpr int kMaxParts = 64;
    auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        // Two digits at most keep the number below 100, so it cannot overflow. Signs, spaces and a
        // second slash fail the digit test below.
        if (digits.empty() || digits.size() > 2) return std::nullopt;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    auto index = number(text.substr(0, slash)), count = number(text.substr(slash + 1));
    if (!index || !count || *count < 1 || *count > kMaxParts || *index < 1 || *index > *count)
        return std::nullopt;
    return CheckPart{*index - 1, *count};
}

// Lists the pack's files, keeps this part's share, describes each and follows its links to other
// files. Faults are collected, not thrown, so one bad file does not hide the next.
CheckReport checkPack(const fs::path& root, const std::vector<std::string>& required,
                      const std::vector<LayoutNeeds>& layouts, CheckPart part) {
    // Findings about the pack as a whole, such as bad links and missing files, belong to the first
    // part, so that running all the parts reports them once.
    const bool first = part.index == 0;
    CheckReport report;
    report.root = root;
    report.part = part;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        report.broken.push_back(root.string() + ": not a folder");
        return report;
    }
    // The game follows a link only to a file whose real place is inside the pack: any other link
    // is a file it cannot read, named here by its own name in the pack.
    std::error_code rootEc;
    // The root may itself be reached through a link, so targets are compared with its real place.
    // If that cannot be found, each link counts as leading out.
    const fs::path realRoot = fs::canonical(root, rootEc);
    std::vector<fs::path> files;
    // The iterator does not enter linked folders by default, so a link to a folder adds no files.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink()) {
            const std::string rel = it->path().lexically_relative(root).generic_string();
            std::error_code linkEc;
            const fs::path target = fs::canonical(it->path(), linkEc);
            // canonical needs the target to exist, so a dangling link or a loop of links ends
            // here.
            if (linkEc) {
                if (first) report.broken.push_back(rel + ": a link to nothing");
                continue;
            }
            if (rootEc || !isWithin(target, realRoot)) {
                if (first) report.broken.push_back(rel + ": a link leading out of the pack");
                continue;
            }
        }
        // This test follows links, so a link accepted above is checked like an ordinary file.
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory order is not specified, and the parts are dealt out by position. Sorting makes
    // separate runs agree: with seven files and three parts, index 1 takes positions 1 and 4, and
    // no file is taken twice or left out.
    std::sort(files.begin(), files.end());
    std::erase_if(files, [&, i = std::size_t(0)](const fs::path&) mutable {
        return int(i++ % std::size_t(part.count)) != part.index;
    });
    // Sheets, fonts and armatures name their other files by "res://" URIs: resolve them in root.
    struct Roots {
        // Saved on construction and put back by the destructor, so the caller's roots return on
        // each way out, including an exception.
        host::FileRoots saved = host::fileRoots();
        ~Roots() { host::setFileRoots(saved); }
    } roots;
    // Starts from the current roots, so only the resource root changes.
    host::FileRoots here = roots.saved;
    here.res = root;
    host::setFileRoots(here);
    for (const auto& path : files) {
        // Named by where it lies in the pack, not by where a link leads.
        std::string rel = path.lexically_relative(root).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        std::string error;
        auto j = describe(rel, s.str(), &error);
        // Counted before the result is looked at: a broken file adds to the total but to no kind,
        // so the kinds can add up to less.
        ++report.files;
        if (!j)
            report.broken.push_back(rel + ": " + error);
        else
            ++report.kinds[(*j)["kind"].get<std::string>()];
        if (j && (*j)["kind"] == "json" && isLevelFile(rel)) {
            // The core's own reader, as the in-level screen loads the level: "NAME: field: what".
            try {
                game::core::readLevelJson(s.str(), rel);
            } catch (const std::exception& e) {
                // The message already starts with the file's name, given to the reader above, so
                // none is put in front.
                report.broken.push_back(e.what());
            }
        }
        if (j && (*j)["kind"] == "layout") {
            const LayoutNeeds* needs = nullptr;
            // With no matching entry `needs` stays null and the layout is only built. If two
            // entries match, the later one is used.
            for (const auto& n : layouts)
                if (n.uri == "res://" + rel) needs = &n;
            for (const auto& fault : buildLayout(root, "res://" + rel, needs))
                report.broken.push_back(rel + ": " + fault);
        }
        // Files that could not be described are already in `broken`, so they are not checked a
        // second time.
        if (j) {
            std::string ext = extensionOf(rel), uri = "res://" + rel, linked;
            try {
                if (ext == "plist")
                    linked = checkSheet(uri, s.str());
                else if (ext == "fnt")
                    linked = checkFont(uri, s.str());
                else if (ext == "csb" || ext == "exportjson")
                    linked = checkArmature(uri);
            } catch (const std::exception& e) {
                linked = e.what();
            }
            if (!linked.empty()) report.broken.push_back(rel + ": " + linked);
        }
    }
    if (!first) return report;
    for (const auto& n : layouts)
        if (!fs::is_regular_file(root / n.uri.substr(6), ec))
            report.missing.push_back(n.uri + " (a layout source)");
    for (const auto& uri : required) {
        constexpr std::string_view kRes = "res://";
        // The rest of the URI is joined to the root, so ".." is refused to keep the lookup inside
        // the pack. Such an entry is reported with a note and not looked up.
        if (uri.compare(0, kRes.size(), kRes) != 0 || uri.find("..") != std::string::npos) {
            report.missing.push_back(uri + " (not a res:// URI)");
            continue;
        }
        if (!fs::is_regular_file(root / uri.substr(kRes.size()), ec)) report.missing.push_back(uri);
    }
    return report;
}

// Adds to a report that checkPack may already have filled. It opens files under `root` directly,
// so the host's file roots need not be set.
void checkGuides(const fs::path& root, const std::vector<GuideNeed>& guides, CheckReport& report) {
    for (const GuideNeed& g : guides) {
        std::string uri = game::guideUri(g.id), rel = uri.substr(6);
        // Listed before the file is opened, so a guide that is missing or broken still shows among
        // those asked for.
        report.guides.push_back(std::to_string(g.id) + " " + rel + " (" + g.askedBy + ")");
        std::ifstream in(root / rel, std::ios::binary);
        if (!in) {
            report.missing.push_back(uri + " (guide " + std::to_string(g.id) + ", " + g.askedBy + ")");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            game::readGuide(text.str(), rel);
        } catch (const std::exception& e) {
            // The reader was given the file's name for its messages, so the text is used as it
            // stands.
            report.broken.push_back(e.what());
        }
    }
}

std::string formatReport(const CheckReport& r) {
    std::ostringstream out;
    out << "velmres: " << r.files << " files in " << r.root.string();
    // The index is turned back to count from one, matching what parseCheckPart accepts: index 1 of
    // 4 prints as "part 2 of 4".
    if (r.part.count > 1) out << " (part " << r.part.index + 1 << " of " << r.part.count << ")";
    // The first kind follows a colon and the rest follow commas, as in "3 files in pack: 2 image,
    // 1 text". With no kinds, neither is printed.
    const char* sep = ": ";
    for (const auto& [kind, n] : r.kinds) {
        out << sep << n << " " << kind;
        sep = ", ";
    }
    out << "\n";
    if (!r.guides.empty()) {
        out << "guides the code can ask for (" << r.guides.size() << "):\n";
        for (const auto& g : r.guides) out << "  " << g << "\n";
    }
    if (!r.missing.empty()) {
        out << "missing (" << r.missing.size() << "):\n";
        for (const auto& m : r.missing) out << "  " << m << "\n";
    }
    if (!r.broken.empty()) {
        out << "broken (" << r.broken.size() << "):\n";
        for (const auto& b : r.broken) out << "  " << b << "\n";
    }
    // The verdict comes from the report's own ok(), not from which sections were printed above.
    out << (r.ok() ? "velmres: the pack is complete\n" : "velmres: the pack is NOT complete\n");
    return out.str();
}

}  // namespace velmres
