// The version-4 layout reader: CocosBuilder documents whose nodes carry `baseClass` and property
// lists become converted layout records and a resource list.
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

#include "velm/gameui3/ccb_converter.h"
#include "velm/gameui3/doc_access.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"

namespace velm::gameui3::detail {

namespace {

// Limits how far node() may recurse; a node below depth 200 raises an Error naming the document.
constexpr int kMaxDepth = 200;

// Names the texture beside a sheet or bitmap font by swapping the extension: star.plist gives
// star.png. The file is not looked for.
std::string pngOf(const std::string& path) { return uri::splitext(path).first + ".png"; }

// Builds the record tree and, on the same walk, the list of resources it needs. node() folds both
// property lists into one Props, derives geometry and name, lets readClass apply the handler for
// the class, then reads the children. Handlers run after geometry() and may replace what it
// stored. The methods are const, yet they append to the shared `res`, which therefore collects
// entries from the whole tree in reading order. Nothing here removes duplicates, so a sheet used
// by two sprites is listed twice.
struct Reader {
    ReadContext& ctx;
    ResList& res;

    // Colour and opacity are independent. A colour without opacity gets 1.0 as its fourth value
    // and leaves alpha unset; opacity 51 without a colour sets just alpha, to 0.2.
    void colourFields(WidgetFields& d, const Props& p) const {
        auto opacity = p.number("opacity");
        if (auto c = p.numbers("color", 3, Bare::pair))
            d.color = std::vector<double>{(*c)[0] / 255, (*c)[1] / 255, (*c)[2] / 255,
                                          opacity ? *opacity / 255 : 1.0};
        if (opacity) d.alpha = *opacity / 255;
    }

    void blendAndFlip(WidgetFields& d, const Props& p) const {
        if (auto b = p.numbers("blendFunc", 2, Bare::pair)) {
            auto src = numToBlendState((*b)[0]), dst = numToBlendState((*b)[1]);
            // Set only if both factor numbers have a name; otherwise the record carries no blend
            // state.
            if (src && dst) d.blendEff = BlendNames{*src, *dst};
        }
        if (const Value* f = p.find("flip")) {
            if (!f->isTable()) p.fail("flip", "a list of two booleans", *f);
            // List positions start at 1, so entry 1 is the horizontal flip and entry 2 the
            // vertical one.
            d.flipx = f->asTable()->get(1.0).truthy();
            d.flipy = f->asTable()->get(2.0).truthy();
        }
    }

    // `frameProp` names the property holding a sheet and frame pair, because the classes sharing
    // this code keep it under different names. With a sheet, the frame becomes the action, and
    // both the sheet and its texture are listed as resources. With an empty sheet name, the frame
    // is itself the image file and is listed directly.
    void sprite(NodeRecord& n, const Props& p, std::string_view frameProp) const {
        auto& d = n.data;
        colourFields(d, p);
        blendAndFlip(d, p);
        auto f = p.frame(frameProp);
        std::string sheet = f ? f->first : "", frame = f ? f->second : "";
        if (!sheet.empty()) {
            n.type = "gameui3.Sprite";
            d.sets = sheet;
            d.action = frame;
            d.animFlag = 0;
            res.anim.emplace_back(sheet, 0);
            res.res.push_back(pngOf(sheet));
        } else {
            n.type = "gameui3.Image";
            d.image = frame;
            res.res.push_back(frame);
        }
    }

    // Relies on sprite() for the image, then corrects its result: preferedSize, if present,
    // replaces the width and height geometry() stored, and the type is overwritten last because
    // sprite() has set its own.
    void scale9(NodeRecord& n, const Props& p) const {
        sprite(n, p, "spriteFrame");
        auto& d = n.data;
        if (auto s = p.numbers("preferedSize", 2, Bare::pair)) d.width = (*s)[0], d.height = (*s)[1];
        // The order is left, top, right, bottom, and a missing inset counts as 0.
        d.inset =
            std::array<double, 4>{p.number("insetLeft").value_or(0), p.number("insetTop").value_or(0),
                                  p.number("insetRight").value_or(0), p.number("insetBottom").value_or(0)};
        n.type = "gameui3.Scale9Sprite";
    }

