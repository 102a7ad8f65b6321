// Fuzzes the node armature player: a JSON export built over the genuine sheets and every action stepped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "host/agent.h"
#include "host/files.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/armature/node_armature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool rooted = [] {
        host::setFileRoots({VELM_THIRDPARTY_DIR, std::filesystem::temp_directory_path()});
        return true;
    }();
    (void)rooted;
    host::ManualLoop loop;
    // The player receives this node as a raw pointer, so it is declared outside the try block and
    // outlives the player.
    auto parent = host::Node::create();
    try {
        velm::csb::Limits limits;
        velm::Value tree = velm::csb::parseJSON({reinterpret_cast<const char*>(data), size}, limits);
        auto player = velm::ccs::CCSAction::newWithData(loop.root(), parent.get(),
                                                        "res://armature_json/fuzz.ExportJson", tree);
        std::vector<std::string> names;
        // Only actions bearing one of these names are played; the lookup drops those the input
        // does not define.
        for (const char* n : {"stand", "run", "walk", "Walk", "Animation1", "a", "b"})
            if (player->action(n)) names.push_back(n);
        for (const auto& n : names) {
            try {
                player->playAction(n);
                // Steps 0, 3, 6 and 9 advance by 0.2 and the other eight by 0.05, 1.2 in all, so
                // both long and short frames are met.
                for (int i = 0; i < 12; ++i) loop.scheduler().frameWithStep(i % 3 ? 0.05 : 0.2);
            } catch (const velm::Error&) {
            }
        }
        // Removed while the loop and the parent node are still alive.
        player->remove();
    } catch (const velm::Error&) {
    }
    return 0;
}
