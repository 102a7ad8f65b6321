// Reading the dynamic arguments of constructors called by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx::detail {

/// Typed views of argument `i` of a call to `fn`: absent when the argument is missing or an
/// empty std::any; a value of another type raises "bad argument #n to 'fn' (... expected)".
class Args {
public:
    Args(std::string_view fn, const host::PresentationArgs& args) : fn_(fn), args_(args) {}

    std::optional<double> number(std::size_t i) const;
    std::optional<std::string> text(std::size_t i) const;
    std::optional<bool> boolean(std::size_t i) const;
    std::optional<host::Rect> rect(std::size_t i) const;
    std::shared_ptr<host::Agent> agent(std::size_t i) const;
    /// A texture, or the texture of a URI text: as given, or with `resolve` made absolute
    /// against "res://".
    std::shared_ptr<host::Texture> texture(std::size_t i, bool resolve = false) const;

private:
    const std::any* at(std::size_t i) const;
    [[noreturn]] void bad(std::size_t i, std::string_view expected) const;

    std::string_view fn_;
    const host::PresentationArgs& args_;
};

}  // namespace velm::gfx::detail
