// Sprite-sheet animations: the sheet cache, sizes, the sprite and image presentations.
#include "velm/gfx/animation.h"

#include <map>
#include <stdexcept>

#include "host/console.h"
#include "host/options.h"
#include "velm/gfx/armature/node_armature.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {

// What one interpretation of a sheet leaves for every later instance (immutable).
struct CachedSheet {
    // Shared by pointer with every animation made from the sheet, so no rows are copied per
    // instance.
    std::shared_ptr<const std::vector<SheetFrame>> frames;
    std::shared_ptr<const SpriteSet> set;
    // Frame name to position in `frames`, counted from 1; Animation::frame does the conversion.
    std::shared_ptr<const std::unordered_map<std::string, int>> framemap;
    std::string textureUri;
    double textureScale = 1;
};

// Interpreted sheets by key, in the library context.
struct SheetCache {
    // A std::map keeps its entries in place while others are added, so the references that
    // cachedSheet returns stay valid as the cache grows.
    std::map<std::string, CachedSheet> byKey;
};

// Returns the entry for `key`, interpreting the sheet on the first request. The options are read
// on a miss only: on a hit the earlier result comes back whatever they say, so what should tell
// two results apart has to be in the key.
const CachedSheet& cachedSheet(const std::string& key, const std::string& uri, const SheetOptions& options) {
    auto& cache = context().states.get<SheetCache>().byKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Loading comes before the insertion, so a sheet that fails to load leaves no entry and is
    // tried again next time.
    PlistSheet s = loadPlistSheet(uri, options);
    CachedSheet c;
    c.frames = std::make_shared<const std::vector<SheetFrame>>(std::move(s.frames));
    c.set = SpriteSet::make(std::move(s.actions));
    c.framemap = std::make_shared<const std::unordered_map<std::string, int>>(std::move(s.frameMap));
    c.textureUri = s.textureUri;
    c.textureScale = s.textureScale;
    return cache.emplace(key, std::move(c)).first->second;
}

// Builds a new SpriteSheet for each animation around the shared frame rows. The texture is asked
// for by its address each time, as the cache keeps the address and not the texture.
std::shared_ptr<Animation> fromCache(const CachedSheet& c, const std::string& uri) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->texture = host::Texture::fromUri(c.textureUri);
    sheet->frames = c.frames;
    sheet->textureScale = c.textureScale;
    return Animation::newWith(std::move(sheet), c.set, c.frames, c.framemap, c.textureUri);
}

std::string numberText(double n) { return Value(n).toString(); }

}  // namespace

// Resolves the address first, so different spellings that resolve to the same absolute one share a
// cache entry. The flags are appended to the key: one sheet requested with two flag values is
// interpreted twice and cached twice.
std::shared_ptr<Animation> Animation::newWithPlist(const Value& uri, const SheetFps& fps, int flags,
                                                   std::optional<SheetActions> array) {
    if (!uri.isString()) throw Error("Animation with plist need string uri");
    std::string abs = gfx::absoluteUri(uri.asString());
    SheetOptions options;
    options.fps = fps;
    options.flag = flags;
    options.actions = std::move(array);
    auto a = fromCache(cachedSheet(abs + numberText(flags), abs, options), abs);
    // newWith takes no sheet address, so an animation built through it directly has none until a
    // factory like this one fills it in.
    a->uri_ = abs;
    return a;
}

std::shared_ptr<Animation> Animation::newWithArray(const Value& uri, SheetActions array) {
    if (!uri.isString()) throw Error("Animation with plist need string uri");
    std::string abs = gfx::absoluteUri(uri.asString());
    SheetOptions options;
    options.actions = std::move(array);
    // The key is the bare address, which keeps this entry apart from those newWithPlist makes for
    // the same sheet with the flags appended.
    auto a = fromCache(cachedSheet(abs, abs, options), abs);
    a->uri_ = abs;
    return a;
}

