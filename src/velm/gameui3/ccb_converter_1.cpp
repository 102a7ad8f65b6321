// The version-1 layout reader: first-generation documents whose nodes carry `class` and a
// property map.
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "velm/gameui3/ccb_converter.h"
#include "velm/gameui3/doc_access.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm::gameui3::detail {

namespace {

// Deepest level node() accepts, with the root at depth 0: depth 200 is still read and depth 201
// raises an Error, which keeps the recursion bounded.
constexpr int kMaxDepth = 200;

// Turns a tree of document nodes into NodeRecords. readVersion1 calls node() on the root; node()
// gathers the property map into a Props, fills the fields shared by all classes, hands over to
// readClass with the handler table, then recurses into the children. That order matters, since a
// handler such as popup() replaces scales that node() has already stored. The reader keeps no
// results itself: its methods write into the record they are given, and ctx supplies the document
// name for messages.
struct Reader1 {
    ReadContext& ctx;
    /// The older copy of the reader: colours need both properties, an anchor that does not
    /// apply stays as given, no relate anchors are written and children get the offset from
    /// their father's anchor point to its bottom-left corner.
    bool older = false;

    // Scales channels and opacity by 1/255: colour 255, 51, 0 with opacity 102 gives 1, 0.2, 0,
    // 0.4 and alpha 0.4. Without `older`, opacity alone sets just alpha, and a document with
    // neither property leaves both fields unset.
    void colourFields(WidgetFields& d, const Props& p) const {
        if (older) {
            auto c = p.requireNumbers("color", 3, Bare::pair);
            auto opacity = p.number("opacity");
            // p.missing must not return, because the next lines dereference opacity.
            if (!opacity) p.missing("opacity");
            d.color = std::vector<double>{c[0] / 255, c[1] / 255, c[2] / 255, *opacity / 255};
            d.alpha = *opacity / 255;
            return;
        }
        if (auto c = p.numbers("color", 3, Bare::pair)) {
            auto opacity = p.number("opacity");
            if (!opacity) p.missing("opacity");
            d.color = std::vector<double>{(*c)[0] / 255, (*c)[1] / 255, (*c)[2] / 255, *opacity / 255};
        }
        if (auto o = p.number("opacity")) d.alpha = *o / 255;
    }

    void sprite(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        colourFields(d, p);
        auto blend = p.requireNumbers("blendFunc", 2, Bare::pair);
        auto src = numToBlendState(blend[0]), dst = numToBlendState(blend[1]);
        // Both factors need a name; if either number is unknown, blendEff stays unset rather than
        // half filled.
        if (src && dst) d.blendEff = BlendNames{*src, *dst};
        d.flipx = p.boolean("flipX");
        d.flipy = p.boolean("flipY");
        // The presence of a sheet decides the type: with one, spriteFile names an action inside
        // the sheet; without one, it is the image itself.
        if (auto sheet = p.text("spriteFramesFile")) {
            n.type = "gameui3.Sprite";
            d.sets = *sheet;
            d.action = p.text("spriteFile");
        } else {
            n.type = "gameui3.Image";
            d.image = p.text("spriteFile");
        }
    }

    // sprite() has to run first because it picks the type and the image fields. The type is not
    // changed afterwards, so an animation without a sheet remains a gameui3.Image. The rate of 10
    // is fixed here and not read from the document.
    void animation(NodeRecord& n, const Props& p) const {
        sprite(n, p);
        n.data.animFlag = 1;
        n.data.animFps = 10;
    }

    // The optional values are copied as they come, so a look, a selector or an enabled flag that
    // the document lacks stays unset in the record.
    void button(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        d.sets = p.text("spriteFramesFile");
        d.normal = p.text("spriteFileNormal");
        d.selected = p.text("spriteFileSelected");
        d.disabled = p.text("spriteFileDisabled");
        d.enabled = p.boolean("isEnabled");
        d.selector = p.text("selector");
        n.type = "gameui3.Button3State";
    }

    void bmLabel(NodeRecord& n, const Props& p) const {
        colourFields(n.data, p);
        n.data.font = p.text("fontFile");
        n.data.string = p.text("string");
        n.type = "gameui3.Lable";
    }

    void colourLayer(NodeRecord& n, const Props& p) const {
        // Checked before colourFields reads the colour, so a missing opacity is reported ahead of
        // a problem in the colour's own numbers. The older rules leave the whole check to
        // colourFields.
        if (!older && p.has("color") && !p.has("opacity")) p.missing("opacity");
        colourFields(n.data, p);
        n.type = "gameui3.Layer";
    }

    // Overwrites the scales node() read from scaleX and scaleY with 0; the 0.5 and 1 go into the
    // separate scaleStart and scaleEnd fields.
    void popup(NodeRecord& n, const Props&) const {
        n.data.popType = "normal";
        n.data.scalex = n.data.scaley = 0;
        n.data.scaleStart = 0.5;
        n.data.scaleEnd = 1;
        n.type = "gameui3.PopupLayer";
    }

