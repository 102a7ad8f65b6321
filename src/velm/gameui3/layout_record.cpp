// Converted layout records as dynamic values, for listings.
#include "velm/gameui3/layout_record.h"

#include "velm/gameui3/ccb_converter.h"

namespace velm::gameui3 {

namespace {

Value listOf(const std::vector<double>& v) {
    Value t = Value::table();
    for (double d : v) t.asTable()->push(d);
    return t;
}

Value fieldsValue(const WidgetFields& f) {
    Value t = Value::table();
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
    if (!n.childs.empty()) {
        Value list = Value::table();
        for (const auto& c : n.childs) list.asTable()->push(toValue(c));
        t.set("childs", list);
    }
    return t;
}

Value toValue(const LayoutRecord& r) {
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
