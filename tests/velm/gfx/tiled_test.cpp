// Tiled maps: genuine script exports, the JSON export, coordinates, tile lookup, layers built as
// stages with the handler, hidden and debug layers, refused input, classes by name.
#include "velm/gfx/tiled.h"

#include <gtest/gtest.h>

#include "gfx_support.h"
#include "host/console.h"
#include "thirdparty.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using velm::makeTable;
using velm::TiledMap;
using velm::Value;
using namespace gfxtest;

// Shortens building a Lua-style list value, so that nested map records can be written inline in
// the tests.
Value list(std::initializer_list<Value> items) { return Value::list(items); }

/// A map of `w` by `h` 32-pixel tiles with one tileset (firstgid 1, a picture 4 tiles wide and
/// 2 high) and the given layer data.
Value smallMap(int w, int h, std::vector<Value> layers) {
    // The picture is 128 by 64 with 32-pixel tiles, so the grid is 4 by 2 and the valid tile
    // numbers are 1 to 8. The `tiles` entry uses a local id counted from 0: id 1 with firstgid 1
    // means that tile number 2 is the solid one. Tests below depend on both facts.
    Value tilesets = list({makeTable(
        {{"name", "t"},
         {"firstgid", 1},
         {"tilewidth", 32},
         {"tileheight", 32},
         {"image", "tiles.png"},
         {"imagewidth", 128},
         {"imageheight", 64},
         {"tiles", list({makeTable({{"id", 1}, {"properties", makeTable({{"solid", true}})}})})}})});
    // Starts from an empty table and pushes, so an empty vector still gives the map a `layers`
    // table, just one without entries.
    Value ls = Value::table();
    for (auto& l : layers) ls.asTable()->push(l);
    return makeTable({{"tilewidth", 32},
                      {"tileheight", 32},
                      {"width", w},
                      {"height", h},
                      {"tilesets", tilesets},
                      {"layers", ls}});
}

Value layer(int w, int h, std::initializer_list<Value> data, Value properties = Value::table()) {
    return makeTable({{"type", "tilelayer"},
                      {"name", "L"},
                      {"width", w},
                      {"height", h},
                      {"opacity", 0.5},
                      {"properties", properties},
                      {"data", list(data)}});
}

class TiledTest : public ResRoot {
protected:
    // Stages and the VELM_DEBUG global outlive a single test, so both are reset here; otherwise
    // the debug table set by the hidden layer test would show hidden layers in whatever runs next.
    // The base class's cleanup comes last.
    void TearDown() override {
        velm::display::removeAllStages();
        velm::setGlobal("VELM_DEBUG", Value());
        ResRoot::TearDown();
    }
    // Captures what is printed during the test, which is how the unknown tile number message is
    // checked.
    host::ConsoleCapture console;
};

// One recorded call of the toStage handler: the cell's one-based column and row, and the tile's
// properties, nil where the tile has none.
struct Cell {
    int column, row;
    Value properties;
};

