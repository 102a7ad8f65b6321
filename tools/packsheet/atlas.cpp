// Sprite-sheet packing: trimming, maximal-rectangles placement with quarter turns, the plists.
#include "atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>

namespace pack {
namespace {

// Turns decoded PNG frames into a packed texture and property-list text. All images share one
// gapless ARGB32 layout. Measuring gives each frame its trimmed rectangle and a fixed placing
// order; a free-area bin then looks for positions in candidate texture sizes, smallest area first,
// until one holds every frame, and only then are pixels copied. Splitting over pages first tests
// which frames a bin of the largest size takes, then packs each page as a sheet of its own. The
// list writers read a finished atlas, so sizes and positions must be final before they run.
struct Reader {
    std::string_view bytes;
    std::size_t pos = 0;
};

// cairo asks for an exact number of bytes, so a request past the end is an error, which readPng
// sees as a failed surface status. pos never exceeds the size, which keeps the unsigned
// subtraction from wrapping.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->bytes.size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Edges may coincide, so equal rectangles contain each other; Bin::split has to break that tie
// itself.
bool contains(const Rect& a, const Rect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

/// Maximal-rectangles bin: the free area as overlapping maximal rectangles.
class Bin {
public:
    // Padding is taken off only at the left and top. Each placed size already carries padding to
    // its right and below, which keeps the other two edges clear as well.
    Bin(int width, int height, int padding) {
        free_.push_back({padding, padding, width - padding, height - padding});
    }

    /// Places a w x h rectangle (plus padding to its right and below), turned when allowed and
    /// strictly better by the short-side-then-long-side fit; false when it fits nowhere.
    bool place(int w, int h, bool mayRotate, Rect* out, bool* rotated) {
        long bestShort = std::numeric_limits<long>::max(), bestLong = bestShort;
        bool found = false;
        for (const Rect& f : free_) {
            for (int turn = 0; turn < (mayRotate && w != h ? 2 : 1); ++turn) {
                int pw = turn ? h : w, ph = turn ? w : h;
                if (pw > f.w || ph > f.h) continue;
                // With a free area of 100 x 50 and a request of 40 x 30, the upright fit leaves 60
                // and 20, the turned one 70 and 10, so the turn wins on the short side.
                long leftW = f.w - pw, leftH = f.h - ph;
                long shortSide = std::min(leftW, leftH), longSide = std::max(leftW, leftH);
                // The comparison is strict, so on a full tie the earlier free rectangle wins, and
                // upright wins over turned; the layout stays repeatable.
                if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                    bestShort = shortSide, bestLong = longSide;
                    *out = {f.x, f.y, pw, ph};
                    *rotated = turn == 1;
                    found = true;
                }
            }
        }
        // Splitting rebuilds free_, so it has to wait until the loop over free_ has ended.
        if (found) split(*out);
        return found;
    }

private:
    // Cuts the used rectangle out of every free one it overlaps, leaving up to four strips of full
    // height or width. Placing 30 x 20 at the corner of a free 100 x 100 at (0, 0) leaves 70 x 100
    // at (30, 0) and 100 x 80 at (0, 20). These two overlap, so a later placement may have to cut
    // both.
    void split(const Rect& used) {
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h ||
                used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        free_.clear();
        // Drops rectangles that lie inside another, since they offer no place the larger one
        // lacks. Of several equal ones the first stays; without that tie rule they would remove
        // each other and the space would be lost.
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (std::size_t j = 0; j < next.size() && !inside; ++j)
                if (i != j && contains(next[j], next[i]) && (!contains(next[i], next[j]) || j < i))
                    inside = true;
            if (!inside) free_.push_back(next[i]);
        }
    }

