// The pet screens' test world.
#include "game/screens/pets/pet_support.h"

#include "game/screens/base/toolkit.h"
#include "game/screens/screens.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/files.h"
#include "velm/runtime/director.h"
#include "velm/ui/touch.h"

namespace testsupport {

// Builds the world in which the pet screens run, and gives the tests their helpers for filling the
// save record, reading a layout and moving a finger. Set-up installs the toolkit, screens and
// loaders and marks tutorials completed before a test opens anything; tear-down removes the agent
// first and leaves the base world for last. Frames pass only through the loop, which `openPetHome`
// and `drag` step themselves.
void PetScreensTest::SetUp() {
    ScreensTest::SetUp();
    host::setFileRoots({std::filesystem::path(VELM_BINARY_DIR) / "src/game/app/res", dir_ / "data"});
    game::installLayoutToolkit();
    game::registerScreens();
    game::installCloudTransition();
    game::rescache().setHooks({});  // the real armature reader, loading on first use
    game::rescache().registerAllLoaders();
    game::resetGuideManager();
    for (int id : guidesDone()) game::record().setGuideCompleted(id);
    agent = loop.root()->createChild();
}

void PetScreensTest::TearDown() {
    agent->remove();
    game::setCloudFin({});
    game::resetGuideManager();
    ScreensTest::TearDown();
}

// Columns and positions count from 1 and the arrays from 0, so (3, 2) is written to [2][1].
// Nothing is checked against the tables. An earlier entry is replaced, and its experience returns
// to 0.
void PetScreensTest::own(int column, int position, double level, double grade) {
    auto& slot =
        game::record()
            .getOwnPets()[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(position - 1)];
    game::PetEntry e;
    e.level = level;
    e.grade = grade;
    e.gradeExp = 0;
    slot = e;
    auto& use = game::record().getUsePets()[static_cast<std::size_t>(column - 1)];
    // A pet already in use in the column stays in use.
    if (!use) use = position;
    game::record().saveProgress();
}

std::string PetScreensTest::text(const game::ScreenLayout& layout, const std::string& name) {
    auto label = game::widgetOf<velm::gameui3::Label>(layout, name);
    return label->text() ? label->text()->text() : std::string();
}

bool PetScreensTest::shown(const game::ScreenLayout& layout, const std::string& name) {
    return game::symbolNode(*layout.symbols, name)->isVisible();
}

std::shared_ptr<game::PetHome> PetScreensTest::openPetHome() {
    velm::director().load("ui.pet_home", {velm::Value::table()});
    // Gives up after 300 frames, five seconds. The home returned then may be null or not yet
    // bound, so callers assert on it.
    for (int i = 0; i < 300; ++i) {
        loop.step();
        auto home = game::activePetHome();
        if (home && home->handlersBound) return home;
    }
    ADD_FAILURE() << "the pet home did not open";
    return game::activePetHome();
}

void PetScreensTest::drag(double x0, double x1, double y, int steps) {
    auto& g = velm::ui::gesture();
    g.touch(1, "down", x0, y, dragTime_);
    // A first move past the drag threshold begins the drag: the scroll follows from there.
    const double start = x0 + (x1 < x0 ? -kDragStart : kDragStart);
    // The clock is a member and only moves on, so a second drag in one test continues in time
    // after the first.
    dragTime_ += 1.0 / 60;
    g.touch(1, "move", start, y, dragTime_);
    loop.step();
    for (int i = 1; i <= steps; ++i) {
        dragTime_ += 1.0 / 60;
        // Equal parts of the way; the last move, with i equal to `steps`, lands exactly on x1.
        g.touch(1, "move", start + (x1 - start) * i / steps, y, dragTime_);
        loop.step();
    }
    dragTime_ += 1.0 / 60;
    g.touch(1, "up", x1, y, dragTime_);
}

}  // namespace testsupport
