// The screen base `UI`: handler binding, the stage lock, and the opener/child dialog protocol.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/base/layout.h"
#include "game/services/backspace.h"
#include "game/services/helpers.h"
#include "host/agent.h"
#include "host/console.h"
#include "velm/gfx/action.h"
#include "velm/runtime/value.h"

namespace game {

/// How a dialog reports its closing to its opener: "back" (the back key), "esc" (its close
/// button), or nothing.
using UnlockResult = std::optional<std::string>;

/// What an opener hands to a screen or dialog it creates; plain data owned by the opener, which
/// the dialog may keep and add to.
struct ScreenArgs {
    std::shared_ptr<host::Agent> rtAgent;
    /// The opener's unlock; the dialog calls it once when it closes.
    std::function<void(const UnlockResult&)> unlock;
    /// The same role under the name some panels use.
    std::function<void(const UnlockResult&)> unlockCCB;
    /// The opener's refresh, after the dialog changed something the opener shows.
    std::function<void()> updateView;
    /// The continuation on success of the dialogs that have one.
    std::function<void(const velm::Value& result)> callback;
    std::optional<std::string> name;  // the shop tab to open
    std::optional<int> level;
    std::optional<int> star;
    /// A pet's place: colour and position for the egg purchase (`index`, `petid`) and for the
    /// pet level-up (`pos_id`, `pet_id`).
    std::optional<int> index, petid;
    std::optional<int> pos_id, pet_id;
};

/// Calls the opener's unlock in `args` with `result`: `unlock`, or `unlockCCB` where only that
/// is set; nothing without either.
void unlockOpener(const ScreenArgs& args, const UnlockResult& result);

/// One step of an enter sequence: it calls `next` when it is done.
using Step = std::function<void(std::function<void()> next)>;
/// Runs the steps one after another (`series`): a step that calls back at once lets the next
/// start on the next frame; `done` runs after the last. A step that raises is reported through
/// the error boundary's reporter ("enter step N") and ends this sequence there: the later steps
/// and `done` do not run, and nothing else is stopped.
void runSteps(std::vector<Step> steps, std::function<void()> done = {});

/// Screens and dialogs derive from `UI`. A screen lives as long as its runtime agent (see
/// `bindToAgent`); every handler it binds holds it weakly, so no late event reaches a closed one.
class UI : public std::enable_shared_from_this<UI> {
public:
    template <class S>
    using Handler = std::function<void(S&, const velm::Values&)>;
    template <class S>
    using Handlers = std::map<std::string, Handler<S>>;

    virtual ~UI() = default;

    /// `registerEvent`: for every key of `onEvs`, adds to the dispatcher of that key in `ev` (made
    /// when missing) a listener that calls the handler with the screen and the event's arguments;
    /// then every dispatcher of `ev` without a handler prints "on Events:" and its key when fired.
    template <class S>
    void registerEvent(Selectors& ev, const Handlers<S>& onEvs);

    /// The default initialiser: binds (`evs`, `onEvs`) and (the layout's selectors, `onSelectors`)
    /// with `registerEvent`, then fires the `test` event of `evs` (made by the first binding when
    /// `onEvs` has a `test` handler).
    template <class S>
    void init(const Handlers<S>& onEvs, const Handlers<S>& onSelectors);

    /// The base lock: a counted lock of the layout's own stage; nothing for a layout built inside
    /// a father.
    virtual void lockCCB();
    virtual void unlockCCB();

    /// Keeps the screen alive until `rtAgent` is removed.
    void bindToAgent();

    /// The opening a dialog shares, once its own fields are set: it works under a child of
    /// `opener` and lives as long as that child (`bindToAgent`). With `unlock`, `args` holds the
    /// opener's unlock for `exitDialog` and `exitAfterDispatch`; an unlock that takes no result
    /// is called without one.
    void openUnder(const std::shared_ptr<host::Agent>& opener);
    void openUnder(const std::shared_ptr<host::Agent>& opener,
                   std::function<void(const UnlockResult&)> unlock);
    void openUnder(const std::shared_ptr<host::Agent>& opener, std::function<void()> unlock);

    /// This screen as class `S`, held weakly, for the steps and handlers of its enter: a getter
    /// that yields it, or null once it is gone. Unlike `step`, it still yields a closed screen.
    template <class S>
    auto weakSelf() {
        std::weak_ptr<S> weak = std::static_pointer_cast<S>(shared_from_this());
        return [weak] { return weak.lock(); };
    }

    /// An enter step of screen class `S` that holds the screen weakly: it does nothing once the
    /// screen is gone or closed.
    template <class S>
    Step step(std::function<void(S&, std::function<void()>)> fn);

    /// Defines the back-key handler and registers it.
    void setBackspace(std::function<void()> fn);