    // The two looks map onto switch states: the normal file is shown for off and the selected file
    // for on.
    void switchButton(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        d.sets = p.text("spriteFramesFile");
        d.normal_off = p.text("spriteFileNormal");
        d.normal_on = p.text("spriteFileSelected");
        d.disabled = p.text("spriteFileDisabled");
        d.enabled = p.boolean("isEnabled");
        n.type = "gameui3.ButtonSwitch";
    }

    // Renames the document's properties to the keys readParticleDesc expects, collecting them in a
    // flat table first. Gravity and radius settings are both copied whatever emitterMode says.
    void particles(NodeRecord& n, const Props& p) const {
        n.data.textureFileName = p.text("spriteFile");
        auto psd = Value::table();
        // Copies a number only if the property exists; otherwise the key is left out of the table
        // and readParticleDesc has to deal with its absence.
        auto num = [&](const char* prop, const char* key) {
            if (auto v = p.number(prop)) psd.set(key, *v);
        };
        num("emitterMode", "emitterType");
        num("totalParticles", "maxParticles");
        num("emissionRate", "emissionRate");
        num("duration", "duration");
        num("life", "particleLifespan");
        num("lifeVar", "particleLifespanVariance");
        psd.set("sourcePositionx", 0);
        psd.set("sourcePositiony", 0);
        auto posVar = p.requireNumbers("posVar", 2, Bare::pair);
        psd.set("sourcePositionVariancex", posVar[0]);
        psd.set("sourcePositionVariancey", posVar[1]);
        // Spreads four channels over four keys, so startColor becomes startColorRed,
        // startColorGreen, startColorBlue and startColorAlpha. Unlike in colourFields, the values
        // are not divided by 255.
        auto colour = [&](const char* prop, const char* base) {
            auto c = p.requireNumbers(prop, 4, Bare::first);
            static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
            for (int i = 0; i < 4; ++i) psd.set(std::string(base) + parts[i], c[i]);
        };
        colour("startColor", "startColor");
        colour("startColorVar", "startColorVariance");
        colour("endColor", "finishColor");
        colour("endColorVar", "finishColorVariance");
        num("startSize", "startParticleSize");
        num("startSizeVar", "startParticleSizeVariance");
        num("endSize", "finishParticleSize");
        num("endSizeVar", "finishParticleSizeVariance");
        psd.set("angle", p.number("angle").value_or(0));
        num("angleVar", "angleVariance");
        num("speed", "speed");
        num("speedVar", "speedVariance");
        if (auto g = p.numbers("gravity", 2, Bare::pair)) {
            psd.set("gravityx", (*g)[0]);
            psd.set("gravityy", (*g)[1]);
        }
        num("tangentialAccel", "tangentialAcceleration");
        num("tangentialAccelVar", "tangentialAccelVariance");
        num("radialAccel", "radialAcceleration");
        num("radialAccelVar", "radialAccelVariance");
        num("startRadius", "maxRadius");
        num("startRadiusVar", "maxRadiusVariance");
        num("endRadius", "minRadius");
        num("endRadiusVar", "minRadiusVariance");
        num("rotatePerSecond", "rotatePerSecond");
        num("rotatePerSecondVar", "rotatePerSecondVariance");
        num("startSpin", "rotationStart");
        num("startSpinVar", "rotationStartVariance");
        num("endSpin", "rotationEnd");
        num("endSpinVar", "rotationEndVariance");
        auto blend = p.requireNumbers("blendFunc", 2, Bare::pair);
        // The blend factors stay numbers here, while sprite() turns them into names.
        psd.set("blendFuncSource", blend[0]);
        psd.set("blendFuncDestination", blend[1]);
        n.data.psd = std::make_shared<const ParticleDesc>(readParticleDesc(psd, p.where()));
        n.type = "gameui3.ParticleEmitter";
    }

    // Built once, on the first call. A null handler marks a class with no fields beyond those
    // node() fills; the handlers listed here also write n.type themselves, as sprite() does when
    // it chooses between two types.
    static const ClassTable<Reader1>& handlers() {
        static const ClassTable<Reader1> table = {
            {"CCNode", {nullptr, "gameui3.Node"}},
            {"CCSprite", {&Reader1::sprite, "gameui3.Image"}},
            {"CCLayer", {nullptr, "gameui3.Layer"}},
            {"CCLayerColor", {&Reader1::colourLayer, "gameui3.Layer"}},
            {"CCMenu", {nullptr, "gameui3.MenuNode"}},
            {"CCMenuItemImage", {&Reader1::button, "gameui3.Button3State"}},
            {"CCLabelBMFont", {&Reader1::bmLabel, "gameui3.Lable"}},
            {"CCParticleSystem", {&Reader1::particles, "gameui3.ParticleEmitter"}},
            {"Animation", {&Reader1::animation, "gameui3.Image"}},
            {"CCAnimation", {&Reader1::animation, "gameui3.Image"}},
            {"CCPopupLayer", {&Reader1::popup, "gameui3.PopupLayer"}},
            {"CCGroup", {nullptr, "gameui3.Group"}},
            {"CCSwitch", {&Reader1::switchButton, "gameui3.ButtonSwitch"}},
        };
        return table;
    }

