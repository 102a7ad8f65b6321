// The resource catalogue: what the game's code plays and names inside each pack file, checked against the
// pack.
#include "catalogue.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/core/resource_needs.h"
#include "game/data/reslist.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/plist.h"
#include "velm/runtime/value.h"

namespace fs = std::filesystem;

namespace velmres {
namespace {

/// The data fields of a line, without its trailing note; nothing for a comment or blank line.
std::optional<std::vector<std::string>> fieldsOf(const std::string& line) {
    // Only a '#' in the first column makes the whole line a comment. readFile skips such a line
    // without checking its fields.
    if (line.empty() || line[0] == '#') return std::nullopt;
    std::vector<std::string> fields;
    std::size_t at = 0;
    // The bound includes line.size(), so a tab at the end yields a last, empty field, which
    // readFile then reports.
    while (at <= line.size()) {
        std::size_t tab = line.find('\t', at);
        std::string f = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
        // A field that begins with '#' starts the note and ends the data; a '#' further inside a
        // field is kept.
        if (!f.empty() && f[0] == '#') break;
        fields.push_back(f);
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    return fields;
}

// The length test asks for something after the six characters of the prefix, which packPath cuts
// off.
bool isResUri(const std::string& s) {
    return s.rfind("res://", 0) == 0 && s.size() > 6 && s.find("..") == std::string::npos;
}

template <class Fn>
void readFile(const fs::path& path, std::size_t fieldCount, std::size_t uriField,
              std::vector<std::string>* errors, Fn take) {
    std::ifstream in(path);
    if (!in) {
        errors->push_back(path.string() + ": cannot open");
        return;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Lists saved with CRLF line ends would otherwise carry the carriage return into the last
        // field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fields = fieldsOf(line);
        if (!fields) continue;
        std::string where = path.filename().string() + ":" + std::to_string(n) + ": ";
        bool empty = false;
        for (const auto& f : *fields) empty = empty || f.empty();
        if (fields->size() != fieldCount || empty) {
            errors->push_back(where + "expected " + std::to_string(fieldCount) +
                              " tab-separated fields before the note");
            continue;
        }
        if (!isResUri((*fields)[uriField])) {
            errors->push_back(where + "not a res:// URI: " + (*fields)[uriField]);
            continue;
        }
        if (auto what = take(*fields); !what.empty()) errors->push_back(where + what);
    }
}

fs::path packPath(const fs::path& root, const std::string& uri) { return root / uri.substr(6); }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Action names of the named armature (the first one when no armature has that name).
std::set<std::string> armatureActions(const velm::Value& doc, const std::string& armature) {
    std::set<std::string> names;
    velm::Value list = doc.get("animation_data");
    if (!list.isTable()) return names;
    velm::Value chosen;
    for (const auto& anim : list.asTable()->listPart()) {
        if (!anim.isTable()) continue;
        // The first table is a fallback that one with the exact name replaces. With A and B in the
        // list, asking for B picks A and then B; asking for C stays with A.
        if (chosen.isNil() || anim.get("name").stringOr("") == armature) chosen = anim;
        if (anim.get("name").stringOr("") == armature) break;
    }
    if (!chosen.isTable()) return names;
    velm::Value movs = chosen.get("mov_data");
    if (!movs.isTable()) return names;
    for (const auto& mov : movs.asTable()->listPart())
        if (mov.isTable() && mov.get("name").isString()) names.insert(mov.get("name").asString());
    return names;
}

}  // namespace

Catalogue readCatalogue(const fs::path& folder, std::vector<std::string>* errors) {
    Catalogue c;
    readFile(folder / "armature-actions.txt", 5, 1, errors,
             [&](const std::vector<std::string>& f) -> std::string {
                 if (f[4] != "must" && f[4] != "may") return "the fifth field is must or may, not " + f[4];
                 c.actions.push_back({f[0], f[1], f[2], f[3], f[4] == "must"});
                 return "";
             });
    readFile(folder / "ui-frames.txt", 2, 0, errors, [&](const std::vector<std::string>& f) -> std::string {
        c.frames.push_back({f[0], f[1]});
        return "";
    });
    readFile(folder / "images.txt", 1, 0, errors, [&](const std::vector<std::string>& f) -> std::string {
        c.images.push_back(f[0]);
        return "";
    });
    return c;
}

// Builds the same kind of catalogue from the game's own tables instead of text files. Sounds and
// plain URIs are appended to uris, and the catalogue's images stay empty.
Catalogue coreCatalogue(std::vector<std::string>& uris) {
    auto needs = game::core::resourceNeeds();
    Catalogue c;
    for (const auto& a : needs.actions) {
        // A key matches a row's name or its index in decimal, so "7" finds a row with index 7; the
        // first match of the same type wins.
        for (const auto& row : game::data::reslistCsb())
            if (row.type == a.type &&
                (row.name == a.key || (row.index && std::to_string(*row.index) == a.key))) {
                c.actions.push_back({a.type, row.uri, row.name, a.action, a.must});
                break;
            }
    }
    for (const auto& f : needs.frames) c.frames.push_back({f.sheet, f.frame});
    for (const auto& s : needs.sounds) uris.push_back("res://audio/sound/" + s + ".ogg");
    uris.insert(uris.end(), needs.uris.begin(), needs.uris.end());
    return c;
}

void checkCatalogue(const Catalogue& c, const fs::path& root, bool strict, CheckReport& report) {
    std::set<std::string> absent;
    std::error_code ec;
    // Absent URIs go into a set, so one that many entries use is reported once. A file system
    // error counts as absent.
    auto present = [&](const std::string& uri) {
        if (fs::is_regular_file(packPath(root, uri), ec)) return true;
        absent.insert(uri);
        return false;
    };

    std::map<std::string, std::optional<velm::Value>>
        armatures;  // nothing: unreadable (the kind check reports it)
    for (const auto& a : c.actions) {
        if (!present(a.uri)) continue;
        // Each file is parsed once. A failed parse stores a nil value, which differs from the
        // empty optional and so prevents another attempt.
        auto& doc = armatures[a.uri];
        if (!doc) {
            try {
                doc = velm::csb::parseBinary(readAll(packPath(root, a.uri)));
            } catch (const std::exception&) {
                doc = velm::Value();
            }
        }
        // An action that is not a must still had its file checked for presence above, but its name
        // is not looked up.
        if (!a.must || !doc->isTable()) continue;
        if (!armatureActions(*doc, a.armature).count(a.action))
            report.broken.push_back(a.uri.substr(6) + ": armature " + a.armature + " lacks the action " +
                                    a.action);
    }

    std::map<std::string, std::optional<std::set<std::string>>> sheets;
    for (const auto& f : c.frames) {
        if (!present(f.sheet)) continue;
        auto& names = sheets[f.sheet];
        if (!names) {
            // The set exists before parsing starts, so a sheet that fails to parse keeps it empty:
            // the sheet is not tried again, and each frame named in it is reported as lacking.
            names.emplace();
            try {
                velm::Value frames = velm::plist::parse(readAll(packPath(root, f.sheet))).get("frames");
                if (frames.isTable())
                    frames.asTable()->forEach([&](const velm::Value& key, const velm::Value&) {
                        if (key.isString()) names->insert(key.asString());
                    });
            } catch (const std::exception&) {
            }
        }
        if (!names->count(f.frame))
            report.broken.push_back(f.sheet.substr(6) + ": lacks the frame " + f.frame);
    }

    for (const auto& uri : c.images) present(uri);
    // Absent files are reported only under strict, while the broken entries above are reported
    // either way.
    if (strict)
        for (const auto& uri : absent) report.missing.push_back(uri + " (catalogued)");
}

}  // namespace velmres
