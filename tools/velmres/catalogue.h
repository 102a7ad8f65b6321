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

struct Catalogue {
    std::vector<ArmatureAction> actions;
    std::vector<SheetFrame> frames;
    std::vector<std::string> images;
};

/// What the puzzle core can ask for (game::core::resourceNeeds): its armature actions and sheet
/// frames as a catalogue, and in `uris` the files it opens and its sounds.
Catalogue coreCatalogue(std::vector<std::string>& uris);

/// Reads armature-actions.txt, ui-frames.txt and images.txt from `folder`. (What the code asks of
/// each layout document is the `.names` list beside its source, which `checkPack` checks.)
/// Each data line is tab-separated fields ending in a "# ..." note; lines starting with '#' and
/// blank lines are skipped. A malformed line or an unreadable file adds "file:line: what" to `errors`.
Catalogue readCatalogue(const std::filesystem::path& folder, std::vector<std::string>* errors);

/// Checks every catalogued file that the pack at `root` holds: an armature lacking an action that
/// must be there and a sheet lacking a frame go to `broken`.
/// With `strict`, every catalogued file that the pack lacks goes to `missing` as well.
void checkCatalogue(const Catalogue& catalogue, const std::filesystem::path& root, bool strict,
                    CheckReport& report);

}  // namespace velmres
