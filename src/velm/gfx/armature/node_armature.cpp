// The node armature player: JSON export to bone and display nodes, linear keyframe stepping.
#include "velm/gfx/armature/node_armature.h"

#include <cmath>
#include <unordered_set>
#include <utility>

#include "host/display.h"
#include "host/files.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"

namespace velm::ccs {

// ---- AniImageRect ----

AniImageRect::AniImageRect(std::shared_ptr<host::Texture> texture, const velm::SheetFrame& row)
    : texture_(std::move(texture)),
      source_{row.texLeft, row.texTop, row.texRight, row.texBottom},
      dx_(row.left),
      dy_(row.top),
      dw_(row.texRight - row.texLeft),
      dh_(row.texBottom - row.texTop),
      trimmed_{row.right - row.left, row.bottom - row.top} {
    rebuildRender();
}

void AniImageRect::setSkew(double kx, double ky) {
    if (kx == skew_.x && ky == skew_.y) return;
    skew_ = {kx, ky};
}

void AniImageRect::setScale(double sx, double sy) {
    if (sx == scale_.x && sy == scale_.y) return;
    scale_ = {sx, sy};
}

void AniImageRect::rebuildRender() {
    const double ax = anchor_.x, ay = anchor_.y;
    const double sx = scale_.x, sy = scale_.y, kx = skew_.x, ky = skew_.y;
    const double w = dw_ * sx, h = dh_ * sy;
    const double left = dx_ + (2 * ax - sx) * dw_ / 2;
    const double top = dy_ + (2 - 2 * ay - sy) * dh_ / 2;
    const double right = left + w, bottom = top + h;
    const double a = 1 - ax, b = 1 - ay;
    const double ypx1 = w * a * (1 - std::cos(ky)), ypy1 = w * a * std::sin(ky);
    const double xpx1 = h * b * std::sin(kx), xpy1 = h * b * (1 - std::cos(kx));
    const double ypx2 = w * ax * (1 - std::cos(ky)), ypy2 = w * ax * std::sin(ky);
    const double xpx2 = h * ay * std::sin(kx), xpy2 = h * ay * (1 - std::cos(kx));
    corners_ = {host::Vec2{left + xpx2 + ypx1, top + xpy2 + ypy1},
                host::Vec2{right + xpx2 - ypx2, top + xpy2 - ypy2},
                host::Vec2{left - xpx1 + ypx1, bottom - xpy1 + ypy1},
                host::Vec2{right - xpx1 - ypx2, bottom - xpy1 - ypy2}};
}

void AniImageRect::draw(host::DrawContext& dc) {
    const auto& [tl, tr, bl, br] = corners_;
    const host::Rect& s = source_;
    host::TexVertex v[6] = {{tl.x, tl.y, s.l, s.t}, {tr.x, tr.y, s.r, s.t}, {bl.x, bl.y, s.l, s.b},
                            {tr.x, tr.y, s.r, s.t}, {br.x, br.y, s.r, s.b}, {bl.x, bl.y, s.l, s.b}};
    dc.triangles(texture_, v);
}

std::shared_ptr<AniImageRect> newAniImageRect(std::string_view textureUri, const velm::SheetFrame& row) {
    return std::make_shared<AniImageRect>(host::Texture::fromUri(textureUri), row);
}

std::optional<std::string> blendFactorName(double n) {
    struct Entry {
        double number;
        const char* name;
    };
    static const Entry table[] = {{0, "zero"},          {1, "one"},           {768, "srcColor"},
                                  {769, "invSrcColor"}, {770, "srcAlpha"},    {771, "invSrcAlpha"},
                                  {772, "dstAlpha"},    {773, "invDstAlpha"}, {774, "dstColor"},
                                  {775, "invDestColor"}};
    for (const Entry& e : table)
        if (e.number == n) return std::string(e.name);
    return std::nullopt;
}

// ---- reading ----

namespace {

[[noreturn]] void fail(std::string_view source, const std::string& what) {
    throw velm::Error(std::string(source) + ": " + what);
}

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
    if (auto y = number(f, "y")) k.y = -*y;
    k.z = number(f, "z");
    k.scaleX = number(f, "cX");
    k.scaleY = number(f, "cY");
    k.skewX = number(f, "kX");
    k.skewY = number(f, "kY");
    k.fi = number(f, "fi");
    if (!k.fi) fail(source, "a keyframe has no frame index fi");
    if (velm::Value c = f["color"]; c.isTable()) {
        k.setMaskColor =
            std::array<double, 4>{number(c, "r").value_or(255) / 255, number(c, "g").value_or(255) / 255,
                                  number(c, "b").value_or(255) / 255, number(c, "a").value_or(255) / 255};
    }
    if (auto s = number(f, "bd_src")) k.bd_src = blendFactorName(*s);
    if (auto d = number(f, "bd_dst")) k.bd_dst = blendFactorName(*d);
    return k;
}

[[noreturn]] void interFail() { throw velm::Error("Inter not found s or t, s."); }

std::optional<double> lerp(const std::optional<double>& s, const std::optional<double>& t, double p) {
    if (!t) return std::nullopt;
    if (!s) interFail();
    return *s + (*t - *s) * p;
}

std::optional<std::string> keepEarlier(const std::optional<std::string>& s,
                                       const std::optional<std::string>& t) {
    if (!t) return std::nullopt;
    if (!s) interFail();
    return s;
}

/// Every member of `t` interpolated from `s` at progress p (texts keep s's).
KeyValues interpolate(const KeyValues& s, const KeyValues& t, double p) {
    KeyValues v;
    v.dI = lerp(s.dI, t.dI, p);
    v.x = lerp(s.x, t.x, p);
    v.y = lerp(s.y, t.y, p);
    v.z = lerp(s.z, t.z, p);
    v.scaleX = lerp(s.scaleX, t.scaleX, p);
    v.scaleY = lerp(s.scaleY, t.scaleY, p);
    v.skewX = lerp(s.skewX, t.skewX, p);
    v.skewY = lerp(s.skewY, t.skewY, p);
    v.fi = lerp(s.fi, t.fi, p);
    if (t.setMaskColor) {
        std::array<double, 4> from = s.setMaskColor.value_or(std::array<double, 4>{1, 1, 1, 1});
        std::array<double, 4> c;
        for (int i = 0; i < 4; ++i) c[i] = from[i] + ((*t.setMaskColor)[i] - from[i]) * p;
        v.setMaskColor = c;
    }
    v.bd_src = keepEarlier(s.bd_src, t.bd_src);
    v.bd_dst = keepEarlier(s.bd_dst, t.bd_dst);
    return v;
}

/// Applies every member the display has a field or operation for; dI and fi have no effect.
void applyValues(Display& d, const KeyValues& v) {
    if (v.setMaskColor) {
        const auto& c = *v.setMaskColor;
        d.node->setMaskColor({float(c[0]), float(c[1]), float(c[2]), float(c[3])});
    }
    if (v.x) d.x = *v.x;
    if (v.y) d.y = *v.y;
    if (v.z) d.z = *v.z;
    if (v.skewX) d.skewX = *v.skewX;
    if (v.skewY) d.skewY = *v.skewY;
    if (v.scaleX) d.scaleX = *v.scaleX;
    if (v.scaleY) d.scaleY = *v.scaleY;
    if (v.bd_src) d.bd_src = *v.bd_src;
    if (v.bd_dst) d.bd_dst = *v.bd_dst;
}

/// Moves the display's node and quad to its fields.
void refresh(Display& d) {
    d.node->setPosition(d.x, d.y);
    d.node->setZOrder(std::isfinite(d.z) ? d.z : 0);  // NaN would break the ordering of siblings
    d.image->setSkew(d.skewX, d.skewY);
    d.image->setScale(d.scaleX, d.scaleY);
    d.image->rebuildRender();
}

void show(Display* d, bool visible) {
    if (d && d->node) d->node->setVisible(visible);
}

}  // namespace

