// Tiled maps: records checked into maps, layers and tilesets; coordinates; layers built as stages.
#include "velm/gfx/tiled.h"

#include <cmath>

#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gfx/effect_tables.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/algorithm.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/json.h"
#include "velm/runtime/serializer.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {

// Also keeps products of two sides small: 65536 * 65536 is 2^32, far inside 64 bits.
constexpr std::int64_t kMaxSide = 1 << 16;
// 4194304 cells, for example a layer of 2048 by 2048.
constexpr std::int64_t kMaxCells = 1 << 22;
// Bounds the recursion through layer groups, which a table that contains itself would otherwise
// keep going.
constexpr int kMaxGroupDepth = 32;
constexpr const char* kUseNewWith = "Use newWith/newWithPlist/newWithData instead!";

/// Field checks of one record, with the name that errors start with.
struct Fields {
    // Held by reference, so the record must outlive its Fields.
    const Value& record;
    std::string where;

    [[noreturn]] void fail(const std::string& what) const { throw Error(where + ": " + what); }

    std::optional<double> number(const char* key) const {
        Value v = record.get(key);
        if (v.isNil()) return std::nullopt;
        // A number written as text is refused, and so are NaN and the infinities; the callers can
        // compare and round the result without further checks.
        if (!v.isNumber() || !std::isfinite(v.asNumber())) fail(std::string(key) + " is not a number");
        return v.asNumber();
    }
    double number(const char* key, double fallback) const { return number(key).value_or(fallback); }
    double positive(const char* key) const {
        auto n = number(key);
        if (!n) fail(std::string(key) + " is missing");
        if (!(*n > 0)) fail(std::string(key) + " is not positive");
        return *n;
    }
    std::int64_t whole(const char* key, std::int64_t lo, std::int64_t hi,
                       std::optional<std::int64_t> fallback = {}) const {
        auto n = number(key);
        if (!n) {
            // Returned as it is, without the range check.
            if (fallback) return *fallback;
            fail(std::string(key) + " is missing");
        }
        // Compared as doubles before the cast, because casting a double outside the integer's
        // range is undefined. 3.0 passes as 3, while 2.5 fails.
        if (*n != std::floor(*n) || *n < static_cast<double>(lo) || *n > static_cast<double>(hi))
            fail(std::string(key) + " is not a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi));
        return static_cast<std::int64_t>(*n);
    }
    std::string text(const char* key) const {
        Value v = record.get(key);
        if (v.isNil()) return {};
        if (!v.isString()) fail(std::string(key) + " is not text");
        return v.asString();
    }
    bool flag(const char* key, bool fallback) const {
        Value v = record.get(key);
        if (v.isNil()) return fallback;
        if (!v.isBool()) fail(std::string(key) + " is not a boolean");
        return v.asBool();
    }
    /// A list member (an empty one when absent).
    const std::vector<Value>& list(const char* key) const {
        static const std::vector<Value> none;
        Value v = record.get(key);
        if (v.isNil()) return none;
        // Equal counts mean that no entry lies outside the list part. An empty table passes as an
        // empty list.
        if (!v.isTable() || v.asTable()->length() != v.asTable()->size())
            fail(std::string(key) + " is not a list");
        // Refers to the table's own list rather than a copy, so the record has to stay unchanged
        // while a caller walks it.
        return v.asTable()->listPart();
    }
};

/// Properties as a map: the script export writes one; the JSON export a list of
/// {name, type, value} records. A copy, so the layer's table is its own.
Value propertyMap(const Value& v, const Fields& f) {
    Value out = Value::table();
    if (v.isNil()) return out;
    if (!v.isTable()) f.fail("properties is not a table");
    const Table& t = *v.asTable();
    // A table made up of a list part alone is read as the JSON form, so [{name: "hidden", value:
    // true}] becomes {hidden = true}. An entry without a value is left out, and its type is not
    // looked at.
    if (t.length() > 0 && t.length() == t.size()) {
        for (const Value& e : t.listPart()) {
            if (!e.isTable() || !e.get("name").isString()) f.fail("properties entry has no name");
            if (!e.get("value").isNil()) out.set(e.get("name"), e.get("value"));
        }
        return out;
    }
    // Anything else is taken as a map already, an empty table included.
    t.forEach([&](const Value& k, const Value& val) { out.set(k, val); });
    return out;
}

/// The record of a data module (the data-module convention of the effect tables; the text may
/// also be JSON).
Value loadModule(std::string_view name) {
    auto uri = dataModuleUri(name);
    if (!uri) throw Error("Bad module name: " + std::string(name));
    std::optional<std::string> text;
    // A name that does not resolve and a file that cannot be read both leave `text` empty and end
    // in the same error.
    if (host::resolve(*uri)) text = host::readBytes(*uri);
    if (!text) throw Error("Cannot find module " + std::string(name));
    return readTiledText(*text, *uri);
}

/// Reads a record argument: a table, or a data-module name.
Value recordOf(const Value& data, const char* kind) {
    if (data.isTable()) return data;
    if (data.isString()) return loadModule(data.asString());
    throw Error(std::string(kind) + ": expected a record or a data module name, got " + data.typeName());
}

// A camera over the whole content area. The globals cWidth and cHeight take precedence over the
// display's size when they are numbers. Its position is the middle, so a 960 by 640 area puts it
// at (480, 320).
std::shared_ptr<host::Camera2D> defaultCamera() {
    double w = getGlobal("cWidth").numberOr(host::display().contentWidth());
    double h = getGlobal("cHeight").numberOr(host::display().contentHeight());
    auto camera = host::Camera2D::create();
    camera->setPosition(w / 2, h / 2);
    camera->setWidth(w);
    return camera;
}

// An id outside the tilesets is reported and then treated like 0, the empty cell, so one bad
// number does not stop a map from being built.
void printUnknown(std::int64_t id) {
    host::print("can not find the id:\t" + std::to_string(id) + "\tuse 0 instead");
}

/// The debug frame of a layer: a filled rectangle in the node's mask colour.
class DebugRect final : public host::Presentation {
public:
    explicit DebugRect(host::Rect r) : rect_(r) {}
    void draw(host::DrawContext& dc) override { dc.fillRect(rect_); }

private:
    host::Rect rect_;
};

std::uint32_t tileNumber(const Value& v, const Fields& f) {
    // NaN is refused by the first comparison, as it does not equal itself. The upper limit is the
    // largest 32-bit unsigned value, so the cast below loses nothing.
    if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) || v.asNumber() < 0 ||
        v.asNumber() > 4294967295.0)
        f.fail("data holds " + v.toString() + ", not a tile number");
    return static_cast<std::uint32_t>(v.asNumber());
}

}  // namespace

