// The armature file's data model: the members of a CocoStudio armature tree that the baker reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velm/runtime/value.h"

namespace velm::csa {

// Level data, immutable once read: everything here comes from the file as it stands.

/// A placement: offsets x, y, scale cX, cY, skew angles kX, kY (radians).
struct Transform {
    double x = 0, y = 0, cX = 1, cY = 1, kX = 0, kY = 0;
};

struct DisplayData {
    std::string name;  // image name with ".png"; empty for displays without an image
    Transform skin;    // the first skin record; identity when the display has none
};

struct BoneData {
    std::string name;
    std::string parent;  // a bone name, or a name that is no bone for a root
    Transform transform;
    double z = 0;
    std::vector<DisplayData> displays;  // numbered from 0
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
};

/// A keyframe's colour record; channels 0-255. A record without `a` counts as opaque white
/// when tweened.
struct KeyColor {
    std::optional<double> a, r, g, b;
};

struct FrameData {
    double fi = 0;  // source frame index
    Transform offset;
    double z = 0;
    double dI = -1;            // display index from 0; anything else shows no image
    double twE = 0;            // tween type: -1 Bezier over twEP, else a curve index
    std::vector<double> twEP;  // numbers of the tween parameter list, in order
    std::optional<KeyColor> color;
};

struct MovBoneData {
    std::string name;  // the bone
    std::vector<FrameData> frames;
};

struct MovData {
    std::string name;
    double dr = 0;  // length in source frames, >= 0
    double sc = 1;  // speed scale, > 0
    std::vector<MovBoneData> tracks;
};

struct AnimationData {
    std::string name;  // the armature it animates
    std::vector<MovData> actions;
};

struct TextureData {
    std::string name;  // image name without ".png"
    double pX = 0, pY = 0, width = 0, height = 0;
};

struct ArmatureFile {
    std::vector<std::string> configFilePath;
    std::vector<TextureData> textures;
    std::vector<ArmatureData> armatures;
    std::vector<AnimationData> animations;
};

/// Reads the model from a tree of the armature reader. Raises velm::Error naming `source`
/// and the member for a missing or mistyped member, a zero or negative `sc`, a negative
/// `dr`, or bones whose parents form a cycle.
ArmatureFile readArmatureFile(const velm::Value& tree, std::string_view source);

/// Indexes into `armature.bones`, parents before children, otherwise in list order.
/// Raises velm::Error naming `source` when parents form a cycle.
std::vector<std::size_t> parentFirstOrder(const ArmatureData& armature, std::string_view source);

}  // namespace velm::csa
