// The switch group.
#include "velm/gameui3/group.h"

#include "velm/ui/touch.h"

namespace velm::gameui3 {

namespace {

Value keyValue(const std::optional<std::string>& key) { return key ? Value(*key) : Value(); }
// Scripts receive the switch as an opaque handle, or nil when there is none.
Value switchValue(const std::shared_ptr<ButtonSwitch>& sw) {
    return sw ? Value(std::static_pointer_cast<Opaque>(sw)) : Value();
}

}  // namespace

std::shared_ptr<Group> Group::create(bool strict) {
    auto g = std::make_shared<Group>();
    g->type = "gameui3.Group";
    g->setStrict(strict);
    return g;
}

std::shared_ptr<Group> Group::newWithSwitch(
    const std::vector<std::pair<std::string, std::shared_ptr<ButtonSwitch>>>& switches, bool strict) {
    auto g = std::make_shared<Group>();
    g->type = "gameui3.Group";
    // Also makes switches added later through addSwitch strongly held.
    g->strongEntries_ = true;
    for (const auto& [key, sw] : switches) {
        if (!sw) continue;
        // Entries are pushed directly rather than through addSwitch, so no switch is selected
        // here, not even in a strict group.
        g->entries_.push_back(Entry{key, sw, sw});
        g->listenTo(g->entries_.back());
    }
    // Comes after the loop because setStrict only reaches switches already in the group.
    g->setStrict(strict);
    return g;
}

// A layout group starts out non-strict, so the addSwitch calls in toNode select nothing unless
// `strict` is set in between.
void Group::finish(BuildContext&) { setStrict(false); }

void Group::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    // Switches without a member name are left out, as they would have no key.
    for (const auto& child : childs)
        if (auto sw = std::dynamic_pointer_cast<ButtonSwitch>(child); sw && sw->name)
            addSwitch(*sw->name, sw);
    if (name) {
        // A group named "tabs" publishes "tabs_ItemSelected". The selectors share the group's own
        // dispatchers, so listeners bound there hear the group directly.
        selectors[*name + "_ItemSelected"] = evSelected;
        selectors[*name + "_ClearSelected"] = evClearSelected;
        selectors[*name + "_AllCleared"] = evAllCleared;
    }
}

void Group::setStrict(std::optional<bool> flag) {
    strict = flag.value_or(false);
    for (const auto& [key, sw] : switches()) sw->setAuto(false);
}

Group::Entry* Group::find(const std::string& key) {
    for (auto& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

// The listeners live in the switch's dispatchers and hold only weak pointers; strong ones would
// let a switch keep itself alive through its own listener. The key is copied because entries move
// when entries_ grows. The entry's switch must be alive on entry.
void Group::listenTo(Entry& entry) {
    std::weak_ptr<Group> weak = std::static_pointer_cast<Group>(self());
    auto sw = entry.get();
    std::weak_ptr<ButtonSwitch> weakSwitch = sw;
    std::string key = entry.key;
    entry.onId = sw->evOn->add([weak, weakSwitch, key](const Values&) {
        auto g = weak.lock();
        auto s = weakSwitch.lock();
        if (!g || !s) return;
        g->dispatchClear(g->selected);
        // Set before update(): when the old switch then goes off, its evOff listener sees that it
        // is no longer the selection and returns. With "a" selected and "b" turned on, the order
        // is clear "a", select "b", then "a" off.
        g->selected = key;
        g->evSelected->dispatch({Value(key), switchValue(s), Value(false)});
        g->update();
    });
    entry.offId = sw->evOff->add([weak, weakSwitch](const Values&) {
        auto g = weak.lock();
        auto s = weakSwitch.lock();
        if (!g || !s || g->getSelection() != s) return;
        if (g->strict) {
            s->setState(true);
            return;
        }
        // Both events go out before `selected` is reset, so their listeners can still read the key
        // being left.
        g->evClearSelected->dispatch({keyValue(g->selected), switchValue(s)});
        g->evAllCleared->dispatch({});
        g->selected.reset();
    });
}

void Group::addSwitch(const std::string& key, const std::shared_ptr<ButtonSwitch>& sw) {
    if (!sw) return;
    if (Entry* old = find(key)) {
        // The replaced switch no longer reports to the group.
        if (auto o = old->get()) {
            // Removal by id leaves other listeners on the old switch alone, unlike dropEntry,
            // which clears them all.
            o->evOn->remove(old->onId);
            o->evOff->remove(old->offId);
        }
        *old = Entry{key, sw, strongEntries_ ? sw : nullptr};
        listenTo(*old);
    } else {
        entries_.push_back(Entry{key, sw, strongEntries_ ? sw : nullptr});
        listenTo(entries_.back());
    }
    if (strict && !selected) {
        // Nothing was selected before, so the clear event carries nil for both key and switch.
        dispatchClear(std::nullopt);
        selected = key;
        evSelected->dispatch({Value(key), switchValue(sw), Value(false)});
        update();
    }
}

// If the key has no entry, or its switch has expired, the event still carries the key, with nil as
// the switch.
void Group::dispatchClear(const std::optional<std::string>& key) {
    std::shared_ptr<ButtonSwitch> sw;
    if (key)
        if (Entry* e = find(*key)) sw = e->get();
    evClearSelected->dispatch({keyValue(key), switchValue(sw)});
}

// switches() returns a copy holding strong pointers, so a listener may add or remove entries
// without upsetting the walk.
void Group::update() {
    // The switches' events run the group's listeners again from inside this walk.
    for (const auto& [key, sw] : switches()) {
        sw->changeState(selected && key == *selected);
        sw->setNormal();
    }
}

// An unknown key is stored all the same: update() then matches no switch, and getSelection returns
// null.
void Group::select(const std::string& key) {
    dispatchClear(selected);
    selected = key;
    update();
}

std::shared_ptr<ButtonSwitch> Group::getSelection() const {
    if (!selected) return nullptr;
    for (const auto& e : entries_)
        if (e.key == *selected) return e.get();
    return nullptr;
}

void Group::setEnabled(bool flag) {
    for (const auto& [key, sw] : switches())
        if (auto tn = sw->uiNode.lock()) flag ? tn->enable() : tn->disable();
}

void Group::clearSelection() {
    dispatchClear(selected);
    evAllCleared->dispatch({});
    // Resetting before update() keeps the evOff listeners from seeing a selection and sending the
    // clear events a second time.
    selected.reset();
    update();
}

void Group::reset() {
    selected.reset();
    update();
}

// `index` must be below entries_.size(). An expired entry is just erased.
void Group::dropEntry(std::size_t index) {
    if (auto sw = entries_[index].get()) {
        sw->evOn->clear();
        sw->evOff->clear();
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Group::removeSwitch(const std::string& key) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return dropEntry(i);
}

void Group::removeSwitch(const ButtonSwitch& sw) {
    // Compares addresses; an expired entry yields null and so never matches.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get().get() == &sw) return dropEntry(i);
}

void Group::removeAllSwitch() {
    while (!entries_.empty()) dropEntry(entries_.size() - 1);
    // From here on, even a group made by newWithSwitch holds newly added switches weakly.
    strongEntries_ = false;
}

std::vector<std::pair<std::string, std::shared_ptr<ButtonSwitch>>> Group::switches() const {
    std::vector<std::pair<std::string, std::shared_ptr<ButtonSwitch>>> out;
    for (const auto& e : entries_)
        if (auto sw = e.get()) out.emplace_back(e.key, sw);
    return out;
}

}  // namespace velm::gameui3
