// Sprite-sheet data read from the property lists of texture packers: frame rows, actions, frame map.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velm/runtime/value.h"

namespace velm {

/// One frame row (immutable sheet data).
struct SheetFrame {
    // Texture rectangle in texture pixels divided by the texture's scale; for a frame stored
    // rotated it is the rectangle the frame occupies in the texture.
    double texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;
    // Drawing rectangle relative to the centre of the untrimmed frame, divided by the sheet's scale
    // (width and height swapped for a rotated frame, as the host draws it turned).
    double left = 0, top = 0, right = 0, bottom = 0;
    double width = 0, height = 0;  // untrimmed size (swapped for a rotated frame)
    int flag = 0;                  // 5 for a frame stored rotated, else 0
};

/// An action row: (name, frame numbers, seconds per frame), or with `single` the row of one
/// frame (full frame name, first number, last number, 1).
struct SheetAction {
    std::string name;
    std::vector<int> frames;
    double delay = 0;
    bool single = false;
};

/// The frame-rate rule of grouped sheets: one rate for every action, or a rate per action name
/// (24 for a name that is missing); 24 without either.
struct SheetFps {
    std::optional<double> all;
    std::unordered_map<std::string, double> byAction;
    double of(const std::string& action) const;
};

struct SheetOptions {
    SheetFps fps;
    /// 1 groups frames into actions by name, 0 makes one action per frame, others none.
    int flag = 1;
    /// Explicit actions (name, full frame names); replaces the grouping, 1/24 s per frame.
    std::optional<std::vector<std::pair<std::string, std::vector<std::string>>>> actions;
};

/// A sheet as read from its property list (immutable).
struct PlistSheet {
    std::string uri;                      // absolute URI of the property list
    std::string name;                     // its file name without extension
    std::string textureUri;               // inside the sheet's root
    double scale = 1;                     // resource scale of the sheet
    double textureScale = 1;              // resource scale of the texture
    std::vector<std::string> frameNames;  // sorted in byte order; frame number i is entry i - 1
    std::vector<SheetFrame> frames;       // frame rows in the same order
    std::vector<SheetAction> actions;
    std::unordered_map<std::string, int> frameMap;  // full frame name -> frame number
    Value source;  // the parsed list; holding it keeps the parse cache's entry alive

    /// The number of a frame, or 0.
    int frameNumber(std::string_view frameName) const;
};

/// The action a frame belongs to: the name without extension and without a leading
/// `sheetName` + "_", then the longest run of letters, digits and underscores, starting as early as
/// possible, that is directly followed by "_" and a digit; else the whole stripped name.
std::string sheetActionName(std::string_view frameName, std::string_view sheetName);

/// Reads the sheet at `uri` (absolute against "res://"), the parsed list taken from the weak
/// parse cache. Raises velm::Error: "Cannot open uri " + URI for a missing file; a message naming the
/// file and the frame for a frame record or name that cannot be read.
PlistSheet loadPlistSheet(std::string_view uri, const SheetOptions& options = {});

/// The same from a list already parsed; `uri` names the sheet (folder, name, scale).
PlistSheet makePlistSheet(const Value& plist, std::string_view uri, const SheetOptions& options = {});

}  // namespace velm
