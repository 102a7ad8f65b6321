// The material prompt `StuffPrompt` and the material packs `BuyStuffTips`: the gem price of the
// materials a pet's next level lacks, and six packs of materials bought with gems.
#pragma once

#include <functional>
#include <memory>

#include "game/data/pet.h"
#include "game/screens/base/ui.h"

namespace game {

class Tittle;

inline constexpr const char* kStuffPromptLayout = "res://ani/ccb/mode_tips.ccb";
inline constexpr const char* kStuffPacksLayout = "res://ani/ccb/stuffshop.ccb";

/// What a pet's step from `level` to the next lacks and what the prompt takes.
struct StuffShortfall {
    long long need1 = 0, need2 = 0;        // the level's needs
    long long missing1 = 0, missing2 = 0;  // what the record lacks of them
    long long price = 0;                   // gems for the missing units
    /// The materials taken: all the player holds, up to the need.
    long long take1() const { return need1 - missing1; }
    long long take2() const { return need2 - missing2; }
};
/// The shortfall of `pet` at `level` against the save record's materials, priced by the table
/// row of the pet's position in its column.
StuffShortfall stuffShortfall(const data::PetRecord& pet, int level);

class StuffPrompt final : public UI {
public:
    /// Called after a payment with the changes made to the record (each 0 or negative).
    using Paid = std::function<void(long long gem, long long stuff1, long long stuff2)>;
    struct Args {
        int level = 1;
        const data::PetRecord* pet = nullptr;
        std::function<void()> unlock;  // the opener's unlock, once the prompt or its packs close
        Paid callback;
        std::weak_ptr<Tittle> pet_tittle;
    };

    /// Opens over an opener that locked itself, on a child of `rtAgent`.
    static std::shared_ptr<StuffPrompt> create(const std::shared_ptr<host::Agent>& rtAgent, Args args);

    void pay();           // `btt_ok`
    void closeToPacks();  // `btt_exit`
    const StuffShortfall& shortfall() const { return shortfall_; }

private:
    StuffPrompt() = default;
    void enter();
    void show();

    std::shared_ptr<host::Agent> openerAgent_;
    Args args_;
    StuffShortfall shortfall_;
};

class BuyStuffTips final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;
        std::function<void(const UnlockResult&)> unlock;
        std::weak_ptr<Tittle> pet_tittle;
    };
    static std::shared_ptr<BuyStuffTips> create(Args args);

    /// Buys pack 1..6 of the shop table's material packs with gems.
    void buy(int pack);
    void close(const UnlockResult& result);

private:
    BuyStuffTips() = default;
    void enter();
    void refresh();

    Args args_;
};

}  // namespace game
