// The game's world on the built pack, for benchmarks of its screens: a fresh data folder beside
// the pack's resources, the phone's view and content mode, the touch layer, and a new player's save
// record on a fixed clock. Each benchmark's world adds its own screens, sheets and progress.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/services/record/record.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/runtime/content_ex.h"
#include "velm/ui/touch.h"

namespace benchsupport {

class PackWorld {
public:
    /// `name`: the data folder's name under the temporary folder.
    explicit PackWorld(const std::string& name) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        host::setFileRoots({std::filesystem::path(VELM_BINARY_DIR) / "src/game/app/res", dir});
        host::display().setViewSize(540, 960);
        velm::content::setContentMode("fitHeight", 720, 1280);
        velm::ui::gesture().reset();
        velm::ui::install();
        host::ConsoleCapture quiet;
        game::setRecord(std::make_unique<game::Record>(
            game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }})));
    }
    ~PackWorld() { std::filesystem::remove_all(dir); }
    PackWorld(const PackWorld&) = delete;
    PackWorld& operator=(const PackWorld&) = delete;

    std::filesystem::path dir;
    host::ManualLoop loop;
};

}  // namespace benchsupport
