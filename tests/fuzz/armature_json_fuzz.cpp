// Fuzzes the JSON armature path: reader, data model and a bake at both rates.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velm/gfx/armature/armature.h"
#include "velm/gfx/armature/csa_bake.h"
#include "velm/gfx/armature/csb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        velm::Value tree = velm::csb::parseJSON({reinterpret_cast<const char*>(data), size});
        velm::csa::ArmatureFile file = velm::csa::readArmatureFile(tree, "fuzz.json");
        // Every image the texture data names exists, so that shown displays draw.
        velm::csa::SheetImages sheet{"tex.png", {}};
        for (const auto& t : file.textures)
            sheet.frames.push_back({t.name + ".png", 1, 2, 30, 40, t.pX > 0.5});
        velm::csa::Images images;
        velm::csa::addSheet(images, sheet);
        velm::csa::applyTextureData(images, file.textures);
        velm::csa::BakeOptions options;
        options.maxFramesPerAction = 2000;
        options.maxTriangles = 200000;
        velm::csa::bake(file, images, options, "fuzz.json");
        options.rate = velm::csa::BakeRate::Full;
        velm::csa::bake(file, images, options, "fuzz.json");
    } catch (const velm::Error&) {
    }
    return 0;
}
