// The title bar: its build, its frame work, the count animation and the energy button.
#include "game/screens/shop/tittle_control.h"

#include <cmath>
#include <utility>

#include "game/screens/base/transition_ex.h"
#include "game/screens/pets/pet_common.h"
#include "game/services/checked_int.h"
#include "game/services/context.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "velm/runtime/content_ex.h"

namespace game {

namespace {
struct ShopOpenerState {
    ShopOpener opener;
};
ShopOpener& shopOpener() { return context().states.get<ShopOpenerState>().opener; }

/// Floor division for a positive divisor, also below zero.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && (a < 0)); }
}  // namespace

long long countFrameValue(long long old, long long delta, int k) {
    if (k >= kCountFrames) return old + delta;
    // ceil((50 old + delta k) / 50) in whole numbers: no rounding error ever takes an exact
    // value one step too far.
    const long long scaled = old * kCountFrames + delta * k;
    return -floorDiv(-scaled, kCountFrames);
}

ShopOpener setShopOpener(ShopOpener opener) { return std::exchange(shopOpener(), std::move(opener)); }

void openShop(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args) {
    if (shopOpener()) return shopOpener()(rtAgent, std::move(args));
    host::print("shop: not available");
    if (args && args->unlock) args->unlock(std::nullopt);
}

std::shared_ptr<Tittle> Tittle::create(const std::shared_ptr<host::Agent>& rtAgent,
                                       std::shared_ptr<host::Node> father, Home home) {
    std::shared_ptr<Tittle> bar(new Tittle());
    bar->rtAgent = rtAgent->createChild();
    bar->home_ = std::move(home);
    bar->bindToAgent();
    bar->loadCCBUri(kTittleLayout, std::move(father), nullptr);
    // The energy group keeps its place at the screen's right edge; on screens narrower than the
    // design every group also moves in and shrinks, so that the four stay whole and apart.
    for (const char* group : {"layer_bt_gem", "layer_bt_stuff1", "layer_bt_stuff2", "layer_bt_energy"}) {
        auto node = symbolNode(*bar->layout.symbols, group);
        if (group == std::string("layer_bt_energy") || narrowScale() < 1)
            velm::content::fitPosition(node.get());
        node->setScale(narrowScale());
    }
    std::weak_ptr<Tittle> weak = bar;
    bar->rtAgent->setTimeout([weak] {
        if (auto b = weak.lock()) b->build();
    });
    return bar;
}

void Tittle::build() {
    energy_ = EnergyDisplay::start(rtAgent, widgetOf<velm::gameui3::Label>(layout, "fnt_energy_num"),
                                   widgetOf<velm::gameui3::Label>(layout, "fnt_time"));
    // The gems as the record holds them, every frame, with no floor at 0; a running count of
    // gems was added later and writes after this in the same frame.
    std::weak_ptr<Tittle> weak = std::static_pointer_cast<Tittle>(shared_from_this());
    rtAgent->onFrame.add([weak](double, double) {
        if (auto bar = weak.lock()) bar->show("fnt_gem_num", checkedInt(record().getgem()));
    });
    registerEvent<Tittle>(*layout.selectors,
                          {{"btt_energy", [](Tittle& t, const velm::Values&) { t.onEnergy(); }}});
    setData();
    ready_ = true;
}

void Tittle::setData() {
    const Record& r = record();
    counts_["gem"] = checkedInt(r.getgem());
    counts_["stuff1"] = checkedInt(r.getstuff1());
    counts_["stuff2"] = checkedInt(r.getstuff2());
    for (const auto& [name, value] : counts_) show("fnt_" + name + "_num", value);
}

void Tittle::setData(const std::string& name, double delta) {
    auto it = counts_.find(name);
    if (it == counts_.end()) throw velm::Error("Tittle.setData: no count named " + name);
    const long long old = it->second, change = checkedInt(std::round(delta));
    it->second = old + change;
    if (it->second < 0) return;
    auto frame = std::make_shared<int>(0);
    auto id = std::make_shared<host::ListenerId>(0);
    std::weak_ptr<Tittle> weak = std::static_pointer_cast<Tittle>(shared_from_this());
    *id =
        rtAgent->onFrame.add([weak, label = "fnt_" + name + "_num", frame, id, old, change](double, double) {
            auto bar = weak.lock();
            if (!bar) return;
            ++*frame;
            bar->show(label, countFrameValue(old, change, *frame));
            if (*frame >= kCountFrames) bar->rtAgent->onFrame.remove(*id);
        });
    popIcon(name);
}

void Tittle::popIcon(const std::string& name) {
    auto icon = symbolNode(*layout.symbols, "img_" + name);
    icon->setVisible(true);
    std::weak_ptr<host::Node> weak = icon;
    transition_ex::scalexyAlpha(rtAgent, icon, 0.5, {1, 1.5}, {1, 0.3}, [weak] {
        auto n = weak.lock();
        if (!n) return;
        n->setVisible(false);
        n->setScale(1);
        n->setAlpha(1);
    });
}

void Tittle::show(const std::string& label, long long value) {
    // Labels lay their text out on every change; a value shown already costs nothing.
    auto [it, fresh] = shown_.try_emplace(label, value);
    if (!fresh && it->second == value) return;
    it->second = value;
    setLabel(layout, label, value);
}

long long Tittle::count(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void Tittle::onEnergy() {
    if (home_.lockCCB) home_.lockCCB();
    lockCCB();
    auto args = std::make_shared<ScreenArgs>();
    args->rtAgent = rtAgent;
    args->name = "energy";
    std::weak_ptr<Tittle> weak = std::static_pointer_cast<Tittle>(shared_from_this());
    auto unlockHome = home_.unlockCCB;
    args->unlock = [weak, unlockHome](const UnlockResult&) {
        if (auto bar = weak.lock()) bar->unlockCCB();
        if (unlockHome) unlockHome();
    };
    openShop(rtAgent, std::move(args));
}

}  // namespace game
