// Armature sources turned into the armature export tree.
//
// Source form (every member but "armature", "bones" and "motions" optional):
//   "armature": name; "pivots": {image: [pX, pY]} (default the centre);
//   "bones": [{"name", "parent", "x", "y", "z", "sx", "sy", "r", "displays": [image or
//            {"image", "x", "y", "sx", "sy", "r"}], "show": display index}] (a root has no parent);
//   "motions": {name: {"frames": length in 1/60 s, "speed": factor, "tracks": {bone: [keyframe]}}};
//     keyframe: "f" (frame), "x", "y", "z" (offsets), "sx", "sy" (factors), "r" (turn in degrees,
//     counter-clockwise), "a" (alpha 0-255), "show" (display index, -1 none), "ease" (curve index,
//     0 linear) — each keyframe stands on its own: what it omits is the bone's rest;
//   "actions": [{"name", "motion", "show": {bone: display index}}];
//   "sets": [{"name": "...{key}...{motion}...", "motions": [..], "keys": {key: {bone: index}}}]
//     makes one action per key and motion.
// Every action has a track for every bone, so a bone that its motion leaves alone still shows
// (the baker draws nothing for a bone without a pose).
#include "armsrc.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace pack {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

// Rounds to four decimals. Zero is tested because a turn of 0 reaches here as -0.0, which compares
// equal to 0 and is swapped for plain 0.0.
double round4(double v) {
    double r = std::round(v * 10000) / 10000;
    return r == 0 ? 0.0 : r;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Rejects a misspelt member, which would otherwise count as omitted and silently take its default.
// Since it also rejects anything but an object, callers can look up members in j afterwards.
void onlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    if (!j.is_object()) fail(where, "is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) fail(where, "unknown key " + it.key());
    }
}

// The fallback stands in for an absent member only: one that is present with another type, null
// included, fails.
double num(const json& j, const char* key, double fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number()) fail(where, std::string(key) + " is not a number");
    return j.at(key).get<double>();
}

std::string text(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key) || !j.at(key).is_string()) fail(where, std::string("needs the text ") + key);
    return j.at(key).get<std::string>();
}

/// The placement members of a bone, skin or keyframe: a turn r (degrees, counter-clockwise on
/// screen) is the skew pair kX = -r, kY = r in radians.
void placement(ordered_json& out, const json& in, const std::string& where) {
    // For example, r = 90 gives kX = -1.5708 and kY = 1.5708.
    double r = num(in, "r", 0, where) * kPi / 180;
    out["x"] = round4(num(in, "x", 0, where));
    out["y"] = round4(num(in, "y", 0, where));
    out["cX"] = round4(num(in, "sx", 1, where));
    out["cY"] = round4(num(in, "sy", 1, where));
    out["kX"] = round4(-r);
    out["kY"] = round4(r);
}

// One action to export, written out in the source or made from a set. The show map holds only the
// bones whose display differs from their rest; armatureTree fills in the others.
struct Action {
    std::string name, motion;
    std::map<std::string, int> show;
};

// Checks types only. Bone names and index ranges are checked in armatureTree, where the number of
// displays of each bone is known.
std::map<std::string, int> showMap(const json& j, const std::string& where) {
    std::map<std::string, int> out;
    if (!j.is_object()) fail(where, "show is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_number_integer()) fail(where, "show of " + it.key() + " is not a whole number");
        out[it.key()] = it->get<int>();
    }
    return out;
}

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again and the loop ends. The searched text must not be empty.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Lists the written actions first, then those of the sets, and this order is the order in the
// tree. Within a set the keys are the outer loop and come sorted by name, as json keeps its
// objects sorted. With the name "{motion}_{key}", keys a and b and motions run and walk, the
// result is run_a, walk_a, run_b, walk_b.
std::vector<Action> actions(const json& src) {
    std::vector<Action> out;
    if (src.contains("actions"))
        for (const json& a : src.at("actions")) {
            std::string where = "actions";
            onlyKeys(a, where, {"name", "motion", "show"});
            Action act{text(a, "name", where), text(a, "motion", where), {}};
            if (a.contains("show")) act.show = showMap(a.at("show"), where + " " + act.name);
            out.push_back(std::move(act));
        }
    if (src.contains("sets"))
        for (const json& s : src.at("sets")) {
            onlyKeys(s, "sets", {"name", "motions", "keys"});
            std::string pattern = text(s, "name", "sets");
            for (auto k = s.at("keys").begin(); k != s.at("keys").end(); ++k)
                for (const json& m : s.at("motions")) {
                    std::string motion = m.get<std::string>();
                    Action act{replaceAll(replaceAll(pattern, "{key}", k.key()), "{motion}", motion), motion,
                               showMap(*k, "sets " + k.key())};
                    out.push_back(std::move(act));
                }
        }
    // Checked once both kinds are gathered, so a set clashing with a written action is caught as
    // well. A pattern without "{key}" fails here as soon as its set has two keys, because both
    // make the same name.
    std::set<std::string> seen;
    for (const Action& a : out)
        if (!seen.insert(a.name).second) fail("actions", "two actions named " + a.name);
    if (out.empty()) fail("actions", "the armature has no action");
    return out;
}

}  // namespace

