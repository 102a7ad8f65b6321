// The resource catalogue: what the game's code plays and names inside each pack file, checked against the
// pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "inspect.h"

namespace velmres {

struct ArmatureAction {
    std::string type, uri, armature, action;
    bool must = true;  // false: the code plays it only when the file has it
};
struct SheetFrame {
    std::string sheet, frame;
};
struct LayoutName {
    std::string uri;
    bool selector = false;  // else a symbol (a named node)
    std::string name;
};

struct Catalogue {
    std::vector<ArmatureAction> actions;
    std::vector<SheetFrame> frames;
    std::vector<LayoutName> layoutNames;
    std::vector<std::string> images;
};

/// What the puzzle core can ask for (game::core::resourceNeeds): its armature actions and sheet
/// frames as a catalogue, and in `uris` the files it opens and its sounds.
Catalogue coreCatalogue(std::vector<std::string>& uris);

/// Reads armature-actions.txt, ui-frames.txt, layout-symbols.txt and images.txt from `folder`.
/// Each data line is tab-separated fields ending in a "# ..." note; lines starting with '#' and
/// blank lines are skipped. A malformed line or an unreadable file adds "file:line: what" to `errors`.
Catalogue readCatalogue(const std::filesystem::path& folder, std::vector<std::string>* errors);

/// Checks every catalogued file that the pack at `root` holds: an armature lacking an action that
/// must be there, a sheet lacking a frame, a layout lacking a symbol or selector go to `broken`.
/// With `strict`, every catalogued file that the pack lacks goes to `missing` as well.
void checkCatalogue(const Catalogue& catalogue, const std::filesystem::path& root, bool strict,
                    CheckReport& report);

}  // namespace velmres
