// Small view helpers of the core's parts.
#include "game/core/looks.h"

#include <utility>
#include <vector>

#include "game/services/context.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace {
// Gives the core's parts shared ways to show armature sheets, one-shot actions and floating
// numbers. Every one-shot goes through the four-argument `playOnce`, which promises a single
// report even when the action cannot be played, so game logic may safely wait on it. The number
// font and the list of missing actions live in the game context's states, where later calls find
// them again.
struct NumberFont {
    std::shared_ptr<velm::Font> font;
};

// The actions found missing so far, each reported once per sheet.
struct MissingActions {
    // Weak pointers let a sheet be released even though it was reported.
    std::vector<std::pair<std::weak_ptr<const velm::csa::ArmatureSheet>, std::string>> reported;
};

void reportMissing(const velm::csa::CSA& player, const std::string& action) {
    auto& reported = game::context().states.get<MissingActions>().reported;
    // Entries of released sheets go first, so the list does not grow with dead sheets. A sheet
    // loaded anew is reported again.
    std::erase_if(reported, [](const auto& r) { return r.first.expired(); });
    const auto& sheet = player.ani();
    for (const auto& [seen, name] : reported)
        if (name == action && seen.lock() == sheet) return;
    reported.emplace_back(sheet, action);
    host::print("armature lacks the action " + action);
}
}  // namespace

std::shared_ptr<const velm::csa::ArmatureSheet> armature(const CsaSheetPtr& sheet) {
    if (!sheet) return nullptr;
    // Points at the inner sheet but shares ownership of the cached one, so the cache entry cannot
    // be destroyed while a player uses it.
    return std::shared_ptr<const velm::csa::ArmatureSheet>(sheet, &sheet->sheet);
}

std::shared_ptr<host::Node> newArmature(host::Node& parent, const std::shared_ptr<host::Agent>& agent,
                                        const CsaSheetPtr& sheet, const std::optional<std::string>& action) {
    return velm::csa::newCSA(parent, agent, armature(sheet), action);
}

velm::csa::CSA* playerOf(const std::shared_ptr<host::Node>& node) {
    return node ? velm::csa::csaOf(*node) : nullptr;
}

void playOnce(const std::shared_ptr<host::Node>& node, const std::string& action,
              std::function<void()> done) {
    // Passing `done` for both outcomes is harmless, as only the first of them gets through.
    playOnce(node, action, done, done);
}

void playOnce(const std::shared_ptr<host::Node>& node, const std::string& action,
              std::function<void()> onOver, std::function<void()> onCancel) {
    auto* player = playerOf(node);
    if (!player || !player->checkAction(action)) {
        if (player) reportMissing(*player, action);
        // Runs before `playOnce` returns, so callers must have their state ready before the call.
        if (onOver) onOver();
        return;
    }
    // Shared by both callbacks. Whichever comes first sets it, and does so before calling out, so
    // an end followed by a cancel, or a callback that starts another action, cannot report twice.
    auto fired = std::make_shared<bool>(false);
    auto over = [fired, onOver = std::move(onOver)] {
        if (!std::exchange(*fired, true) && onOver) onOver();
    };
    auto cancel = [fired, onCancel = std::move(onCancel)] {
        if (!std::exchange(*fired, true) && onCancel) onCancel();
    };
    player->playAction(action, over, cancel);
}

std::shared_ptr<velm::Font> numberFont() {
    auto& f = game::context().states.get<NumberFont>().font;
    // Loaded on first use and then reused. If loading gave no font, the next call tries again.
    if (!f) f = velm::Font::newWithUri("res://ani/bmfont/quorvelin.fnt");
    return f;
}

std::shared_ptr<host::Node> numberText(host::Node& parent, const std::string& text) {
    return velm::newText(parent, numberFont(), velm::Value(text));
}

void riseAndFade(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& node) {
    namespace tr = velm::transition;
    auto p = node->position();
    // y grows downwards, so subtracting 50 moves the text up.
    tr::moveTo(agent, node, 0.75, p.x, p.y - 50);
    std::weak_ptr<host::Node> weak = node;
    tr::change(agent, 0.75, tr::setter([weak](double s) {
                   if (auto n = weak.lock()) n->setScale(s);
               }),
               1.0, 1.25);
    // The agent is held weakly because it keeps this timer itself; a strong pointer would make it
    // hold itself until the timer fires.
    std::weak_ptr<host::Agent> weakAgent = agent;
    agent->setTimeout(
        [weak, weakAgent] {
            auto a = weakAgent.lock();
            auto n = weak.lock();
            if (!a || !n) return;
            // Starts at 0.5 s and lasts 0.3 s, so the node is removed at about 0.8 s, just after
            // the rise ends at 0.75 s.
            tr::change(a, 0.3, tr::setter([weak](double v) {
                           if (auto m = weak.lock()) m->setAlpha(static_cast<float>(v));
                       }),
                       1.0, 0.5, [weak](const tr::Handle&) {
                           if (auto m = weak.lock()) m->remove();
                       });
        },
        0.5);
}

}  // namespace game::core