Display* Bone::getDisplay(double d) {
    if (!(d >= 0) || d >= double(displays.size()) || d != std::floor(d)) return nullptr;
    return &displays[std::size_t(d)];
}

// ---- Action ----

Action::Action(std::shared_ptr<host::Agent> agent, Armature& armature, const velm::Value& mov,
               std::string_view source)
    : agent_(std::move(agent)), armature_(&armature) {
    if (!mov.isTable()) fail(source, "an action is not a record");
    name_ = mov["name"].stringOr("");
    isLoop_ = mov["lp"].boolOr(false);
    sc_ = numberOr(mov, "sc", 1);
    if (!(sc_ > 0)) fail(source, "action " + name_ + " has a speed scale sc that is not positive");
    frameTime_ = (1.0 / 60) / sc_;
    for (const velm::Value& mb : optionalList(mov, "mov_bone_data", source)) {
        if (!mb.isTable()) fail(source, "a bone track of action " + name_ + " is not a record");
        Track track;
        std::string bone = mb["name"].stringOr("");
        auto it = armature.bones.find(bone);
        if (it == armature.bones.end()) continue;  // a track of no bone moves nothing
        track.bone = &it->second;
        track.dl = numberOr(mb, "dl", 0);
        for (const velm::Value& f : optionalList(mb, "frame_data", source)) {
            track.frames.push_back(readKeyframe(f, source));
            maxFrame_ = std::max(maxFrame_, *track.frames.back().fi);
        }
        if (!track.frames.empty()) track.displayID = track.frames.front().dI;
        trackOf_[bone] = tracks_.size();
        tracks_.push_back(std::move(track));
    }
}

