// Reads the armature data model from a value tree, checking every member the baker relies on.
#include "velm/gfx/armature/armature.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace velm::csa {
namespace {

/// Where in the tree a member lies, for messages ("bone_data[2] (arm).x").
class Reader {
public:
    // Turns a loosely typed value tree into the typed armature model and puts bones in
    // parent-first order. readArmatureFile walks textures, armatures and animations in turn and
    // hands bones, actions and keyframes to the read functions above it. They share one Reader,
    // which checks types and raises errors that carry the source and a path built by at and named.
    // The first bad member raises, so a partly read model is not returned.
    explicit Reader(std::string_view source) : source_(source) {}

    // With source "a.csb", place "texture_data[2] (arm)" and a missing pX, the message is "a.csb:
    // texture_data[2] (arm): member pX is missing".
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw velm::Error(std::string(source_) + ": " + where + ": " + what);
    }

    double number(const velm::Value& rec, const char* key, const std::string& where) const {
        return numberMember(rec[key], key, where);
    }
    double numberOr(const velm::Value& rec, const char* key, double d, const std::string& where) const {
        return numberMemberOr(rec[key], key, d, where);
    }
    /// The checks of number and numberOr on a member already looked up.
    double numberMember(const velm::Value& v, const char* key, const std::string& where) const {
        if (!v.isNumber())
            fail(where, std::string("member ") + key + (v.isNil() ? " is missing" : " is not a number"));
        return v.asNumber();
    }
    double numberMemberOr(const velm::Value& v, const char* key, double d, const std::string& where) const {
        // Only an absent member takes the default; a member of the wrong type still fails, so a
        // mistyped value is not hidden behind d.
        if (v.isNil()) return d;
        if (!v.isNumber()) fail(where, std::string("member ") + key + " is not a number");
        return v.asNumber();
    }
    std::string text(const velm::Value& rec, const char* key, const std::string& where) const {
        velm::Value v = rec[key];
        if (!v.isString())
            fail(where, std::string("member ") + key + (v.isNil() ? " is missing" : " is not a text"));
        return v.asString();
    }
    std::string textOr(const velm::Value& rec, const char* key, const std::string& where) const {
        velm::Value v = rec[key];
        // An absent text reads as empty. readBone relies on this for a bone without a parent and
        // for a display without an image.
        if (v.isNil()) return {};
        if (!v.isString()) fail(where, std::string("member ") + key + " is not a text");
        return v.asString();
    }
    /// The list part of a list member; an absent member is an empty list.
    const std::vector<velm::Value>& list(const velm::Value& rec, const char* key,
                                         const std::string& where) const {
        return listMember(rec[key], key, where);
    }
    /// The list part of a member already looked up; it must live as long as the answer is used.
    const std::vector<velm::Value>& listMember(const velm::Value& v, const char* key,
                                               const std::string& where) const {
        // Static, so the reference returned for an absent member stays valid after the call.
        static const std::vector<velm::Value> none;
        if (v.isNil()) return none;
        if (!v.isTable()) fail(where, std::string("member ") + key + " is not a list");
        return v.asTable()->listPart();
    }
    // Hands back its own argument, so a check can be written inline; the answer lives no longer
    // than v does.
    const velm::Value& record(const velm::Value& v, const std::string& where) const {
        if (!v.isTable()) fail(where, "is not a record");
        return v;
    }
    // All six members are required. A missing cX raises here instead of falling back to the 1 that
    // Transform starts with.
    Transform transform(const velm::Value& rec, const std::string& where) const {
        Transform t;
        t.x = number(rec, "x", where);
        t.y = number(rec, "y", where);
        t.cX = number(rec, "cX", where);
        t.cY = number(rec, "cY", where);
        t.kX = number(rec, "kX", where);
        t.kY = number(rec, "kY", where);
        return t;
    }

private:
    // A view, not a copy: the source text must outlive the reader.
    std::string_view source_;
};

/// A record's members found in one pass over its entries, cheaper than a hash lookup for each.
/// Members not present (or a value that is no table) read as nil.
template <std::size_t N>
class Members {
public:
    Members(const velm::Value& rec, const std::array<std::string_view, N>& keys) {
        // A value that is no table leaves every slot empty, so required members are then reported
        // as missing by the reader's checks.
        if (!rec.isTable()) return;
        rec.asTable()->forEach([&](const velm::Value& k, const velm::Value& v) {
            if (!k.isString()) return;
            const std::string& s = k.asString();
            for (std::size_t i = 0; i < N; ++i)
                if (s == keys[i]) {
                    // Keeps a pointer to the value handed in, not a copy. This needs forEach to
                    // pass the stored values themselves, and the record must stay alive and
                    // unchanged while Members is in use.
                    found_[i] = &v;
                    // Leaves the callback for this entry only; the pass over the other entries
                    // goes on.
                    return;
                }
        });
    }
    // The index is a position in the key array given to the constructor. For a missing key the
    // reference is to nil_, so it is valid as long as this object.
    const velm::Value& operator[](std::size_t i) const { return found_[i] ? *found_[i] : nil_; }

private:
    std::array<const velm::Value*, N> found_{};
    velm::Value nil_;
};