    /// What the enter of a panel on a stage of its own does, each with the panel.
    template <class S>
    struct PanelEnter {
        const char* uri;                  // the layout
        std::function<void(S&)> back;     // the back key, registered before the layout loads
        std::function<void(S&)> loaded;   // right after the layout is built
        std::function<void(S&)> animate;  // the in-animation, on the next frame
        std::function<void(S&)> ready;    // fills the panel and binds its buttons, a frame later
    };
    /// That enter in three steps a frame apart, each holding the panel weakly (`weakSelf`): a step
    /// that finds the panel gone does nothing and, but for the in-animation's, ends the sequence.
    template <class S>
    void enterPanel(PanelEnter<S> e);

    /// `loadCCB`: builds "res://ani/ccb/" + name + ".ccb" under `father` (on a stage of its own
    /// when empty) into `layout`, then calls back on the next frame of `rtAgent`.
    void loadCCB(const std::string& name, std::shared_ptr<host::Node> father, std::function<void()> callback);
    /// The same for a full document URI.
    void loadCCBUri(const std::string& uri, std::shared_ptr<host::Node> father,
                    std::function<void()> callback);

    /// The in-animation: a fresh copy of the effect table, played on the layout's symbols from
    /// `section`; returns the player at once and calls `callback` when the section ends.
    std::shared_ptr<velm::Action> playAction(const std::string& table, const std::string& section,
                                             std::function<void()> callback = {});

    /// The dialog lock: disables the touch node of the layout's root and withdraws the back-key
    /// handler. Not counted: one unlock undoes any number of locks.
    void lockDialog();
    void unlockDialog();

    /// Arguments for a child dialog: `unlock` calls this screen's `unlockCCB`, then `after`
    /// with the child's result. The opener calls its own `lockCCB` before it opens the child.
    std::shared_ptr<ScreenArgs> childArgs(std::function<void(const UnlockResult&)> after = {});

    /// A dialog's `exit`: clears the back-key registry, calls the opener's unlock with `result`,
    /// removes the layout and its stage, then the runtime agent. Again does nothing.
    void exitDialog(const UnlockResult& result = std::nullopt);
    /// The same for a dialog closed from inside a dispatch (its own button, the back key, the
    /// end of its exit animation): the back key, the opener's unlock and the input go at once;
    /// the layout, its stage and the runtime agent are removed on the next frame, after the
    /// dispatch. Without `removeAgent` the agent stays (it ends with the opener's); without
    /// `clearBackKeys` the registry is left as it is (panels that took no back key).
    void exitAfterDispatch(const UnlockResult& result = std::nullopt, bool removeAgent = true,
                           bool clearBackKeys = true);
    bool isClosed() const { return closed_; }

    std::shared_ptr<host::Agent> rtAgent;
    std::shared_ptr<ScreenArgs> args;
    ScreenLayout layout;  // `ccb`, `symbols`, `selectors`
    Selectors evs;
    BackHandler backspace;

protected:
    /// For dialogs with an `exit` of their own.
    void markClosed() { closed_ = true; }

private:
    bool closed_ = false;
};

template <class S>
Step UI::step(std::function<void(S&, std::function<void()>)> fn) {
    std::weak_ptr<S> weak = std::static_pointer_cast<S>(shared_from_this());
    return [weak, fn = std::move(fn)](std::function<void()> next) {
        if (auto s = weak.lock(); s && !s->isClosed()) fn(*s, std::move(next));
    };
}

template <class S>
void UI::enterPanel(PanelEnter<S> e) {
    auto self = weakSelf<S>();
    runSteps({[self, uri = e.uri, back = std::move(e.back),
               loaded = std::move(e.loaded)](std::function<void()> next) {
                  auto p = self();
                  if (!p) return;
                  if (back)
                      p->setBackspace([self, back] {
                          if (auto p = self()) back(*p);
                      });
                  p->loadCCBUri(uri, nullptr, next);
                  if (loaded) loaded(*p);
              },
              [self, animate = std::move(e.animate)](std::function<void()> next) {
                  if (auto p = self(); p && animate) animate(*p);
                  next();
              },
              [self, ready = std::move(e.ready)](std::function<void()> next) {
                  auto p = self();
                  if (!p) return;
                  if (ready) ready(*p);
                  next();
              }});
}

template <class S>
void UI::init(const Handlers<S>& onEvs, const Handlers<S>& onSelectors) {
    registerEvent(evs, onEvs);
    registerEvent(*layout.selectors, onSelectors);
    if (auto it = evs.find("test"); it != evs.end() && it->second) it->second->dispatch({});
}

template <class S>
void UI::registerEvent(Selectors& ev, const Handlers<S>& onEvs) {
    std::weak_ptr<S> weak = std::static_pointer_cast<S>(shared_from_this());
    for (const auto& [key, handler] : onEvs) {
        auto& d = ev[key];
        if (!d) d = std::make_shared<Dispatcher>();
        d->add([weak, handler = handler](const velm::Values& a) {
            if (auto screen = weak.lock()) handler(*screen, a);
        });
    }
    for (auto& [key, d] : ev) {
        if (onEvs.count(key) || !d) continue;
        d->add([key = key](const velm::Values&) { host::print("on Events:\t" + key); });
    }
}

}  // namespace game