// Stores its arguments unchecked, and null is tolerated: frame() and getActionsList() test their
// pointers, and the image code loads `imguri` itself when there is no sheet.
std::shared_ptr<Animation> Animation::newWith(
    std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set,
    std::shared_ptr<const std::vector<SheetFrame>> shedata,
    std::shared_ptr<const std::unordered_map<std::string, int>> framemap, std::string imguri) {
    std::shared_ptr<Animation> a(new Animation());
    a->sheet_ = std::move(sheet);
    a->set_ = std::move(set);
    a->shedata_ = std::move(shedata);
    a->framemap_ = std::move(framemap);
    a->imguri_ = std::move(imguri);
    return a;
}

// Present to reject construction without data: it throws on every call.
std::shared_ptr<Animation> Animation::new_() { throw Error("Use newWith/newWithPlist/newWithData instead!"); }

Animation& Animation::WithDirections(std::vector<Direction> dt) {
    dt_ = std::move(dt);
    return *this;
}

// Built on the first call and kept, in the order of the sprite set. An animation without a set
// gets an empty list, which is kept as well. The reference points into the animation and must not
// outlive it.
const std::vector<std::string>& Animation::getActionsList() {
    if (!actionsList_) {
        actionsList_.emplace();
        if (set_)
            for (const SheetAction& a : set_->actions) actionsList_->push_back(a.name);
    }
    return *actionsList_;
}

// Compares with action names from the sprite set, whereas frame() looks up frame names; a name
// known to one need not be known to the other.
bool Animation::checkAction(std::string_view name) {
    for (const std::string& a : getActionsList())
        if (a == name) return true;
    return false;
}

// Null means an unknown name or a position outside the rows. The pointer leads into the shared
// rows, so it is good for as long as those are held.
const SheetFrame* Animation::frame(std::string_view frameName) const {
    if (!framemap_ || !shedata_) return nullptr;
    auto it = framemap_->find(std::string(frameName));
    // Positions count from 1: with three rows, 1 to 3 are accepted and 3 reads index 2, while 0
    // and 4 give null. Testing for less than 1 first also keeps a negative number from turning
    // into a huge unsigned one.
    if (it == framemap_->end() || it->second < 1 || std::size_t(it->second) > shedata_->size())
        return nullptr;
    return &(*shedata_)[std::size_t(it->second - 1)];
}

// Looks the action up as a frame name and falls back to the first row, so an unknown name still
// yields a size; without rows the result is a default Vec2.
host::Vec2 Animation::getSize(std::string_view action) const {
    const SheetFrame* f = frame(action);
    if (!f && shedata_ && !shedata_->empty()) f = &shedata_->front();
    if (!f) return {};
    // Flag 5 swaps the sides: a row of width 40 and height 20 is reported as 20 by 40.
    return f->flag == 5 ? host::Vec2{f->height, f->width} : host::Vec2{f->width, f->height};
}

// ---- the image of one frame

namespace {

// Turns a missing name and an unknown one into the same error, the first shown as "nil", so
// callers can use the row without a test.
const SheetFrame& frameOrFail(const Animation& a, const std::optional<std::string>& name) {
    const SheetFrame* f = name ? a.frame(*name) : nullptr;
    if (!f) throw Error("Can not find action: " + name.value_or("nil"));
    return *f;
}

// Frame rows hold texture pixels divided by the texture's scale.
host::Rect sourceOf(const SheetFrame& f, double s) {
    // With s = 2, a left edge stored as 10 becomes texture pixel 20.
    return {f.texLeft * s, f.texTop * s, f.texRight * s, f.texBottom * s};
}

}  // namespace

// The base starts without a texture and changeAction supplies it, so an unknown frame name throws
// out of the constructor. `animation` must not be null; the functions below that build this type
// check it first.
AniImageRect::AniImageRect(std::shared_ptr<Animation> animation, const std::optional<std::string>& frameName)
    : host::ImageRect(nullptr), animation_(std::move(animation)) {
    changeAction(frameName);
}

void AniImageRect::changeAction(const std::optional<std::string>& frameName) {
    // The lookup comes first, so an unknown name throws while the previous image is still in
    // place.
    const SheetFrame& f = frameOrFail(*animation_, frameName);
    setTexture(
        animation_->sheet() ? animation_->sheet()->texture : host::Texture::fromUri(animation_->imguri()),
        sourceOf(f, textureScale()));
    setFlag(f.flag);
}

