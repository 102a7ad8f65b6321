// The pet home "ui.pet_home": five pages of pet cards on a strip, swiped or chosen with the page
// buttons, under a colour wash that blends the colours of the pages in view.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "game/screens/base/layout.h"
#include "game/screens/base/stage_change.h"
#include "game/screens/pets/pet.h"
#include "game/screens/shop/tittle_control.h"
#include "host/agent.h"
#include "velm/runtime/transition.h"
#include "velm/runtime/value.h"

namespace game {

inline constexpr const char* kPetHomeLayout = "res://ani/ccb/pet_home.ccb";
inline constexpr int kPetPages = 5;
/// Card places relative to the left edge of their page: slots 1 to 3 (x right, y down).
inline constexpr std::array<std::array<double, 2>, 3> kCardPlaces{{{-165, -280}, {135, 20}, {-165, 320}}};

/// The scene's one record (view state).
struct PetHome : std::enable_shared_from_this<PetHome> {
    std::shared_ptr<host::Agent> rtAgent;
    std::shared_ptr<StageChange> clouds;
    ScreenLayout layout;
    std::shared_ptr<Tittle> title;
    std::map<int, std::array<std::shared_ptr<screens::Pet>, 3>> cards;  // page -> slots 1..3
    int selected = 3;
    double W = 720;      // page width: the content width
    double stripX0 = 0;  // the strip's x in its layout: s is measured from it
    bool handlersBound = false;
    velm::transition::Handle slide;

    /// The strip's scroll value s (how far it moved left) and its setter, which updates the colours.
    double scroll() const;
    void setScroll(double s);

    void changePage(std::optional<int> from, int to);
    void loadPet(int page);
    void updateColor();
    void lockCCB();
    void unlockCCB();
    /// The swipe and the page and exit buttons (once the clouds are open).
    void bindHandlers();
    /// The wash's colour as drawn.
    host::Color washColor() const;
};

/// The scene script.
velm::Value petHomeScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args);
/// The pet home while its scene runs, else null (tests and tools).
std::shared_ptr<PetHome> activePetHome();

}  // namespace game
