// Resource URIs of the graphics readers: absolute URIs, names joined inside a root, resource scale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velm::gfx {

/// A number as data files write it: decimal with optional fraction and exponent, or a hexadecimal
/// integer, white space around allowed; no inf or nan.
std::optional<double> toNumber(std::string_view text);

/// `uri` made absolute against "res://" and normalised (`absolute` of the URI module).
std::string absoluteUri(std::string_view uri);

/// The folder part of an absolute URI, with its trailing "/" ("res://a/b.plist" -> "res://a/").
std::string folderOf(std::string_view uri);

/// The file name without folder and extension ("res://a/hero.plist" -> "hero").
std::string baseName(std::string_view uri);

/// A relative name read from a file, joined to `folder` and normalised. Nothing when the name has
/// a scheme, is absolute, holds a backslash or NUL, or climbs out of the folder's root with "..".
std::optional<std::string> joinInside(std::string_view folder, std::string_view name);

/// The scale factor of the variant the host's resource filter picks for `uri` (1 without a
/// filter, without a variant, or for a scale that is not a positive number).
double resourceScale(std::string_view uri);

}  // namespace velm::gfx