// Turns the text of a map or module into its record. The first character that is not white space
// picks the reader: '{' or '[' means JSON, anything else is run as a script whose first result is
// the record.
Value readTiledText(std::string_view text, std::string_view name) {
    std::string where = name.empty() ? std::string("tiled data") : std::string(name);
    std::size_t at = 0;
    // `at` only serves to find that first character; both readers get the whole text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    Value record;
    if (at < text.size() && (text[at] == '{' || text[at] == '[')) {
        record = parseJson(text, where);
    } else {
        Values values;
        try {
            values = eval(text);
        } catch (const Error& e) {
            // Puts the file's name in front, so that a script error tells which file it came from.
            throw Error(where + ": " + e.what());
        }
        if (!values.empty()) record = values.front();
    }
    // Also catches a script that returns nothing, which leaves `record` nil.
    if (!record.isTable()) throw Error(where + ": the file yields no table");
    return record;
}

// ---- Tileset

std::shared_ptr<Tileset> Tileset::newWithData(const Value& data) {
    auto t = std::make_shared<Tileset>();
    t->initWithData(data);
    return t;
}

void Tileset::initWithData(const Value& data) {
    Value record = recordOf(data, "tileset");
    Fields f{record, "tileset"};
    // Read before the other fields so that their errors can name the tileset.
    name = f.text("name");
    f.where = "tileset \"" + name + "\"";
    // Both tile sizes must be positive because the counts below divide by them.
    tilewidth = f.positive("tilewidth");
    tileheight = f.positive("tileheight");
    image = f.text("image");
    imagewidth = f.number("imagewidth", 0);
    imageheight = f.number("imageheight", 0);
    if (imagewidth < 0 || imageheight < 0) f.fail("image size is negative");
    // Starts at 1 because 0 in a layer's data stands for an empty cell.
    firstgid = f.whole("firstgid", 1, 0xFFFFFFFFLL);
    spacing = f.number("spacing", 0);
    margin = f.number("margin", 0);
    // Counts whole tiles: a picture 100 wide with tiles of 32 has 3 columns. The cap is applied
    // before the cast, which keeps the cast and the product below in range.
    width = static_cast<std::int64_t>(std::min(std::floor(imagewidth / tilewidth), double(kMaxSide)));
    height = static_cast<std::int64_t>(std::min(std::floor(imageheight / tileheight), double(kMaxSide)));
    // The last id is inclusive: firstgid 1 with 4 by 3 tiles ends at 12. Without an image size it
    // falls to firstgid - 1, an empty range that matches no id.
    lastgid = firstgid + width * height - 1;
    for (const Value& tile : f.list("tiles")) {
        if (!tile.isTable()) f.fail("tiles holds a " + tile.typeName());
        Fields tf{tile, f.where + ": tile"};
        std::int64_t id = tf.whole("id", 0, 0xFFFFFFFFLL);
        Value props = tile.get("properties");
        if (props.isNil()) continue;
        // The record counts tiles from 0 within the tileset, while the map is keyed by the ids
        // that layers use: tile 4 of a tileset starting at 101 is stored under 105.
        properties[id + firstgid] = propertyMap(props, tf);
    }
}

