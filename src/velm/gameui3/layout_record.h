// Converted layout records: the toolkit's immutable form of a layout document, and its resource list.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velm/gfx/particle_desc.h"
#include "velm/runtime/value.h"

namespace velm::gameui3 {

/// Blend factor names of a blend-state effect ("one", "invSrcAlpha" ...).
struct BlendNames {
    std::string src, dst;
    bool operator==(const BlendNames&) const = default;
};

/// A button's sprite sheets, one per look ("" where the document names none).
struct LookSheets {
    std::string normal, selected, disabled;
    bool operator==(const LookSheets&) const = default;
};

/// The widget fields of one node record, absent where the document gives nothing. Lengths in
/// design pixels with y growing downward, angles in radians, colours and opacity in 0..1.
struct WidgetFields {
    // Geometry and look, common to every widget.
    std::optional<bool> visible;
    std::optional<double> anchorx, anchory;
    std::optional<double> width, height;
    std::optional<double> scaleWidth, scaleHeight;
    std::optional<double> x, y;
    std::optional<double> percentx, percenty;
    std::optional<double> relateAnchorx, relateAnchory;
    std::optional<double> scalex, scaley;
    std::optional<double> rotation;
    std::optional<double> z;
    std::optional<bool> anchorEnabled;
    std::optional<double> alpha;
    std::optional<std::vector<double>> color;  // red, green, blue and (from the readers) alpha
    std::optional<BlendNames> blendEff;
    std::optional<bool> flipx, flipy;

    // Pictures.
    std::optional<std::string> image;   // image file path
    std::optional<std::string> sets;    // one sprite-sheet path (sprites, switches, older buttons)
    std::optional<LookSheets> setsMap;  // a button's sheet per look
    std::optional<std::string> action;  // frame or action name
    std::optional<int> animFlag;        // 0 one action per frame, 1 grouped actions
    std::optional<double> animFps;
    std::optional<std::array<double, 4>> inset;  // left, top, right, bottom in texture pixels

    // Text.
    std::optional<std::string> fontType;  // "bmf" or "ttf"
    std::optional<std::string> font;
    std::optional<std::string> string;
    std::optional<double> fontSize;
    std::optional<double> lineWidth;

    // Buttons and switches.
    std::optional<std::string> normal, selected, disabled;
    std::optional<std::string> normal_on, selected_on, normal_off, selected_off;
    std::optional<bool> enabled;
    std::optional<bool> state;
    std::optional<bool> autoLook;  // the switch's `auto`
    std::optional<std::string> selector;
    std::optional<std::vector<double>> color_disabled;

    // Pop-up layer and layer trailer.
    std::optional<std::string> popType;
    std::optional<double> scaleStart, scaleEnd;
    std::optional<std::string> trailerType;

    // Particle emitter.
    std::optional<std::string> textureFileName;
    std::shared_ptr<const ParticleDesc> psd;
};

/// One node of a converted layout: the widget type to build and its fields.
struct NodeRecord {
    std::string type;                        // widget type name ("gameui3.Image" ...)
    std::optional<std::string> name;         // member name; an empty one enters no symbol
    std::optional<std::string> displayName;  // version-4 documents only
    std::optional<std::string> uri;          // nested document nodes: the embedded document
    WidgetFields data;
    std::vector<NodeRecord> childs;  // in document order
};

struct Resolution {
    std::string name;
    double width = 0, height = 0;
};

/// A converted layout document (`ccbroot`): immutable once made, shared by every build.
struct LayoutRecord {
    NodeRecord root;  // type "CCB"
    double stageWidth = 0, stageHeight = 0;
    /// Version-4 shaped documents only: resolution name to resolution.
    std::optional<std::map<std::string, Resolution>> resolutions;
    double fileVersion = 0;
    std::string uri;  // absolute URI of the document ("" for one handed over as a value)
};
using LayoutRecordPtr = std::shared_ptr<const LayoutRecord>;

/// Resources a version-4 document names, parents before children; entries may repeat.
struct ResList {
    std::vector<std::string> res, font, ttffont;
    std::vector<std::pair<std::string, int>> anim;  // sheet path, animFlag
    std::vector<std::string> plist;                 // stays empty
};

/// A record as a dynamic value in the shape of the converted record (for listings and the
/// resource inspector); emitter descriptions show their type and size only.
Value toValue(const NodeRecord& node);
/// A node record written as data in that shape ({type, name, uri, data = {...}, childs = {...}});
/// a field of the wrong kind raises velm::Error naming `where`, the record and the field.
NodeRecord nodeRecordFromValue(const Value& value, const std::string& where);
Value toValue(const LayoutRecord& record);

}  // namespace velm::gameui3
