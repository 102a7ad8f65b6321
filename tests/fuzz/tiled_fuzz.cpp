// Fuzz target for the tiled map reader: no text crashes it; whatever it accepts answers lookups.
#include <cstdint>
#include <string_view>

#include "host/console.h"
#include "velm/gfx/tiled.h"

// Turns the input bytes into a map record, builds a map from it and feeds the ids of its layers to
// the tileset lookups. A velm::Error at any step is a normal rejection; another exception type
// escapes and fails the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    // The static's initialiser runs once, so the sink is set only on the first input within the
    // size limit.
    static const bool quiet = (host::setConsoleSink([](std::string_view) {}), true);
    (void)quiet;
    try {
        velm::Value record =
            velm::readTiledText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        auto map = velm::TiledMap::newWithData(record);
        // Indices start at 1 and stop at 4: height 2 and width 9 give 2 by 4 probes, a zero or
        // negative size none.
        for (const auto& layer : map->layers)
            for (std::int64_t i = 1; i <= layer->height && i <= 4; ++i)
                for (std::int64_t j = 1; j <= layer->width && j <= 4; ++j) {
                    auto id = static_cast<std::int64_t>(layer->tiledata(i, j));
                    (void)map->getTilesetInfo(id);
                    (void)map->getTilesetProperties(id);
                }
        map->positionToID(-1, 7);
    } catch (const velm::Error&) {
    }
    return 0;
}