// Takes the id as it stands in a layer's data; a tile without properties gives nil.
Value Tileset::getProperties(std::int64_t id) const {
    auto it = properties.find(id);
    return it == properties.end() ? Value() : it->second;
}

TileRect Tileset::getTileSet(std::int64_t id) const {
    if (width <= 0) return {0, 0, tilewidth, tileheight};  // a picture narrower than a tile
    // Tiles are numbered row by row, so the quotient is the row and the remainder the column. With
    // firstgid 1, 4 columns and tiles of 32, id 7 gives 6 = 1 * 4 + 2, which is the rectangle at
    // (64, 32).
    auto [row, column] = divmod(static_cast<double>(id - firstgid), static_cast<double>(width));
    return {tilewidth * column, tileheight * row, tilewidth, tileheight};
}

// Uses the image path as the tileset holds it; the map's base path is applied in
// TiledMap::getTilesetInfo.
std::shared_ptr<host::Node> Tileset::toImageRect(host::Node& fatherNode, std::int64_t id) const {
    TileRect r = getTileSet(id);
    return fatherNode.newPresentationNode(std::make_shared<host::ImageRect>(
        host::Texture::fromUri(image), host::Rect{r.x, r.y, r.x + r.width, r.y + r.height}));
}

// ---- TiledLayer

std::shared_ptr<TiledLayer> TiledLayer::newWithData(const Value& data, const std::shared_ptr<TiledMap>& map) {
    auto l = std::make_shared<TiledLayer>();
    l->initWithData(data, map);
    return l;
}