// Falls back to 1 without a sheet or for a scale that is zero, negative or NaN, because size() and
// draw() divide by the result.
double AniImageRect::textureScale() const {
    double s = animation_->sheet() ? animation_->sheet()->textureScale : 1;
    return s > 0 ? s : 1;
}

// Divides the base size by the scale that sourceOf multiplied in: 80 by 40 at scale 2 is reported
// as 40 by 20. An empty result is passed on as it is.
std::optional<host::Vec2> AniImageRect::size() const {
    auto sz = host::ImageRect::size();
    if (sz) sz->x /= textureScale(), sz->y /= textureScale();
    return sz;
}

// The source rectangle was enlarged by the scale, so drawing shrinks by the same factor: a frame
// 50 wide at scale 2 reads 100 texture pixels and still covers 50 units.
void AniImageRect::draw(host::DrawContext& dc) {
    double s = textureScale();
    if (s == 1) return host::ImageRect::draw(dc);
    // Save and restore keep the scaling from reaching whatever is drawn next on this context.
    dc.save();
    dc.concat(host::Affine::scaling(1 / s, 1 / s));
    host::ImageRect::draw(dc);
    dc.restore();
}

void AniImageRect::setFlip(bool flipX, bool flipY) {
    // For flag 5 the axes change places and the first is inverted: no flips at all is handed on as
    // (true, false), and flipX alone as (true, true).
    if (flag() == 5)
        host::ImageRect::setFlip(!flipY, flipX);
    else
        host::ImageRect::setFlip(flipX, flipY);
}

// ---- node operations

namespace {

std::shared_ptr<Sprite> makeSprite(const std::shared_ptr<host::Agent>& agent,
                                   const std::shared_ptr<Animation>& animation,
                                   const std::optional<std::string>& action) {
    // An animation with directions gets a DSprite, which is given no size function here and skips
    // the action check below.
    if (animation->directions()) {
        auto s = std::make_shared<DSprite>(animation->sheet(), animation->set(), *animation->directions());
        s->start(agent);
        if (action) s->changeAction(*action);
        return s;
    }
    // A diagnostic and not a guard: the sprite is still made and handed the unknown name. The
    // string_view makes this a comparison of text instead of pointers.
    if (std::string_view(host::platformName) == "win32" && action && !animation->checkAction(*action))
        host::print("can not find action:" + *action + ",name:" + animation->uri());
    return sizedSprite(agent, animation, action);
}

}  // namespace

// Makes a plain sprite whose size comes from the animation's frame rows. `animation` is
// dereferenced at once and must not be null.
std::shared_ptr<Sprite> sizedSprite(const std::shared_ptr<host::Agent>& agent,
                                    const std::shared_ptr<Animation>& animation,
                                    const std::optional<std::string>& action) {
    auto s = std::make_shared<Sprite>(animation->sheet(), animation->set());
    s->start(agent);
    if (action) s->changeAction(*action);
    std::weak_ptr<Sprite> weak = s;
    std::weak_ptr<Animation> anim = animation;
    // The sprite stores this function, so a strong pointer to itself would form a cycle and it
    // would not be freed. The animation is weak too: once it is gone, the size is a default Vec2.
    // The action name is read at call time, so the size follows later changeAction calls.
    s->setSizeFunction([weak, anim] {
        auto self = weak.lock();
        auto a = anim.lock();
        return self && a ? a->getSize(self->getActionName()) : host::Vec2{};
    });
    return s;
}

std::shared_ptr<host::Node> newSpriteWith(host::Node& node, const std::shared_ptr<host::Agent>& agent,
                                          const std::shared_ptr<Animation>& animation,
                                          const std::optional<std::string>& action) {
    // A missing animation yields no node here, while newImageRectWithAni and newImageWithAni throw
    // for it.
    if (!animation) return nullptr;
    return node.newPresentationNode(makeSprite(agent, animation, action));
}