void Action::play(double startTime, Callback callback) {
    stop();
    time_ = startTime;
    callback_ = std::move(callback);
    if (agent_ && !agent_->isRemoved()) {
        std::weak_ptr<Action> weak = weak_from_this();
        listener_ = agent_->onFrame.add([weak](double, double dt) {
            if (auto self = weak.lock()) self->step(dt);
        });
    }
}

void Action::stop() {
    if (agent_) agent_->onFrame.clear();
    listener_ = 0;
}

void Action::over() {
    if (Callback cb = callback_) cb();
}

void Action::remove() {
    stop();
    if (agent_ && !agent_->isRemoved()) agent_->remove();
}

double Action::getFrame() const { return std::floor(time_ / frameTime_); }

void Action::step(double dt) {
    if (dt > 0.1) dt = 0.016;
    time_ += dt;
    double frame = getFrame();
    if (frame > maxFrame_) {
        time_ = 0;
        frame = 0;
        Callback cb = callback_;
        if (!isLoop_) {
            // Stopped before the callback, so that a callback that plays this action again keeps it.
            stop();
            if (cb) cb();
            return;
        }
        if (cb) cb();
        if (!isPlaying()) return;  // the callback stopped this action
    }
    pose(frame);
}

void Action::pose(double f) {
    for (Track& track : tracks_) {
        track.shown = nullptr;
        track.values.reset();
        const std::size_t n = track.frames.size();
        std::size_t i = n;
        while (i > 0 && *track.frames[i - 1].fi > f) --i;
        if (i == 0) {
            // Before the first keyframe: the first keyframe's display stays shown, unmoved.
            Display* d = track.displayID ? track.bone->getDisplay(*track.displayID) : nullptr;
            show(d, true);
            if (d && d->node) track.shown = d;
            continue;
        }
        const KeyValues& s = track.frames[i - 1];
        const KeyValues& t = track.frames[std::min(i, n - 1)];
        if (s.dI != track.displayID) {
            show(track.displayID ? track.bone->getDisplay(*track.displayID) : nullptr, false);
            track.displayID = s.dI;
        }
        Display* d = track.displayID ? track.bone->getDisplay(*track.displayID) : nullptr;
        show(d, true);
        if (!d || !d->node) continue;
        track.shown = d;
        if (&s == &t) {
            track.values = s;
        } else {
            double p = (f - *s.fi) / (*t.fi - *s.fi);
            track.values = interpolate(s, t, p);
        }
    }

    struct World {
        double x, y, scaleX, scaleY, skewX, skewY;
    };
    std::unordered_map<std::string, World> inherited;
    for (const std::string& name : armature_->queue) {
        auto ti = trackOf_.find(name);
        if (ti == trackOf_.end()) continue;
        Track& track = tracks_[ti->second];
        if (!track.shown) continue;
        Display& d = *track.shown;
        Bone& bone = *track.bone;
        if (!bone.effectbyskeleton) {
            if (track.values) applyValues(d, *track.values);
            refresh(d);
            continue;
        }
        if (!track.values) continue;  // nothing to place the bone by in this frame
        const KeyValues& v = *track.values;
        const double vx = v.x.value_or(0), vy = v.y.value_or(0);
        World w;
        if (auto fi = inherited.find(name); fi != inherited.end()) {
            const World& F = fi->second;
            double x0 = (vx + bone.x) * F.scaleX, y0 = (vy + bone.y) * F.scaleY;
            double x1 = std::cos(F.skewY) * x0 - std::sin(F.skewX) * y0;
            double y1 = std::cos(F.skewX) * y0 - std::sin(F.skewY) * x0;
            w = {x1 + F.x,
                 y1 + F.y,
                 v.scaleX.value_or(1) * bone.scaleX * F.scaleX,
                 v.scaleY.value_or(1) * bone.scaleY * F.scaleY,
                 v.skewX.value_or(0) + bone.skewX + F.skewX,
                 v.skewY.value_or(0) + bone.skewY + F.skewY};
        } else {
            w = {vx + bone.x,
                 vy + bone.y,
                 v.scaleX.value_or(1) * bone.scaleX,
                 v.scaleY.value_or(1) * bone.scaleY,
                 v.skewX.value_or(0) + bone.skewX,
                 v.skewY.value_or(0) + bone.skewY};
        }
        if (auto ci = armature_->map.find(name); ci != armature_->map.end())
            for (const std::string& child : ci->second)
                if (trackOf_.count(child)) inherited[child] = w;
        const KeyValues& skin = d.data;
        double sx = skin.x.value_or(0) * w.scaleX, sy = skin.y.value_or(0) * w.scaleY;
        KeyValues placed = v;
        placed.x = w.x + std::cos(w.skewY) * sx - std::sin(w.skewX) * sy;
        placed.y = w.y + std::cos(w.skewX) * sy - std::sin(w.skewY) * sx;
        placed.scaleX = w.scaleX * skin.scaleX.value_or(1);
        placed.scaleY = w.scaleY * skin.scaleY.value_or(1);
        placed.skewX = w.skewX + skin.skewX.value_or(0);
        placed.skewY = w.skewY + skin.skewY.value_or(0);
        applyValues(d, placed);
        refresh(d);
    }
}

