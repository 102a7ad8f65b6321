// The XML property-list reader against libplist's plist_from_xml on the same files, in one process.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "peer_race.h"
#include "velm/gfx/plist.h"

namespace {

// Loads a property list into memory and races two parsers over that one string, so disk time stays
// out of the result. All benchmarks go through one function, which first checks that the text is
// not empty and that both readers accept it; a failed check reports an error and returns before
// the race. A file that cannot be opened comes back as an empty string, which is how the caller
// notices it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

void raceXml(benchmark::State& state, const std::string& path) {
    // Only paths under the third-party folder depend on its presence; for pack files the first
    // test is false and the second is not evaluated.
    if (path.starts_with(benchsupport::thirdpartyDir().string()) &&
        benchsupport::skipWithoutThirdparty(state))
        return;
    std::string text = readFile(path);
    if (text.empty()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    // A trial run of each reader, so that a refused file is not timed as a fast parse. The pointer
    // starts null and is tested afterwards in place of the return code.
    plist_t probe = nullptr;
    plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &probe);
    if (!probe || !velm::plist::parse(text).isTable()) {
        state.SkipWithError(("a reader refused " + path).c_str());
        return;
    }
    plist_free(probe);
    bench::race(
        state, [&] { benchmark::DoNotOptimize(velm::plist::parse(text)); },
        [&] {
            // The tree is freed inside the timed call, just as the other side destroys its
            // temporary value there, so both pay for release and memory does not grow with the
            // iterations.
            plist_t root = nullptr;
            plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

const std::string kPack = VELM_PACK_DIR;
// raceXml compares paths with this same directory text as a prefix, so paths built from it are
// recognised as third-party.
const std::string kThirdParty = benchsupport::thirdpartyDir().string();

void BM_PlistVsLibplist(benchmark::State& state, const std::string& path) { raceXml(state, path); }
// The pack's UI sheet, a barrier armature's atlas and the largest layout document.
BENCHMARK_CAPTURE(BM_PlistVsLibplist, ui_sheet, kPack + "/ani/ui/plist/ui.plist")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlistVsLibplist, barrier_atlas, kPack + "/ani/game/box/barrier/Barrier0.plist")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlistVsLibplist, skill_panel_layout, kPack + "/ani/ccb/mode_skillinfo.ccb")
    ->Unit(benchmark::kMicrosecond);
// Sheets and a particle description written by third-party tools.
BENCHMARK_CAPTURE(BM_PlistVsLibplist, texturepacker_sheet,
                  kThirdParty + "/spritesheet/TexturePacker-PNG.plist")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlistVsLibplist, zwoptex_sheet,
                  kThirdParty + "/spritesheet/iphone_fmt2_zwoptex_grossini.plist")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlistVsLibplist, particle, kThirdParty + "/particle/html5_Phoenix_radial.plist")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
