// The pet card `Pet`: one place of the save record's pet grid on a page of the pet home, with
// the grow, information and feeding buttons of an owned pet.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/pet.h"
#include "game/screens/base/layout.h"
#include "game/screens/pets/petmanager.h"
#include "host/agent.h"

namespace game {
class Tittle;
}

// The puzzle core has a `Pet` of its own (the pet slots of a level); the card lives in the
// screens' namespace.
namespace game::screens {

inline constexpr const char* kPetCardLayout = "res://ani/ccb/pet_sub_home.ccb";

class Pet : public std::enable_shared_from_this<Pet> {
public:
    struct Args {
        std::shared_ptr<host::Node> father;  // the node the card is built under
        int ipage = 1;                       // colour column 1..5
        int ipos = 1;                        // position in the column 1..3
        std::weak_ptr<Tittle> pet_tittle;    // may be empty
        std::function<void()> lockfatherCCB;
        std::function<void()> unlockfatherCCB;
    };

    /// Builds the card at once on a child of `rtAgent`; the opener places it with `setPosition`.
    static std::shared_ptr<Pet> create(const std::shared_ptr<host::Agent>& rtAgent, Args args);

    /// Places the card's root on its father (x right, y down, from the father's origin).
    void setPosition(double x, double y);

    /// The grow button: one level with the materials of the record, or the material prompt.
    void grow();
    /// The information button and the feeding button: open their panels over a locked home.
    void openInfo();
    void openFeed();

    /// The figure of a form (the pet's grade) in place of the one shown: the feeding panel
    /// calls it when the grade rises.
    void showForm(int form);
    /// The happy badge on the card's figure (the bath).
    void setHappy();

    bool owned() const { return level > 0; }

    std::shared_ptr<host::Agent> rtAgent;
    Args args;
    int ipage = 1, ipos = 1;
    int level = 0;  // 0: not owned
    int grade = 1;
    std::string cls;                           // `class`
    const data::PetRecord* petdata = nullptr;  // absent at an empty place
    ScreenLayout layout;                       // `ccb`, `symbols`, `selectors`
    std::shared_ptr<PetFigure> action;         // the figure of an owned pet

private:
    Pet() = default;
    void build();
    void buildOwned();
    void buildUnowned();
    void levelUp(long long gem, long long stuff1, long long stuff2);
    void levelUpShow();
    void showLevel();
};

}  // namespace game::screens
