// packcopy: copies files from the system (fonts and their licences) into the pack, as listed.
#include <stdexcept>
#include <string>

#include "packlib.h"

namespace {

// Each line: DEST SOURCE, DEST a path in the pack, SOURCE an absolute path of an installed file.
void build(pack::Step& step) {
    for (const auto& line : pack::readList(step.readFile(step.args().src))) {
        if (line.fields.size() != 2 || line.fields[1].empty() || line.fields[1][0] != '/')
            throw std::runtime_error("copy list line " + std::to_string(line.number) +
                                     ": expected DEST /absolute/SOURCE");
        step.write(line.fields[0], step.readFile(line.fields[1]));
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packcopy", argc, argv, build); }
