// Converted layout records as dynamic values, for listings.
#include "velm/gameui3/layout_record.h"

#include "velm/gameui3/ccb_converter.h"

namespace velm::gameui3 {

namespace {

// Converts widget records to dynamic values and back. One way, toValue walks a record and its
// childs, and fieldsValue writes the fields that hold a value. The other way, nodeRecordFromValue
// starts nodeFromValue at depth 0; that reads type and names, hands the data table to
// fieldsFromValue and recurses into childs. FieldReader checks kinds on the way in: nil leaves a
// field absent, and a wrong kind throws an Error that says where.
Value listOf(const std::vector<double>& v) {
    Value t = Value::table();
    for (double d : v) t.asTable()->push(d);
    return t;
}

Value fieldsValue(const WidgetFields& f) {
    Value t = Value::table();
    // An absent field gets no key at all, so it reads back as nil and stays absent.
    auto put = [&](const char* key, const auto& opt) {
        if (opt) t.set(key, Value(*opt));
    };
    put("visible", f.visible);
    put("anchorx", f.anchorx);
    put("anchory", f.anchory);
    put("width", f.width);
    put("height", f.height);
    put("scaleWidth", f.scaleWidth);
    put("scaleHeight", f.scaleHeight);
    put("x", f.x);
    put("y", f.y);
    put("percentx", f.percentx);
    put("percenty", f.percenty);
    put("relateAnchorx", f.relateAnchorx);
    put("relateAnchory", f.relateAnchory);
    put("scalex", f.scalex);
    put("scaley", f.scaley);
    put("rotation", f.rotation);
    put("z", f.z);
    put("anchorEnabled", f.anchorEnabled);
    put("alpha", f.alpha);
    if (f.color) t.set("color", listOf(*f.color));
    if (f.blendEff) t.set("blendEff", makeTable({{"src", f.blendEff->src}, {"dst", f.blendEff->dst}}));
    put("flipx", f.flipx);
    put("flipy", f.flipy);
    put("image", f.image);
    put("sets", f.sets);
    // The single sheet and the sheets per look share the key "sets". This write comes second, so
    // the table wins if both are present.
    if (f.setsMap)
        t.set("sets", makeTable({{"normal", f.setsMap->normal},
                                 {"selected", f.setsMap->selected},
                                 {"disabled", f.setsMap->disabled}}));
    put("action", f.action);
    put("animFlag", f.animFlag);
    put("animFps", f.animFps);
    if (f.inset) t.set("inset", listOf({(*f.inset)[0], (*f.inset)[1], (*f.inset)[2], (*f.inset)[3]}));
    put("fontType", f.fontType);
    put("font", f.font);
    put("string", f.string);
    put("fontSize", f.fontSize);
    put("lineWidth", f.lineWidth);
    put("normal", f.normal);
    put("selected", f.selected);
    put("disabled", f.disabled);
    put("normal_on", f.normal_on);
    put("selected_on", f.selected_on);
    put("normal_off", f.normal_off);
    put("selected_off", f.selected_off);
    put("enabled", f.enabled);
    put("state", f.state);
    // The member has another name than its key because `auto` is a C++ keyword.
    put("auto", f.autoLook);
    put("selector", f.selector);
    put("popType", f.popType);
    put("scaleStart", f.scaleStart);
    put("scaleEnd", f.scaleEnd);
    put("trailerType", f.trailerType);
    put("textureFileName", f.textureFileName);
    if (f.psd)
        t.set("psd", makeTable({{"emitterType", f.psd->emitterType}, {"maxParticles", f.psd->maxParticles}}));
    return t;
}

}  // namespace

Value toValue(const NodeRecord& n) {
    Value t = Value::table();
    t.set("type", n.type);
    if (n.name) t.set("name", *n.name);
    if (n.displayName) t.set("displayName", *n.displayName);
    if (n.uri) t.set("uri", *n.uri);
    t.set("data", fieldsValue(n.data));
    // A leaf gets no "childs" key, which nodeFromValue reads back as an empty list.
    if (!n.childs.empty()) {
        Value list = Value::table();
        for (const auto& c : n.childs) list.asTable()->push(toValue(c));
        t.set("childs", list);
    }
    return t;
}

Value toValue(const LayoutRecord& r) {
    // The layout's own keys go into the same table as the root node's, so the result has no
    // separate root level.
    Value t = toValue(r.root);
    t.set("stageWidth", r.stageWidth);
    t.set("stageHeight", r.stageHeight);
    if (r.resolutions) {
        Value map = Value::table();
        for (const auto& [name, res] : *r.resolutions)
            map.set(name, makeTable({{"name", res.name}, {"width", res.width}, {"height", res.height}}));
        t.set("resolutions", map);
    }
    return t;
}

}  // namespace velm::gameui3

