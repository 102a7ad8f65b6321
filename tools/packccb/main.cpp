// packccb: writes the pack's layout documents from their compact sources (res-src/layouts/).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "ccbwrite.h"
#include "packlib.h"

namespace {

// Each line names one source beside the list, "FOLDER/NAME.json"; the document goes to the pack
// path "FOLDER/NAME.ccb" ("res://FOLDER/NAME.ccb").
void build(pack::Step& step) {
    // Source paths are resolved against the list's own folder, so the working directory does not
    // matter.
    auto base = step.args().src.parent_path();
    for (const auto& line : pack::readList(step.readFile(step.args().src))) {
        const std::string where = "layout list line " + std::to_string(line.number) + ": ";
        if (line.fields.size() != 1) throw std::runtime_error(where + "expected one source path");
        const std::string& source = line.fields[0];
        const std::string ext = ".json";
        // The length test comes first: it rejects a bare ".json" and keeps the compare offset from
        // wrapping below zero. Any ".." is refused, even inside a file name.
        if (source.size() <= ext.size() || source.compare(source.size() - ext.size(), ext.size(), ext) != 0 ||
            source.front() == '/' || source.find("..") != std::string::npos)
            throw std::runtime_error(where + "a source is FOLDER/NAME.json inside the list's folder");
        nlohmann::json doc;
        try {
            // The last two arguments make bad JSON throw and let sources contain comments.
            doc = nlohmann::json::parse(step.readFile(base / source), nullptr, true, true);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(source + ": " + e.what());
        }
        std::string bytes;
        try {
            bytes = pack::writeLayoutDocument(doc);
        } catch (const std::exception& e) {
            // Adds the source path, since the writer's message names only the node.
            throw std::runtime_error(source + ": " + e.what());
        }
        // Swaps the extension and keeps the folder: "menu/main.json" has 14 characters, 9 are
        // kept, giving "menu/main.ccb".
        step.write(source.substr(0, source.size() - ext.size()) + ".ccb", bytes);
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packccb", argc, argv, build); }