TEST_F(TiledTest, GenuineOrthogonalExport) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto map = TiledMap::newWithData("tiled_lua/sti_tests/ortho.lua");
    // The base is the directory of the map file under the resource root. Picture names inside the
    // map are resolved against it, as the uris further down show.
    EXPECT_EQ(map->baseuri, "res://tiled_lua/sti_tests");
    EXPECT_EQ(map->tileWidth, 32);
    EXPECT_EQ(map->width, 24);
    EXPECT_EQ(map->height, 12);
    // Stage size is in pixels: 24 tiles of 32 make 768, and 12 tiles of 32 make 384.
    EXPECT_EQ(map->stageWidth, 768);
    EXPECT_EQ(map->stageHeight, 384);
    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[0]->width, 32);
    // lastgid is inclusive: firstgid + columns * rows - 1. The second tileset therefore starts at
    // 1025, and 1124 means it holds 100 tiles.
    EXPECT_EQ(map->tilesets[0]->lastgid, 1024);
    EXPECT_EQ(map->tilesets[1]->firstgid, 1025);
    EXPECT_EQ(map->tilesets[1]->lastgid, 1124);
    ASSERT_EQ(map->layers.size(), 1u);  // the group holds an image and an object layer only
    // tiledata takes the row first and then the column, both from 1. On this map of 24 columns and
    // 12 rows, (12, 24) is the last cell. The toStage handler takes them the other way round,
    // column first.
    EXPECT_EQ(map->layers[0]->tiledata(1, 1), 1u);
    EXPECT_EQ(map->layers[0]->tiledata(2, 1), 33u);
    EXPECT_EQ(map->layers[0]->tiledata(12, 24), 376u);

    // Tile 34 is local index 33 in the first tileset. With 32 columns that is column 1, row 1,
    // hence the pixel offset (32, 32).
    auto info = map->getTilesetInfo(34);
    EXPECT_EQ(info.uri, "res://tiled_lua/sti_tests/images/grid.png");
    EXPECT_EQ(info.rect, (velm::TileRect{32, 32, 32, 32}));
    // Tile 1036 belongs to the second tileset: 1036 - 1025 = 11, which is column 1 of row 1 in a
    // grid 10 tiles wide. The rectangle equals the one above, so the uri is what shows that the
    // right tileset was picked.
    info = map->getTilesetInfo(1036);
    EXPECT_EQ(info.uri, "res://tiled_lua/sti_tests/images/hale_may_320.png");
    EXPECT_EQ(info.rect, (velm::TileRect{32, 32, 32, 32}));

    int cells = 0;
    auto stages =
        map->toStage(nullptr, [&](int, int, const std::shared_ptr<host::Node>&, const Value&) { ++cells; });
    // The handler runs once per cell. The child count below is the same number because this layer
    // has a picture in each of its cells.
    EXPECT_EQ(cells, 24 * 12);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]->root()->children().size(), 24u * 12u);
    auto& first = stages[0]->root()->children().front();
    auto* image = first->presentationAs<host::ImageRect>();
    // presentationAs gives null when the node shows something else, so this must be a fatal check
    // before the pointer is used.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->source(), (host::Rect{0, 0, 32, 32}));
    EXPECT_TRUE(image->texture()->ready());  // the genuine picture loads
    EXPECT_EQ(image->texture()->width(), 1024);
    // toStage was given no camera, and the stage then uses the map's own.
    EXPECT_EQ(stages[0]->camera(), map->camera);
}

TEST_F(TiledTest, EveryGenuineExportReads) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    // `layers` counts the layers that the reader keeps, which are tile layers; object and image
    // layers in an export do not add to it.
    struct Case {
        const char* uri;
        std::int64_t width, height;
        std::size_t layers;
    };
    const Case cases[] = {
        {"tiled_lua/sti_tests/hex.lua", 32, 20, 1},       {"tiled_lua/sti_tests/iso.lua", 6, 6, 1},
        {"tiled_lua/sti_tests/stag.lua", 5, 10, 1},       {"tiled_lua/sti_tests/objects.lua", 32, 16, 1},
        {"tiled_lua/sti_tests/ortho-inf.lua", 10, 10, 1}, {"tiled_lua/ponytiled/sandbox.lua", 79, 45, 0}};
    for (const auto& c : cases) {
        // Declared outside the macro because the assignment happens inside ASSERT_NO_THROW's own
        // block and the map is needed after it.
        std::shared_ptr<TiledMap> map;
        ASSERT_NO_THROW(map = TiledMap::newWithData(c.uri)) << c.uri;
        EXPECT_EQ(map->width, c.width) << c.uri;
        EXPECT_EQ(map->height, c.height) << c.uri;
        EXPECT_EQ(map->layers.size(), c.layers) << c.uri;
    }
    // The infinite map's chunk at (0, 0) fills the layer's 10 by 10 cells.
    auto inf = TiledMap::newWithData("tiled_lua/sti_tests/ortho-inf.lua");
    EXPECT_EQ(inf->layers[0]->tiledata(1, 1), 34u);
    EXPECT_EQ(inf->layers[0]->tiledata(10, 10), 34u);
    // An image-collection tileset has no grid: no tile number resolves to it.
    auto sandbox = TiledMap::newWithData("tiled_lua/ponytiled/sandbox.lua");
    ASSERT_EQ(sandbox->tilesets.size(), 1u);
    // A grid width of 0 marks a tileset without one picture cut into tiles.
    EXPECT_EQ(sandbox->tilesets[0]->width, 0);
}

