// The pet information panel `petinfo`: an owned pet's figure in the form of its level, its name,
// level, skill and attack icons and the descriptions; its only control closes it.
#pragma once

#include <functional>
#include <memory>

#include "game/data/pet.h"
#include "game/screens/base/ui.h"

namespace game {

inline constexpr const char* kPetInfoLayout = "res://ani/ccb/pet_levelinfo.ccb";

class petinfo final : public UI {
public:
    struct Args {
        int pos_id = 1;  // colour column 1..5
        int pet_id = 1;  // position in the column 1..3
        std::function<void()> unlockCCB;
    };
    /// Opens over the locked pet home on a child of `rtAgent`.
    static std::shared_ptr<petinfo> create(const std::shared_ptr<host::Agent>& rtAgent, Args args);

    void close();
    int level() const { return level_; }
    /// The form shown: the last whose `grow` level the pet's level reaches.
    int form() const { return form_; }

private:
    petinfo() = default;
    void enter();
    void fill();

    Args args_;
    int level_ = 1, form_ = 1;
    const data::PetRecord* pet_ = nullptr;
};

}  // namespace game
