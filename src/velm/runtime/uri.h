// Textual URIs: "res://" resources, "@data://" files, "/" paths and "##" archive members.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace velm::uri {

/// Begins with letters or digits followed by "://", or with "/". ("@data://a" is not.)
bool isabs(std::string_view s);
/// (scheme, "://", rest) for the first run of letters, digits and "@" followed by "://".
std::optional<std::tuple<std::string, std::string, std::string>> splitprotocol(std::string_view uri);
/// (text before the last "##", "##", text after it).
std::optional<std::tuple<std::string, std::string, std::string>> splitarchieve(std::string_view uri);

/// Drops empty and "." components and resolves ".." (dropped at a root, kept in a relative
/// path); the root stays in front; "" and an empty relative path give ".".
std::string normalize(std::string_view uri);
/// Joins from ".": a part with a scheme replaces the result, a part beginning with "/"
/// replaces the path and keeps the root, any other part is appended after "/".
std::string join(std::initializer_list<std::string_view> parts);
std::string normjoin(std::initializer_list<std::string_view> parts);

/// (head, tail) around the last "/" after the root; the head never cuts into the root.
std::pair<std::string, std::string> split(std::string_view path);
std::string dirname(std::string_view path);
std::string basename(std::string_view path);
/// (path without extension, extension with its dot); the search stops at "/" and "##".
std::pair<std::string, std::string> splitext(std::string_view path);
std::string extension(std::string_view path);

/// A relative name resolved under "res://"; a name that begins with a scheme keeps its root. A
/// scheme further on in a name is no root ("a/@data://x" gives "res://a/@data:/x").
std::string absolute(std::string_view uri);
/// The path from `start` to `uri`, both made absolute; the absolute uri when their roots differ.
std::string reluri(std::string_view uri, std::string_view start = "res://");

}  // namespace velm::uri

namespace velm::os {

/// Creates the missing parent folders and then the folder itself; false on the first failure,
/// and for a name without a folder part.
bool mkdirRecursively(std::string_view uri);

}  // namespace velm::os