TEST_F(TiledTest, JsonExport) {
    // The JSON export differs from the script export in its properties: a list of name, type and
    // value records instead of a table keyed by name. The picture path climbs out of the map's
    // directory, and an object group follows the tile layer, so path joining and layer filtering
    // are covered too.
    write("maps/m.json", R"({"tilewidth": 16, "tileheight": 16, "width": 2, "height": 1,
      "tilesets": [{"name": "t", "firstgid": 1, "tilewidth": 16, "tileheight": 16, "image": "../img/t.png",
                    "imagewidth": 64, "imageheight": 16,
                    "tiles": [{"id": 2, "properties": [{"name": "kind", "type": "string", "value": "rock"}]}]}],
      "layers": [{"type": "tilelayer", "name": "a", "width": 2, "height": 1, "opacity": 1, "data": [3, 0],
                  "properties": [{"name": "hidden", "type": "bool", "value": false}]},
                 {"type": "objectgroup", "name": "o", "objects": []}]})");
    auto map = TiledMap::newWithData("maps/m.json");
    EXPECT_EQ(map->baseuri, "res://maps");
    ASSERT_EQ(map->layers.size(), 1u);
    // Comparing with Value(false) matters: a property that was lost in reading would come back as
    // nil, which is not equal to false.
    EXPECT_EQ(map->layers[0]->properties.get("hidden"), Value(false));
    // With firstgid 1, tile number 3 is local id 2, the record that holds `kind`.
    EXPECT_EQ(map->getTilesetProperties(3).get("kind"), Value("rock"));
    EXPECT_EQ(map->getTilesetInfo(3).uri, "res://img/t.png");
}

TEST_F(TiledTest, ThreeByTwoLayerKeepsOnlyCellsWithPictures) {
    // Read row by row, the first row is 1, 0, 2 and the second is 0, 6, 0.
    auto map = TiledMap::newWithData(smallMap(3, 2, {layer(3, 2, {1, 0, 2, 0, 6, 0})}));
    // A map made from a table has no file to take a base from, so the base is set by hand before
    // any picture is looked up.
    map->withBasePath("res://maps");
    std::vector<Cell> seen;
    auto stages =
        map->toStage(nullptr, [&](int j, int i, const std::shared_ptr<host::Node>& node, const Value& props) {
            seen.push_back({j, i, props});
            // The handler receives the column first and then the row, and the node already stands
            // at its place: cell (3, 1) is at x = 64, y = 0. These checks run for empty cells as
            // well, so the handler gets a usable node there too.
            EXPECT_EQ(node->position().x, (j - 1) * 32);
            EXPECT_EQ(node->position().y, (i - 1) * 32);
            EXPECT_FLOAT_EQ(node->alpha(), 0.5f);
        });
    // Six calls for three pictures: empty cells are reported to the handler even though their
    // nodes do not stay on the stage.
    ASSERT_EQ(seen.size(), 6u);
    // Cells come row by row. The second call is column 2 of row 1, and the fourth call, after
    // three columns, is the first one in row 2.
    EXPECT_EQ(seen[1].column, 2);
    EXPECT_EQ(seen[3].row, 2);
    EXPECT_EQ(seen[2].properties.get("solid"), Value(true));  // tile 2 is local id 1
    EXPECT_TRUE(seen[0].properties.isNil());
    auto& children = stages[0]->root()->children();
    // Only tiles 1, 2 and 6 leave a node, in the order of the cells, so index 2 below is tile 6
    // and not the third cell.
    ASSERT_EQ(children.size(), 3u);
    auto* image = children[2]->presentationAs<host::ImageRect>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture()->uri(), "res://maps/tiles.png");
    // host::Rect holds edges (left, top, right, bottom), while TileRect holds a position and a
    // size. Tile 6 is local index 5, column 1 of row 1, so its edges are 32, 32, 64, 64 where the
    // TileRect would be 32, 32, 32, 32.
    EXPECT_EQ(image->source(), (host::Rect{32, 32, 64, 64}));  // tile 6 on a picture 4 tiles wide
    // An anchor of -0.5 puts the node's position at the tile's left edge, which matches the
    // default that idToPosition uses.
    EXPECT_EQ(children[2]->anchor().x, -0.5);
}