void TiledLayer::initWithData(const Value& data, const std::shared_ptr<TiledMap>& map) {
    Value record = recordOf(data, "layer");
    Fields f{record, "layer"};
    name = f.text("name");
    f.where = "layer \"" + name + "\"";
    width = f.whole("width", 0, kMaxSide);
    height = f.whole("height", 0, kMaxSide);
    // The product cannot overflow, since both sides were limited to kMaxSide above. Checking it
    // here keeps the allocation below bounded.
    if (width * height > kMaxCells) f.fail("has more than " + std::to_string(kMaxCells) + " cells");
    opacity = f.number("opacity", 1);
    visible = f.flag("visible", true);
    x = f.number("x", 0);
    y = f.number("y", 0);
    properties = propertyMap(record.get("properties"), f);
    // The map owns its layers, so the layer keeps a link that does not own the map back, and
    // toStage must lock it first.
    hostMap = map;

    // Starts with every cell empty, so places that no chunk covers stay 0.
    cells_.assign(static_cast<std::size_t>(width * height), 0);
    Value cells = record.get("data");
    if (cells.isString()) f.fail("data is encoded as text (" + f.text("encoding") + "); export it as a list");
    if (!cells.isNil()) {
        const auto& list = f.list("data");
        // Cells are found by position alone, so a list of another length would shift or lose tiles
        // and is refused.
        if (static_cast<std::int64_t>(list.size()) != width * height)
            f.fail("data has " + std::to_string(list.size()) + " tiles, not " +
                   std::to_string(width * height));
        for (std::size_t k = 0; k < list.size(); ++k) cells_[k] = tileNumber(list[k], f);
    } else if (record.get("chunks").isTable()) {
        // An infinite map: chunks placed by their cell offsets from the layer's start; cells
        // outside the layer's width and height are dropped.
        double startx = f.number("startx", 0), starty = f.number("starty", 0);
        for (const Value& chunk : f.list("chunks")) {
            if (!chunk.isTable()) f.fail("chunks holds a " + chunk.typeName());
            Fields cf{chunk, f.where + ": chunk"};
            double cx = cf.number("x", 0), cy = cf.number("y", 0);
            std::int64_t cw = cf.whole("width", 0, kMaxSide), ch = cf.whole("height", 0, kMaxSide);
            const auto& list = cf.list("data");
            if (static_cast<std::int64_t>(list.size()) != cw * ch)
                cf.fail("data has " + std::to_string(list.size()) + " tiles, not " + std::to_string(cw * ch));
            for (std::int64_t v = 0; v < ch; ++v)
                for (std::int64_t u = 0; u < cw; ++u) {
                    // With startx -16, the fourth column (u = 3) of a chunk at x = -16 lands in
                    // column 3 of the layer, counted from 0.
                    double col = cx + u - startx, row = cy + v - starty;
                    // Besides dropping these cells, the check keeps the index below inside cells_.
                    if (col < 0 || row < 0 || col >= width || row >= height) continue;
                    // Both lists run row by row, but the chunk's rows are `cw` long and the
                    // layer's `width`. Where chunks overlap, the later one wins.
                    cells_[static_cast<std::size_t>(row * width + col)] = tileNumber(list[v * cw + u], cf);
                }
        }
    } else {
        f.fail("has no data");
    }
}

std::uint32_t TiledLayer::tiledata(std::int64_t row, std::int64_t column) const {
    // Rows and columns count from 1, and a place outside the layer reads as the empty cell. In a
    // layer 10 wide, row 2 and column 3 read index 12.
    if (row < 1 || column < 1 || row > height || column > width) return 0;
    return cells_[static_cast<std::size_t>((row - 1) * width + (column - 1))];
}

