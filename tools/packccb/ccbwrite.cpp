// Layout sources (compact JSON trees of nodes) written as version-4 layout documents.
#include "ccbwrite.h"

#include <charconv>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pack {
namespace {

using nlohmann::json;

/// A property list value, written in the editor's layout: dictionaries keep the order given.
struct PValue {
    // Kind decides which of the fields below count. Integers and reals share n and differ only in
    // the element they are written as. String is the default, which is why pStr sets no kind.
    enum Kind { boolean, integer, real, string, array, dict } kind = string;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<PValue> items;      // array entries, or dictionary values
    std::vector<std::string> keys;  // dictionary keys, one per value

    // Keys and items must grow together, since emit pairs them by index. A repeated key is not
    // merged; both entries would be written.
    void add(std::string key, PValue value) {
        keys.push_back(std::move(key));
        items.push_back(std::move(value));
    }
};

PValue pBool(bool b) {
    PValue v;
    v.kind = PValue::boolean;
    v.b = b;
    return v;
}
PValue pInt(double n) {
    PValue v;
    v.kind = PValue::integer;
    v.n = n;
    return v;
}
PValue pReal(double n) {
    PValue v;
    v.kind = PValue::real;
    v.n = n;
    return v;
}
PValue pStr(std::string s) {
    PValue v;
    v.s = std::move(s);
    return v;
}
PValue pArray(std::vector<PValue> items = {}) {
    PValue v;
    v.kind = PValue::array;
    v.items = std::move(items);
    return v;
}
// The order of the entries is the order in the document, so callers list them as they should
// appear.
PValue pDict(std::vector<std::pair<std::string, PValue>> entries = {}) {
    PValue v;
    v.kind = PValue::dict;
    for (auto& [key, value] : entries) v.add(key, std::move(value));
    return v;
}

// Quotes are left alone because the result is only used as element content, never inside an
// attribute. Working character by character means the ampersand of an added entity is not escaped
// again.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// to_chars gives the shortest text that reads back to the same double and ignores the locale, so
// the decimal sign is always a point. 64 characters are more than the shortest form of a double
// needs.
std::string number(double n) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

// Writes one value and, by recursion, all it contains, with one tab per level. Empty arrays and
// dictionaries take the short self-closing form.
void emit(std::string& out, const PValue& v, int depth) {
    std::string tabs(std::size_t(depth), '\t');
    switch (v.kind) {
        case PValue::boolean:
            out += tabs + (v.b ? "<true/>\n" : "<false/>\n");
            break;
        case PValue::integer:
            out += tabs + "<integer>" + number(v.n) + "</integer>\n";
            break;
        case PValue::real:
            out += tabs + "<real>" + number(v.n) + "</real>\n";
            break;
        case PValue::string:
            out += tabs + "<string>" + escape(v.s) + "</string>\n";
            break;
        case PValue::array:
            if (v.items.empty()) {
                out += tabs + "<array/>\n";
                break;
            }
            out += tabs + "<array>\n";
            for (const auto& item : v.items) emit(out, item, depth + 1);
            out += tabs + "</array>\n";
            break;
        case PValue::dict:
            if (v.keys.empty()) {
                out += tabs + "<dict/>\n";
                break;
            }
            out += tabs + "<dict>\n";
            for (std::size_t i = 0; i < v.keys.size(); ++i) {
                // A key sits one level inside its dictionary, at the same depth as the value after
                // it.
                out += tabs + "\t<key>" + escape(v.keys[i]) + "</key>\n";
                emit(out, v.items[i], depth + 1);
            }
            out += tabs + "</dict>\n";
            break;
    }
}

/// One node's conversion, with its path for messages.
class NodeWriter {
public:
    // Only a reference to the node is kept, so the JSON must outlive the writer. Call write() once
    // per writer, as it moves the collected properties out.
    NodeWriter(const json& node, std::string path) : node_(node), path_(std::move(path)) {}