    std::vector<Rect> free_;
};

/// The smallest rectangle holding every pixel that is not fully transparent (1 x 1 at the
/// origin for an empty image, so every frame has an area).
Rect opaqueBounds(const Image& im) {
    // The bounds start inside out, so the first pixel with any alpha sets all four, and x1 stays
    // -1 when there is none.
    int x0 = im.width, y0 = im.height, x1 = -1, y1 = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (im.at(x, y) >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 1, 1};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Ten significant digits without trailing zeros: 12.0 gives "12" and -7.5 gives "-7.5", so whole
// sizes print as integers.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n";

// This and the next three helpers each return a whole indented line with its newline. Texts are
// escaped here, so callers pass raw names.
std::string key(int depth, const std::string& k) {
    return std::string(std::size_t(depth), '\t') + "<key>" + escape(k) + "</key>\n";
}
std::string str(int depth, const std::string& v) {
    return std::string(std::size_t(depth), '\t') + "<string>" + escape(v) + "</string>\n";
}
std::string integer(int depth, long v) {
    return std::string(std::size_t(depth), '\t') + "<integer>" + std::to_string(v) + "</integer>\n";
}
std::string real(int depth, double v) {
    return std::string(std::size_t(depth), '\t') + "<real>" + number(v) + "</real>\n";
}

std::vector<const PackedFrame*> byName(const Atlas& atlas) {
    std::vector<const PackedFrame*> list;
    for (const auto& f : atlas.frames) list.push_back(&f);
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return list;
}

}  // namespace

Image readPng(std::string_view bytes) {
    Reader reader{bytes};
    SurfacePtr s(cairo_image_surface_create_from_png_stream(readBytes, &reader), cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("not a PNG image");
    // Whatever the file's colour type, draw it into ARGB32 so every image has one layout.
    Image im;
    im.width = cairo_image_surface_get_width(s.get());
    im.height = cairo_image_surface_get_height(s.get());
    SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.width, im.height),
                    cairo_surface_destroy);
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb.get());
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    int stride = cairo_image_surface_get_stride(argb.get());
    im.argb.resize(std::size_t(im.width) * std::size_t(im.height));
    // cairo may pad its rows, so stride can exceed width * 4; copying row by row drops the gaps,
    // which Image::at does not expect.
    for (int y = 0; y < im.height; ++y)
        std::memcpy(&im.argb[std::size_t(y) * std::size_t(im.width)],
                    data + std::size_t(y) * std::size_t(stride), std::size_t(im.width) * 4);
    return im;
}

