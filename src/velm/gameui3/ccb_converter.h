// The reader front of layout documents: reads a document, chooses its reader by the document's
// shape, and holds the blend factor table both readers use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velm/gameui3/layout_record.h"
#include "velm/runtime/value.h"

namespace velm::gameui3 {

/// What one conversion gives: the record, and for version-4 shaped documents the resource list.
struct Conversion {
    LayoutRecordPtr record;
    std::optional<ResList> resList;
};

/// Converts the document at `uri` (made absolute against "res://"). The reader follows the
/// document's shape: nodes with `baseClass` and property lists go to the version-4 reader,
/// whatever `fileVersion` says; nodes with `class` and a property map go to the version-1
/// reader. `filterType` names the resolution whose size becomes the stage size (else the first
/// one). A document that cannot be opened raises "Cannot open uri " + URI; a malformed one
/// raises velm::Error naming the document and what is wrong.
Conversion convertCCBToVelmUI(std::string_view uri, std::optional<std::string> filterType = std::nullopt,
                              ResList* resList = nullptr);
/// The same for a document already read; it must carry `filepath` (its folder).
Conversion convertCCBDocument(const Value& document, std::optional<std::string> filterType = std::nullopt,
                              ResList* resList = nullptr);

/// The older copy of the first-generation reader (nothing in the game loads it): documents of any
/// version, read by the first-generation rules with colours that need both `color` and
/// `opacity`, anchors kept as given, no relate anchors, and children offset from their
/// father's anchor point to its bottom-left corner. Prints "=====CCB", the document and
/// "loaded", tab-separated; gives no resource list.
LayoutRecordPtr convertCCBToVelmUI_2_1(std::string_view uri);
LayoutRecordPtr convertCCBDocument_2_1(const Value& document);

/// The blend-state factor name of an OpenGL blend factor number, or nothing.
std::optional<std::string> numToBlendState(double number);

/// The folder of the document converted last ("" before the first conversion), and the
/// resolution name that conversion used.
const std::string& lastFilePath();
const std::optional<std::string>& lastFilterType();

/// Switches read by the readers and the widgets (off unless a developer turns them on).
struct Switches {
    bool debug = false;        // print converted records; keep node records on widgets
    bool useViewName = false;  // version-4 nodes without a member name take their display name
};
Switches& switches();

namespace detail {
/// The readers, given the front's context: the document's name for messages and the filter.
struct ReadContext {
    std::string name;
    std::optional<std::string> filterType;
};
Conversion readVersion4(const Value& document, ReadContext& ctx, ResList* resList);
/// `older`: the rules of the older copy of the first-generation reader.
Conversion readVersion1(const Value& document, ReadContext& ctx, bool older = false);
}  // namespace detail

}  // namespace velm::gameui3
