// Tiled editor maps read as data (the script export form or the JSON export), built into one
// 2D stage per tile layer with one image node per tile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene.h"
#include "velm/runtime/class.h"
#include "velm/runtime/value.h"

namespace velm {

class TiledMap;

/// Called for every cell a layer builds: (column, row, the cell's node, the tile's properties
/// or nil), column and row from 1.
using TiledHandler = std::function<void(int column, int row, const std::shared_ptr<host::Node>& node,
                                        const Value& properties)>;

/// A tile's place in its picture, in picture pixels.
struct TileRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TileRect&) const = default;
};

/// What `getTilesetInfo` answers: the picture (none for tile 0 or an unknown number) and the rectangle.
struct TileInfo {
    std::optional<std::string> uri;
    TileRect rect;
};

/// A tileset (immutable once read): a picture cut into a grid, and tile properties.
class Tileset final : public Object {
public:
    std::string name;
    double tilewidth = 0, tileheight = 0;
    std::string image;  // as written, relative to the map's folder
    double imagewidth = 0, imageheight = 0;
    std::int64_t firstgid = 1;
    double spacing = 0, margin = 0;      // stored, not applied
    std::int64_t width = 0, height = 0;  // tiles per row, rows
    std::int64_t lastgid = 0;
    /// Tile properties by map-wide tile number.
    std::map<std::int64_t, Value> properties;

    /// From a tileset record, or the dotted name of a data file that holds one. Raises
    /// velm::Error naming the tileset and what is wrong.
    static std::shared_ptr<Tileset> newWithData(const Value& data);
    void initWithData(const Value& data);

    /// The properties of a map-wide tile number, or nil.
    Value getProperties(std::int64_t id) const;
    /// Left, top, width and height of the tile in the picture (spacing and margin not applied).
    TileRect getTileSet(std::int64_t id) const;
    /// A child image node of `fatherNode` showing `image` (as stored) cut to the tile.
    std::shared_ptr<host::Node> toImageRect(host::Node& fatherNode, std::int64_t id) const;
};

/// A tile layer: its grid of tile numbers (0 is an empty cell) and properties.
class TiledLayer final : public Object {
public:
    std::int64_t width = 0, height = 0;
    double opacity = 1;
    Value properties = Value::table();  // a copy; a true `hidden` hides the layer
    bool visible = true;
    double x = 0, y = 0;
    std::string name;
    bool debugMode = false;
    std::weak_ptr<TiledMap> hostMap;

    /// From a layer record, or the dotted name of a data module ("maps.layer1" is
    /// "res://maps/layer1.dat") that holds one.
    static std::shared_ptr<TiledLayer> newWithData(const Value& data,
                                                   const std::shared_ptr<TiledMap>& hostMap);
    void initWithData(const Value& data, const std::shared_ptr<TiledMap>& hostMap);

    /// The tile number at row i, column j (both from 1); 0 outside the grid.
    std::uint32_t tiledata(std::int64_t row, std::int64_t column) const;

    /// A new 2D stage (on top of the render list) with a node per cell; `camera` null gives the
    /// default camera. Cells without a picture are removed after the handler has seen them.
    std::shared_ptr<host::Stage2D> toStage(std::shared_ptr<host::Camera2D> camera,
                                           const TiledHandler& handler = {});
    TiledLayer& withDebug(bool flag) {
        debugMode = flag;
        return *this;
    }

private:
    std::vector<std::uint32_t> cells_;  // row by row from the top-left
};

/// A map: tile size, grid size, its tile layers and tilesets, and the stages built from them.
class TiledMap final : public Object {
public:
    std::string baseuri;  // the map file's folder (no trailing "/"), or the one `withBasePath` gave
    double tileWidth = 0, tileHeight = 0;
    std::int64_t width = 0, height = 0;
    std::vector<std::shared_ptr<TiledLayer>> layers;
    std::vector<std::shared_ptr<Tileset>> tilesets;
    double stageWidth = 0, stageHeight = 0;
    double tileAnchorx = -0.5, tileAnchory = -0.5;
    Value properties = Value::table();
    std::shared_ptr<host::Camera2D> camera;
    std::vector<std::shared_ptr<host::Stage2D>> stages;
    bool debugMode = false;

    /// From a map record, or the URI of a map file (its folder becomes `baseuri`). Tile layers
    /// (in groups too) become layers; object and image layers are skipped. Raises velm::Error
    /// naming the map and what is wrong.
    static std::shared_ptr<TiledMap> newWithData(const Value& data);
    void initWithData(const Value& data);

    TiledMap& withBasePath(std::string_view uri);
    /// ((x + ax - 0.5) tileWidth, (y + ay - 0.5) tileHeight); anchors default to the map's.
    host::Vec2 idToPosition(double x, double y, std::optional<double> anchorx = std::nullopt,
                            std::optional<double> anchory = std::nullopt) const;
    struct CellPosition {
        double column = 0, row = 0, dx = 0, dy = 0;
        bool operator==(const CellPosition&) const = default;
    };
    /// Column and row (from 1) of a point, and its offsets within the tile (floor remainders).
    CellPosition positionToID(double x, double y) const;
    /// The picture URI and rectangle of a tile number; an unknown number prints
    /// "can not find the id:", the number and "use 0 instead" and gives none.
    TileInfo getTilesetInfo(std::int64_t id) const;
    /// The properties of a tile number (nil for 0, for none, and for an unknown number, which
    /// prints the line above).
    Value getTilesetProperties(std::int64_t id) const;
    /// One stage per layer, in order, all with `camera` (null: a default one, kept on the map).
    std::vector<std::shared_ptr<host::Stage2D>> toStage(std::shared_ptr<host::Camera2D> camera = {},
                                                        const TiledHandler& handler = {});
    TiledMap& withDebug(bool flag);

private:
    const Tileset* tilesetOf(std::int64_t id) const;
    std::shared_ptr<TiledMap> self() { return std::static_pointer_cast<TiledMap>(shared_from_this()); }
};

/// The record of a map, layer or tileset file: a JSON document (first character "{" or "[") or
/// the script export form ("return { ... }") read by the data-only reader. Raises velm::Error
/// naming `name` when the text is neither or yields no table.
Value readTiledText(std::string_view text, std::string_view name);

/// Declares the modules "tiled" (TiledMap), "tiled.TiledLayer" and "tiled.Tileset": their plain
/// constructor `new` raises "Use newWith/newWithPlist/newWithData instead!", `newWithData`
/// takes the arguments of the C++ forms (the layer's map as a handle).
void registerTiledClasses(ClassRegistry& registry);

}  // namespace velm