    /// The action of a grouped sheet from its sheet and frame names: star.plist and
    /// star_shine_01.png give "shine".
    std::string derivedAction(const Props& p, const std::string& sheet, const std::string& frame) const {
        // The stem is what precedes "plist", less the one character before it: in star.plist the
        // match is at 5, so the stem is "star". The search starts at 1 to keep i - 1 from going
        // below zero. A sheet name without "plist" is used whole.
        std::string stem = sheet;
        for (std::size_t i = 1; i + 5 <= sheet.size(); ++i)
            if (sheet.compare(i, 5, "plist") == 0) {
                stem = sheet.substr(0, i - 1);
                break;
            }
        std::size_t at = frame.find(stem);
        std::size_t cut = std::string::npos;
        // Finds the first underscore followed by digits, one further character and "png". In
        // star_shine_01.png the underscore at 4 is followed by a letter and is passed over; the
        // one at 10 matches, so cut is 10. The length test keeps the comparison inside the string.
        for (std::size_t i = 0; i < frame.size() && cut == std::string::npos; ++i) {
            if (frame[i] != '_') continue;
            std::size_t j = i + 1;
            while (j < frame.size() && std::isdigit(static_cast<unsigned char>(frame[j]))) ++j;
            if (j > i + 1 && j + 4 <= frame.size() && frame.compare(j + 1, 3, "png") == 0) cut = i;
        }
        // Skips the stem and the separator after it. For star_shine_01.png that is 0 + 4 + 1 = 5,
        // and the five characters from 5 up to the cut at 10 are "shine".
        std::size_t from = at == std::string::npos ? 0 : at + stem.size() + 1;
        // The last test also keeps the unsigned subtraction below from wrapping: star_01.png has
        // its cut at 4 but would start at 5, so it raises an Error.
        if (at == std::string::npos || cut == std::string::npos || cut < from)
            throw Error(p.where() + ": the action of frame \"" + frame +
                        "\" cannot be derived from sheet \"" + sheet + "\"");
        return frame.substr(from, cut - from);
    }

    // Lets sprite() read the frame, then refines the record. An explicit `action` text wins;
    // without one the name is derived from the frame.
    void animation(NodeRecord& n, const Props& p) const {
        sprite(n, p, "displayFrame");
        auto& d = n.data;
        // sprite() leaves sets unset when the frame has no sheet, and the code below dereferences
        // it.
        if (!d.sets) throw Error(p.where() + ": an animation needs a sprite sheet");
        if (auto a = p.text("action"))
            d.action = *a;
        else
            d.action = derivedAction(p, *d.sets, d.action.value_or(""));
        d.animFlag = 1;
        d.animFps = p.number("fps").value_or(10);
        // Comes on top of the entry sprite() has already made for the same sheet with 0, so an
        // animation is listed under both flags.
        res.anim.emplace_back(*d.sets, 1);
        res.res.push_back(pngOf(*d.sets));
        n.type = "gameui3.Sprite";
    }

