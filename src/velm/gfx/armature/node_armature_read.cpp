// Reads a JSON armature export into the node player's record of it, checking every member the
// player relies on before any node is made. Members of the wrong type read as absent, as the
// player has always treated them; records that are no records are refused.
#include <cmath>
#include <unordered_set>

#include "velm/gfx/armature/node_armature.h"
#include "velm/gfx/resource.h"

namespace velm::ccs {

namespace {

// Turns a parsed export into a NodeExport in one pass: sheet paths, textures, the first armature's
// bones with their displays, then the actions of the first animation record. The small readers at
// the top set the policy for the rest, since they decide whether a bad member becomes a fallback
// or an error. Errors leave through this function, prefixed with the export's uri, and the first
// one ends the read. Bones are read before actions because their names decide which tracks are
// kept.
[[noreturn]] void fail(std::string_view source, const std::string& what) {
    throw velm::Error(std::string(source) + ": " + what);
}

// For the lists an export cannot do without, armature_data and animation_data: here an absent list
// is an error, where optionalList returns an empty one.
const velm::Table& listOf(const velm::Value& v, std::string_view key, std::string_view source) {
    velm::Value m = v[velm::Value(key)];
    if (!m.isTable()) fail(source, std::string(key) + " is missing or not a list");
    return *m.asTable();
}

/// A list member that may be absent (empty then); anything else but a list is an error.
std::vector<velm::Value> optionalList(const velm::Value& v, std::string_view key, std::string_view source) {
    velm::Value m = v[velm::Value(key)];
    if (m.isNil()) return {};
    if (!m.isTable()) fail(source, std::string(key) + " is not a list");
    return m.asTable()->listPart();
}

/// A finite number member, or nothing.
std::optional<double> number(const velm::Value& v, const char* key) {
    velm::Value m = v[key];
    // NaN and infinity count as absent, so callers' fallbacks apply to them and later arithmetic
    // starts from finite values.
    if (m.isNumber() && std::isfinite(m.asNumber())) return m.asNumber();
    return std::nullopt;
}

double numberOr(const velm::Value& v, const char* key, double fallback) {
    return number(v, key).value_or(fallback);
}

KeyValues readKeyframe(const velm::Value& f, std::string_view source) {
    if (!f.isTable()) fail(source, "a keyframe is not a record");
    KeyValues k;
    k.dI = number(f, "dI");
    k.x = number(f, "x");
    // The sign of y is flipped on reading, as for skins in readDisplay: 12 in the export becomes
    // -12. An absent y stays absent, so it is not mistaken for a keyframe at 0.
    if (auto y = number(f, "y")) k.y = -*y;
    k.z = number(f, "z");
    k.scaleX = number(f, "cX");
    k.scaleY = number(f, "cY");
    k.skewX = number(f, "kX");
    k.skewY = number(f, "kY");
    k.fi = number(f, "fi");
    // The player dereferences fi on every keyframe without checking it, so a keyframe lacking one
    // has to be stopped here.
    if (!k.fi) fail(source, "a keyframe has no frame index fi");
    if (velm::Value c = f["color"]; c.isTable()) {
        // Channels go from 0..255 to 0..1, and a missing one counts as full: r = 51 with no a
        // gives 0.2 and 1. Values beyond 255 are not clamped.
        k.setMaskColor =
            std::array<double, 4>{number(c, "r").value_or(255) / 255, number(c, "g").value_or(255) / 255,
                                  number(c, "b").value_or(255) / 255, number(c, "a").value_or(255) / 255};
    }
    // Blend factors arrive as numbers and are kept as names. An absent factor stays unset, so
    // applying the keyframe leaves the display's factor alone.
    if (auto s = number(f, "bd_src")) k.bd_src = blendFactorName(*s);
    if (auto d = number(f, "bd_dst")) k.bd_dst = blendFactorName(*d);
    return k;
}

/// Tracks of bones the armature lacks move nothing: they are left out unread.
ActionRecord readAction(const velm::Value& mov, const std::unordered_set<std::string>& bones,
                        std::string_view source) {
    if (!mov.isTable()) fail(source, "an action is not a record");
    ActionRecord a;
    a.name = mov["name"].stringOr("");
    a.lp = mov["lp"].boolOr(false);
    a.sc = numberOr(mov, "sc", 1);
    // Action divides the frame time by sc, so zero must not get through, and a negative value
    // would make frame numbers run backwards. A missing sc has already become 1.
    if (!(a.sc > 0)) fail(source, "action " + a.name + " has a speed scale sc that is not positive");
    for (const velm::Value& mb : optionalList(mov, "mov_bone_data", source)) {
        if (!mb.isTable()) fail(source, "a bone track of action " + a.name + " is not a record");
        TrackRecord track;
        track.bone = mb["name"].stringOr("");
        // Skipped before its keyframes are read, so a faulty keyframe in such a track raises no
        // error.
        if (!bones.count(track.bone)) continue;
        track.dl = numberOr(mb, "dl", 0);
        for (const velm::Value& f : optionalList(mb, "frame_data", source))
            track.frames.push_back(readKeyframe(f, source));
        a.tracks.push_back(std::move(track));
    }
    return a;
}

DisplayRecord readDisplay(const velm::Value& dd, const std::string& bone, std::string_view source) {
    if (!dd.isTable()) fail(source, "a display of bone " + bone + " is not a record");
    DisplayRecord d;
    const double type = numberOr(dd, "displayType", 0);
    // Converting a double outside int's range is undefined, hence the bounds before the cast. A
    // fraction is cut off, so 2.7 becomes 2, while 1e9 becomes -1.
    d.displayType = type >= -1e6 && type <= 1e6 ? int(type) : -1;
    d._name = dd["_name"].stringOr("");
    d.frame = dd["name"].stringOr("");
    velm::Value skins = dd["skin_data"];
    // Tables count from 1, so this takes the first skin; later ones are ignored.
    velm::Value skin = skins.isTable() ? skins.asTable()->get(1.0) : velm::Value();
    // Without a skin record the members of d.skin are not assigned here. With one, each missing
    // member gets its neutral value: 0 for offsets and skews, 1 for scales.
    if (skin.isTable()) {
        d.skin.x = numberOr(skin, "x", 0);
        d.skin.y = -numberOr(skin, "y", 0);
        d.skin.skewX = numberOr(skin, "kX", 0);
        d.skin.skewY = numberOr(skin, "kY", 0);
        d.skin.scaleX = numberOr(skin, "cX", 1);
        d.skin.scaleY = numberOr(skin, "cY", 1);
    }
    return d;
}

// Defaults are neutral for the way pose combines bones: positions and skews are added, so they
// fall back to 0, and scales are multiplied, so they fall back to 1.
BoneRecord readBone(const velm::Value& b) {
    BoneRecord bone;
    bone.name = b["name"].stringOr("");
    bone.parent = b["parent"].stringOr("");
    bone.effectbyskeleton = b["effectbyskeleton"].boolOr(false);
    bone.x = numberOr(b, "x", 0), bone.y = numberOr(b, "y", 0), bone.z = numberOr(b, "z", 0);
    bone.skewX = numberOr(b, "kX", 0), bone.skewY = numberOr(b, "kY", 0);
    bone.scaleX = numberOr(b, "cX", 1), bone.scaleY = numberOr(b, "cY", 1);
    return bone;
}

}  // namespace

NodeExport readNodeExport(const velm::Value& data, std::string_view uri) {
    const std::string src(uri);
    const std::string folder = velm::gfx::folderOf(src);
    if (!data.isTable()) fail(src, "the export is not a record");
    NodeExport out;
    for (const velm::Value& path : optionalList(data, "config_file_path", src)) {
        if (!path.isString()) fail(src, "config_file_path holds an entry that is no text");
        // Sheet paths are resolved against the export's folder. One that would lead outside it
        // yields nothing and is refused.
        std::optional<std::string> sheetUri = velm::gfx::joinInside(folder, path.asString());
        if (!sheetUri) fail(src, "sheet path " + path.asString() + " leaves the armature's folder");
        out.sheetUris.push_back(*sheetUri);
    }
    for (const velm::Value& t : optionalList(data, "texture_data", src)) {
        // A texture entry that is no record is passed over, whereas a bad bone or keyframe ends
        // the read.
        if (!t.isTable()) continue;
        TextureRecord info;
        // The anchor is the pivot mirrored: pX = 0.25 gives 0.75, and a missing pivot gives 1.
        info.anchorX = 1 - numberOr(t, "pX", 0);
        info.anchorY = 1 - numberOr(t, "pY", 0);
        info.width = numberOr(t, "width", 0);
        info.height = numberOr(t, "height", 0);
        info.plisFile = t["plisFile"].stringOr("");
        // Keyed by the texture's name with .png appended, so lookups must include the extension. A
        // repeated name replaces the earlier entry.
        out.textures[t["name"].stringOr("") + ".png"] = info;
    }

    const velm::Table& armatures = listOf(data, "armature_data", src);
    if (armatures.length() == 0 || !armatures.get(1.0).isTable())
        fail(src, "armature_data holds no armature");
    const velm::Value arm = armatures.get(1.0);
    // The version may be a number or a text in the export; both end up as text.
    out.version = arm["version"].isNumber() ? arm["version"].toString() : arm["version"].stringOr("");
    out.strVersion = arm["strVersion"].stringOr("");
    out.name = arm["name"].stringOr("");
    std::vector<velm::Value> bones = optionalList(arm, "bone_data", src);
    for (const velm::Value& b : bones) {
        if (!b.isTable()) fail(src, "a bone is not a record");
        // Every entry adds exactly one bone or throws, so out.bones[i] stays matched to bones[i],
        // which the display loop below relies on.
        out.bones.push_back(readBone(b));
    }
    // Displays are checked from the last bone to the first, the order in which they are made.
    for (std::size_t i = bones.size(); i-- > 0;)
        for (const velm::Value& dd : optionalList(bones[i], "display_data", src))
            out.bones[i].displays.push_back(readDisplay(dd, out.bones[i].name, src));

    const velm::Table& animations = listOf(data, "animation_data", src);
    // An empty animation list is valid and gives an armature without actions, though a missing
    // list has already failed above.
    if (animations.length() == 0 || !animations.get(1.0).isTable()) return out;
    std::unordered_set<std::string> names;
    // Gathered after all bones are read, so that a track can be matched to any bone whatever the
    // order in the export.
    for (const BoneRecord& b : out.bones) names.insert(b.name);
    for (const velm::Value& mov : optionalList(animations.get(1.0), "mov_data", src))
        out.actions.push_back(readAction(mov, names, src));
    return out;
}

}  // namespace velm::ccs