// Builds a new stage with one node per tile that has a picture, going row by row, and calls the
// handler, if there is one, for every cell. Tile sizes, anchors and pictures come from the map, so
// a layer whose map is gone cannot be built.
std::shared_ptr<host::Stage2D> TiledLayer::toStage(std::shared_ptr<host::Camera2D> camera,
                                                   const TiledHandler& handler) {
    auto map = hostMap.lock();
    if (!map) throw Error("layer \"" + name + "\" has no map");
    auto stage = display::newStage2D();
    host::SamplerState nearest;
    // Smoothing would mix in pixels of the neighbouring tiles in the tileset picture and show
    // seams along tile edges.
    nearest.minFilter = nearest.magFilter = host::Filter::nearest;
    stage->addEffect(std::make_shared<host::SamplerEffect>(nearest));
    stage->setCamera(camera ? std::move(camera) : defaultCamera());

    // Only the boolean true hides the layer; another value such as 1 or "true" does not. The
    // showMapTag switch below overrides it to show such layers while debugging.
    bool hidden = properties.get("hidden") == Value(true);
    Value debug = getGlobal("VELM_DEBUG");
    if (debug.isTable() && debug.get("showMapTag").truthy()) hidden = false;

    host::Node& root = *stage->root();
    for (std::int64_t i = 1; i <= height; ++i) {
        for (std::int64_t j = 1; j <= width; ++j) {
            std::int64_t id = tiledata(i, j);
            TileInfo info = map->getTilesetInfo(id);
            // A hidden layer creates no tile pictures, but its ids are still looked up, so the
            // handler gets the properties of its cells.
            if (hidden) info.uri.reset();
            std::shared_ptr<host::Node> node;
            if (info.uri) {
                const TileRect& r = info.rect;
                node = root.newPresentationNode(std::make_shared<host::ImageRect>(
                    host::Texture::fromUri(*info.uri), host::Rect{r.x, r.y, r.x + r.width, r.y + r.height}));
            } else {
                // An empty cell gets a bare node as well, because the handler receives a node for
                // every cell.
                node = root.newNode();
            }
            // Loop indices count from 1 and positions from 0: with tiles of 32, column 3 is placed
            // at x = 64.
            node->setPosition(static_cast<double>(j - 1) * map->tileWidth,
                              static_cast<double>(i - 1) * map->tileHeight);
            node->setAnchor(map->tileAnchorx, map->tileAnchory);
            node->setAlpha(static_cast<float>(opacity));
            // The column comes before the row here, the other way round from tiledata(row,
            // column).
            if (handler)
                handler(static_cast<int>(j), static_cast<int>(i), node, map->getTilesetProperties(id));
            // The bare node has served its purpose once the handler returns. Removing it keeps
            // large, mostly empty layers from filling the stage with nodes.
            if (!info.uri) node->remove();
        }
    }
    if (hidden) root.setAlpha(0);
    if (debugMode) {
        auto frame = root.newPresentationNode(std::make_shared<DebugRect>(
            host::Rect{0, 0, static_cast<double>(width) * 64, static_cast<double>(height) * 64}));
        frame->setMaskColor({0, 0, 0, 1});
    }
    return stage;
}

// ---- TiledMap

std::shared_ptr<TiledMap> TiledMap::newWithData(const Value& data) {
    auto m = std::make_shared<TiledMap>();
    m->initWithData(data);
    return m;
}