// ---- CCSAction ----

namespace {

/// Parsed exports by URI, kept for the library context's life.
struct ExportCache {
    std::unordered_map<std::string, velm::Value> byUri;
};
std::unordered_map<std::string, velm::Value>& dataCache() {
    return velm::context().states.get<ExportCache>().byUri;
}

velm::Value decode(const std::string& uri) {
    auto& cache = dataCache();
    if (auto it = cache.find(uri); it != cache.end()) return it->second;
    if (uri.find(".json") == std::string::npos && uri.find(".ExportJson") == std::string::npos)
        throw velm::Error("Can not decode the file [" + uri + "] now!");
    std::optional<std::string> text = host::readBytes(uri);
    if (!text) throw velm::Error("Cannot open uri " + uri);
    velm::Value data = velm::csb::parseJSON(*text);
    cache.emplace(uri, data);
    return data;
}

}  // namespace

std::shared_ptr<CCSAction> CCSAction::newWithUri(const std::shared_ptr<host::Agent>& agent,
                                                 host::Node* parent, std::string_view uri) {
    std::string absolute = velm::gfx::absoluteUri(uri);
    return newWithData(agent, parent, absolute, decode(absolute));
}

std::shared_ptr<CCSAction> CCSAction::newWithData(const std::shared_ptr<host::Agent>& agent,
                                                  host::Node* parent, std::string_view uri,
                                                  const velm::Value& data) {
    std::shared_ptr<CCSAction> p(new CCSAction());
    p->agent_ = agent;
    p->uri_ = velm::gfx::absoluteUri(uri);
    p->folder_ = velm::gfx::folderOf(p->uri_);
    if (parent) {
        p->root_ = parent->newNode();
    } else {
        p->ownStage_ = host::Stage2D::create();
        host::display().renderList().add(p->ownStage_);
        p->root_ = p->ownStage_->newNode();
    }
    try {
        p->build(data);
    } catch (...) {
        p->remove();
        throw;
    }
    if (agent) {
        std::weak_ptr<CCSAction> weak = p;
        p->destroyListener_ = agent->onDestroy.add([weak] {
            if (auto self = weak.lock()) self->forgetAgent();
        });
    }
    return p;
}

