// Typed reading of constructor arguments given as std::any.
#include "velm/gfx/primitives/presentation_args.h"

#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::gfx::detail {

// Turns loosely typed arguments into optional typed values for the constructors. The readers go
// through this lookup first, which folds the forms of "not given" into a null pointer; they then
// try the accepted types in turn and end in bad, which throws. Callers can thus supply defaults
// for absent arguments while wrong types still raise.
const std::any* Args::at(std::size_t i) const {
    if (i >= args_.size() || !args_[i].has_value()) return nullptr;
    // A nil Value counts as absent too, so a script can skip an argument by passing nil.
    if (auto* v = std::any_cast<Value>(&args_[i]); v && v->isNil()) return nullptr;
    return &args_[i];
}

void Args::bad(std::size_t i, std::string_view expected) const {
    // Indexes count from 0 but messages from 1: index 0 is reported as "#1".
    throw Error("bad argument #" + std::to_string(i + 1) + " to '" + std::string(fn_) + "' (" +
                std::string(expected) + " expected)");
}

std::optional<double> Args::number(std::size_t i) const {
    const std::any* a = at(i);
    if (!a) return std::nullopt;
    // any_cast matches the exact type and converts nothing, so the numeric types are tried one by
    // one; a long, for example, ends in the error.
    if (auto* d = std::any_cast<double>(a)) return *d;
    if (auto* f = std::any_cast<float>(a)) return double(*f);
    if (auto* n = std::any_cast<int>(a)) return double(*n);
    if (auto* v = std::any_cast<Value>(a); v && v->isNumber()) return v->asNumber();
    bad(i, "number");
}

std::optional<std::string> Args::text(std::size_t i) const {
    const std::any* a = at(i);
    if (!a) return std::nullopt;
    if (auto* s = std::any_cast<std::string>(a)) return *s;
    if (auto* c = std::any_cast<const char*>(a)) return std::string(*c);
    if (auto* sv = std::any_cast<std::string_view>(a)) return std::string(*sv);
    if (auto* v = std::any_cast<Value>(a); v && v->isString()) return v->asString();
    bad(i, "string");
}

std::optional<bool> Args::boolean(std::size_t i) const {
    const std::any* a = at(i);
    if (!a) return std::nullopt;
    if (auto* b = std::any_cast<bool>(a)) return *b;
    // Any Value is accepted here, whatever its type; nil never arrives because at has already
    // turned it into absent.
    if (auto* v = std::any_cast<Value>(a)) return v->truthy();
    bad(i, "boolean");
}

std::optional<host::Rect> Args::rect(std::size_t i) const {
    const std::any* a = at(i);
    if (!a) return std::nullopt;
    if (auto* r = std::any_cast<host::Rect>(a)) return *r;
    if (auto* v = std::any_cast<Value>(a); v && v->isTable()) {
        // A list of four numbers: left, top, right, bottom.
        Value l = (*v)[1], t = (*v)[2], r = (*v)[3], b = (*v)[4];
        // A table with a non-number in one of these places falls through to the error; entries
        // after the fourth are not looked at.
        if (l.isNumber() && t.isNumber() && r.isNumber() && b.isNumber())
            return host::Rect{l.asNumber(), t.asNumber(), r.asNumber(), b.asNumber()};
    }
    bad(i, "rectangle");
}

std::shared_ptr<host::Agent> Args::agent(std::size_t i) const {
    const std::any* a = at(i);
    if (!a) return nullptr;
    if (auto* p = std::any_cast<std::shared_ptr<host::Agent>>(a)) return *p;
    bad(i, "agent");
}

std::shared_ptr<host::Texture> Args::texture(std::size_t i, bool resolve) const {
    const std::any* a = at(i);
    if (!a) return nullptr;
    if (auto* t = std::any_cast<std::shared_ptr<host::Texture>>(a)) return *t;
    // The argument is known to be present, so text either returns a string or throws, and the
    // dereference below is sound. A wrong type is therefore reported as "string expected".
    std::optional<std::string> uri = text(i);
    return host::Texture::fromUri(resolve ? uri::absolute(*uri) : *uri);
}

}  // namespace velm::gfx::detail