    // offx and offy are added to this node's position. They differ from 0 only under the older
    // rules, where the father passes them down.
    NodeRecord node(const Value& src, int depth, double offx = 0, double offy = 0) const {
        if (depth > kMaxDepth) throw Error(ctx.name + ": nodes nested too deeply");
        if (!src.isTable()) throw Error(ctx.name + ": a node must be a dict, not " + kindOf(src));
        Value klass = src.get("class"), props = src.get("properties");
        if (!klass.isString()) throw Error(ctx.name + ": a node has no class");
        Props p(ctx.name + ": node of class \"" + klass.asString() + "\"");
        if (!props.isTable()) p.fail("properties", "a property map", props);
        // Keys that are not texts are skipped without an error.
        props.asTable()->forEach([&](const Value& k, const Value& v) {
            if (k.isString()) p.set(k.asString(), v);
        });
        auto custom = p.text("customClass");
        // A customClass property that is not empty takes the place of the node's class when the
        // handler is looked up.
        std::string cls = custom && !custom->empty() ? *custom : klass.asString();

        NodeRecord n;
        auto& d = n.data;
        d.visible = p.boolean("visible");
        bool anchored = p.boolean("isRelativeAnchorPoint").value_or(false);
        d.anchorEnabled = anchored;
        auto ap = p.requireNumbers("anchorPoint", 2, Bare::pair);
        // Moves the anchor from a 0 to 1 range with y upwards to a range centred on 0 with y
        // downwards: (0.5, 0.5) gives (0, 0) and (0, 1) gives (-0.5, -0.5). When
        // isRelativeAnchorPoint is off or absent, the newer rules ignore the given anchor and use
        // the bottom-left corner, (-0.5, 0.5).
        d.anchorx = anchored || older ? ap[0] - 0.5 : -0.5;
        d.anchory = anchored || older ? 0.5 - ap[1] : 0.5;
        auto size = p.requireNumbers("contentSize", 2, Bare::pair);
        d.width = size[0], d.height = size[1];
        auto pos = p.requireNumbers("position", 2, Bare::pair);
        // The y axis is turned over: position (10, 20) without an offset is stored as (10, -20).
        d.x = pos[0] + offx, d.y = -pos[1] + offy;
        // Positions are measured from the father's bottom-left corner through the relate anchor
        // alone: the editor's child offsets are not added a second time (no double shift).
        if (!older) d.relateAnchorx = -0.5, d.relateAnchory = 0.5;
        d.z = p.number("zOrder");
        d.scalex = p.number("scaleX");
        d.scaley = p.number("scaleY");
        auto rot = p.number("rotation");
        if (!rot) p.missing("rotation");
        // Degrees become radians with the sign reversed, so 90 is stored as about -1.57. The
        // property is mandatory, and p.missing must not return because rot is dereferenced here.
        d.rotation = -*rot * 2 * std::numbers::pi / 360;
        n.name = p.text("memberVarAssignmentName");

        readClass(*this, handlers(), cls, n, p, cls);

        double cx = 0, cy = 0;
        // Undoes the anchor shift above to get the way from the anchor point to the bottom-left
        // corner. A 100 by 40 node anchored at (0.5, 0.5) has stored anchors 0 and 0, so its
        // children are moved by -50 and 20. In the other cases the offset stays 0.
        if (older && anchored) cx = (-0.5 - *d.anchorx) * *d.width, cy = (0.5 - *d.anchory) * *d.height;
        readChildren(src, p, n, [&](const Value& child) { return node(child, depth + 1, cx, cy); });
        return n;
    }
};

}  // namespace

// Header numbers fall back to 0 when they are not usable numbers. The resolution filter in ctx is
// not consulted, since the stage size stands in the document itself, and the result carries no
// resource list.
Conversion readVersion1(const Value& document, ReadContext& ctx, bool older) {
    auto record = std::make_shared<LayoutRecord>();
    record->fileVersion = document.get("fileVersion").numberOr(0);
    record->stageWidth = document.get("stageWidth").numberOr(0);
    record->stageHeight = document.get("stageHeight").numberOr(0);
    Reader1 reader{ctx, older};
    record->root = reader.node(document.get("nodeGraph"), 0);
    // Replaces the type the root got from its class, so it must come after node() has finished.
    record->root.type = "CCB";
    return {record, std::nullopt};
}

}  // namespace velm::gameui3::detail