TEST_F(TiledTest, TileRectangles) {
    auto map = TiledMap::newWithData(smallMap(1, 1, {layer(1, 1, {0})}));
    const auto& ts = *map->tilesets[0];
    EXPECT_EQ(ts.width, 4);
    EXPECT_EQ(ts.height, 2);
    EXPECT_EQ(ts.lastgid, 8);
    // The ids sit at the edges of the 4 by 2 grid: 4 ends the first row, 5 wraps to the second,
    // and 8 is lastgid. Each follows from id - 1: the remainder by 4 gives the column and the
    // quotient the row, so 6 gives column 1, row 1.
    const std::pair<std::int64_t, velm::TileRect> cases[] = {{1, {0, 0, 32, 32}},
                                                             {4, {96, 0, 32, 32}},
                                                             {5, {0, 32, 32, 32}},
                                                             {6, {32, 32, 32, 32}},
                                                             {8, {96, 32, 32, 32}}};
    for (const auto& [id, rect] : cases) EXPECT_EQ(ts.getTileSet(id), rect) << id;
    // Held in a variable because the parent is compared as a raw pointer below, so the father has
    // to stay alive until then.
    auto father = host::Node::create();
    // toImageRect both creates the node and attaches it to the father; the caller does not add it
    // again.
    auto node = ts.toImageRect(*father, 6);
    EXPECT_EQ(node->parent(), father.get());
    EXPECT_EQ(node->presentationAs<host::ImageRect>()->texture()->uri(), "tiles.png");
}

TEST_F(TiledTest, UnknownTileNumberPrintsAndLeavesTheCellEmpty) {
    // Tile 9 is one past lastgid 8, the nearest number that no tileset covers. The second cell
    // holds a valid tile, to show that one bad cell does not stop the rest.
    auto map = TiledMap::newWithData(smallMap(2, 1, {layer(2, 1, {9, 1})}));
    auto info = map->getTilesetInfo(9);
    // An unresolved tile is reported by an empty uri and an all-zero rectangle, not by an
    // exception, so callers have to test the uri.
    EXPECT_FALSE(info.uri);
    EXPECT_EQ(info.rect, velm::TileRect{});
    EXPECT_EQ(console.text(), "can not find the id:\t9\tuse 0 instead\n");
    // Tile 0 means an empty cell, and it yields no picture and no properties.
    EXPECT_FALSE(map->getTilesetInfo(0).uri);
    EXPECT_TRUE(map->getTilesetProperties(0).isNil());
    // Cleared so that the message checked below can only come from toStage.
    console.clear();
    auto stages = map->toStage();
    EXPECT_EQ(stages[0]->root()->children().size(), 1u);
    EXPECT_TRUE(console.contains("can not find the id:\t9\tuse 0 instead"));
    // Before withBasePath a record's pictures are taken under the resource root as named.
    EXPECT_EQ(map->getTilesetInfo(1).uri, "tiles.png");
}