    // Converts the node and everything below it. The class is settled first because it decides the
    // permitted keys, the default anchor and the method that adds the class's own properties. The
    // first problem throws with the node's path, so no partial document is returned.
    PValue write() {
        if (!node_.is_object()) fail("a node must be an object");
        std::string cls = text("class", "Node");
        auto it = kClasses.find(cls);
        if (it == kClasses.end()) fail("unknown class \"" + cls + "\"");
        const ClassInfo& info = it->second;
        // Keys that every class accepts; the class's row adds its own. A "note" is permitted but
        // never written, so it can hold remarks.
        allowed_ = {"class",        "name",  "displayName", "pos",     "size",     "anchor",
                    "ignoreAnchor", "scale", "rotation",    "visible", "children", "note"};
        for (const char* k : info.keys) allowed_.insert(k);
        // Refusing unknown keys turns a misspelling such as "anchr" into an error instead of a
        // silently used default.
        for (const auto& [key, _] : node_.items())
            if (!allowed_.count(key)) fail("key \"" + key + "\" is not one of a " + cls + "'s");

        // Properties are written in the order they are added, so the common ones come before the
        // class's own.
        common(info);
        (this->*info.own)();

        PValue children = pArray();
        if (node_.contains("children")) {
            const json& list = node_.at("children");
            if (!list.is_array()) fail("\"children\" must be a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                // Paths grow as the tree is walked: the third child of a first child named "title"
                // is root/0:title/2. A name that is not a text is left out here and refused when
                // the child itself is converted.
                std::string child = path_ + "/" + std::to_string(i);
                if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string())
                    child += ":" + list[i]["name"].get<std::string>();
                children.items.push_back(NodeWriter(list[i], child).write());
            }
        }
        // An empty or absent name means the node is bound to no member: the assignment type is 0
        // instead of 1. The display name falls back to the name and then to the class, so an
        // unnamed Sprite is shown as "Sprite".
        std::string name = text("name", "");
        PValue out = pDict({
            {"baseClass", pStr(info.base)},
            {"children", std::move(children)},
            {"customClass", pStr(info.custom)},
            {"displayName", pStr(text("displayName", name.empty() ? cls : name))},
            {"memberVarAssignmentName", pStr(name)},
            {"memberVarAssignmentType", pInt(name.empty() ? 0 : 1)},
            {"properties", pArray(std::move(props_))},
        });
        // The key is added only when a class has set custom properties; otherwise the dictionary
        // does not hold it at all.
        if (!custom_.empty()) out.add("customProperties", pArray(std::move(custom_)));
        return out;
    }

private:
    using Own = void (NodeWriter::*)();
    // One row of the class table: the names to write, the keys accepted beyond the common ones,
    // and the method that turns those keys into properties.
    struct ClassInfo {
        std::string base, custom;
        bool centred;  // the editor's default anchor is the centre (pictures, labels, buttons)
        std::vector<const char*> keys;
        Own own;
    };
    static const std::map<std::string, ClassInfo> kClasses;

    [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(path_ + ": " + what); }