    // The three looks stand or fall together: once normalSpriteFrame exists, the selected and
    // disabled frames are required too. Without it the look fields stay unset, but the enabled
    // flag and the selector are still read.
    void button(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        if (auto normal = p.frame("normalSpriteFrame")) {
            auto selected = p.requireFrame("selectedSpriteFrame");
            auto disabled = p.requireFrame("disabledSpriteFrame");
            // The sheet of the normal look decides whether sheets are recorded at all. If it has
            // one, the other two may still be empty; they are kept in setsMap as they are but not
            // listed as resources.
            if (!normal->first.empty()) {
                d.setsMap = LookSheets{normal->first, selected.first, disabled.first};
                for (const auto* s : {&normal->first, &selected.first, &disabled.first})
                    if (!s->empty()) {
                        res.anim.emplace_back(*s, 0);
                        res.res.push_back(pngOf(*s));
                    }
            }
            d.normal = normal->second;
            d.selected = selected.second;
            d.disabled = disabled.second;
        }
        // A button counts as enabled unless the document says otherwise.
        d.enabled = p.boolean("isEnabled").value_or(true);
        // Accepts a plain text or a list whose first item is the callback name; later items are
        // ignored. A list with no first item leaves the selector unset, and other shapes fail.
        if (const Value* b = p.find("block")) {
            if (b->isString())
                d.selector = b->asString();
            else if (b->isTable() && b->asTable()->get(1.0).isString())
                d.selector = b->asTable()->get(1.0).asString();
            else if (!(b->isTable() && b->asTable()->get(1.0).isNil()))
                p.fail("block", "a callback (name, target)", *b);
        }
        n.type = "gameui3.Button3State";
    }

    // Lists the font file and a texture of the same base name, so num.fnt also brings in num.png.
    // Without fntFile nothing is listed.
    void bmLabel(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        colourFields(d, p);
        d.fontType = "bmf";
        d.font = p.text("fntFile");
        d.string = p.text("string");
        if (d.font) {
            res.font.push_back(*d.font);
            res.res.push_back(pngOf(*d.font));
        }
        n.type = "gameui3.Label";
    }

    // The font goes into ttffont alone, as no texture belongs to it.
    void ttfLabel(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        colourFields(d, p);
        d.fontType = "ttf";
        d.font = p.text("fontName");
        // A size of 0 is treated like an absent one and leaves fontSize unset.
        if (auto s = p.numbers("fontSize", 1, Bare::first); s && (*s)[0] != 0) d.fontSize = (*s)[0];
        // Only the first dimension is used, as the line width; a height is dropped.
        if (auto w = p.numbers("dimensions", 1, Bare::first)) d.lineWidth = (*w)[0];
        d.string = p.text("string");
        if (d.font) res.ttffont.push_back(*d.font);
        n.type = "gameui3.Label";
    }

    void colourLayer(NodeRecord& n, const Props& p) const {
        colourFields(n.data, p);
        n.type = "gameui3.Layer";
    }

    // Records a reference to another layout and does not open it here. A missing or empty ccbFile
    // raises an Error.
    void nested(NodeRecord& n, const Props& p) const {
        n.data.visible = p.boolean("visible");
        auto file = p.text("ccbFile");
        if (!file || file->empty()) throw Error("CCBFile Need URI.");
        n.uri = *file;
        // Depends on node() having set the name already. If that is absent or empty, the file name
        // supplies one: menu.ccbi gives "ccb_menu.ccbi".
        if (!n.name || n.name->empty()) n.name = "ccb_" + *file;
        n.type = "gameui3.CCB";
    }

    // Replaces the scales from geometry() with 0, whatever the document's `scale` property says.
    void popup(NodeRecord& n, const Props&) const {
        n.data.popType = "normal";
        n.data.scalex = n.data.scaley = 0;
        n.data.scaleStart = 0.5;
        n.data.scaleEnd = 1;
        n.type = "gameui3.PopupLayer";
    }

    // Always stores the sheet name, even an empty one, where sprite() would leave sets unset.
    // Resources are listed only for a real name.
    void switchSheet(WidgetFields& d, const std::string& sheet) const {
        d.sets = sheet;
        if (!sheet.empty()) {
            res.anim.emplace_back(sheet, 0);
            res.res.push_back(pngOf(sheet));
        }
    }

