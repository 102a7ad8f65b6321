// Frame images named in source lists: files made by earlier pack steps or kept in res-src.
#pragma once

#include <string>
#include <vector>

#include "atlas.h"
#include "packlib.h"

namespace pack {

/// The frames a reference names: "pack:PATH" is a file or folder in the pack being built
/// (made by an earlier step, such as the drawn parts under art/), "src:PATH" one beside the
/// step's list in res-src. A folder gives its .png files in byte order of their names. Frame
/// names are the file names. Every file read is noted for the depfile.
std::vector<SheetFrameInput> loadFrames(Step& step, const std::string& ref);

}  // namespace pack