    // Only an absent key gives the fallback. An empty text is returned as it stands, and a value
    // of another type, null included, is an error.
    std::string text(const char* key, const std::string& fallback) const {
        if (!node_.contains(key)) return fallback;
        const json& v = node_.at(key);
        if (!v.is_string()) fail(std::string("\"") + key + "\" must be a text");
        return v.get<std::string>();
    }
    double num(const json& v, const char* what) const {
        if (!v.is_number()) fail(std::string("\"") + what + "\" must hold numbers");
        return v.get<double>();
    }
    // A present key must hold a number; the fallback never hides a value of the wrong type.
    double num(const char* key, double fallback) const {
        return node_.contains(key) ? num(node_.at(key), key) : fallback;
    }
    /// A list of numbers of `min` to `max` entries, optionally followed by a type word.
    std::vector<double> numbers(const char* key, std::size_t min, std::size_t max,
                                std::string* word = nullptr) const {
        // The key must be present, as at() would otherwise throw without the node's path; callers
        // test with contains() first.
        const json& v = node_.at(key);
        if (!v.is_array()) fail(std::string("\"") + key + "\" must be a list");
        std::vector<double> out;
        for (const auto& e : v) {
            // A text counts as the type word only in last place, found by comparing addresses, so
            // the loop must go by reference. For [50, 40, "percent"] the result is 50 and 40, with
            // word set to "percent". Without a word the caller's default stays, and a text
            // elsewhere fails as not a number.
            if (e.is_string() && word && &e == &v.back())
                *word = e.get<std::string>();
            else
                out.push_back(num(e, key));
        }
        // The type word is not counted, so the limits apply to the numbers alone.
        if (out.size() < min || out.size() > max)
            fail(std::string("\"") + key + "\" must hold " + std::to_string(min) + " to " +
                 std::to_string(max) + " numbers");
        return out;
    }
    // Only true and false are accepted; 0 and 1 are refused.
    bool flag(const char* key, bool fallback) const {
        if (!node_.contains(key)) return fallback;
        if (!node_.at(key).is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
        return node_.at(key).get<bool>();
    }
    /// A picture: "path/of/image.png" or ["sheet.plist", "frame.png"] -> (sheet, frame).
    std::pair<std::string, std::string> picture(const json& v, const char* key) const {
        // An empty sheet name marks a picture that is a file of its own. Callers that need a sheet
        // frame test for it.
        if (v.is_string()) return {"", v.get<std::string>()};
        if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string())
            return {v[0].get<std::string>(), v[1].get<std::string>()};
        fail(std::string("\"") + key + "\" must be an image path or [sheet, frame]");
    }
    // Adds a name, type and value entry to the node's properties. The type is plain text that is
    // not checked against the value, so each caller must build the matching shape.
    void prop(const std::string& name, const char* type, PValue value) {
        props_.push_back(pDict({{"name", pStr(name)}, {"type", pStr(type)}, {"value", std::move(value)}}));
    }
    // Same shape as prop(), but kept in a separate list that write() puts under customProperties.
    void customProp(const std::string& name, const char* type, PValue value) {
        custom_.push_back(pDict({{"name", pStr(name)}, {"type", pStr(type)}, {"value", std::move(value)}}));
    }
    static PValue reals(const std::vector<double>& v) {
        PValue a = pArray();
        for (double d : v) a.items.push_back(pReal(d));
        return a;
    }
    static PValue frame(const std::pair<std::string, std::string>& f) {
        return pArray({pStr(f.first), pStr(f.second)});
    }