CCSAction::~CCSAction() {
    for (auto& [name, action] : actions_) action->remove();
    if (agent_ && destroyListener_) agent_->onDestroy.remove(destroyListener_);
}

void CCSAction::build(const velm::Value& data) {
    const std::string& src = uri_;
    if (!data.isTable()) fail(src, "the export is not a record");
    for (const velm::Value& path : optionalList(data, "config_file_path", src)) {
        if (!path.isString()) fail(src, "config_file_path holds an entry that is no text");
        std::optional<std::string> sheetUri = velm::gfx::joinInside(folder_, path.asString());
        if (!sheetUri) fail(src, "sheet path " + path.asString() + " leaves the armature's folder");
        velm::SheetOptions options;
        options.flag = 0;
        sheets_.push_back(velm::loadPlistSheet(*sheetUri, options));
    }
    for (const velm::Value& t : optionalList(data, "texture_data", src)) {
        if (!t.isTable()) continue;
        TextureInfo info;
        info.anchorX = 1 - numberOr(t, "pX", 0);
        info.anchorY = 1 - numberOr(t, "pY", 0);
        info.width = numberOr(t, "width", 0);
        info.height = numberOr(t, "height", 0);
        info.plisFile = t["plisFile"].stringOr("");
        textureInfo_[t["name"].stringOr("") + ".png"] = info;
    }

    const velm::Table& armatures = listOf(data, "armature_data", src);
    if (armatures.length() == 0 || !armatures.get(1.0).isTable())
        fail(src, "armature_data holds no armature");
    const velm::Value arm = armatures.get(1.0);
    armature_.version = arm["version"].isNumber() ? arm["version"].toString() : arm["version"].stringOr("");
    armature_.strVersion = arm["strVersion"].stringOr("");
    armature_.name = arm["name"].stringOr("");
    std::vector<velm::Value> bones = optionalList(arm, "bone_data", src);
    std::vector<std::string> roots;
    for (const velm::Value& b : bones) {
        if (!b.isTable()) fail(src, "a bone is not a record");
        std::string name = b["name"].stringOr(""), parent = b["parent"].stringOr("");
        if (parent.empty()) {
            roots.push_back(name);
        } else {
            armature_.map[parent].push_back(name);
        }
    }
    // Breadth-first from the roots; a name met twice (duplicate bones) is queued once.
    std::unordered_set<std::string> queued;
    for (const std::string& r : roots)
        if (queued.insert(r).second) armature_.queue.push_back(r);
    for (std::size_t i = 0; i < armature_.queue.size(); ++i) {
        auto it = armature_.map.find(armature_.queue[i]);
        if (it == armature_.map.end()) continue;
        for (const std::string& c : it->second)
            if (queued.insert(c).second) armature_.queue.push_back(c);
    }

    for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
        const velm::Value& b = *it;
        Bone bone;
        bone.name = b["name"].stringOr("");
        bone.parent = b["parent"].stringOr("");
        bone.effectbyskeleton = b["effectbyskeleton"].boolOr(false);
        const double bx = numberOr(b, "x", 0), by = numberOr(b, "y", 0);
        bone.node = root_->newNode();
        bone.node->setZOrder(numberOr(b, "z", 0));
        if (bone.effectbyskeleton) {
            bone.x = bx, bone.y = -by;
        } else {
            bone.node->setPosition(bx, -by);
        }
        bone.skewX = numberOr(b, "kX", 0), bone.skewY = numberOr(b, "kY", 0);
        bone.scaleX = numberOr(b, "cX", 1), bone.scaleY = numberOr(b, "cY", 1);
        for (const velm::Value& dd : optionalList(b, "display_data", src)) {
            if (!dd.isTable()) fail(src, "a display of bone " + bone.name + " is not a record");
            Display d;
            const double type = numberOr(dd, "displayType", 0);
            d.displayType = type >= -1e6 && type <= 1e6 ? int(type) : -1;
            d._name = dd["_name"].stringOr("");
            if (d.displayType == 2) throw velm::Error("[particle] is coming soon!");
            if (d.displayType != 0) {  // other kinds (nested armatures) show nothing
                bone.displays.push_back(std::move(d));
                continue;
            }
            std::string frame = dd["name"].stringOr("");
            const velm::PlistSheet* sheet = nullptr;
            for (const velm::PlistSheet& s : sheets_)
                if (s.frameNumber(frame) > 0) {
                    sheet = &s;
                    break;
                }
            if (!sheet) throw velm::Error("Cannot find sheet for act :" + frame);
            d.image =
                newAniImageRect(sheet->textureUri, sheet->frames[std::size_t(sheet->frameNumber(frame) - 1)]);
            velm::Value skins = dd["skin_data"];
            velm::Value skin = skins.isTable() ? skins.asTable()->get(1.0) : velm::Value();
            if (skin.isTable()) {
                d.data.x = numberOr(skin, "x", 0);
                d.data.y = -numberOr(skin, "y", 0);
                d.data.skewX = numberOr(skin, "kX", 0);
                d.data.skewY = numberOr(skin, "kY", 0);
                d.data.scaleX = numberOr(skin, "cX", 1);
                d.data.scaleY = numberOr(skin, "cY", 1);
            }
            d.x = d.data.x.value_or(0), d.y = d.data.y.value_or(0);
            d.skewX = d.data.skewX.value_or(0), d.skewY = d.data.skewY.value_or(0);
            d.scaleX = d.data.scaleX.value_or(1), d.scaleY = d.data.scaleY.value_or(1);
            if (auto ti = textureInfo_.find(frame); ti != textureInfo_.end())
                d.image->setAnchor(ti->second.anchorX, ti->second.anchorY);
            d.node = bone.node->newPresentationNode(d.image);
            d.node->setVisible(false);
            refresh(d);
            bone.displays.push_back(std::move(d));
        }
        armature_.bones[bone.name] = std::move(bone);
    }

    const velm::Table& animations = listOf(data, "animation_data", src);
    if (animations.length() == 0 || !animations.get(1.0).isTable()) return;
    for (const velm::Value& mov : optionalList(animations.get(1.0), "mov_data", src)) {
        auto action = std::make_shared<Action>(agent_ ? agent_->createChild() : nullptr, armature_, mov, src);
        std::string name = action->name();
        if (auto old = actions_.find(name); old != actions_.end()) old->second->remove();
        actions_[name] = std::move(action);
    }
}

