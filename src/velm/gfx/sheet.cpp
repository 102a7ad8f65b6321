// Sprite-sheet data from the frame records of texture packers (formats 0 to 3).
#include "velm/gfx/sheet.h"

#include <algorithm>

#include "velm/gfx/plist.h"
#include "velm/gfx/resource.h"

namespace velm {

namespace {

// Turns a parsed property list into numbered frame rows and the actions that play them.
// makePlistSheet settles URIs and both scales first, because each record is read with them, then
// sorts the frame names to fix the numbers. Each record passes through readGeometry, which brings
// the different key layouts to one upright geometry, and frameRow, which turns it for rotated
// frames and moves its origin to the centre. Actions refer to frames by number, from 1, with 0
// meaning unknown. Input that cannot be read raises an Error through Context, so no half-filled
// sheet is returned.
bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where an error happened: the sheet, and the frame if one is being read. It holds a reference and
// a pointer, so the URI and the name must outlive it.
struct Context {
    const std::string& uri;
    const std::string* frame = nullptr;

    [[noreturn]] void fail(const std::string& what) const {
        throw Error(uri + (frame ? ": frame " + *frame : std::string()) + ": " + what);
    }
};

// The trimmed rectangle, offset and untrimmed size of a frame before centring and rotation.
struct Geometry {
    double tx = 0, ty = 0, tw = 0, th = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double ox = 0, oy = 0;
    double W = 0, H = 0;
    bool rotated = false;
    bool textureStoredTurned = false;  // the texture rectangle already gives the turned extents
};

// Callers index the result without a check, up to [3] for a Rect and [1] for a Pair, so the shape
// passed must match the use.
std::vector<double> ints(const Context& c, const Table& rec, const char* key, plist::IntsShape shape,
                         double scale) {
    Value v = rec.get(key);
    if (!v.isString()) c.fail(std::string(key) + " is missing or not text");
    auto n = plist::matchInts(v.asString(), shape, scale);
    if (!n)
        c.fail(std::string(key) + " \"" + v.asString() + "\" is not a " +
               (shape == plist::IntsShape::Rect ? "rectangle" : "pair"));
    return *n;
}

// The fallback stands in for an absent key alone; a value of the wrong type, such as the text
// "12", still fails.
double number(const Context& c, const Table& rec, const char* key, std::optional<double> fallback = {}) {
    Value v = rec.get(key);
    if (v.isNumber()) return v.asNumber();
    if (v.isNil() && fallback) return *fallback;
    c.fail(std::string(key) + " is missing or not a number");
}

// Offset (centre of the trimmed part from the untrimmed centre, y up) to the trimmed rectangle's corner.
void cornerFromOffset(Geometry& g) {
    // With W 100, w 60 and ox 5 the left edge is 40 / 2 + 5 = 25. The y offset is subtracted
    // because it points up while the result counts downwards: H 80, h 40 and oy 10 give 20 - 10 =
    // 10.
    g.x = (g.W - g.w) / 2 + g.ox;
    g.y = (g.H - g.h) / 2 - g.oy;
}

// Picks the layout by the first key found: "frame", then "textureRect", then "x". The texture
// rectangle is read with texScale and the rest with scale, since sheet and texture can have
// different resource scales.
Geometry readGeometry(const Context& c, const Table& rec, double scale, double texScale) {
    using plist::IntsShape;
    Geometry g;
    if (rec.has("frame")) {
        auto t = ints(c, rec, "frame", IntsShape::Rect, texScale);
        auto r = ints(c, rec, "sourceColorRect", IntsShape::Rect, scale);
        auto o = ints(c, rec, "offset", IntsShape::Pair, scale);
        auto s = ints(c, rec, "sourceSize", IntsShape::Pair, scale);
        g = {t[0],
             t[1],
             t[2],
             t[3],
             r[0],
             r[1],
             r[2],
             r[3],
             o[0],
             o[1],
             s[0],
             s[1],
             rec.get("rotated").boolOr(false),
             false};
    } else if (rec.has("textureRect")) {
        auto t = ints(c, rec, "textureRect", IntsShape::Rect, texScale);
        auto s = ints(c, rec, "spriteSourceSize", IntsShape::Pair, scale);
        g.tx = t[0], g.ty = t[1], g.tw = t[2], g.th = t[3];
        g.W = s[0], g.H = s[1];
        if (rec.has("spriteOffset")) {
            auto o = ints(c, rec, "spriteOffset", IntsShape::Pair, scale);
            g.ox = o[0], g.oy = o[1];
        }
        // A colour rectangle gives the trimmed corner directly. Without one the corner is worked
        // out from the size and the offset, and a missing offset leaves the part centred.
        const char* colorKey = rec.has("spriteColorRect")         ? "spriteColorRect"
                               : rec.has("spriteSourceColorRect") ? "spriteSourceColorRect"
                                                                  : nullptr;
        if (colorKey) {
            auto r = ints(c, rec, colorKey, IntsShape::Rect, scale);
            g.x = r[0], g.y = r[1], g.w = r[2], g.h = r[3];
        } else {
            auto z = ints(c, rec, "spriteSize", IntsShape::Pair, scale);
            g.w = z[0], g.h = z[1];
            cornerFromOffset(g);
        }
        g.rotated = rec.get("textureRotated").boolOr(false);
        // Set for upright frames too; frameRow looks at it just when the frame is rotated.
        g.textureStoredTurned = true;
    } else if (rec.has("x")) {
        g.tx = number(c, rec, "x") / texScale;
        g.ty = number(c, rec, "y") / texScale;
        g.tw = number(c, rec, "width") / texScale;
        g.th = number(c, rec, "height") / texScale;
        g.w = number(c, rec, "width") / scale;
        g.h = number(c, rec, "height") / scale;
        g.ox = number(c, rec, "offsetX", 0.0) / scale;
        g.oy = number(c, rec, "offsetY", 0.0) / scale;
        // Without an original size the frame counts as untrimmed, so its own width and height are
        // used.
        g.W = number(c, rec, "originalWidth", number(c, rec, "width")) / scale;
        g.H = number(c, rec, "originalHeight", number(c, rec, "height")) / scale;
        cornerFromOffset(g);
    } else {
        c.fail("no frame, textureRect or x key");
    }
    return g;
}

// Takes the geometry by value because it rewrites it in place for a turned frame.
SheetFrame frameRow(Geometry g) {
    SheetFrame f;
    if (g.rotated) {
        f.flag = 5;
        // A rotated 30 by 50 frame fills 50 by 30 texture pixels. Records that already give the
        // turned extents must not be exchanged a second time.
        if (!g.textureStoredTurned) std::swap(g.tw, g.th);
        std::swap(g.w, g.h);
        std::swap(g.W, g.H);
        std::swap(g.x, g.y);
        std::swap(g.ox, g.oy);
        // A clockwise turn puts the upright top edge on the right, so the left edge has to be
        // measured from the upright bottom. With upright H 100, h 40 and y 20 the offset is 10,
        // and 20 + 2 * 10 = 40 equals 100 - 20 - 40. This must follow the swaps, as ox now holds
        // the upright y offset.
        g.x += 2 * g.ox;
    }
    // Moves the origin from the frame's corner to its centre: x 25 in a width of 100 becomes -25.
    // W and H must already be swapped here.
    g.x -= g.W / 2;
    g.y -= g.H / 2;
    f.texLeft = g.tx, f.texTop = g.ty, f.texRight = g.tx + g.tw, f.texBottom = g.ty + g.th;
    f.left = g.x, f.top = g.y, f.right = g.x + g.w, f.bottom = g.y + g.h;
    f.width = g.W, f.height = g.H;
    return f;
}

}  // namespace

double SheetFps::of(const std::string& action) const {
    // A common rate wins over the rates by name, even for an action that has its own.
    if (all) return *all;
    if (auto it = byAction.find(action); it != byAction.end()) return it->second;
    return 24;
}

int PlistSheet::frameNumber(std::string_view frameName) const {
    auto it = frameMap.find(std::string(frameName));
    return it == frameMap.end() ? 0 : it->second;
}

// "hero_walk_01.png" in sheet "hero" becomes "walk_01" and then "walk".
std::string sheetActionName(std::string_view frameName, std::string_view sheetName) {
    std::string_view s = frameName;
    std::size_t dot = s.rfind('.');
    // A dot in a folder part is no extension: "v1.2/walk" keeps its full text.
    if (dot != std::string_view::npos && s.find('/', dot) == std::string_view::npos) s = s.substr(0, dot);
    // The name must be longer than the prefix, or the index of the underscore would lie past its
    // end.
    if (s.size() > sheetName.size() && s.substr(0, sheetName.size()) == sheetName &&
        s[sheetName.size()] == '_')
        s.remove_prefix(sheetName.size() + 1);
    for (std::size_t b = 0; b < s.size(); ++b) {
        if (!isWord(s[b])) continue;
        std::size_t e = b;
        while (e < s.size() && isWord(s[e])) ++e;
        // the longest run from b that is directly followed by "_" and a digit
        for (std::size_t end = e; end > b; --end) {
            // Going down from the end finds the longest match: "run_fast_2_3" gives "run_fast_2".
            // The result is never empty, so "_1" has no match and is returned whole.
            if (end + 1 < s.size() && s[end] == '_' && s[end + 1] >= '0' && s[end + 1] <= '9')
                return std::string(s.substr(b, end - b));
        }
    }
    return std::string(s);
}

PlistSheet makePlistSheet(const Value& plist, std::string_view uri, const SheetOptions& options) {
    PlistSheet sheet;
    sheet.uri = gfx::absoluteUri(uri);
    sheet.name = gfx::baseName(sheet.uri);
    sheet.scale = gfx::resourceScale(sheet.uri);
    sheet.source = plist;
    Context c{sheet.uri};
    if (!plist.isTable()) c.fail("sheet is not a dict");
    Value frames = plist.get("frames");
    if (!frames.isTable()) c.fail("sheet without frames");
    Value metadata = plist.get("metadata");
    if (!metadata.isNil() && !metadata.isTable()) c.fail("metadata is not a dict");

    std::string folder = gfx::folderOf(sheet.uri);
    Value real = metadata.get("realTextureFileName");
    std::string textureName = real.isString() ? real.asString() : sheet.name + ".png";
    auto texture = gfx::joinInside(folder, textureName);
    // The texture name comes from the file, so it must resolve to a path under the sheet's root.
    if (!texture) c.fail("texture name \"" + textureName + "\" leaves the resource root");
    sheet.textureUri = *texture;
    sheet.textureScale = gfx::resourceScale(sheet.textureUri);

    const Table& ft = *frames.asTable();
    ft.forEach([&](const Value& key, const Value&) {
        if (!key.isString()) c.fail("frame name is not text");
        sheet.frameNames.push_back(key.asString());
    });
    // Frame numbers follow this order and do not depend on how the table is walked. Grouped
    // actions play in it too, and "walk_10" sorts before "walk_2".
    std::sort(sheet.frameNames.begin(), sheet.frameNames.end());

    // Holds indices rather than pointers, because sheet.actions may move its rows as it grows.
    std::unordered_map<std::string, std::size_t> actionIndex;
    for (std::size_t i = 0; i < sheet.frameNames.size(); ++i) {
        const std::string& name = sheet.frameNames[i];
        int number = static_cast<int>(i + 1);
        Context fc{sheet.uri, &name};
        Value rec = ft.get(Value(name));
        if (!rec.isTable()) fc.fail("record is not a dict");
        sheet.frames.push_back(frameRow(readGeometry(fc, *rec.asTable(), sheet.scale, sheet.textureScale)));
        sheet.frameMap[name] = number;
        // Explicit actions replace both kinds of automatic rows, but the frame and its map entry
        // above are still needed.
        if (options.actions) continue;
        if (options.flag == 1) {
            std::string action = sheetActionName(name, sheet.name);
            auto [it, added] = actionIndex.emplace(action, sheet.actions.size());
            // The rate is looked up once, when the action's first frame appears; 24 frames per
            // second give about 0.042 seconds.
            if (added) sheet.actions.push_back({action, {}, 1 / options.fps.of(action), false});
            sheet.actions[it->second].frames.push_back(number);
        } else if (options.flag == 0) {
            sheet.actions.push_back({name, {number}, 1, true});
        }
    }

    // Runs after the loop because the names are looked up in the finished frame map. An action
    // without frames is dropped, and an unknown frame fails the whole sheet.
    if (options.actions) {
        for (const auto& [action, names] : *options.actions) {
            if (names.empty()) continue;
            SheetAction row{action, {}, 1.0 / 24, false};
            for (const std::string& n : names) {
                int number = sheet.frameNumber(n);
                if (number == 0) c.fail("action " + action + " names frame " + n + ", which the sheet lacks");
                row.frames.push_back(number);
            }
            sheet.actions.push_back(std::move(row));
        }
    }
    return sheet;
}

PlistSheet loadPlistSheet(std::string_view uri, const SheetOptions& options) {
    // Made absolute before parsing, so the list is fetched under the same URI that names the sheet
    // and its folder.
    std::string abs = gfx::absoluteUri(uri);
    return makePlistSheet(plist::parseUriCached(abs), abs, options);
}

}  // namespace velm