    void common(const ClassInfo& info) {
        static const std::map<std::string, int> kPositionTypes = {{"bottomLeft", 0}, {"topLeft", 1},
                                                                  {"topRight", 2},   {"bottomRight", 3},
                                                                  {"percent", 4},    {"centre", 5}};
        static const std::map<std::string, int> kSizeTypes = {{"points", 0},        {"percent", 1},
                                                              {"inset", 2},         {"widthPercent", 3},
                                                              {"heightPercent", 4}, {"scaled", 5}};
        // Without "pos" no position property is written at all. [50, 40, "percent"] becomes 50, 40
        // and type 4; without a word the type is 0, measured from the bottom left.
        if (node_.contains("pos")) {
            std::string word = "bottomLeft";
            auto p = numbers("pos", 2, 2, &word);
            auto t = kPositionTypes.find(word);
            if (t == kPositionTypes.end()) fail("unknown position type \"" + word + "\"");
            prop("position", "Position", pArray({pReal(p[0]), pReal(p[1]), pInt(t->second)}));
        }
        if (node_.contains("size")) {
            std::string word = "points";
            auto s = numbers("size", 2, 2, &word);
            auto t = kSizeTypes.find(word);
            if (t == kSizeTypes.end()) fail("unknown size type \"" + word + "\"");
            prop("contentSize", "Size", pArray({pReal(s[0]), pReal(s[1]), pInt(t->second)}));
        }
        // The anchor is always written because its default depends on the class: the centre for
        // pictures, labels and buttons, the bottom left corner for the rest. A given "anchor"
        // replaces either.
        std::vector<double> anchor = info.centred ? std::vector<double>{0.5, 0.5} : std::vector<double>{0, 0};
        if (node_.contains("anchor")) anchor = numbers("anchor", 2, 2);
        prop("anchorPoint", "Point", reals(anchor));
        std::vector<double> scale{1, 1};
        if (node_.contains("scale")) {
            // A single number scales both axes: 2 is the same as [2, 2].
            if (node_.at("scale").is_number())
                scale = {num("scale", 1), num("scale", 1)};
            else
                scale = numbers("scale", 2, 2);
        }
        // The third entry says whether the axes are locked together and is worked out from the
        // values: [2, 2] gives true, [2, 1] false.
        prop("scale", "ScaleLock",
             pArray({pReal(scale[0]), pReal(scale[1]), pBool(scale[0] == scale[1]), pInt(0)}));
        // Written only when given, unlike the two checks below, which are always written with
        // their defaults.
        if (node_.contains("rotation")) prop("rotation", "Degrees", pReal(num("rotation", 0)));
        prop("ignoreAnchorPointForPosition", "Check", pBool(flag("ignoreAnchor", false)));
        prop("visible", "Check", pBool(flag("visible", true)));
    }

    // Shared by the classes that can be tinted. Absent keys write nothing. The range ends 0 and
    // 255 are both allowed.
    void colour() {
        if (node_.contains("color")) {
            auto c = numbers("color", 3, 3);
            for (double v : c)
                if (v < 0 || v > 255) fail("\"color\" components run from 0 to 255");
            prop("color", "Color3", pArray({pInt(c[0]), pInt(c[1]), pInt(c[2])}));
        }
        if (node_.contains("opacity")) {
            double o = num("opacity", 255);
            if (o < 0 || o > 255) fail("\"opacity\" runs from 0 to 255");
            prop("opacity", "Byte", pInt(o));
        }
    }
    void blendAndFlip() {
        if (node_.contains("blend")) {
            // Exactly two numbers, written as integers in the order given. Without the key no
            // blendFunc is written.
            auto b = numbers("blend", 2, 2);
            prop("blendFunc", "Blendmode", pArray({pInt(b[0]), pInt(b[1])}));
        }
        if (node_.contains("flip")) {
            const json& f = node_.at("flip");
            // Both entries are checked before they are read, so a wrong shape is reported with the
            // node's path instead of as a JSON library error.
            if (!f.is_array() || f.size() != 2 || !f[0].is_boolean() || !f[1].is_boolean())
                fail("\"flip\" must be [bool, bool]");
            prop("flip", "Flip", pArray({pBool(f[0].get<bool>()), pBool(f[1].get<bool>())}));
        }
    }
    // Exactly one of the two keys must be given. The parameter is a word for the error message,
    // such as "picture", not a key of the node.
    std::pair<std::string, std::string> look(const char* key) const {
        if (node_.contains("image") && node_.contains("frame")) fail("give \"image\" or \"frame\", not both");
        if (node_.contains("image")) {
            if (!node_.at("image").is_string()) fail("\"image\" must be an image path");
            return {"", node_.at("image").get<std::string>()};
        }
        if (node_.contains("frame")) {
            auto f = picture(node_.at("frame"), "frame");
            // picture() also accepts a plain path, which comes back without a sheet, so a "frame"
            // given as a text is refused here.
            if (f.first.empty()) fail("\"frame\" must be [sheet, frame]");
            return f;
        }
        fail(std::string("a ") + key + " needs \"image\" or \"frame\"");
    }

