// The resource-name filter: picks scale and language variants of a resource that exist.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velm::resourceFilter {

struct Candidate {
    std::string uri;
    double scale = 1;
    bool operator==(const Candidate&) const = default;
};
using Filter = std::function<std::vector<Candidate>(const std::vector<Candidate>&)>;
using FilterId = std::uint64_t;

/// Passes the one candidate (uri, 1) through every filter in order.
std::vector<Candidate> filter(const std::string& uri);
FilterId addFilter(Filter f);
void removeFilter(FilterId id);
/// Puts `f` in the place of `old` (or appends it when `old` is not there); returns its id.
FilterId replaceFilter(Filter f, FilterId old);

/// Suffix -> scale (the entry "" -> 1 is added); candidates ordered by closeness of their
/// scale to the host's content scale.
void setContentScaleSuffixFilter(std::map<std::string, double> suffixes);
void removeScaleFilter();
/// Tries "<dir>/<locale>/<name>" before the uri itself.
void setLocaleSubdirFilter();
void removeLocaleFilter();

/// Installs the main filter as the host's resource filter: the first candidate whose file exists.
/// Data-area URIs ("@data://") pass unchanged.
void install();

/// The host's content scale the scale filter measures against (surface pixels per unit).
void setContentScaleSource(std::function<double()> source);

}  // namespace velm::resourceFilter