TEST_F(TiledTest, Coordinates) {
    // The layer is smaller than the 4 by 4 map; the conversions tested here work from tile size
    // alone.
    auto map = TiledMap::newWithData(smallMap(4, 4, {layer(1, 1, {0})}));
    // `expected` holds the column, the row, and the x and y offsets inside that cell.
    struct Case {
        double x, y;
        TiledMap::CellPosition expected;
    };
    // Positions are floored, not truncated, so cells keep their size left of and above the origin.
    // For x = -33, the floor of -33 / 32 is -2, giving column -1 and offset -33 + 64 = 31. For y =
    // -0.5 the row is 0 and the offset 31.5. With truncation, -1 and 0 would share column 1.
    const Case cases[] = {
        {-1, 0, {0, 1, 31, 0}}, {0, 0, {1, 1, 0, 0}}, {33, 64, {2, 3, 1, 0}}, {-33, -0.5, {-1, 0, 31, 31.5}}};
    for (const auto& c : cases) EXPECT_EQ(map->positionToID(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The optional last two arguments are an anchor within the cell, -0.5 for the left or top
    // edge, 0 for the middle and 0.5 for the far edge. Column 3 starts at 64, so its middle is 80.
    // Row 2 starts at 32, so its far edge is 64.
    EXPECT_EQ(map->idToPosition(1, 1).x, 0);
    EXPECT_EQ(map->idToPosition(3, 2).y, 32);
    EXPECT_EQ(map->idToPosition(3, 2, 0, 0).x, 80);
    EXPECT_EQ(map->idToPosition(3, 2, 0.5, 0.5).y, 64);
}

TEST_F(TiledTest, HiddenLayerShowsNothingButTheHandlerRuns) {
    auto hidden = makeTable({{"hidden", true}});
    auto map = TiledMap::newWithData(smallMap(2, 2, {layer(2, 2, {1, 2, 3, 4}, hidden)}));
    int cells = 0;
    auto stages =
        map->toStage(nullptr, [&](int, int, const std::shared_ptr<host::Node>&, const Value&) { ++cells; });
    // Hiding affects what is shown, not the handler: code that collects data from a hidden marker
    // layer still sees all four cells.
    EXPECT_EQ(cells, 4);
    EXPECT_TRUE(stages[0]->root()->children().empty());
    EXPECT_EQ(stages[0]->alpha(), 0);

    // The global is read when toStage runs, not when the map is loaded, so the same map now builds
    // its hidden layer with all four tiles and full alpha. TearDown clears the setting.
    velm::setGlobal("VELM_DEBUG", makeTable({{"showMapTag", true}}));
    stages = map->toStage();
    EXPECT_EQ(stages[0]->root()->children().size(), 4u);
    EXPECT_EQ(stages[0]->alpha(), 1);
}

TEST_F(TiledTest, DebugModeAddsTheFrameNode) {
    // The second layer has no pictures, so whatever its stage contains must come from debug mode.
    auto map = TiledMap::newWithData(smallMap(2, 1, {layer(2, 1, {1, 1}), layer(2, 1, {0, 0})}));
    // Comparing addresses shows that withDebug returns the map itself, so calls can be chained.
    EXPECT_EQ(&map->withDebug(true), map.get());
    ASSERT_NE(map->camera, nullptr);
    auto camera = map->camera;
    auto stages = map->toStage(camera);
    ASSERT_EQ(stages.size(), 2u);
    // The single child is the frame node, added once per layer stage.
    EXPECT_EQ(stages[1]->root()->children().size(), 1u);
    // The frame is added after the tiles, so it is the last child.
    auto& frame = stages[0]->root()->children().back();
    EXPECT_EQ(frame->maskColor(), (host::Color{0, 0, 0, 1}));
    // Debug mode is passed on from the map to the layers it already holds.
    EXPECT_TRUE(map->layers[0]->debugMode);
    EXPECT_EQ(stages[0]->camera(), camera);
}

TEST_F(TiledTest, LayersAndTilesetsFromDataModules) {
    // A data module is a script that returns a table. It is named with dots and without its
    // extension: maps.layer1 reads maps/layer1.dat.
    write("maps/layer1.dat",
          "-- a layer\nreturn { width = 2, height = 1, data = { 1, 0 }, properties = {} }\n");
    write("maps/set1.dat",
          "return { name = 's', firstgid = 1, tilewidth = 8, tileheight = 8, image = 'a.png', "
          "imagewidth = 16, imageheight = 8 }");
    auto map = TiledMap::newWithData(smallMap(2, 1, {}));
    // From here on this local hides the `layer` helper function. The map is passed along because a
    // layer needs a host map.
    auto layer = velm::TiledLayer::newWithData("maps.layer1", map);
    EXPECT_EQ(layer->tiledata(1, 1), 1u);
    // The module gives no opacity, so the layer falls back to fully opaque.
    EXPECT_EQ(layer->opacity, 1);
    auto set = velm::Tileset::newWithData("maps.set1");
    // A 16 by 8 picture with 8-pixel tiles has 2 tiles, so numbers 1 and 2 are valid.
    EXPECT_EQ(set->lastgid, 2);
    // Refused in turn: a step up to the parent directory, a slash instead of a dot, an empty name
    // part, and a module that does not exist.
    for (const char* bad : {"../maps.layer1", "maps/layer1", "maps..layer1", "maps.missing"})
        EXPECT_THROW(velm::TiledLayer::newWithData(bad, map), velm::Error) << bad;
}

TEST_F(TiledTest, BadMapsNameTheFileAndTheProblem) {
    // `message` is the expected start of the error text, not the whole of it, so wording from the
    // script or JSON parser after it is free to vary.
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message leads with the file and, for a fault in a layer or tileset, its quoted name.
    // The os.exit case must end in an error rather than end the test process. A width of 70000 is
    // a whole number but gets the same message as 1.5, so that check also covers an upper limit.
    const Case cases[] = {
        {"return 5", "res://bad.lua: the file yields no table"},
        {"os.exit(1)", "res://bad.lua: eval: line 1"},
        {"return { tileheight = 32, width = 1, height = 1 }", "res://bad.lua: tilewidth is missing"},
        {"return { tilewidth = -3, tileheight = 32, width = 1, height = 1 }",
         "res://bad.lua: tilewidth is not positive"},
        {"return { tilewidth = 32, tileheight = 32, width = 1.5, height = 1 }",
         "res://bad.lua: width is not a whole number"},
        {"return { tilewidth = 32, tileheight = 32, width = 1, height = 1, layers = "
         "{ { name = 'g', width = 2, height = 1, data = { 1 } } } }",
         "res://bad.lua: layer \"g\": data has 1 tiles, not 2"},
        {"return { tilewidth = 32, tileheight = 32, width = 1, height = 1, layers = "
         "{ { name = 'g', width = 1, height = 1, data = { -1 } } } }",
         "res://bad.lua: layer \"g\": data holds -1, not a tile number"},
        {"return { tilewidth = 32, tileheight = 32, width = 1, height = 1, layers = "
         "{ { name = 'g', width = 1, height = 1, encoding = 'base64', data = 'AAAA' } } }",
         "res://bad.lua: layer \"g\": data is encoded as text (base64)"},
        {"return { tilewidth = 32, tileheight = 32, width = 1, height = 1, layers = { { name = 'g', width = "
         "1, height = 1 } } }",
         "res://bad.lua: layer \"g\": has no data"},
        {"return { tilewidth = 32, tileheight = 32, width = 70000, height = 1 }",
         "res://bad.lua: width is not a whole number"},
        {"return { tilewidth = 32, tileheight = 32, width = 1, height = 1, tilesets = { { name = 'x', "
         "tilewidth = 8 } } }",
         "res://bad.lua: tileset \"x\": tileheight is missing"},
        {"{\"tilewidth\": 32,", "res://bad.lua"},
    };
    for (const auto& c : cases) {
        // The same file name is rewritten for each case, so newWithData has to read the file
        // afresh each time; a result kept by name would break this loop.
        write("bad.lua", c.text);
        try {
            TiledMap::newWithData("bad.lua");
            // Reached only if the bad map was accepted. ADD_FAILURE records the failure without
            // throwing, so the loop goes on to the next case.
            ADD_FAILURE() << c.text;
        } catch (const velm::Error& e) {
            // rfind with position 0 can match only at the very start, which makes this a
            // starts-with test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(TiledMap::newWithData("missing.lua"), velm::Error);
    // A number is neither a file name nor a map record.
    EXPECT_THROW(TiledMap::newWithData(Value(3)), velm::Error);
}

TEST_F(TiledTest, ClassesByNameRefuseThePlainConstructor) {
    // A registry local to the test; the three class names exist in it only after the registration
    // call.
    velm::ClassRegistry registry;
    velm::registerTiledClasses(registry);
    for (const char* name : {"tiled", "tiled.TiledLayer", "tiled.Tileset"}) {
        auto cls = registry.requireClass(name);
        try {
            // The plain constructor must throw, and its message points the caller to the newWith
            // functions.
            cls->construct("new");
            ADD_FAILURE() << name;
        } catch (const velm::Error& e) {
            EXPECT_STREQ(e.what(), "Use newWith/newWithPlist/newWithData instead!");
        }
    }
    auto obj = registry.requireClass("tiled")->construct("newWithData", {smallMap(1, 1, {layer(1, 1, {1})})});
    // construct returns a pointer to a common base, so the concrete class has to be recovered with
    // a cast that gives null on a mismatch.
    auto map = std::dynamic_pointer_cast<TiledMap>(obj);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->type()->name(), "tiled");
    EXPECT_EQ(map->layers.size(), 1u);
    // The layer's constructor takes its record and then the host map, here the object made above
    // wrapped in a Value.
    auto l =
        registry.requireClass("tiled.TiledLayer")->construct("newWithData", {layer(1, 1, {2}), Value(obj)});
    auto tl = std::dynamic_pointer_cast<velm::TiledLayer>(l);
    ASSERT_NE(tl, nullptr);
    // hostMap is a weak pointer, so a layer does not keep its map alive; lock it and check the
    // result before use.
    EXPECT_EQ(tl->hostMap.lock(), map);
}

}  // namespace