    void none() {}
    void layer() { colour(); }
    void sprite() {
        prop("displayFrame", "SpriteFrame", frame(look("picture")));
        colour();
        blendAndFlip();
    }
    void animation() {
        auto f = look("picture");
        if (f.first.empty()) fail("an animation needs a sheet: \"frame\": [sheet, frame]");
        prop("displayFrame", "SpriteFrame", frame(f));
        colour();
        blendAndFlip();
        // These two go to the custom properties, not the regular ones. Each is written only when
        // present, so the fallback values here never reach the document.
        if (node_.contains("fps")) customProp("fps", "Float", pReal(num("fps", 10)));
        if (node_.contains("action")) customProp("action", "String", pStr(text("action", "")));
    }
    void scale9() {
        prop("spriteFrame", "SpriteFrame", frame(look("nine-slice")));
        colour();
        blendAndFlip();
        // common() treats "size" as optional, but a nine-slice also has to state its preferred
        // size, so the key is required here.
        if (!node_.contains("size")) fail("a nine-slice needs \"size\"");
        std::string word;
        // The word is collected only so that numbers() accepts a size with a type word; common()
        // has already written the type with contentSize.
        auto s = numbers("size", 2, 2, &word);
        prop("preferedSize", "Size", pArray({pReal(s[0]), pReal(s[1]), pInt(0)}));
        std::vector<double> insets{0, 0, 0, 0};
        if (node_.contains("insets")) insets = numbers("insets", 4, 4);
        // Fixes the order of the four numbers in "insets": [10, 20, 30, 40] means left 10, top 20,
        // right 30 and bottom 40. All four are written, as zeros when the key is absent.
        static const char* kNames[] = {"insetLeft", "insetTop", "insetRight", "insetBottom"};
        for (int i = 0; i < 4; ++i) prop(kNames[i], "Float", pReal(insets[std::size_t(i)]));
    }
    void labelText() {
        // The key must be present, but its text may be empty, which allows a label to start blank.
        if (!node_.contains("text")) fail("a label needs \"text\"");
        prop("string", "Text", pStr(text("text", "")));
    }
    void bmLabel() {
        if (!node_.contains("font")) fail("a bitmap label needs \"font\" (a .fnt file)");
        prop("fntFile", "FntFile", pStr(text("font", "")));
        labelText();
        colour();
    }
    void ttfLabel() {
        if (!node_.contains("font")) fail("a TrueType label needs \"font\" (a .ttf file)");
        prop("fontName", "FontTTF", pStr(text("font", "")));
        // The size is 24 when not given.
        prop("fontSize", "FloatScale", pArray({pReal(num("fontSize", 24)), pInt(0)}));
        // Only a width can be set; the height is written as 0. Without "width" no dimensions are
        // written.
        if (node_.contains("width"))
            prop("dimensions", "Size", pArray({pReal(num("width", 0)), pReal(0), pInt(0)}));
        static const std::map<std::string, int> kAlign = {{"left", 0}, {"centre", 1}, {"right", 2}};
        // An absent "align" means centre, so the property is always written, as 0, 1 or 2.
        auto a = kAlign.find(text("align", "centre"));
        if (a == kAlign.end()) fail("\"align\" is left, centre or right");
        prop("horizontalAlignment", "IntegerLabeled", pInt(a->second));
        labelText();
        colour();
    }
    void button() {
        if (!node_.contains("normal")) fail("a button needs \"normal\"");
        auto normal = picture(node_.at("normal"), "normal");
        // Only "normal" is required. The selected look falls back to the normal picture, while the
        // disabled look falls back to the normal picture's sheet with an empty frame name, so the
        // two defaults differ.
        auto selected = node_.contains("selected") ? picture(node_.at("selected"), "selected") : normal;
        auto disabled = node_.contains("disabled") ? picture(node_.at("disabled"), "disabled")
                                                   : std::pair<std::string, std::string>{normal.first, ""};
        // Without a selector the button is written with no block property.
        if (node_.contains("selector")) prop("block", "Block", pArray({pStr(text("selector", "")), pInt(1)}));
        prop("isEnabled", "Check", pBool(flag("enabled", true)));
        prop("normalSpriteFrame", "SpriteFrame", frame(normal));
        prop("selectedSpriteFrame", "SpriteFrame", frame(selected));
        prop("disabledSpriteFrame", "SpriteFrame", frame(disabled));
    }
    /// A switch of five looks, all frames of one sheet: on, on pressed, off, off pressed, disabled.
    void switchLooks() {
        // Takes the picture from key or, if that is absent, from fallback, and names the key
        // actually used when its value is wrong. Passing the same key twice, as for "on" and
        // "off", makes it required. A switch with only those two shows "on" for on pressed, and
        // "off" for off pressed and disabled.
        auto look = [&](const char* key, const char* fallback) {
            const char* from = node_.contains(key) ? key : fallback;
            if (!node_.contains(from)) fail(std::string("a switch needs \"") + fallback + "\"");
            auto f = picture(node_.at(from), from);
            if (f.first.empty())
                fail(std::string("\"") + from + "\" must be [sheet, frame]: switches draw sheet frames");
            return f;
        };
        prop("normalOn", "SpriteFrame", frame(look("on", "on")));
        prop("selectedOn", "SpriteFrame", frame(look("onSelected", "on")));
        prop("normalOff", "SpriteFrame", frame(look("off", "off")));
        prop("selectedOff", "SpriteFrame", frame(look("offSelected", "off")));
        prop("disabled", "SpriteFrame", frame(look("disabled", "off")));
        prop("isEnabled", "Check", pBool(flag("enabled", true)));
        prop("defaultState", "Check", pBool(flag("state", false)));
    }
    void nested() {
        // An absent key and an empty text both end as an empty name, so one test refuses both.
        std::string file = text("file", "");
        if (file.empty()) fail("a sub-document needs \"file\"");
        prop("ccbFile", "CCBFile", pStr(file));
    }
    void particle() {
        if (!node_.contains("texture")) fail("a particle node needs \"texture\"");
        // A named object rather than a temporary, because p and the lambdas below refer to it
        // until the method ends. With no "particle" key, every setting takes its default.
        const json empty = json::object();
        const json& p = node_.contains("particle") ? node_.at("particle") : empty;
        if (!p.is_object()) fail("\"particle\" must be an object");
        // The check in write() covers only the node's own keys, so the keys inside "particle" need
        // a list of their own. A setting read below but missing here could never be given.
        static const std::set<std::string> kKeys = {
            "mode",           "total",           "rate",        "duration",    "life",
            "posVar",         "startSize",       "endSize",     "startSpin",   "endSpin",
            "angle",          "startColor",      "endColor",    "blend",       "gravity",
            "speed",          "tangentialAccel", "radialAccel", "startRadius", "endRadius",
            "rotatePerSecond"};
        for (const auto& [key, _] : p.items())
            if (!kKeys.count(key)) fail("particle key \"" + key + "\" is unknown");
        // The fallback also fixes the required length: two numbers for most settings, eight for
        // colours. A shorter list is an error and is not filled up from the defaults.
        auto pair = [&](const char* key, std::vector<double> fallback) {
            if (!p.contains(key)) return fallback;
            const json& v = p.at(key);
            if (!v.is_array() || v.size() != fallback.size())
                fail(std::string("particle \"") + key + "\" has the wrong length");
            std::vector<double> out;
            for (const auto& e : v) out.push_back(num(e, key));
            return out;
        };
        auto one = [&](const char* key, double fallback) {
            return p.contains(key) ? num(p.at(key), key) : fallback;
        };
        // The mode does not limit what follows: the settings from gravity to rotatePerSecond are
        // written whichever mode is chosen, as zeros when not given.
        prop("emitterMode", "IntegerLabeled", pInt(one("mode", 0)));
        prop("posVar", "Point", reals(pair("posVar", {0, 0})));
        prop("emissionRate", "Float", pReal(one("rate", 10)));
        prop("duration", "Float", pReal(one("duration", -1)));
        prop("totalParticles", "Integer", pInt(one("total", 50)));
        for (auto [key, fallback] :
             std::vector<std::pair<const char*, std::vector<double>>>{{"life", {1, 0.25}},
                                                                      {"startSize", {16, 4}},
                                                                      {"endSize", {0, 0}},
                                                                      {"startSpin", {0, 0}},
                                                                      {"endSpin", {0, 0}},
                                                                      {"angle", {90, 10}}})
            prop(key, "FloatVar", reals(pair(key, fallback)));
        auto colour4 = [&](const char* key) {
            // Eight numbers in one list are written as two groups of four. By default the first
            // group is all ones and the second all zeros.
            std::vector<double> c = pair(key, {1, 1, 1, 1, 0, 0, 0, 0});
            return pArray({reals({c[0], c[1], c[2], c[3]}), reals({c[4], c[5], c[6], c[7]})});
        };
        prop("startColor", "Color4FVar", colour4("startColor"));
        prop("endColor", "Color4FVar", colour4("endColor"));
        auto blend = pair("blend", {770, 1});
        prop("blendFunc", "Blendmode", pArray({pInt(blend[0]), pInt(blend[1])}));
        prop("gravity", "Point", reals(pair("gravity", {0, 0})));
        for (const char* key :
             {"speed", "tangentialAccel", "radialAccel", "startRadius", "endRadius", "rotatePerSecond"})
            prop(key, "FloatVar", reals(pair(key, {0, 0})));
        prop("texture", "Texture", pStr(text("texture", "")));
    }