std::shared_ptr<host::Node> newImageRectWithAni(host::Node& node, const std::shared_ptr<Animation>& animation,
                                                const std::optional<std::string>& frameName) {
    if (!animation) throw Error("Can not find action: " + frameName.value_or("nil"));
    return node.newPresentationNode(std::make_shared<AniImageRect>(animation, frameName));
}

namespace {
// Hands the ccs class the texture and the row directly, so unlike the velm class of the same name
// it is not given the animation.
std::shared_ptr<ccs::AniImageRect> frameQuad(const std::shared_ptr<Animation>& animation,
                                             const std::optional<std::string>& frameName) {
    if (!animation) throw Error("Can not find action: " + frameName.value_or("nil"));
    const SheetFrame& f = frameOrFail(*animation, frameName);
    auto texture =
        animation->sheet() ? animation->sheet()->texture : host::Texture::fromUri(animation->imguri());
    return std::make_shared<ccs::AniImageRect>(std::move(texture), f);
}
}  // namespace

std::shared_ptr<host::Node> newImageWithAni(host::Node& node, const std::shared_ptr<Animation>& animation,
                                            const std::optional<std::string>& frameName) {
    // The quad is made before the node is asked for, so an unknown frame throws without leaving an
    // empty node behind.
    return node.newPresentationNode(frameQuad(animation, frameName));
}

namespace gfx {

namespace {

// any_cast matches the exact stored type: a shared_ptr to a non-const set does not satisfy a
// request for one to a const set, and the fallback is returned as if the argument were missing.
// The pointer form of the cast gives null where the other would throw.
template <class T>
T argOr(const host::PresentationArgs& args, std::size_t i, T fallback = {}) {
    if (i < args.size())
        if (auto* v = std::any_cast<T>(&args[i])) return *v;
    return fallback;
}

// Accepts both ways a caller may store text, since a string literal lands in std::any as const
// char*. Other types count as no text.
std::optional<std::string> textArg(const host::PresentationArgs& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    if (auto* s = std::any_cast<std::string>(&args[i])) return *s;
    if (auto* c = std::any_cast<const char*>(&args[i])) return std::string(*c);
    return std::nullopt;
}

}  // namespace

void registerSpritePresentations(host::PresentationRegistry& registry) {
    {
        // The block ends the exemption right after the one global is set, before the
        // registrations.
        GlobalAlertExemption exempt;
        setGlobal("_ANIMATION_VER", 20002);
    }
    registry.add(
        "Sprite", "With", [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
            auto animation = argOr<std::shared_ptr<Animation>>(args, 1);
            if (!animation) return nullptr;  // only an animation makes a sprite
            return makeSprite(argOr<std::shared_ptr<host::Agent>>(args, 0), animation, textArg(args, 2));
        });
    // Takes the animation first and the frame name second, without an agent, unlike "Sprite",
    // where the agent comes first. A missing name passes this check and throws in the constructor.
    registry.add("ImageRect", "WithAni",
                 [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
                     auto animation = argOr<std::shared_ptr<Animation>>(args, 0);
                     auto name = textArg(args, 1);
                     if (!animation) throw Error("Can not find action: " + name.value_or("nil"));
                     return std::make_shared<AniImageRect>(animation, name);
                 });
    registry.add("Image", "WithAni",
                 [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
                     return frameQuad(argOr<std::shared_ptr<Animation>>(args, 0), textArg(args, 1));
                 });
    // Builds the sprite from its parts instead of an Animation: agent, sheet, set, directions,
    // action. Missing directions become an empty list, and without an action changeAction is not
    // called.
    registry.add("DSprite", "",
                 [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
                     auto s = std::make_shared<DSprite>(argOr<std::shared_ptr<SpriteSheet>>(args, 1),
                                                        argOr<std::shared_ptr<const SpriteSet>>(args, 2),
                                                        argOr<std::vector<Direction>>(args, 3));
                     s->start(argOr<std::shared_ptr<host::Agent>>(args, 0));
                     if (auto action = textArg(args, 4)) s->changeAction(*action);
                     return s;
                 });
}

}  // namespace gfx

}  // namespace velm