namespace velm::gameui3 {

namespace {

// Deepest level accepted, with the outermost record at 0: depth 200 is still read, 201 throws. The
// limit bounds the recursion of nodeFromValue, so data nested too deeply ends in an Error and not
// in an exhausted stack.
constexpr int kMaxRecordDepth = 200;

// Reads fields of a known kind out of one table. It keeps a reference to the table, so the value
// it came from must outlive it. No kind is converted into another: a text "12" is refused where a
// number is due.
struct FieldReader {
    const Table& t;
    std::string where;

    // With where "menu: gameui3.Image" and key "x", number() gives: menu: gameui3.Image: the field
    // "x" must be a number.
    [[noreturn]] void fail(const char* key, const char* what) const {
        throw Error(where + ": the field \"" + key + "\" must be " + what);
    }
    void number(const char* key, std::optional<double>& out) const {
        Value v = t.get(key);
        if (v.isNil()) return;
        if (!v.isNumber()) fail(key, "a number");
        out = v.asNumber();
    }
    void integer(const char* key, std::optional<int>& out) const {
        std::optional<double> d;
        number(key, d);
        // The cast drops the fraction toward zero: 1.9 becomes 1.
        if (d) out = static_cast<int>(*d);
    }
    void boolean(const char* key, std::optional<bool>& out) const {
        Value v = t.get(key);
        if (v.isNil()) return;
        if (!v.isBool()) fail(key, "a boolean");
        out = v.asBool();
    }
    void text(const char* key, std::optional<std::string>& out) const {
        Value v = t.get(key);
        if (v.isNil()) return;
        if (!v.isString()) fail(key, "a text");
        out = v.asString();
    }
    void numbers(const char* key, std::optional<std::vector<double>>& out) const {
        Value v = t.get(key);
        if (v.isNil()) return;
        if (!v.isTable()) fail(key, "a list of numbers");
        // Collected apart from `out`, so a bad element throws before the field is touched. An
        // empty table gives a list that is present but empty, which differs from an absent one.
        std::vector<double> list;
        for (const Value& e : v.asTable()->listPart()) {
            if (!e.isNumber()) fail(key, "a list of numbers");
            list.push_back(e.asNumber());
        }
        out = std::move(list);
    }
};

// Nil data is allowed and leaves every field absent; any other value that is not a table throws.
// Keys that are not asked for below pass without an error.
WidgetFields fieldsFromValue(const Value& v, const std::string& where) {
    WidgetFields f;
    if (v.isNil()) return f;
    if (!v.isTable()) throw Error(where + ": the field \"data\" must be a record");
    FieldReader r{*v.asTable(), where};
    r.boolean("visible", f.visible);
    r.number("anchorx", f.anchorx);
    r.number("anchory", f.anchory);
    r.number("width", f.width);
    r.number("height", f.height);
    r.number("scaleWidth", f.scaleWidth);
    r.number("scaleHeight", f.scaleHeight);
    r.number("x", f.x);
    r.number("y", f.y);
    r.number("percentx", f.percentx);
    r.number("percenty", f.percenty);
    r.number("relateAnchorx", f.relateAnchorx);
    r.number("relateAnchory", f.relateAnchory);
    r.number("scalex", f.scalex);
    r.number("scaley", f.scaley);
    r.number("rotation", f.rotation);
    r.number("z", f.z);
    r.boolean("anchorEnabled", f.anchorEnabled);
    r.number("alpha", f.alpha);
    r.numbers("color", f.color);
    if (Value b = v.get("blendEff"); !b.isNil()) {
        // Both names are required: a record with src alone throws.
        if (!b.get("src").isString() || !b.get("dst").isString())
            throw Error(where + ": the field \"blendEff\" must be a record of two texts src and dst");
        f.blendEff = BlendNames{b.get("src").asString(), b.get("dst").asString()};
    }
    r.boolean("flipx", f.flipx);
    r.boolean("flipy", f.flipy);
    r.text("image", f.image);
    // The key "sets" comes in two shapes. A table of looks goes to setsMap, a plain text goes to
    // sets, and only one of the two members is filled.
    if (Value sets = v.get("sets"); sets.isTable()) {
        LookSheets looks;
        for (auto [key, out] : {std::pair{"normal", &looks.normal}, std::pair{"selected", &looks.selected},
                                std::pair{"disabled", &looks.disabled}}) {
            Value s = sets.get(key);
            // A missing look is fine and becomes "": a table with only normal = "a" gives "a", "",
            // "". Any other kind, such as a number, throws.
            if (!s.isNil() && !s.isString()) r.fail("sets", "a text or a record of texts");
            *out = s.stringOr("");
        }
        f.setsMap = looks;
    } else {
        r.text("sets", f.sets);
    }
    r.text("action", f.action);
    r.integer("animFlag", f.animFlag);
    r.number("animFps", f.animFps);
    // numbers() accepts any length, so the list is read into a local first and must have exactly
    // four entries before it becomes the fixed array.
    std::optional<std::vector<double>> inset;
    r.numbers("inset", inset);
    if (inset) {
        if (inset->size() != 4) r.fail("inset", "a list of four numbers");
        f.inset = std::array<double, 4>{(*inset)[0], (*inset)[1], (*inset)[2], (*inset)[3]};
    }
    r.text("fontType", f.fontType);
    r.text("font", f.font);
    r.text("string", f.string);
    r.number("fontSize", f.fontSize);
    r.number("lineWidth", f.lineWidth);
    r.text("normal", f.normal);
    r.text("selected", f.selected);
    r.text("disabled", f.disabled);
    r.text("normal_on", f.normal_on);
    r.text("selected_on", f.selected_on);
    r.text("normal_off", f.normal_off);
    r.text("selected_off", f.selected_off);
    r.boolean("enabled", f.enabled);
    r.boolean("state", f.state);
    r.boolean("auto", f.autoLook);
    r.text("selector", f.selector);
    r.numbers("color_disabled", f.color_disabled);
    r.text("popType", f.popType);
    r.number("scaleStart", f.scaleStart);
    r.number("scaleEnd", f.scaleEnd);
    r.text("trailerType", f.trailerType);
    r.text("textureFileName", f.textureFileName);
    // Held as a shared pointer to const, so copies of the record use one description between them.
    if (Value psd = v.get("psd"); !psd.isNil())
        f.psd = std::make_shared<const ParticleDesc>(readParticleDesc(psd, where));
    return f;
}

// Builds one record and, through recursion, its children. `where` is passed down unchanged, so an
// error names the failing widget itself and not the chain of widgets above it.
NodeRecord nodeFromValue(const Value& v, const std::string& where, int depth) {
    if (depth > kMaxRecordDepth) throw Error(where + ": records nested too deeply");
    if (!v.isTable()) throw Error(where + ": a widget record must be a record");
    NodeRecord n;
    FieldReader r{*v.asTable(), where};
    std::optional<std::string> type;
    r.text("type", type);
    if (!type) throw Error(where + ": a widget record has no type");
    n.type = *type;
    // The error prefix grows as more is known: "menu", then "menu: gameui3.Label", then "menu:
    // gameui3.Label "title"" once the name is read. That is why a second reader is made here.
    std::string here = where + ": " + n.type;
    FieldReader named{*v.asTable(), here};
    named.text("name", n.name);
    named.text("displayName", n.displayName);
    named.text("uri", n.uri);
    // The uri may stand beside the type or inside data. The outer one wins, and one in data that
    // is not a text is ignored, not refused.
    if (!n.uri)
        if (Value du = v.get("data").get("uri"); du.isString()) n.uri = du.asString();
    if (n.name) here += " \"" + *n.name + "\"";
    n.data = fieldsFromValue(v.get("data"), here);
    Value childs = v.get("childs");
    if (!childs.isNil()) {
        if (!childs.isTable()) throw Error(here + ": the field \"childs\" must be a list");
        // Children keep the order of the list, and each level adds one to the depth checked at the
        // top.
        for (const Value& c : childs.asTable()->listPart())
            n.childs.push_back(nodeFromValue(c, where, depth + 1));
    }
    return n;
}

}  // namespace

NodeRecord nodeRecordFromValue(const Value& value, const std::string& where) {
    return nodeFromValue(value, where, 0);
}

}  // namespace velm::gameui3