Action* CCSAction::action(const std::string& name) {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second.get();
}

void CCSAction::playAction(const std::string& name, Callback callback) {
    Action* previous = current_;
    if (current_) current_->stop();
    Action* next = action(name);
    current_ = next;
    if (!next) throw velm::Error("CCSAction : action name [" + name + "] is not found!");
    std::optional<std::string> back = previous ? std::optional<std::string>(previous->name()) : std::nullopt;
    std::weak_ptr<CCSAction> weak = weak_from_this();
    next->play(0, [weak, back, callback] {
        auto self = weak.lock();
        if (self && back) self->changeAction(*back);
        if (callback) callback();
    });
}

void CCSAction::changeAction(const std::string& name, Callback callback) {
    double time = current_ ? current_->getTime() : 0;
    if (current_) current_->stop();
    Action* next = action(name);
    current_ = next;
    if (!next) throw velm::Error("CCSAction : action name [" + name + "] is not found!");
    next->play(time, std::move(callback));
}

void CCSAction::forgetAgent() {
    for (auto& [name, action] : actions_) action->remove();
    current_ = nullptr;
    agent_.reset();
    destroyListener_ = 0;
}

void CCSAction::remove() {
    for (auto& [name, action] : actions_) action->remove();
    current_ = nullptr;
    if (agent_ && destroyListener_) agent_->onDestroy.remove(destroyListener_);
    destroyListener_ = 0;
    // The root goes whether or not the agent still lives: a player removed after its agent must
    // not stay on screen.
    if (root_) root_->remove();
    if (ownStage_) host::display().renderList().remove(ownStage_.get());
}

}  // namespace velm::ccs