    // All three frames are required, but the record has room for one sheet: the normal frame's is
    // kept and the sheet names of the other two are dropped. The looks for the off state come from
    // plain texts and stay unset when absent.
    void switchButton(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        auto normal = p.requireFrame("normalSpriteFrame");
        auto selected = p.requireFrame("selectedSpriteFrame");
        auto disabled = p.requireFrame("disabledSpriteFrame");
        switchSheet(d, normal.first);
        d.normal_on = normal.second;
        d.selected_on = selected.second;
        d.disabled = disabled.second;
        d.normal_off = p.text("normalOff");
        d.selected_off = p.text("selectedOff");
        d.enabled = p.boolean("isEnabled");
        d.state = p.boolean("defaultState");
        n.type = "gameui3.ButtonSwitch";
    }

    // Like switchButton, but on and off looks are all given as frames and all five are required.
    // The sheet is the one of normalOn; the other four contribute just their frame names.
    void fiveLookSwitch(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        auto normalOn = p.requireFrame("normalOn");
        auto selectedOn = p.requireFrame("selectedOn");
        auto normalOff = p.requireFrame("normalOff");
        auto selectedOff = p.requireFrame("selectedOff");
        auto disabled = p.requireFrame("disabled");
        switchSheet(d, normalOn.first);
        d.normal_on = normalOn.second;
        d.selected_on = selectedOn.second;
        d.normal_off = normalOff.second;
        d.selected_off = selectedOff.second;
        d.disabled = disabled.second;
        d.enabled = p.boolean("isEnabled");
        d.state = p.boolean("defaultState");
        n.type = "gameui3.ButtonSwitch";
    }

    // Collects values under the keys readParticleDesc expects, then converts the table in one go.
    // The texture is also listed as a resource.
    void particles(NodeRecord& n, const Props& p) const {
        auto& d = n.data;
        d.textureFileName = p.text("texture");
        if (d.textureFileName) res.res.push_back(*d.textureFileName);
        auto psd = Value::table();
        auto put = [&](const char* key, double v) { psd.set(key, v); };
        // Splits a value and its variance over two keys: life given as 2 and 0.5 becomes
        // particleLifespan 2 and particleLifespanVariance 0.5.
        auto pair = [&](const char* prop, const char* key, const char* varKey) {
            auto v = p.requireNumbers(prop, 2);
            put(key, v[0]);
            put(varKey, v[1]);
        };
        // A missing emitterMode selects the mode 0 branch below, yet emitterType is then left out
        // of the table rather than written as 0.
        int mode = toInt(p.number("emitterMode").value_or(0));
        if (auto v = p.number("emitterMode")) put("emitterType", *v);
        if (auto v = p.number("totalParticles")) put("maxParticles", *v);
        if (auto v = p.number("emissionRate")) put("emissionRate", *v);
        if (auto v = p.number("duration")) put("duration", *v);
        pair("life", "particleLifespan", "particleLifespanVariance");
        put("sourcePositionx", 0);
        put("sourcePositiony", 0);
        pair("posVar", "sourcePositionVariancex", "sourcePositionVariancey");
        // One property holds both the colour and its variance; each is spread over four keys, such
        // as startColorRed and startColorVarianceRed.
        auto colours = [&](const char* prop, const char* base, const char* var) {
            auto [c, cv] = p.requireColorPair(prop);
            static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
            for (int i = 0; i < 4; ++i) {
                put((std::string(base) + parts[i]).c_str(), c[i]);
                put((std::string(var) + parts[i]).c_str(), cv[i]);
            }
        };
        colours("startColor", "startColor", "startColorVariance");
        colours("endColor", "finishColor", "finishColorVariance");
        pair("startSize", "startParticleSize", "startParticleSizeVariance");
        pair("endSize", "finishParticleSize", "finishParticleSizeVariance");
        auto angle = p.numbers("angle", 2, Bare::first).value_or(std::vector<double>{0, 0});
        put("angle", angle[0]);
        put("angleVariance", angle[1]);
        // Only the settings of the chosen mode are read. Mode 0 requires speed and the
        // accelerations, with gravity optional; other modes require the radii and the rotation
        // instead, so a document need not carry the unused set.
        if (mode == 0) {
            pair("speed", "speed", "speedVariance");
            if (auto g = p.numbers("gravity", 2, Bare::pair))
                put("gravityx", (*g)[0]), put("gravityy", (*g)[1]);
            pair("tangentialAccel", "tangentialAcceleration", "tangentialAccelVariance");
            pair("radialAccel", "radialAcceleration", "radialAccelVariance");
        } else {
            pair("startRadius", "maxRadius", "maxRadiusVariance");
            pair("endRadius", "minRadius", "minRadiusVariance");
            pair("rotatePerSecond", "rotatePerSecond", "rotatePerSecondVariance");
        }
        pair("startSpin", "rotationStart", "rotationStartVariance");
        pair("endSpin", "rotationEnd", "rotationEndVariance");
        auto blend = p.requireNumbers("blendFunc", 2, Bare::pair);
        put("blendFuncSource", blend[0]);
        put("blendFuncDestination", blend[1]);
        d.psd = std::make_shared<const ParticleDesc>(readParticleDesc(psd, p.where()));
        n.type = "gameui3.ParticleEmitter";
    }

