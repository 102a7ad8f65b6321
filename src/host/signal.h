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
        // The first slot takes a listener only when it would come first in order, and once the
        // callable it held (removed during its own call) has gone.
        if (!firstId_ && !first_ && entries_.empty()) {
            first_ = std::move(fn);
            firstId_ = id;
        } else {
            entries_.push_back(Entry{id, std::make_shared<Fn>(std::move(fn))});
        }
        return id;
    }

    /// Removes the listener; false when it was not (or no longer) added.
    bool remove(ListenerId id) {
        if (id && id == firstId_) {
            dropFirst();
            return true;
        }
        for (auto& e : entries_) {
            if (e.id == id && e.fn) {
                drop(e);
                holes_ = true;
                compact();
                return true;
            }
        }
        return false;
    }

    bool contains(ListenerId id) const {
        if (id && id == firstId_) return true;
        for (auto& e : entries_)
            if (e.id == id && e.fn) return true;
        return false;
    }

    void clear() {
        if (firstId_) dropFirst();
        for (auto& e : entries_)
            if (e.fn) drop(e);
        holes_ = true;
        compact();
    }

    std::size_t size() const {
        std::size_t n = firstId_ ? 1 : 0;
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
        if (firstId_) {
            Running running(this, &first_);
            first_(args...);
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id > last) break;
            Fn* fn = entries_[i].fn.get();
            if (!fn) continue;
            // A listener removed while it runs is kept alive by its call until it returns.
            Running running(this, fn);
            (*fn)(args...);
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

    /// A listener's call in progress, innermost first; holds the callable when it was removed
    /// during its own call, until the call returns.
    struct Running {
        Running(Signal* s, const Fn* f) : signal(s), fn(f), outer(s->running_) { s->running_ = this; }
        ~Running() {
            signal->running_ = outer;
            if (endsFirst) signal->first_ = nullptr;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        Signal* signal;
        const Fn* fn;
        Running* outer;
        std::shared_ptr<Fn> kept;
        bool endsFirst = false;  // lets go of the first slot's callable when the call returns
    };

    /// The outermost call in progress of `fn` (a listener that dispatches its own signal runs
    /// inside its own call), or nullptr.
    Running* outermostCall(const Fn* fn) const {
        Running* holder = nullptr;
        for (Running* r = running_; r; r = r->outer)
            if (r->fn == fn) holder = r;
        return holder;
    }

    /// Lets go of an entry's callable, or hands it to its outermost call in progress.
    void drop(Entry& e) {
        if (Running* holder = outermostCall(e.fn.get()))
            holder->kept = std::move(e.fn);
        else
            e.fn.reset();
    }

    /// The same for the first slot, whose callable stays in place until its call returns.
    void dropFirst() {
        firstId_ = 0;
        if (Running* holder = outermostCall(&first_))
            holder->endsFirst = true;
        else
            first_ = nullptr;
    }

    // Runs after every outermost dispatch: only a removal since the last one leaves holes.
    void compact() {
        if (depth_ > 0 || !holes_) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        holes_ = false;
    }

    // The first listener in order of addition lives in place, so that a signal with one listener
    // calls it without going through the heap; the others follow in `entries_`.
    ListenerId firstId_ = 0;  // 0: the slot holds no listener
    Fn first_;
    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
    Running* running_ = nullptr;  // the calls in progress, innermost first
    bool holes_ = false;          // removed entries not yet erased
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace host
