// Reading and baking the largest third-party armature (HeroAnimation: 15 bones, 5 actions).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench_support.h"
#include "velm/gfx/armature/armature.h"
#include "velm/gfx/armature/csa_bake.h"
#include "velm/gfx/armature/csb.h"

namespace {

// Gives the file's bytes unchanged, or an empty string when it can't be opened, so callers check
// for the third-party folder first.
std::string readFile(const std::string& name) {
    std::ifstream in(std::string(VELM_THIRDPARTY_DIR) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string& jsonText() {
    // Read on the first call and kept, so later iterations parse text already in memory.
    static const std::string text = readFile("armature_json/HeroAnimation.ExportJson");
    return text;
}
const std::string& binaryBytes() {
    static const std::string bytes = readFile("armature_csb/HeroAnimation.csb");
    return bytes;
}

/// Images for every texture_data entry, so that every display draws.
velm::csa::Images imagesFor(const velm::csa::ArmatureFile& file) {
    // No picture is opened: the sheet is made up from the names and sizes in the armature file,
    // with every frame at 0, 0. The frames have to be in `images` before applyTextureData goes
    // over them.
    velm::csa::SheetImages sheet{"HeroAnimation0.png", {}};
    for (const auto& t : file.textures) sheet.frames.push_back({t.name + ".png", 0, 0, t.width, t.height});
    velm::csa::Images images;
    velm::csa::addSheet(images, sheet);
    velm::csa::applyTextureData(images, file.textures);
    return images;
}

void BM_ReadJson(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(velm::csb::parseJSON(jsonText()));
    // Bytes over all iterations, which the library turns into a throughput; BM_ReadBinary does the
    // same, but the two files differ in size, so compare time per iteration as well.
    state.SetBytesProcessed(std::int64_t(state.iterations() * jsonText().size()));
}
BENCHMARK(BM_ReadJson);

void BM_ReadBinary(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(velm::csb::parseBinary(binaryBytes()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * binaryBytes().size()));
}
BENCHMARK(BM_ReadBinary);

void BM_ReadModel(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    // Parsed once outside the loop, so only the step from the value tree to the armature model is
    // timed.
    velm::Value tree = velm::csb::parseJSON(jsonText());
    for (auto _ : state) benchmark::DoNotOptimize(velm::csa::readArmatureFile(tree, "HeroAnimation"));
}
BENCHMARK(BM_ReadModel);

void BM_Bake(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    // Reading and image set-up stay outside the loop; BM_ReadAndBakeBinary times them together
    // with the bake.
    auto file = velm::csa::readArmatureFile(velm::csb::parseJSON(jsonText()), "HeroAnimation");
    auto images = imagesFor(file);
    velm::csa::BakeOptions options;
    // The argument picks the rate: full:0 bakes at Standard, full:1 at Full.
    options.rate = state.range(0) ? velm::csa::BakeRate::Full : velm::csa::BakeRate::Standard;
    std::size_t triangles = 0;
    for (auto _ : state) {
        auto sheets = velm::csa::bake(file, images, options);
        // Back to zero on each pass, so the counter holds the triangles of one bake however many
        // iterations run. The count itself falls within the timed loop.
        triangles = 0;
        for (const auto& [name, sheet] : sheets)
            for (const auto& [action, baked] : sheet.actions)
                for (const auto& frame : baked.frames) triangles += frame.size();
        benchmark::DoNotOptimize(sheets);
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_Bake)->Arg(0)->Arg(1)->ArgNames({"full"});

// The whole path from bytes in memory to baked sheets, with default bake options; the model and
// its images are built anew in each iteration.
void BM_ReadAndBakeBinary(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    for (auto _ : state) {
        auto file = velm::csa::readArmatureFile(velm::csb::parseBinary(binaryBytes()), "HeroAnimation");
        benchmark::DoNotOptimize(velm::csa::bake(file, imagesFor(file), {}));
    }
}
BENCHMARK(BM_ReadAndBakeBinary);

}  // namespace