    // Built on the first call and shared afterwards. Several class names lead to the same handler.
    // A null entry needs nothing beyond what node() reads itself.
    static const ClassTable<Reader>& handlers() {
        static const ClassTable<Reader> table = {
            {"CCNode", {nullptr, "gameui3.Node"}},
            {"CCSprite", {&Reader::spriteNode, "gameui3.Image"}},
            {"CCLayer", {&Reader::colourLayer, "gameui3.Layer"}},
            {"CCLayerColor", {&Reader::colourLayer, "gameui3.Layer"}},
            {"CCMenu", {nullptr, "gameui3.MenuNode"}},
            {"CCMenuItemImage", {&Reader::button, "gameui3.Button3State"}},
            {"CCLabelBMFont", {&Reader::bmLabel, "gameui3.Label"}},
            {"CCLabelTTF", {&Reader::ttfLabel, "gameui3.Label"}},
            {"CCScale9Sprite", {&Reader::scale9, "gameui3.Scale9Sprite"}},
            {"CCParticleSystem", {&Reader::particles, "gameui3.ParticleEmitter"}},
            {"CCParticleSystemQuad", {&Reader::particles, "gameui3.ParticleEmitter"}},
            {"Animation", {&Reader::animation, "gameui3.Sprite"}},
            {"CCAnimation", {&Reader::animation, "gameui3.Sprite"}},
            {"VelmAnimation", {&Reader::animation, "gameui3.Sprite"}},
            {"CCPopupLayer", {&Reader::popup, "gameui3.PopupLayer"}},
            {"CCGroup", {nullptr, "gameui3.Group"}},
            {"CCSwitch", {&Reader::switchButton, "gameui3.ButtonSwitch"}},
            {"Switch", {&Reader::switchButton, "gameui3.ButtonSwitch"}},
            {"VelmSwitch", {&Reader::fiveLookSwitch, "gameui3.ButtonSwitch"}},
            {"VelmTrailerLayer", {nullptr, "gameui3.Layer"}},
            {"CCBFile", {&Reader::nested, "gameui3.CCB"}},
        };
        return table;
    }

    // Gives sprite() the two-argument shape the handler table takes, and fixes the property that
    // holds the frame.
    void spriteNode(NodeRecord& n, const Props& p) const { sprite(n, p, "displayFrame"); }

    // Adds the named values of one list to `props`. A nil list counts as empty, while other
    // non-tables and entries without a text name fail. `where` is used only for messages and may
    // be the same object as `props`, as it is in node().
    static void foldProperties(Props& props, const Value& list, const Props& where, const char* key) {
        if (list.isNil()) return;
        if (!list.isTable()) where.fail(key, "a list of properties", list);
        for (const Value& entry : list.asTable()->listPart()) {
            Value name = entry.get("name");
            if (!entry.isTable() || !name.isString()) where.fail(key, "a list of records with a name", entry);
            props.set(name.asString(), entry.get("value"));
        }
    }

