// The five technique descriptions; the "GLES 2.0" programs are the "OpenGL" ones with a
// high-precision declaration in front.
#include "game/screens/base/techniques.h"

#include <map>
#include <string>

namespace game {

namespace {

// Positions pass through untransformed, so the quad must already be given in clip space, -1 to 1
// on both axes.
const char* kPassColourVs = R"(attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
void main() {
    gl_Position = a_position;
    v_color = a_color;
}
)";

const char* kColourPs = R"(varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

const char* kPassTexcoordVs = R"(attribute vec4 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() {
    gl_Position = a_position;
    v_texcoord = a_texcoord;
}
)";

// The threshold is strict and leaves no soft edge: a texel of alpha 0.95 turns solid black, one of
// 0.5 disappears entirely.
const char* kBlackPs = R"(uniform sampler2D u_texture0;
varying vec2 v_texcoord;
void main() {
    vec4 t = texture2D(u_texture0, v_texcoord);
    gl_FragColor = t.a > 0.90 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(0.0);
}
)";

// Differs from the plain black program only between the limits: a texel of alpha 0.5 keeps its own
// colour, so glows and soft edges survive around the black shape.
const char* kBlackWithLightPs = R"(uniform sampler2D u_texture0;
varying vec2 v_texcoord;
void main() {
    vec4 t = texture2D(u_texture0, v_texcoord);
    if (t.a > 0.90) gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else if (t.a > 0.0) gl_FragColor = t;
    else gl_FragColor = vec4(0.0);
}
)";

// Weights 0.222, 0.707, 0.071 on purpose (not the usual 0.299, 0.587, 0.114).
const char* kGrayPs = R"(uniform sampler2D u_texture0;
varying vec2 v_texcoord;
void main() {
    vec4 t = texture2D(u_texture0, v_texcoord);
    float l = dot(t.rgb, vec3(0.222, 0.707, 0.071));
    gl_FragColor = vec4(l, l, l, t.a);
}
)";

// Tilts the layer away from the viewer: the bottom edge stays, the top edge shrinks to 60 %.
const char* kMapVs = R"(attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    float z = (a_position.y + 1.0) / 3.0 + 1.0;
    if (z < 1.0) gl_Position = a_position;
    else gl_Position = vec4(a_position.x / z, a_position.y / z, 1.0, 1.0);
    v_texcoord = a_texcoord;
    v_color = a_color;
}
)";

// The vertex colour multiplies all four channels, so white leaves the texture unchanged.
const char* kMapPs = R"(uniform sampler2D u_texture0;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color * texture2D(u_texture0, v_texcoord);
}
)";

// Makes both targets from one pair of sources, so a change to a program reaches the two alike.
host::TechniqueDescription describe(const char* vs, const char* ps) {
    const std::string precision = "precision highp float;\n";
    host::TechniqueTarget gl;
    gl.streams = {{"position", 0, "a_position"}, {"texcoord", 0, "a_texcoord"}};
    // The source is added unscaled and the target is kept by one minus the source alpha, which
    // suits premultiplied colours. The black programs rely on it: vec4(0.0) leaves the picture
    // below unchanged, while alpha 1 replaces it.
    host::BlendState blend{true, host::BlendFactor::one, host::BlendFactor::invSrcAlpha};
    gl.passes = {{vs, ps, blend}};
    // The copy must be taken before `gl` is moved into the result; it shares streams and blending,
    // and only the sources of its single pass are replaced.
    host::TechniqueTarget es = gl;
    es.passes[0].vs = precision + vs;
    // GLSL ES gives fragment programs no default float precision, so without this line their float
    // declarations would not compile.
    es.passes[0].ps = precision + ps;
    host::TechniqueDescription d;
    d.targets.emplace("OpenGL", std::move(gl));
    d.targets.emplace("GLES 2.0", std::move(es));
    return d;
}

// Built on the first call and not changed afterwards, so pointers to its entries stay valid.
// `std::less<>` lets `find` take a string_view without making a string.
const std::map<std::string, host::TechniqueDescription, std::less<>>& table() {
    static const std::map<std::string, host::TechniqueDescription, std::less<>> t = [] {
        std::map<std::string, host::TechniqueDescription, std::less<>> m;
        m.emplace("shader.bgcolor", describe(kPassColourVs, kColourPs));
        m.emplace("shader.black", describe(kPassTexcoordVs, kBlackPs));
        m.emplace("shader.blackWithLight", describe(kPassTexcoordVs, kBlackWithLightPs));
        m.emplace("shader.gray", describe(kPassTexcoordVs, kGrayPs));
        m.emplace("shader.map", describe(kMapVs, kMapPs));
        return m;
    }();
    return t;
}

}  // namespace

const host::TechniqueDescription* techniqueDescription(std::string_view moduleName) {
    // The alias is rewritten before the lookup, so both names yield the same entry and the same
    // pointer.
    if (moduleName == "script.shader.map") moduleName = "shader.map";
    auto it = table().find(moduleName);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace game
