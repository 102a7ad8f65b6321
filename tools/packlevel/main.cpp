// packlevel: writes the pack's level files from their sources (res-src/levels/).
#include <set>
#include <stdexcept>
#include <string>

#include "levelsrc.h"
#include "packlib.h"

namespace {

// Each line names one source beside the list, "level_N.txt"; the level file goes to the pack
// path "data/levels/level_N.json" ("res://data/levels/level_N.json"). `velmres check` reads the
// written files with the puzzle core's own level reader.
void build(pack::Step& step) {
    auto base = step.args().src.parent_path();
    std::set<std::string> seen;
    for (const auto& line : pack::readList(step.readFile(step.args().src))) {
        const std::string where = "level list line " + std::to_string(line.number) + ": ";
        if (line.fields.size() != 1) throw std::runtime_error(where + "expected one source name");
        const std::string& source = line.fields[0];
        const std::string prefix = "level_", ext = ".txt";
        std::string number = source.size() > prefix.size() + ext.size() && source.rfind(prefix, 0) == 0 &&
                                     source.compare(source.size() - ext.size(), ext.size(), ext) == 0
                                 ? source.substr(prefix.size(), source.size() - prefix.size() - ext.size())
                                 : "";
        bool decimal = !number.empty() && number[0] != '0' && number.size() < 4;
        for (char c : number) decimal = decimal && c >= '0' && c <= '9';
        if (!decimal) throw std::runtime_error(where + "a source is level_N.txt, N without leading zeros");
        if (!seen.insert(number).second)
            throw std::runtime_error(where + "level " + number + " listed twice");
        nlohmann::json level;
        try {
            level = pack::readLevelSource(step.readFile(base / source));
        } catch (const std::exception& e) {
            throw std::runtime_error(source + ": " + e.what());
        }
        step.write("data/levels/level_" + number + ".json", pack::writeLevelJson(level));
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packlevel", argc, argv, build); }
