// The resource-name filter.
#include "velm/runtime/resource_filter.h"

#include <algorithm>
#include <cmath>

#include "host/files.h"
#include "host/resources.h"
#include "velm/runtime/context.h"
#include "velm/runtime/uri.h"

namespace velm::resourceFilter {

namespace {

// Turns one resource URI into an ordered list of candidate variants and lets the host load the
// first that exists. The filters, the ids of the two built-in ones and the content-scale source
// live in a State taken from the current context. Once install has hooked it into the host, filter
// feeds each filter's output to the next, so registration order and candidate order decide which
// file wins. The setters reuse the place of their earlier filter, so calling them again does not
// stack a second one.
struct State {
    std::vector<std::pair<FilterId, Filter>> filters;
    FilterId last = 0;
    std::optional<FilterId> scaleFilter, localeFilter;
    std::function<double()> contentScale = [] { return 1.0; };
};

State& state() { return context().states.get<State>(); }

}  // namespace

std::vector<Candidate> filter(const std::string& uri) {
    std::vector<Candidate> list{{uri, 1}};
    // Works on a copy, so a filter that adds or removes filters while running cannot invalidate
    // this loop.
    auto filters = state().filters;
    for (auto& [id, f] : filters) list = f(list);
    return list;
}

FilterId addFilter(Filter f) {
    auto& s = state();
    s.filters.emplace_back(++s.last, std::move(f));
    return s.last;
}

void removeFilter(FilterId id) {
    std::erase_if(state().filters, [id](const auto& e) { return e.first == id; });
}

FilterId replaceFilter(Filter f, FilterId old) {
    auto& s = state();
    for (auto& e : s.filters)
        if (e.first == old) {
            // The position is kept but the id is new, so the caller must store the returned one.
            e = {++s.last, std::move(f)};
            return s.last;
        }
    return addFilter(std::move(f));
}

void setContentScaleSource(std::function<double()> source) { state().contentScale = std::move(source); }

void setContentScaleSuffixFilter(std::map<std::string, double> suffixes) {
    suffixes.emplace("", 1.0);
    Filter f = [suffixes](const std::vector<Candidate>& in) {
        double cs = state().contentScale();
        std::vector<std::pair<std::string, double>> order(suffixes.begin(), suffixes.end());
        // With a content scale of 2 and the suffixes "@2x" -> 2 and "" -> 1 the distances are 0
        // and 1, so the "@2x" name is tried first. Ties keep the map's suffix order.
        std::stable_sort(order.begin(), order.end(), [cs](const auto& a, const auto& b) {
            return std::fabs(a.second - cs) < std::fabs(b.second - cs);
        });
        std::vector<Candidate> out;
        for (auto& c : in) {
            auto [base, ext] = uri::splitext(c.uri);
            for (auto& [suffix, scale] : order) out.push_back({base + suffix + ext, c.scale * scale});
        }
        return out;
    };
    auto& s = state();
    s.scaleFilter = s.scaleFilter ? replaceFilter(f, *s.scaleFilter) : addFilter(f);
}

void removeScaleFilter() {
    auto& s = state();
    if (s.scaleFilter) removeFilter(*s.scaleFilter);
    s.scaleFilter.reset();
}

void setLocaleSubdirFilter() {
    Filter f = [](const std::vector<Candidate>& in) {
        std::vector<Candidate> out;
        std::string locale = host::localeName();
        for (auto& c : in) {
            auto [head, tail] = uri::split(c.uri);
            // The input follows its localized variant, so a missing translation falls back to it.
            out.push_back({uri::join({head, locale, tail}), c.scale});
            out.push_back(c);
        }
        return out;
    };
    auto& s = state();
    s.localeFilter = s.localeFilter ? replaceFilter(f, *s.localeFilter) : addFilter(f);
}

void removeLocaleFilter() {
    auto& s = state();
    if (s.localeFilter) removeFilter(*s.localeFilter);
    s.localeFilter.reset();
}

void install() {
    host::setResourceFilter([](std::string_view name) -> std::optional<host::ResourceVariant> {
        std::string u(name);
        if (host::isDataUri(u)) return std::nullopt;
        for (auto& c : filter(u))
            if (host::exists(c.uri)) return host::ResourceVariant{c.uri, c.scale};
        return std::nullopt;
    });
}

}  // namespace velm::resourceFilter