    // Translates placement from y upwards to y downwards. It runs before the class handler, so
    // what it stores acts as a default that a handler may replace.
    void geometry(WidgetFields& d, const Props& p) const {
        d.visible = p.boolean("visible");
        // Without an anchorPoint the bottom-left corner is used: (0, 0) becomes (-0.5, 0.5).
        // ignoreAnchorPointForPosition forces the same corner over a given anchor.
        auto anchor = p.numbers("anchorPoint", 2, Bare::pair).value_or(std::vector<double>{0, 0});
        d.anchorx = anchor[0] - 0.5;
        d.anchory = 0.5 - anchor[1];
        if (p.boolean("ignoreAnchorPointForPosition").value_or(false)) d.anchorx = -0.5, d.anchory = 0.5;

        if (auto s = p.numbers("contentSize", 3, Bare::pair)) {
            double w = (*s)[0], h = (*s)[1];
            // The third number says how to read the other two. Absolute sizes go to width and
            // height, percentages to scaleWidth and scaleHeight: 50 and 30 with mode 3 give
            // scaleWidth 0.5 and height 30. An unknown mode leaves the size unset.
            switch (toInt((*s)[2])) {
                case 0:
                case 2:
                    d.width = w, d.height = h;
                    break;
                case 1:
                    d.scaleWidth = w / 100, d.scaleHeight = h / 100;
                    break;
                case 3:
                    d.scaleWidth = w / 100, d.height = h;
                    break;
                case 4:
                    d.width = w, d.scaleHeight = h / 100;
                    break;
                case 5:
                    warning("TODO");
                    d.scaleWidth = d.scaleHeight = 1;
                    break;
                default:
                    break;
            }
        }

        auto pos = p.numbers("position", 3, Bare::pair).value_or(std::vector<double>{0, 0, 0});
        double x = pos[0], y = pos[1];
        auto at = [&](double px, double py, double rx, double ry) {
            d.x = px, d.y = py, d.relateAnchorx = rx, d.relateAnchory = ry;
        };
        // The third number picks the corner of the father to measure from, and the signs follow
        // from it. Position (10, 20) becomes (10, -20) from the bottom left in mode 0, (10, 20)
        // from the top left in mode 1, (-10, 20) from the top right in mode 2 and (-10, -20) from
        // the bottom right in mode 3.
        switch (toInt(pos[2])) {
            case 0:
                at(x, -y, -0.5, 0.5);
                break;
            case 1:
                at(x, y, -0.5, -0.5);
                break;
            case 2:
                at(-x, y, 0.5, -0.5);
                break;
            case 3:
                at(-x, -y, 0.5, 0.5);
                break;
            case 4:
                // Percentages have their own fields, leaving x and y unset: 25 and 50 give 0.25
                // and -0.5.
                d.percentx = x / 100, d.percenty = -y / 100;
                d.relateAnchorx = -0.5, d.relateAnchory = 0.5;
                break;
            case 5:
                warning("TODO");
                at(x, -y, 0, 0);
                break;
            default:
                break;
        }

        if (auto s = p.numbers("scale", 2, Bare::pair, {1, 1})) d.scalex = (*s)[0], d.scaley = (*s)[1];
        // Degrees become radians with the sign kept, so 90 is stored as about 1.57; no rotation
        // means 0.
        d.rotation = p.number("rotation").value_or(0) * 2 * std::numbers::pi / 360;
    }