    // Refers to JSON owned by the caller; child writers refer to parts of the same tree.
    const json& node_;
    std::string path_;
    std::set<std::string> allowed_;
    // Filled by prop() and customProp() in call order and emptied when write() builds its result.
    std::vector<PValue> props_, custom_;
};

// Each row gives the base class, the custom class (empty for none), whether the anchor defaults to
// the centre, the extra keys and the method for them. A new class needs a row here and usually a
// method. Keys that method reads must be listed in its row, since write() refuses unlisted ones
// beforehand. The table stands after the class because it takes the addresses of its members.
const std::map<std::string, NodeWriter::ClassInfo> NodeWriter::kClasses = {
    {"Node", {"CCNode", "", false, {}, &NodeWriter::none}},
    {"Layer", {"CCLayer", "", false, {"color", "opacity"}, &NodeWriter::layer}},
    {"LayerColor", {"CCLayerColor", "", false, {"color", "opacity"}, &NodeWriter::layer}},
    {"Menu", {"CCMenu", "", false, {}, &NodeWriter::none}},
    {"Sprite",
     {"CCSprite", "", true, {"image", "frame", "color", "opacity", "blend", "flip"}, &NodeWriter::sprite}},
    {"Animation",
     {"CCSprite",
      "Animation",
      true,
      {"frame", "color", "opacity", "blend", "flip", "fps", "action"},
      &NodeWriter::animation}},
    {"Scale9",
     {"CCScale9Sprite",
      "",
      true,
      {"image", "frame", "color", "opacity", "blend", "flip", "insets"},
      &NodeWriter::scale9}},
    {"LabelBMFont", {"CCLabelBMFont", "", true, {"font", "text", "color", "opacity"}, &NodeWriter::bmLabel}},
    {"LabelTTF",
     {"CCLabelTTF",
      "",
      true,
      {"font", "fontSize", "width", "align", "text", "color", "opacity"},
      &NodeWriter::ttfLabel}},
    {"Button",
     {"CCMenuItemImage",
      "",
      true,
      {"selector", "normal", "selected", "disabled", "enabled"},
      &NodeWriter::button}},
    {"Switch",
     {"CCMenuItemImage",
      "VelmSwitch",
      true,
      {"on", "onSelected", "off", "offSelected", "disabled", "enabled", "state"},
      &NodeWriter::switchLooks}},
    {"CCB", {"CCBFile", "", false, {"file"}, &NodeWriter::nested}},
    {"Particle", {"CCParticleSystemQuad", "", false, {"texture", "particle"}, &NodeWriter::particle}},
};

}  // namespace