std::string writePng(const Image& im) {
    SurfacePtr s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(im.width, 1), std::max(im.height, 1)),
        cairo_surface_destroy);
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < im.height; ++y)
        std::memcpy(data + std::size_t(y) * std::size_t(stride),
                    &im.argb[std::size_t(y) * std::size_t(im.width)], std::size_t(im.width) * 4);
    // The pixels were written directly into cairo's memory, so it has to be told before it uses
    // the surface again.
    cairo_surface_mark_dirty(s.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(s.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return png;
}

namespace {

/// Frames measured (trimmed when asked) and the order they are placed in: larger frames first,
/// names breaking ties so the order never depends on the input order.
std::vector<PackedFrame> measure(const std::vector<SheetFrameInput>& inputs, const SheetOptions& options,
                                 std::vector<std::size_t>* order, long* area) {
    std::set<std::string> names;
    *area = 0;
    std::vector<PackedFrame> frames(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto& in = inputs[i];
        // Names are keys in the property lists, where a second frame of the same name would
        // collide. Unique names also make the sort below a total order.
        if (!names.insert(in.name).second) throw std::runtime_error("two frames named " + in.name);
        if (in.image.width < 1 || in.image.height < 1)
            throw std::runtime_error("frame " + in.name + " is empty");
        Rect b = options.trim ? opaqueBounds(in.image) : Rect{0, 0, in.image.width, in.image.height};
        PackedFrame& f = frames[i];
        f.name = in.name;
        f.w = b.w, f.h = b.h, f.trimX = b.x, f.trimY = b.y;
        f.sourceWidth = in.image.width, f.sourceHeight = in.image.height;
        *area += long(b.w + options.padding) * long(b.h + options.padding);
    }
    order->resize(frames.size());
    for (std::size_t i = 0; i < order->size(); ++i) (*order)[i] = i;
    // Long sides go first, while the free area is least broken up: 100 x 10 comes before 60 x 60
    // although its area is smaller. Only the indices are sorted; frames keeps the input order, so
    // frames[i] still belongs to inputs[i].
    std::sort(order->begin(), order->end(), [&](std::size_t a, std::size_t b) {
        const auto &fa = frames[a], &fb = frames[b];
        int sa = std::max(fa.w, fa.h), sb = std::max(fb.w, fb.h);
        if (sa != sb) return sa > sb;
        if (fa.w * fa.h != fb.w * fb.h) return fa.w * fa.h > fb.w * fb.h;
        return fa.name < fb.name;
    });
    return frames;
}

}  // namespace

// Each round fills one page and carries the rest over to the next. The loop ends because a round
// either places at least one frame or throws. No frames give no pages.
std::vector<Atlas> packPages(std::vector<SheetFrameInput> inputs, const SheetOptions& options) {
    std::vector<Atlas> pages;
    while (!inputs.empty()) {
        std::vector<std::size_t> order;
        long area = 0;
        std::vector<PackedFrame> frames = measure(inputs, options, &order, &area);
        // This trial run only decides who goes on the page; the positions are thrown away. A frame
        // that finds no room does not stop later, smaller ones from filling the gaps.
        Bin bin(options.maxSize, options.maxSize, options.padding);
        std::vector<bool> fits(inputs.size(), false);
        for (std::size_t i : order) {
            Rect r;
            bool turned = false;
            fits[i] = bin.place(frames[i].w + options.padding, frames[i].h + options.padding, options.rotate,
                                &r, &turned);
        }
        std::vector<SheetFrameInput> page, rest;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            (fits[i] ? page : rest).push_back(std::move(inputs[i]));
        // With nothing placed, every frame was tried against an untouched bin, so none of them
        // fits even on an empty page.
        if (page.empty()) throw std::runtime_error("frame " + rest.front().name + " is larger than a page");
        // packSheet places these frames in the same relative order, so a page-sized bin takes them
        // all again. This relies on maxSize being a power of two of at least 16, as packSheet
        // tries no other sides.
        pages.push_back(packSheet(std::move(page), options));
        inputs = std::move(rest);
    }
    int W = 0, H = 0;
    // Width and height are maximised separately: pages of 512 x 300 and 400 x 600 all become 512 x
    // 600.
    for (const Atlas& a : pages) W = std::max(W, a.texture.width), H = std::max(H, a.texture.height);
    for (Atlas& a : pages) {
        if (a.texture.width == W && a.texture.height == H) continue;
        Image grown;
        grown.width = W, grown.height = H;
        // Pages grow to the right and downwards with transparent pixels, so the frame positions
        // stay valid.
        grown.argb.assign(std::size_t(W) * std::size_t(H), 0);
        for (int y = 0; y < a.texture.height; ++y)
            for (int x = 0; x < a.texture.width; ++x)
                grown.argb[std::size_t(y) * std::size_t(W) + std::size_t(x)] = a.texture.at(x, y);
        a.texture = std::move(grown);
    }
    return pages;
}

Atlas packSheet(std::vector<SheetFrameInput> inputs, const SheetOptions& options) {
    std::vector<std::size_t> order;
    long area = 0;
    std::vector<PackedFrame> frames = measure(inputs, options, &order, &area);
    // Texture sizes by area, squarer first, wider before taller.
    std::vector<std::pair<int, int>> sizes;
    // Padded frames cannot overlap, so a size below their total area is ruled out without a trial.
    // For an area of 40000 the first candidates are 256 x 256, 512 x 128 and 128 x 512, each of
    // 65536 pixels.
    for (int w = 16; w <= options.maxSize; w *= 2)
        for (int h = 16; h <= options.maxSize; h *= 2)
            if (long(w) * h >= area) sizes.push_back({w, h});
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long aa = long(a.first) * a.second, ab = long(b.first) * b.second;
        if (aa != ab) return aa < ab;
        int da = std::abs(a.first - a.second), db = std::abs(b.first - b.second);
        if (da != db) return da < db;
        return a.first > b.first;
    });
    // The first size that takes all frames wins. W and H are copies, so cutting them down below
    // leaves the list of sizes alone.
    for (auto [W, H] : sizes) {
        Bin bin(W, H, options.padding);
        bool ok = true;
        for (std::size_t i : order) {
            PackedFrame& f = frames[i];
            Rect r;
            bool turned = false;
            // A failure may leave positions from this attempt in some frames; the next size starts
            // with a fresh bin and writes them all again.
            if (!bin.place(f.w + options.padding, f.h + options.padding, options.rotate, &r, &turned)) {
                ok = false;
                break;
            }
            f.x = r.x, f.y = r.y, f.rotated = turned;
        }
        if (!ok) continue;
        // The texture ends where the frames and the padding after them end: the rest of the
        // power-of-two area would only take memory when the sheet is loaded.
        int usedW = 0, usedH = 0;
        // A single 100 x 40 frame with padding 2 lands at (2, 2) in the 128 x 64 candidate, which
        // is then cut to 104 x 44. A turned frame takes h across and w down.
        for (const PackedFrame& f : frames) {
            usedW = std::max(usedW, f.x + (f.rotated ? f.h : f.w) + options.padding);
            usedH = std::max(usedH, f.y + (f.rotated ? f.w : f.h) + options.padding);
        }
        W = std::min(W, usedW), H = std::min(H, usedH);
        Atlas atlas;
        atlas.texture.width = W, atlas.texture.height = H;
        atlas.texture.argb.assign(std::size_t(W) * std::size_t(H), 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const PackedFrame& f = frames[i];
            const Image& src = inputs[i].image;
            // A 3 x 2 frame turned at (10, 20) covers an area 2 wide and 3 tall: its pixel (0, 0)
            // goes to (11, 20), (2, 0) to (11, 22) and (0, 1) to (10, 20).
            for (int iy = 0; iy < f.h; ++iy)
                for (int ix = 0; ix < f.w; ++ix) {
                    // A turned frame lies a quarter turn clockwise: its top row is the area's right column.
                    int tx = f.rotated ? f.x + (f.h - 1 - iy) : f.x + ix;
                    int ty = f.rotated ? f.y + ix : f.y + iy;
                    atlas.texture.argb[std::size_t(ty) * std::size_t(W) + std::size_t(tx)] =
                        src.at(f.trimX + ix, f.trimY + iy);
                }
        }
        atlas.frames = std::move(frames);
        return atlas;
    }
    throw std::runtime_error("the frames do not fit in " + std::to_string(options.maxSize) + " x " +
                             std::to_string(options.maxSize));
}

