// The game's render techniques: greying, blacking out, background colour and the map's tilt.
#pragma once

#include <string_view>

#include "host/technique.h"

namespace game {

/// The description of a technique by module name: "shader.bgcolor", "shader.black",
/// "shader.blackWithLight", "shader.gray", "shader.map" (also found as "script.shader.map").
/// Each has the targets "OpenGL" and "GLES 2.0". Nothing for another name.
const host::TechniqueDescription* techniqueDescription(std::string_view moduleName);

}  // namespace game
