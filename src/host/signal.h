// Callable event dispatchers: listeners are added with a handle and run in order of addition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace host {

/// Handle of one listener of a Signal; 0 is never a valid handle.
using ListenerId = std::uint64_t;

/// An event dispatcher. Dispatch walks a snapshot: a listener added during a dispatch first runs
/// in the next one, and a listener removed during a dispatch and not yet called is skipped.
/// Listeners may add, remove or clear freely from inside their own call.
template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    ListenerId add(Fn fn) {
        ListenerId id = ++lastId_;
        entries_.push_back(Entry{id, std::make_shared<Fn>(std::move(fn))});
        return id;
    }

    /// Removes the listener; false when it was not (or no longer) added.
    bool remove(ListenerId id) {
        for (auto& e : entries_) {
            if (e.id == id && e.fn) {
                e.fn.reset();
                holes_ = true;
                compact();
                return true;
            }
        }
        return false;
    }

    bool contains(ListenerId id) const {
        for (auto& e : entries_)
            if (e.id == id && e.fn) return true;
        return false;
    }

    void clear() {
        for (auto& e : entries_) e.fn.reset();
        holes_ = true;
        compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (e.fn) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }

    void dispatch(Args... args) {
        // Ids grow with addition, so the snapshot is "every id up to the last one now present".
        ListenerId last = lastId_;
        ++depth_;
        struct Guard {
            Signal* s;
            ~Guard() {
                --s->depth_;
                s->compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id > last) break;
            std::shared_ptr<Fn> fn = entries_[i].fn;  // keeps the callable alive while it runs
            if (fn) (*fn)(args...);
        }
    }

    void operator()(Args... args) { dispatch(args...); }

    /// Expires when the signal is destroyed; lets hooks that may outlive it check first.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Fn> fn;
    };

    // Runs after every outermost dispatch: only a removal since the last one leaves holes.
    void compact() {
        if (depth_ > 0 || !holes_) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        holes_ = false;
    }

    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
    bool holes_ = false;  // removed entries not yet erased
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace host