// Fills the map from a record or from the file at a URI, tilesets first and then layers. Errors of
// a tileset or layer are raised again under the map's own name, so the message leads from the file
// down to the field.
void TiledMap::initWithData(const Value& data) {
    Value record = data;
    std::string where = "tiled map";
    if (data.isString()) {
        std::string uri = gfx::absoluteUri(data.asString());
        auto bytes = host::readBytes(uri);
        if (!bytes) throw Error("Cannot open uri " + uri);
        record = readTiledText(*bytes, uri);
        // Tileset pictures are looked up beside the map file. A map given as a record has no such
        // folder and leaves baseuri as it was.
        baseuri = gfx::folderOf(uri);
        if (!baseuri.empty() && baseuri.back() == '/') baseuri.pop_back();
        where = uri;
    } else if (!data.isTable()) {
        throw Error("tiled map: expected a record or a URI, got " + data.typeName());
    }
    Fields f{record, where};
    tileWidth = f.positive("tilewidth");
    tileHeight = f.positive("tileheight");
    width = f.whole("width", 0, kMaxSide);
    height = f.whole("height", 0, kMaxSide);
    stageWidth = tileWidth * static_cast<double>(width);
    stageHeight = tileHeight * static_cast<double>(height);

    for (const Value& t : f.list("tilesets")) {
        if (!t.isTable() && !t.isString()) f.fail("tilesets holds a " + t.typeName());
        try {
            tilesets.push_back(Tileset::newWithData(t));
        } catch (const Error& e) {
            f.fail(e.what());
        }
    }
    auto self = this->self();
    // A std::function rather than a plain lambda, because it calls itself for nested groups.
    std::function<void(const Fields&, int)> addLayers = [&](const Fields& group, int depth) {
        // The map's own list is depth 0, so groups nested 32 deep are accepted and the next level
        // fails.
        if (depth > kMaxGroupDepth) group.fail("layer groups nest too deep");
        for (const Value& l : group.list("layers")) {
            if (!l.isTable() && !l.isString()) group.fail("layers holds a " + l.typeName());
            Value type = l.get("type");
            if (type == Value("group")) {
                // Groups are flattened: their layers join the map's one list in the order met, and
                // the group's other fields are not read.
                addLayers(Fields{l, group.where}, depth + 1);
                continue;
            }
            // A layer without a type counts as a tile layer.
            if (!type.isNil() && type != Value("tilelayer")) continue;  // object and image layers
            try {
                layers.push_back(TiledLayer::newWithData(l, self));
            } catch (const Error& e) {
                group.fail(e.what());
            }
        }
    };
    addLayers(f, 0);
}

TiledMap& TiledMap::withBasePath(std::string_view uri) {
    baseuri = std::string(uri);
    while (baseuri.size() > 1 && baseuri.back() == '/' && !baseuri.ends_with("://")) baseuri.pop_back();
    return *this;
}

host::Vec2 TiledMap::idToPosition(double x, double y, std::optional<double> ax,
                                  std::optional<double> ay) const {
    // Cells count from 1 and an anchor of 0 means the middle. With tiles of 32, cell 1 gives 16 at
    // anchor 0, its left edge 0 at -0.5 and its right edge 32 at 0.5.
    return {(x + ax.value_or(tileAnchorx) - 0.5) * tileWidth,
            (y + ay.value_or(tileAnchory) - 0.5) * tileHeight};
}

TiledMap::CellPosition TiledMap::positionToID(double x, double y) const {
    // The quotient is the cell counted from 0 and the remainder the distance into it: x = 70 with
    // tiles of 32 gives column 3 and an offset of 6.
    auto [col, dx] = divmod(x, tileWidth);
    auto [row, dy] = divmod(y, tileHeight);
    return {col + 1, row + 1, dx, dy};
}

// Both ends of a tileset's range belong to it, and the first match in list order wins. The pointer
// refers to a tileset the map owns; null means that no tileset has the id.
const Tileset* TiledMap::tilesetOf(std::int64_t id) const {
    for (const auto& t : tilesets)
        if (t->firstgid <= id && id <= t->lastgid) return t.get();
    return nullptr;
}

TileInfo TiledMap::getTilesetInfo(std::int64_t id) const {
    // The empty cell is normal and returns quietly, without the message an unknown id prints. The
    // result has no uri, which toStage reads as no picture.
    if (id == 0) return {};
    const Tileset* t = tilesetOf(id);
    if (!t) {
        printUnknown(id);
        return {};
    }
    std::string uri;
    if (baseuri.empty()) {
        uri = t->image;  // a record given directly, before withBasePath: under "res://"
    } else {
        std::string folder = baseuri.ends_with("/") ? baseuri : baseuri + "/";
        uri = gfx::joinInside(folder, t->image).value_or(folder + t->image);
    }
    return {uri, t->getTileSet(id)};
}