// Positions are shown counting from 1: at("", "bone_data", 1) gives "bone_data[2]", and at("a",
// "b", 0) gives "a.b[1]".
std::string at(const std::string& base, const char* key, std::size_t i) {
    return (base.empty() ? std::string() : base + ".") + key + "[" + std::to_string(i + 1) + "]";
}

// Callers use this before they check that rec is a record, so that the failure message can already
// carry the name. Without a text name the path stays as it was.
std::string named(std::string where, const velm::Value& rec) {
    velm::Value n = rec["name"];
    if (n.isString()) where += " (" + n.asString() + ")";
    return where;
}

FrameData readFrame(const Reader& rd, const velm::Value& rec, const std::string& where) {
    // The enumerators index keys, so both lists must keep the same order and length. A new member
    // needs an entry in each and a larger count in the array and in Members.
    enum { fi, x, y, cX, cY, kX, kY, z, dI, twE, twEP, colorKey };
    static constexpr std::array<std::string_view, 12> keys = {"fi", "x", "y",  "cX",  "cY",   "kX",
                                                              "kY", "z", "dI", "twE", "twEP", "color"};
    Members<12> m(rec, keys);
    FrameData f;
    f.fi = rd.numberMember(m[fi], "fi", where);
    f.offset.x = rd.numberMember(m[x], "x", where);
    f.offset.y = rd.numberMember(m[y], "y", where);
    f.offset.cX = rd.numberMember(m[cX], "cX", where);
    f.offset.cY = rd.numberMember(m[cY], "cY", where);
    f.offset.kX = rd.numberMember(m[kX], "kX", where);
    f.offset.kY = rd.numberMember(m[kY], "kY", where);
    f.z = rd.numberMemberOr(m[z], "z", 0, where);
    f.dI = rd.numberMember(m[dI], "dI", where);
    f.twE = rd.numberMember(m[twE], "twE", where);
    for (const velm::Value& p : rd.listMember(m[twEP], "twEP", where)) {
        // The list ends at the first entry that is no number, without raising: 1, 2, a text, 4
        // gives two numbers. The baker uses Bezier weights only when at least 8 are left.
        if (!p.isNumber()) break;
        f.twEP.push_back(p.asNumber());
    }
    const velm::Value& color = m[colorKey];
    // Any record sets f.color, even an empty one. Absent channels stay unset instead of becoming
    // 255, because the baker tests for the presence of r on a held keyframe and of a on a tweened
    // one.
    if (!color.isNil()) {
        if (!color.isTable()) rd.fail(where, "member color is not a record");
        KeyColor c;
        auto channel = [&](const char* k) -> std::optional<double> {
            velm::Value v = color[k];
            if (v.isNil()) return std::nullopt;
            if (!v.isNumber()) rd.fail(where, std::string("colour channel ") + k + " is not a number");
            return v.asNumber();
        };
        c.a = channel("a");
        c.r = channel("r");
        c.g = channel("g");
        c.b = channel("b");
        f.color = c;
    }
    return f;
}

MovData readAction(const Reader& rd, const velm::Value& rec, const std::string& where) {
    MovData m;
    m.name = rd.text(rec, "name", where);
    m.dr = rd.number(rec, "dr", where);
    m.sc = rd.number(rec, "sc", where);
    // Written as negated comparisons so that NaN is refused as well. The baker divides by sc, so
    // it must be above zero.
    if (!(m.dr >= 0)) rd.fail(where, "duration dr is negative");
    if (!(m.sc > 0)) rd.fail(where, "speed scale sc is not positive");
    const auto& tracks = rd.list(rec, "mov_bone_data", where);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        std::string w = named(at(where, "mov_bone_data", i), tracks[i]);
        const velm::Value& t = rd.record(tracks[i], w);
        MovBoneData track;
        track.name = rd.text(t, "name", w);
        const auto& frames = rd.list(t, "frame_data", w);
        // Keyframes keep the order of the file. The baker steps forward through them by fi, and a
        // track left with no keyframes is skipped there.
        for (std::size_t k = 0; k < frames.size(); ++k) {
            std::string fw = at(w, "frame_data", k);
            track.frames.push_back(readFrame(rd, rd.record(frames[k], fw), fw));
        }
        m.tracks.push_back(std::move(track));
    }
    return m;
}

BoneData readBone(const Reader& rd, const velm::Value& rec, const std::string& where) {
    BoneData b;
    b.name = rd.text(rec, "name", where);
    b.parent = rd.textOr(rec, "parent", where);
    b.transform = rd.transform(rec, where);
    b.z = rd.numberOr(rec, "z", 0, where);
    const auto& displays = rd.list(rec, "display_data", where);
    for (std::size_t i = 0; i < displays.size(); ++i) {
        std::string w = at(where, "display_data", i);
        const velm::Value& d = rd.record(displays[i], w);
        DisplayData display;
        display.name = rd.textOr(d, "name", w);
        const auto& skins = rd.list(d, "skin_data", w);
        // Only the first skin counts. Without one the display keeps the identity Transform, so its
        // image is placed by the bone alone.
        if (!skins.empty())
            display.skin = rd.transform(rd.record(skins[0], w + ".skin_data[1]"), w + ".skin_data[1]");
        b.displays.push_back(std::move(display));
    }
    return b;
}

}  // namespace

