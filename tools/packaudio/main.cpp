// packaudio: synthesises the sounds and music of the audio list and encodes them as Ogg Vorbis.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "packlib.h"
#include "synth.h"
#include "vorbis.h"

namespace {

// Turns each line of the audio list into one Ogg file, in list order. A line passes the field
// count, duplicate and name checks before its kind picks the renderer; the samples then go
// straight to the encoder and on to step.write. A bad line throws at once, after the lines above
// it have already been written.
void build(pack::Step& step) {
    std::string text = step.readFile(step.args().src);
    std::set<std::string> names;
    for (const auto& line : pack::readList(text)) {
        if (line.fields.size() < 3)
            throw std::runtime_error("audio list line " + std::to_string(line.number) +
                                     ": expected NAME KIND RECIPE");
        pack::AudioRecipe r{
            line.fields[0], line.fields[1], {line.fields.begin() + 2, line.fields.end()}, line.number};
        // Sounds and music share one set, so a name used for a sound cannot be used again for a
        // song.
        if (!names.insert(r.name).second)
            throw std::runtime_error("audio list: " + r.name + " is listed twice");
        // The name becomes part of the output path. The cast matters because isalnum is undefined
        // for negative char values.
        for (char c : r.name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                throw std::runtime_error("audio list: bad name " + r.name);
        if (r.kind == "sound") {
            step.write("audio/sound/" + r.name + ".ogg",
                       pack::encodeVorbis(pack::renderSound(r), 0.0f, r.name));
        } else if (r.kind == "music") {
            step.write("audio/music/" + r.name + ".ogg",
                       pack::encodeVorbis(pack::renderSong(r), 0.1f, r.name));
        } else {
            throw std::runtime_error("audio list line " + std::to_string(line.number) + ": unknown kind " +
                                     r.kind);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packaudio", argc, argv, build); }
