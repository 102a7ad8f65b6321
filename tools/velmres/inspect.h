// The resource inspector's work: a readable description of any pack file, and the whole-pack check.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::gameui3 {
struct LayoutRecord;
}

namespace velmres {

/// What a file holds, read fully by its kind's reader (chosen by the extension):
/// images (PNG, JPEG) with size and channels, Ogg Vorbis with channels, rate and duration,
/// TrueType fonts with their faces' names, JSON documents, serialized-table text (".dat", ".lua"),
/// property lists and layout documents (".plist", ".ccb"), binary armatures (".csb") and bitmap
/// font descriptors (".fnt"), each through the library's own reader.
/// Other files are described by size only, as kind "other". On a read failure sets `error`
/// (what is wrong) and gives nothing.
std::optional<nlohmann::json> describe(std::string_view name, std::string_view bytes, std::string* error);

/// One of `count` parts of a pack check, from 0: the parts together check what the whole does.
struct CheckPart {
    int index = 0;
    int count = 1;
};
/// Parses "I/N" (I from 1 to N, N at most 64) into a part; nothing for anything else.
std::optional<CheckPart> parseCheckPart(std::string_view text);

struct CheckReport {
    std::filesystem::path root;
    CheckPart part;
    std::map<std::string, int> kinds;  // files read, by kind
    std::vector<std::string> broken;   // "path: what is wrong"
    std::vector<std::string> missing;  // required URIs that the pack lacks
    std::vector<std::string> guides;   // "ID FILE (who asks)": every guide the code can ask for
    int files = 0;
    bool ok() const { return broken.empty() && missing.empty(); }
};

/// What the code asks of one layout document: the symbols and selectors its screens name.
struct LayoutNeeds {
    std::string uri;  // "res://FOLDER/NAME.ccb"
    std::vector<std::string> symbols, selectors;
};
/// Reads a layout list (res-src/layouts/layouts.txt) and the "NAME.names" file beside each
/// source: lines "symbol PATTERN" or "selector PATTERN", patterns as in required.txt.
std::vector<LayoutNeeds> readLayoutNeeds(const std::filesystem::path& list);

/// Builds the layout at `uri` (a document of the pack at `root`) headless through the toolkit,
/// and gives what is wrong: a failed build, and each name of `needs` that the layout lacks.
std::vector<std::string> buildLayout(const std::filesystem::path& root, const std::string& uri,
                                     const LayoutNeeds* needs);

/// The converted record of a layout document, readably.
nlohmann::json layoutRecordToJson(const velm::gameui3::LayoutRecord& record);

/// Reads every file under `root` with its reader (and builds every layout document, checking
/// it against `layouts`), and looks up every required "res://" URI and every layout of `layouts`.
/// With a `part`, only the files of that part (every `count`-th of the sorted list) are read, and
/// the links, required URIs and layouts are looked at by the first part alone.
CheckReport checkPack(const std::filesystem::path& root, const std::vector<std::string>& required,
                      const std::vector<LayoutNeeds>& layouts = {}, CheckPart part = {});

/// A guide the code can ask for: its id and who asks.
struct GuideNeed {
    int id;
    std::string askedBy;
};
/// Lists every guide of `guides` with its script file in `report.guides`, and reads each script
/// with the tutorial runner's strict reader (a fault goes to `report.broken`); a guide without
/// its script goes to `report.missing`.
void checkGuides(const std::filesystem::path& root, const std::vector<GuideNeed>& guides,
                 CheckReport& report);

/// The report as printed by `velmres check`.
std::string formatReport(const CheckReport& report);

}  // namespace velmres
