// Layout sources (compact JSON trees of nodes) written as version-4 layout documents.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pack {

/// The version-4 layout document (an XML property list, as the layout editor saves it) of a
/// layout source: {"resolutions": [{"name", "width", "height"}...] (optional, one 720 x 1280
/// resolution when absent), "root": node}. A node: {"class", "name", "pos", "size", "anchor",
/// "scale", "rotation", "visible", ... , "children": [...]}; tools/README.md lists the
/// keys of each class. Throws std::runtime_error naming the node ("root/3:bt_ok") and the fault.
std::string writeLayoutDocument(const nlohmann::json& source);

}  // namespace pack
