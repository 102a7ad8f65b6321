// packarm: turns armature sources into binary armature files with their sheets (and, when a
// source asks, the JSON export beside them).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "armbase.h"
#include "armsrc.h"
#include "atlas.h"
#include "csbwrite.h"
#include "frames.h"
#include "packlib.h"

namespace {

using nlohmann::json;

// Each line of the list: OUT (the .csb in the pack) SOURCE (a JSON file beside the list, which may
// build on a base source, armbase.h). The sheet is OUT's folder + the armature's file name +
// "0.plist" / "0.png", packed untrimmed.
void build(pack::Step& step) {
    for (const pack::Line& line : pack::readList(step.readFile(step.args().src))) {
        if (line.fields.size() != 2)
            throw std::runtime_error("line " + std::to_string(line.number) + ": OUT SOURCE");
        const std::string& out = line.fields[0];
        try {
            if (out.size() < 5 || out.substr(out.size() - 4) != ".csb")
                throw std::runtime_error("armatures end in .csb");
            std::filesystem::path file = step.args().src.parent_path() / line.fields[1];
            json source = pack::withBase(json::parse(step.readFile(file)), file.parent_path(),
                                         [&](const std::filesystem::path& p) { return step.readFile(p); });
            std::vector<pack::SheetFrameInput> frames;
            if (!source.contains("images") || !source.at("images").is_array())
                throw std::runtime_error("images: a list of frame references");
            for (const json& ref : source.at("images"))
                for (auto& f : pack::loadFrames(step, ref.get<std::string>())) frames.push_back(std::move(f));
            pack::ImageSizes sizes;
            for (const auto& f : frames)
                sizes[f.name.substr(0, f.name.size() - 4)] = {f.image.width, f.image.height};
            pack::SheetOptions options;
            options.rotate = false;
            options.trim = false;
            pack::Atlas atlas = pack::packSheet(std::move(frames), options);
            std::string stem = out.substr(0, out.size() - 4);
            std::string base = stem.substr(stem.find_last_of('/') + 1);
            nlohmann::ordered_json tree = pack::armatureTree(source, sizes, base + "0.plist");
            step.write(stem + "0.png", pack::writePng(atlas.texture));
            step.write(stem + "0.plist", pack::armaturePlist(atlas, base + "0.png"));
            step.write(out, pack::writeCsb(tree));
            if (source.value("json", false)) step.write(stem + ".ExportJson", tree.dump(1) + "\n");
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(line.number) + " " + out + ": " + e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packarm", argc, argv, build); }