// Shares actions() with armatureTree, so order and name checks agree. It does not look at
// "motions": an action whose motion is absent is still listed here and fails only in armatureTree.
std::vector<std::string> actionNames(const json& source) {
    std::vector<std::string> names;
    for (const Action& a : actions(source)) names.push_back(a.name);
    return names;
}

// Works in order of dependence. The bones come first and fill the tables of displays, used images
// and bone order; the actions are checked against those tables; the textures come last, when it is
// known which images are used. Members are written in the order they are assigned, since
// ordered_json keeps insertion order.
ordered_json armatureTree(const json& src, const ImageSizes& sizes, const std::string& sheetPlist) {
    onlyKeys(src, "source",
             {"about", "armature", "images", "pivots", "bones", "motions", "actions", "sets", "json"});
    std::string name = text(src, "armature", "source");
    ordered_json tree;
    tree["content_scale"] = 1.0;

    // Bones, with the display each shows unless an action says otherwise.
    std::map<std::string, int> restShow;
    // Doubles as the set of bones known so far: a name counts as a bone once it has an entry here,
    // even with 0 displays.
    std::map<std::string, std::size_t> displayCount;
    std::set<std::string> used;
    ordered_json bones = ordered_json::array();
    if (!src.contains("bones") || !src.at("bones").is_array() || src.at("bones").empty())
        fail("bones", "none");
    std::vector<std::string> boneOrder;
    for (const json& b : src.at("bones")) {
        onlyKeys(b, "bones", {"name", "parent", "x", "y", "z", "sx", "sy", "r", "displays", "show"});
        std::string bn = text(b, "name", "bones");
        std::string where = "bone " + bn;
        if (displayCount.count(bn)) fail(where, "named twice");
        ordered_json bone;
        bone["name"] = bn;
        bone["parent"] = b.contains("parent") ? text(b, "parent", where) : "";
        // The bone itself is entered only at the end of its round, so it cannot be its own parent,
        // and a loop of parents cannot arise.
        if (b.contains("parent") && !displayCount.count(bone["parent"].get<std::string>()))
            fail(where, "the parent must be listed before the bone");
        placement(bone, b, where);
        bone["z"] = round4(num(b, "z", 0, where));
        ordered_json displays = ordered_json::array();
        if (b.contains("displays"))
            for (const json& d : b.at("displays")) {
                // A plain image name is short for an object with just "image", so both forms share
                // the checks and defaults below.
                json dj = d.is_string() ? json{{"image", d}} : d;
                onlyKeys(dj, where, {"image", "x", "y", "sx", "sy", "r"});
                std::string image = text(dj, "image", where);
                if (!sizes.count(image)) fail(where, "no image " + image);
                // Collected for texture_data, which leaves out images that no bone displays.
                used.insert(image);
                ordered_json skin;
                placement(skin, dj, where);
                ordered_json display;
                display["name"] = image + ".png";
                display["displayType"] = 0.0;
                display["skin_data"] = ordered_json::array({skin});
                displays.push_back(display);
            }
        displayCount[bn] = displays.size();
        // A bone without displays rests at -1, showing nothing; any other rests at its first
        // display. The upper limit is tested per action, after the action's own choice has been
        // applied.
        restShow[bn] = int(num(b, "show", displays.empty() ? -1 : 0, where));
        bone["display_data"] = displays;
        bones.push_back(bone);
        boneOrder.push_back(bn);
    }
    ordered_json armature;
    armature["name"] = name;
    armature["bone_data"] = bones;
    tree["armature_data"] = ordered_json::array({armature});

    // Actions: each motion's tracks, a still track for every bone the motion leaves alone.
    const json& motions = src.at("motions");
    ordered_json movs = ordered_json::array();
    for (const Action& act : actions(src)) {
        std::string where = "action " + act.name;
        if (!motions.contains(act.motion)) fail(where, "no motion " + act.motion);
        const json& m = motions.at(act.motion);
        onlyKeys(m, "motion " + act.motion, {"frames", "speed", "tracks"});
        double dr = num(m, "frames", 0, where), sc = num(m, "speed", 1, where);
        // A length of 0 is allowed: such a motion is a still pose with its keyframe at frame 0.
        if (dr < 0 || sc <= 0) fail(where, "frames must be >= 0 and speed > 0");
        json tracks = m.contains("tracks") ? m.at("tracks") : json::object();
        // The loop over boneOrder below only looks up tracks of known bones, so a track under a
        // misspelt name would be dropped silently without this check.
        for (auto it = tracks.begin(); it != tracks.end(); ++it)
            if (!displayCount.count(it.key())) fail("motion " + act.motion, "no bone " + it.key());
        for (const auto& [bn, _] : act.show)
            if (!displayCount.count(bn)) fail(where, "no bone " + bn);
        ordered_json movBones = ordered_json::array();
        // Walks boneOrder and not the tracks, which gives every bone a track and keeps the tracks
        // in the order of bone_data.
        for (const std::string& bn : boneOrder) {
            // The display is chosen in three steps: the bone's rest, over it the action's choice,
            // and over that a keyframe's own "show".
            int show = act.show.count(bn) ? act.show.at(bn) : restShow[bn];
            // The count is cast to int so that -1 compares as a negative number and passes;
            // compared as unsigned it would be huge and fail. With 2 displays, 0 and 1 pass and 2
            // fails.
            if (show >= int(displayCount[bn]))
                fail(where, "bone " + bn + " has no display " + std::to_string(show));
            // The still track is one keyframe at frame 0 with nothing else given, so placement()
            // and the defaults below fill in the rest pose.
            json keys = tracks.contains(bn) ? tracks.at(bn) : json::array({json{{"f", 0}}});
            // One keyframe with "a" gives all keyframes of the track a colour, those without "a"
            // at 255. A track in which none has it gets no "color" at all.
            bool coloured = false;
            for (const json& k : keys) coloured = coloured || k.contains("a");
            ordered_json frames = ordered_json::array();
            // Starting below 0 lets the first keyframe stand at frame 0. The comparison is strict,
            // so two keyframes at the same frame fail, while one exactly at the motion's end
            // passes.
            double last = -1;
            for (const json& k : keys) {
                std::string kw = "motion " + act.motion + " bone " + bn;
                onlyKeys(k, kw, {"f", "x", "y", "z", "sx", "sy", "r", "a", "show", "ease"});
                double fi = num(k, "f", 0, kw);
                if (fi <= last) fail(kw, "keyframes must be in increasing f");
                if (fi > dr) fail(kw, "a keyframe lies after the motion's end");
                last = fi;
                ordered_json f;
                placement(f, k, kw);
                f["z"] = round4(num(k, "z", 0, kw));
                f["fi"] = fi;
                // Falls back to the action's display and not to the previous keyframe's, so a
                // change of display must be repeated in each keyframe that should keep it.
                int dI = int(num(k, "show", show, kw));
                if (dI >= int(displayCount[bn])) fail(kw, "no display " + std::to_string(dI));
                f["dI"] = double(dI);
                double ease = num(k, "ease", 0, kw);
                if (ease < 0 || ease > 31 || ease != std::floor(ease))
                    fail(kw, "ease is a curve index 0 to 31");
                f["twE"] = ease;
                f["tweenFrame"] = true;
                if (coloured) {
                    double a = num(k, "a", 255, kw);
                    if (a < 0 || a > 255) fail(kw, "a is 0 to 255");
                    f["color"] = ordered_json{{"a", a}, {"r", 255.0}, {"g", 255.0}, {"b", 255.0}};
                }
                frames.push_back(f);
            }
            ordered_json track;
            track["name"] = bn;
            track["dl"] = 0.0;
            track["frame_data"] = frames;
            movBones.push_back(track);
        }
        ordered_json mov;
        mov["name"] = act.name;
        mov["dr"] = dr;
        // A source has no member for this or for "to" and "twE", so they are the same in every
        // action.
        mov["lp"] = true;
        mov["to"] = 0.0;
        mov["drTW"] = dr;
        mov["twE"] = 0.0;
        mov["sc"] = sc;
        mov["mov_bone_data"] = movBones;
        movs.push_back(mov);
    }
    ordered_json animation;
    animation["name"] = name;
    animation["mov_data"] = movs;
    tree["animation_data"] = ordered_json::array({animation});

    // Every image the bones show, with its pivot and size.
    json pivots = src.contains("pivots") ? src.at("pivots") : json::object();
    // Only names without a size fail. A pivot for a known image that no bone displays is accepted
    // and has no effect.
    for (auto it = pivots.begin(); it != pivots.end(); ++it)
        if (!sizes.count(it.key())) fail("pivots", "no image " + it.key());
    ordered_json textures = ordered_json::array();
    // Goes through the sizes, a sorted map, so the textures come in order of image name, however
    // the bones list them.
    for (const auto& [image, size] : sizes) {
        if (!used.count(image)) continue;
        double pX = 0.5, pY = 0.5;
        if (pivots.contains(image)) {
            const json& p = pivots.at(image);
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                fail("pivots", image + " is not [pX, pY]");
            pX = p[0].get<double>(), pY = p[1].get<double>();
        }
        ordered_json t;
        t["name"] = image;
        t["width"] = double(size.first);
        t["height"] = double(size.second);
        t["pX"] = round4(pX);
        t["pY"] = round4(pY);
        t["plistFile"] = "";
        textures.push_back(t);
    }
    tree["texture_data"] = textures;
    tree["config_file_path"] = ordered_json::array({sheetPlist});
    // Cuts the 6 characters of ".plist", so "hero.plist" gives "hero.png". The ending is not
    // tested here: the caller must pass a name that has it.
    std::string png = sheetPlist.substr(0, sheetPlist.size() - 6) + ".png";
    tree["config_png_path"] = ordered_json::array({png});
    return tree;
}

}  // namespace pack
