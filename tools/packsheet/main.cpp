// packsheet: packs frame images into sprite sheets (texture and property list) for the pack.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "atlas.h"
#include "frames.h"
#include "packlib.h"

namespace {

// Builds one sprite sheet per line of the source list: the fields are checked, the named frames
// gathered, packed together and written as a texture and a property list with the same base name.
// The form sets the defaults for trimming and turning and picks the list writer. The first bad
// line ends the run, its number being added to the message on the way out.
bool flag(const std::map<std::string, std::string>& kv, const std::string& key, bool fallback) {
    auto it = kv.find(key);
    if (it == kv.end()) return fallback;
    if (it->second == "yes") return true;
    if (it->second == "no") return false;
    throw std::runtime_error(key + " is yes or no");
}

// Each line: PLIST (in the pack, ending in .plist) then key=value fields: frames=REF[,REF...]
// (see loadFrames), form=frames|armature, rotate=yes|no, trim=yes|no. The texture is the
// property list's path with .png.
void build(pack::Step& step) {
    for (const pack::Line& line : pack::readList(step.readFile(step.args().src))) {
        const std::string& out = line.fields[0];
        try {
            // Seven characters are the six of .plist and at least one of a name.
            if (out.size() < 7 || out.substr(out.size() - 6) != ".plist")
                throw std::runtime_error("sheets end in .plist");
            auto kv = pack::keyValues(line, 1, {"frames", "form", "rotate", "trim"});
            std::string form = kv.count("form") ? kv["form"] : "frames";
            if (form != "frames" && form != "armature")
                throw std::runtime_error("form is frames or armature");
            bool armature = form == "armature";
            pack::SheetOptions options;
            options.rotate = flag(kv, "rotate", !armature);
            options.trim = flag(kv, "trim", !armature);
            // Only an explicit yes gets here, since both default to no for an armature.
            if (armature && (options.rotate || options.trim))
                throw std::runtime_error("armature sheets are neither trimmed nor rotated");
            std::vector<pack::SheetFrameInput> frames;
            // A missing key reads as an empty string, so it gives the same error as an empty
            // value.
            std::string refs = kv["frames"];
            if (refs.empty()) throw std::runtime_error("no frames=");
            // The bound includes refs.size(), so a trailing comma yields an empty reference, which
            // loadFrames refuses, and does not go unnoticed.
            for (std::size_t at = 0; at <= refs.size();) {
                std::size_t comma = std::min(refs.find(',', at), refs.size());
                for (auto& f : pack::loadFrames(step, refs.substr(at, comma - at)))
                    frames.push_back(std::move(f));
                at = comma + 1;
            }
            pack::Atlas atlas = pack::packSheet(std::move(frames), options);
            std::string texture = out.substr(0, out.size() - 6) + ".png";
            // With no slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole name
            // is kept.
            std::string textureName = texture.substr(texture.find_last_of('/') + 1);
            step.write(texture, pack::writePng(atlas.texture));
            step.write(out, armature ? pack::armaturePlist(atlas, textureName)
                                     : pack::framesPlist(atlas, textureName));
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(line.number) + " " + out + ": " + e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packsheet", argc, argv, build); }