Value TiledMap::getTilesetProperties(std::int64_t id) const {
    if (id == 0) return {};
    const Tileset* t = tilesetOf(id);
    if (!t) {
        printUnknown(id);
        return {};
    }
    return t->getProperties(id);
}

std::vector<std::shared_ptr<host::Stage2D>> TiledMap::toStage(std::shared_ptr<host::Camera2D> cam,
                                                              const TiledHandler& handler) {
    // One camera serves the stages of all layers, so moving it moves them together.
    camera = cam ? std::move(cam) : defaultCamera();
    // The map keeps the stages of the latest call alone; an earlier set is dropped from its list.
    stages.clear();
    for (auto& layer : layers) {
        // The map's flag replaces one set on the layer itself.
        layer->withDebug(debugMode);
        stages.push_back(layer->toStage(camera, handler));
    }
    return stages;
}

TiledMap& TiledMap::withDebug(bool flag) {
    // Gives the map a camera even before its first toStage call. The flag shows its effect at the
    // next toStage, which hands it on to the layers.
    if (!camera) camera = defaultCamera();
    debugMode = flag;
    return *this;
}

// ---- classes by name

void registerTiledClasses(ClassRegistry& registry) {
    // Plain construction is refused for all three classes, since an object without a record would
    // have no usable sizes or data.
    auto refuse = [](Object&, const Values&) -> ObjectPtr { throw Error(kUseNewWith); };
    // An argument left out reads as nil, so the init methods report it with their own message
    // instead of reading past the list.
    auto arg = [](const Values& args, std::size_t i) { return i < args.size() ? args[i] : Value(); };

    // The helpers are captured by value because the registry may run this function after
    // registerTiledClasses has returned.
    registry.registerModule("tiled", [refuse, arg](ClassRegistry& r) {
        ClassDef def;
        def.allocate = [] { return std::make_shared<TiledMap>(); };
        def.initializers["__init__"] = refuse;
        def.initializers["__init__WithData"] = [arg](Object& self, const Values& args) -> ObjectPtr {
            // The registry hands over a general Object. The cast to a reference throws when the
            // object is not a map, so no other object gets filled in.
            dynamic_cast<TiledMap&>(self).initWithData(arg(args, 0));
            return nullptr;
        };
        return r.define_type("tiled", std::move(def));
    });
    registry.registerModule("tiled.TiledLayer", [refuse, arg](ClassRegistry& r) {
        ClassDef def;
        def.allocate = [] { return std::make_shared<TiledLayer>(); };
        def.initializers["__init__"] = refuse;
        def.initializers["__init__WithData"] = [arg](Object& self, const Values& args) -> ObjectPtr {
            Value m = arg(args, 1);
            // A second argument that is missing or not a map gives a null map. The layer can still
            // be filled and read, but its toStage raises an error.
            auto map = m.isHandle() ? std::dynamic_pointer_cast<TiledMap>(m.asHandle()) : nullptr;
            dynamic_cast<TiledLayer&>(self).initWithData(arg(args, 0), map);
            return nullptr;
        };
        return r.define_type("tiled.TiledLayer", std::move(def));
    });
    registry.registerModule("tiled.Tileset", [refuse, arg](ClassRegistry& r) {
        ClassDef def;
        def.allocate = [] { return std::make_shared<Tileset>(); };
        def.initializers["__init__"] = refuse;
        def.initializers["__init__WithData"] = [arg](Object& self, const Values& args) -> ObjectPtr {
            // A tileset needs no map: its ids and rectangles follow from its own record.
            dynamic_cast<Tileset&>(self).initWithData(arg(args, 0));
            return nullptr;
        };
        return r.define_type("tiled.Tileset", std::move(def));
    });
}

}  // namespace velm
