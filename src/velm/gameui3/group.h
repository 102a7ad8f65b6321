// `gameui3.Group`: switches made into radio buttons, at most one of them on.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velm/gameui3/widgets.h"

namespace velm::gameui3 {

/// A group of switches of which at most one is on. A layout group takes the switches among its
/// direct children (keyed by member name) when its node is built and publishes its three events
/// under its own name + "_ItemSelected", "_ClearSelected" and "_AllCleared".
///
/// Events (arguments as dispatched):
/// - `evSelected` (key, switch, false): a switch became the selection;
/// - `evClearSelected` (key or nil, switch or nil): the selection is being left;
/// - `evAllCleared` (): nothing is selected any more.
///
/// In a strict group a tap cannot turn the selected switch off, and the first switch added to an
/// empty strict group is selected at once.
class Group final : public UIBase {
public:
    /// `new`: a group without a node over an empty map that holds its switches weakly.
    static std::shared_ptr<Group> create(bool strict = false);
    /// `newWithSwitch`: a group without a node over the given switches (held strongly); the
    /// switches lose their press looks.
    static std::shared_ptr<Group> newWithSwitch(
        const std::vector<std::pair<std::string, std::shared_ptr<ButtonSwitch>>>& switches,
        bool strict = false);

    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;

    /// `strict` becomes the flag; every switch in the group now stops showing press looks.
    void setStrict(std::optional<bool> flag);
    void addSwitch(const std::string& key, const std::shared_ptr<ButtonSwitch>& sw);
    /// Makes the switch of `key` the selection (turning it on and the others off).
    void select(const std::string& key);
    /// The selected switch, or null.
    std::shared_ptr<ButtonSwitch> getSelection() const;
    /// Frees (true) or blocks (false) the touches of every switch; looks and states stay.
    void setEnabled(bool flag);
    /// Leaves the selection with the group's events and turns every enabled switch off.
    void clearSelection();
    /// The same without any group event.
    void reset();
    /// Takes a switch out of the group. Every listener of its `evOn` and `evOff` goes, those a
    /// screen bound to its selectors included; the switch stays on screen. `selected` is kept.
    void removeSwitch(const std::string& key);
    void removeSwitch(const ButtonSwitch& sw);
    void removeAllSwitch();

    /// The switches in the order they were added (expired weak entries are skipped).
    std::vector<std::pair<std::string, std::shared_ptr<ButtonSwitch>>> switches() const;

    std::optional<std::string> selected;
    bool strict = false;
    DispatcherPtr evSelected = std::make_shared<Dispatcher>();
    DispatcherPtr evClearSelected = std::make_shared<Dispatcher>();
    DispatcherPtr evAllCleared = std::make_shared<Dispatcher>();

protected:
    void finish(BuildContext&) override;

private:
    struct Entry {
        std::string key;
        std::weak_ptr<ButtonSwitch> weak;
        std::shared_ptr<ButtonSwitch> strong;  // newWithSwitch only
        host::ListenerId onId = 0, offId = 0;
        std::shared_ptr<ButtonSwitch> get() const { return strong ? strong : weak.lock(); }
    };
    void listenTo(Entry& entry);
    void update();
    void dispatchClear(const std::optional<std::string>& key);
    Entry* find(const std::string& key);
    void dropEntry(std::size_t index);

    std::vector<Entry> entries_;
    bool strongEntries_ = false;
};

}  // namespace velm::gameui3