// Checks the top level, converts the node tree and wraps it in the fixed frame of a document.
// Problems inside the tree are reported with a path starting at "root"; those found here carry
// plain messages.
std::string writeLayoutDocument(const json& source) {
    if (!source.is_object()) throw std::runtime_error("a layout source must be an object");
    // "about" is accepted but never written, so it can describe the source.
    for (const auto& [key, _] : source.items())
        if (key != "resolutions" && key != "root" && key != "about")
            throw std::runtime_error("unknown key \"" + key + "\" (resolutions, root, about)");
    if (!source.contains("root")) throw std::runtime_error("a layout source needs \"root\"");

    PValue resolutions = pArray();
    // The single 720 by 1280 entry is used only when the key is absent; an empty list is accepted
    // and gives an empty array.
    json list =
        source.value("resolutions", json::array({{{"name", "phone"}, {"width", 720}, {"height", 1280}}}));
    if (!list.is_array()) throw std::runtime_error("\"resolutions\" must be a list");
    for (const auto& r : list) {
        if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("width") ||
            !r["width"].is_number() || !r.contains("height") || !r["height"].is_number())
            throw std::runtime_error("a resolution needs \"name\", \"width\" and \"height\"");
        resolutions.items.push_back(pDict({{"centeredOrigin", pBool(false)},
                                           {"ext", pStr("")},
                                           {"height", pInt(r["height"].get<double>())},
                                           {"name", pStr(r["name"].get<std::string>())},
                                           {"scale", pReal(1)},
                                           {"width", pInt(r["width"].get<double>())}}));
    }

    PValue top = NodeWriter(source.at("root"), "root").write();
    // Only the root node has this entry. It goes to the front of both lists, because inserting
    // into just one would shift every key onto the wrong value.
    top.keys.insert(top.keys.begin(), "animatedProperties");
    top.items.insert(top.items.begin(), pDict());

    // One fixed timeline, the same in every document. Its id 0 is what currentSequenceId in the
    // document refers to, so the two must be changed together.
    PValue sequence = pDict({{"autoPlay", pBool(true)},
                             {"chainedSequenceId", pInt(-1)},
                             {"length", pReal(10)},
                             {"name", pStr("Default Timeline")},
                             {"offset", pReal(0)},
                             {"position", pReal(0)},
                             {"resolution", pReal(30)},
                             {"scale", pReal(128)},
                             {"sequenceId", pInt(0)}});
    // The values here are fixed except for the node tree and the resolutions. Both are moved in,
    // so neither top nor resolutions may be used afterwards.
    PValue document = pDict({{"centeredOrigin", pBool(false)},
                             {"currentResolution", pInt(0)},
                             {"currentSequenceId", pInt(0)},
                             {"fileType", pStr("CocosBuilder")},
                             {"fileVersion", pInt(4)},
                             {"guides", pArray()},
                             {"jsControlled", pBool(false)},
                             {"nodeGraph", std::move(top)},
                             {"notes", pArray()},
                             {"resolutions", std::move(resolutions)},
                             {"sequences", pArray({std::move(sequence)})},
                             {"stageBorder", pInt(0)}});
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The outermost dictionary starts at depth 0, level with the plist element around it.
    emit(out, document, 0);
    return out + "</plist>\n";
}

}  // namespace pack