ArmatureFile readArmatureFile(const velm::Value& tree, std::string_view source) {
    Reader rd(source);
    // The top value is checked first, since the list reads below look up members in it.
    if (!tree.isTable()) rd.fail("document", "is not a record");
    ArmatureFile file;
    for (const velm::Value& p : rd.list(tree, "config_file_path", "document")) {
        if (!p.isString()) rd.fail("config_file_path", "entry is not a text");
        file.configFilePath.push_back(p.asString());
    }
    const auto& textures = rd.list(tree, "texture_data", "document");
    for (std::size_t i = 0; i < textures.size(); ++i) {
        std::string w = named(at("", "texture_data", i), textures[i]);
        const velm::Value& t = rd.record(textures[i], w);
        TextureData td;
        td.name = rd.text(t, "name", w);
        td.pX = rd.number(t, "pX", w);
        td.pY = rd.number(t, "pY", w);
        // A missing size is stored as 0, which applyTextureData takes to mean the size of the
        // sheet frame.
        td.width = rd.numberOr(t, "width", 0, w);
        td.height = rd.numberOr(t, "height", 0, w);
        file.textures.push_back(std::move(td));
    }
    const auto& armatures = rd.list(tree, "armature_data", "document");
    for (std::size_t i = 0; i < armatures.size(); ++i) {
        std::string w = named(at("", "armature_data", i), armatures[i]);
        const velm::Value& a = rd.record(armatures[i], w);
        ArmatureData arm;
        arm.name = rd.text(a, "name", w);
        const auto& bones = rd.list(a, "bone_data", w);
        for (std::size_t k = 0; k < bones.size(); ++k) {
            std::string bw = named(at(w, "bone_data", k), bones[k]);
            arm.bones.push_back(readBone(rd, rd.record(bones[k], bw), bw));
        }
        // The order itself is dropped here; the call is made for the error it raises on a parent
        // cycle. bake works the order out again when it needs it.
        parentFirstOrder(arm, source);
        file.armatures.push_back(std::move(arm));
    }
    const auto& animations = rd.list(tree, "animation_data", "document");
    for (std::size_t i = 0; i < animations.size(); ++i) {
        std::string w = named(at("", "animation_data", i), animations[i]);
        const velm::Value& a = rd.record(animations[i], w);
        AnimationData anim;
        anim.name = rd.text(a, "name", w);
        const auto& actions = rd.list(a, "mov_data", w);
        for (std::size_t k = 0; k < actions.size(); ++k) {
            std::string mw = named(at(w, "mov_data", k), actions[k]);
            anim.actions.push_back(readAction(rd, rd.record(actions[k], mw), mw));
        }
        file.animations.push_back(std::move(anim));
    }
    return file;
}

// For each bone not yet placed, climbs through its parents until it meets a root or a placed bone,
// then appends the climbed chain from the top down. With hand (parent arm), arm (parent body),
// body in the list, the first climb is 0, 1, 2 and the order becomes 2, 1, 0.
std::vector<std::size_t> parentFirstOrder(const ArmatureData& armature, std::string_view source) {
    const auto& bones = armature.bones;
    std::unordered_map<std::string_view, std::size_t> byName;
    // When two bones share a name, the later one is the parent that children find. The keys are
    // views into the armature's own names.
    for (std::size_t i = 0; i < bones.size(); ++i) byName[bones[i].name] = i;

    std::vector<std::size_t> order;
    order.reserve(bones.size());
    std::vector<char> placed(bones.size(), 0), onChain(bones.size(), 0);
    std::vector<std::size_t> chain;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (placed[i]) continue;
        chain.assign(1, i);
        onChain[i] = 1;
        for (std::size_t cur = i;;) {
            // A parent name that matches no bone ends the climb, which makes the current bone a
            // root.
            auto it = byName.find(bones[cur].parent);
            if (it == byName.end() || placed[it->second]) break;
            std::size_t p = it->second;
            // Meeting a bone of the current chain again means a cycle. A bone that names itself as
            // parent is caught too, because it is marked before the climb starts.
            if (onChain[p])
                throw velm::Error(std::string(source) + ": armature " + armature.name +
                                  ": bone parents form a cycle through " + bones[p].name);
            chain.push_back(p);
            onChain[p] = 1;
            cur = p;
        }
        // Reversed because the chain was gathered from child to parent. Each bone is placed once,
        // so the result has as many entries as the armature has bones.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            placed[*it] = 1;
            onChain[*it] = 0;
            order.push_back(*it);
        }
    }
    return order;
}

}  // namespace velm::csa
