// Writes a document tree in the binary armature layout (zlib body of descriptor, attribute,
// node and string tables) that the armature reader decodes back to the same tree.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pack {

/// The text a number is stored as in both forms: the shortest that reads back to the same double.
std::string numberText(double v);

/// The binary form of a tree of objects, arrays, strings, numbers and booleans (null members
/// are left out). Objects become records with one descriptor per distinct attribute list;
/// scalars in arrays become bare values. Throws std::runtime_error for a record or list of
/// more than 255 entries or more than 32767 descriptors, which the layout cannot hold.
std::string writeCsb(const nlohmann::ordered_json& tree);

}  // namespace pack
