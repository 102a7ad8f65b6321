// XML reading over pugixml: start-tag, end-tag and trimmed-text callbacks; never loads external entities.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

/// Callbacks of one XML reading. Every callback is optional.
struct XmlHandler {
    /// The XML declaration: version and encoding (empty when the declaration names none).
    std::function<void(std::string_view version, std::string_view encoding)> declaration;
    /// A document type declaration: root name, system and public identifiers.
    std::function<void(std::string_view name, std::string_view systemId, std::string_view publicId)> doctype;
    std::function<void(std::string_view name, const XmlAttributes& attributes)> startTag;
    std::function<void(std::string_view name)> endTag;
    /// Character data between two tags (CDATA sections included), entities expanded, leading and
    /// trailing white space removed; never called with empty text.
    std::function<void(std::string_view text)> text;
};

/// Reads a whole document as UTF-8. Returns nothing on success, else the reader's message with
/// its line number. A callback may throw; the exception leaves readXml unchanged.
/// Entity declarations (and so every external entity and internal entity expansion) are refused;
/// external DTDs are never fetched.
std::optional<std::string> readXml(std::string_view document, const XmlHandler& handler);

}  // namespace host