    // Reads one node and, through readChildren, everything below it. Children need no offset from
    // here, because geometry() expresses their position through relate anchors.
    NodeRecord node(const Value& src, int depth) const {
        if (depth > kMaxDepth) throw Error(ctx.name + ": nodes nested too deeply");
        if (!src.isTable()) throw Error(ctx.name + ": a node must be a dict, not " + kindOf(src));
        // An absent key reads as an empty text; a value of another kind raises an Error.
        auto textOf = [&](const char* key) -> std::string {
            Value v = src.get(key);
            if (v.isNil()) return "";
            if (!v.isString())
                throw Error(ctx.name + ": node key \"" + key + "\" must be a text, not " + kindOf(v));
            return v.asString();
        };
        std::string baseClass = textOf("baseClass"), customClass = textOf("customClass");
        std::string displayName = textOf("displayName");
        Value member = src.get("memberVarAssignmentName");
        // Messages name the node by its display name, or by its base class if that is empty.
        Props props(ctx.name + ": node \"" + (displayName.empty() ? baseClass : displayName) + "\"");
        foldProperties(props, src.get("properties"), props, "properties");
        // Custom properties go into the same map after the regular ones, so handlers look both up
        // in the same way.
        foldProperties(props, src.get("customProperties"), props, "customProperties");
        std::string cls = customClass.empty() ? baseClass : customClass;

        NodeRecord n;
        geometry(n.data, props);
        // A member name that is not a text is ignored, unlike the keys read through textOf. The
        // name must be settled before readClass, since nested() tests it.
        if (member.isString()) n.name = member.asString();
        n.displayName = displayName;
        // With the switch on, a node without a name takes its display name. One with an empty name
        // does so only if the display name differs from the base class, so an empty name on a
        // CCSprite displayed as "CCSprite" stays empty.
        if (switches().useViewName && (!n.name || (n.name->empty() && displayName != baseClass)) &&
            !displayName.empty())
            n.name = displayName;

        readClass(*this, handlers(), cls, n, props, "gameui3.Node");
        readChildren(src, props, n, [&](const Value& child) { return node(child, depth + 1); });
        return n;
    }
};

}  // namespace

// Appends to the caller's list if there is one, without clearing it, and to a local one otherwise.
// Either way the result holds a copy, so entries the caller's list already had appear there too.
Conversion readVersion4(const Value& document, ReadContext& ctx, ResList* resList) {
    ResList own;
    ResList& res = resList ? *resList : own;
    auto record = std::make_shared<LayoutRecord>();
    record->fileVersion = document.get("fileVersion").numberOr(0);

    Value resolutions = document.get("resolutions");
    std::map<std::string, Resolution> byName;
    std::vector<Resolution> inOrder;
    if (resolutions.isTable()) {
        for (const Value& r : resolutions.asTable()->listPart()) {
            Value name = r.get("name"), w = r.get("width"), h = r.get("height");
            if (!name.isString() || !w.isNumber() || !h.isNumber())
                throw Error(ctx.name + ": a resolution needs a name, a width and a height");
            inOrder.push_back({name.asString(), w.asNumber(), h.asNumber()});
            // emplace keeps the first of two resolutions with the same name. inOrder exists
            // because the map sorts by name and would lose which one the document lists first.
            byName.emplace(name.asString(), inOrder.back());
        }
    } else if (!resolutions.isNil() || record->fileVersion >= 4) {
        // Older documents of this shape may lack the list; version 4 and later must have it.
        throw Error(ctx.name + ": the document has no list of resolutions");
    }
    // Written back into ctx, so the caller can see which resolution was used when it named none.
    if (!ctx.filterType && !inOrder.empty()) ctx.filterType = inOrder.front().name;
    // Each conversion starts from a stage of 0 by 0: a document without a matching resolution
    // does not inherit the stage size of the document converted before it.
    if (ctx.filterType)
        if (auto it = byName.find(*ctx.filterType); it != byName.end())
            record->stageWidth = it->second.width, record->stageHeight = it->second.height;
    // byName is moved from here, so the lookup of the stage size has to come before this line.
    if (resolutions.isTable()) record->resolutions = std::move(byName);

    Reader reader{ctx, res};
    record->root = reader.node(document.get("nodeGraph"), 0);
    // The root's own class has been applied by now; only its type is replaced, while the fields
    // its handler filled remain.
    record->root.type = "CCB";
    return {record, res};
}

}  // namespace velm::gameui3::detail
