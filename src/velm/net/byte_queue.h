// A receive buffer consumed from the front by an offset: taking a message never copies the rest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace velm::net {

class ByteQueue {
public:
    void append(std::string_view bytes) {
        compactIfWorthIt();
        data_.append(bytes);
    }
    /// The bytes not consumed yet.
    std::string_view view() const { return std::string_view(data_).substr(offset_); }
    std::size_t size() const { return data_.size() - offset_; }
    bool empty() const { return size() == 0; }
    /// Drops `n` bytes from the front (at most what is there).
    void consume(std::size_t n) {
        offset_ += n < size() ? n : size();
        if (offset_ == data_.size()) clear();
    }
    void clear() {
        data_.clear();
        offset_ = 0;
    }

private:
    // Moves the rest to the front only once the consumed part outweighs it, so a stream of small
    // messages costs amortised constant work per byte.
    void compactIfWorthIt() {
        if (offset_ > 4096 && offset_ >= data_.size() - offset_) {
            data_.erase(0, offset_);
            offset_ = 0;
        }
    }

    std::string data_;
    std::size_t offset_ = 0;
};

/// A strict unsigned decimal number: one or more digits and nothing else, at most `max`.
/// False for any other text (signs, blanks, fractions, hex, overflow).
template <class T>
bool parseDecimal(std::string_view s, std::type_identity_t<T> max, T& out) {
    if (s.empty()) return false;
    T v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        auto d = static_cast<T>(c - '0');
        if (d > max || v > (max - d) / 10) return false;
        v = static_cast<T>(v * 10 + d);
    }
    out = v;
    return true;
}

}  // namespace velm::net