std::string framesPlist(const Atlas& atlas, const std::string& textureFileName) {
    auto rect = [](double x, double y, double w, double h) {
        return "{{" + number(x) + "," + number(y) + "},{" + number(w) + "," + number(h) + "}}";
    };
    auto pair = [](double a, double b) { return "{" + number(a) + "," + number(b) + "}"; };
    std::string out = kHead;
    out += key(1, "frames") + "\t<dict>\n";
    for (const PackedFrame* f : byName(atlas)) {
        // The offset is the trimmed rectangle's centre from the untrimmed centre, y upwards.
        double ox = f->trimX + f->w / 2.0 - f->sourceWidth / 2.0;
        // An image of 100 x 80 whose trimmed part is 50 x 30 at (10, 20) has the offset (-15, 5),
        // left of the centre and above it. An odd difference gives a half.
        double oy = f->sourceHeight / 2.0 - (f->trimY + f->h / 2.0);
        out += key(2, f->name) + "\t\t<dict>\n";
        out += key(3, "frame") + str(3, rect(f->x, f->y, f->w, f->h));
        out += key(3, "offset") + str(3, pair(ox, oy));
        out += key(3, "rotated") + (f->rotated ? "\t\t\t<true/>\n" : "\t\t\t<false/>\n");
        out += key(3, "sourceColorRect") + str(3, rect(f->trimX, f->trimY, f->w, f->h));
        out += key(3, "sourceSize") + str(3, pair(f->sourceWidth, f->sourceHeight));
        out += "\t\t</dict>\n";
    }
    out += "\t</dict>\n";
    out += key(1, "metadata") + "\t<dict>\n";
    out += key(2, "format") + integer(2, 2);
    out += key(2, "realTextureFileName") + str(2, textureFileName);
    // This is the size of the texture as it stands now, so lists for several pages have to be
    // written after packPages has brought them to one size.
    out += key(2, "size") + str(2, pair(atlas.texture.width, atlas.texture.height));
    out += key(2, "textureFileName") + str(2, textureFileName);
    out += "\t</dict>\n</dict>\n</plist>\n";
    return out;
}

std::string armaturePlist(const Atlas& atlas, const std::string& textureFileName) {
    std::string out = kHead;
    out += key(1, "frames") + "\t<dict>\n";
    for (const PackedFrame* f : byName(atlas)) {
        // This form has no field for a turn, so a turned frame could not be told from an upright
        // one.
        if (f->rotated) throw std::runtime_error("armature sheets hold no turned frames: " + f->name);
        double ox = f->trimX + f->w / 2.0 - f->sourceWidth / 2.0;
        double oy = f->sourceHeight / 2.0 - (f->trimY + f->h / 2.0);
        out += key(2, f->name) + "\t\t<dict>\n";
        out += key(3, "x") + integer(3, f->x) + key(3, "y") + integer(3, f->y);
        out += key(3, "width") + integer(3, f->w) + key(3, "height") + integer(3, f->h);
        out += key(3, "offsetX") + real(3, ox) + key(3, "offsetY") + real(3, oy);
        out += key(3, "originalWidth") + integer(3, f->sourceWidth);
        out += key(3, "originalHeight") + integer(3, f->sourceHeight);
        out += "\t\t</dict>\n";
    }
    out += "\t</dict>\n";
    out += key(1, "metadata") + "\t<dict>\n";
    out += key(2, "format") + integer(2, 0);
    out += key(2, "realTextureFileName") + str(2, textureFileName);
    out +=
        key(2, "size") + str(2, "{" + number(atlas.texture.width) + "," + number(atlas.texture.height) + "}");
    out += key(2, "textureFileName") + str(2, textureFileName);
    out += "\t</dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace pack
