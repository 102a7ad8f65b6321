// The armature baker: poses every bone for every baked frame and emits textured triangles.
#include "velm/gfx/armature/csa_bake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "velm/gfx/armature/csb.h"
#include "velm/gfx/armature/tween_curves.h"
#include "velm/gfx/plist.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"

namespace velm::csa {
namespace {

// Turns keyframed bones into lists of textured triangles, one list per baked frame. loadTree reads
// the model, gathers the images of its sheets, applies the texture data and calls bake, which runs
// one ActionBaker per animation. For each frame poseAt gives the pose of every usable track,
// buildFrame combines poses from parent to child, and emitQuad adds two triangles per visible
// image. Texture indices are shared by the actions of a sheet, while the triangle limit covers the
// whole bake.
struct Rgba {
    double a, r, g, b;  // 0-255
};

/// A bone's pose in one baked frame: offsets and factors applied to the bone.
struct Pose {
    // The defaults make a neutral pose: identity transform, no depth change and no image.
    // buildFrame uses one for bones without a track.
    Transform t;
    double z = 0;
    double dI = -1;
    std::optional<Rgba> color;
};

[[noreturn]] void fail(std::string_view source, const std::string& what) {
    throw velm::Error(source.empty() ? what : std::string(source) + ": " + what);
}

std::string numberText(double v) {
    char buf[32];
    // Whole numbers print without a decimal part: 7 gives "7" and 2.5 gives "2.5".
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

/// The sines and cosines of a transform's skew angles, computed once for all the points it moves.
struct Skew {
    double sinX, cosX, sinY, cosY;
    explicit Skew(const Transform& t)
        : sinX(std::sin(t.kX)), cosX(std::cos(t.kX)), sinY(std::sin(t.kY)), cosY(std::cos(t.kY)) {}
    // kY tilts the x axis and kX the y axis. Opposite angles make a plain rotation: kY of a
    // quarter turn with kX of minus a quarter turn moves (1, 0) to (0, 1).
    std::pair<double, double> operator()(double x, double y) const {
        return {sinX * y + cosY * x, sinY * x + cosX * y};
    }
};

/// Scale, then skew, then move.
std::pair<double, double> place(const Transform& t, const Skew& k, double x, double y) {
    // k must have been made from t itself, since the angles are taken from k alone.
    auto [sx, sy] = k(x * t.cX, y * t.cY);
    return {sx + t.x, sy + t.y};
}

Pose unchanged(const FrameData& k) {
    Pose p{k.offset, k.z, k.dI, std::nullopt};
    // On a held keyframe a colour record counts only if it has r; the other channels then default
    // to 255. tweenEnd tests a instead, so the same record can act differently once tweened.
    if (k.color && k.color->r)
        p.color =
            Rgba{k.color->a.value_or(255), *k.color->r, k.color->g.value_or(255), k.color->b.value_or(255)};
    return p;
}

Rgba tweenEnd(const FrameData& k) {
    if (!k.color || !k.color->a) return {255, 255, 255, 255};
    const KeyColor& c = *k.color;
    return {*c.a, c.r.value_or(255), c.g.value_or(255), c.b.value_or(255)};
}

class Easing {
public:
    // The earlier keyframe alone chooses the easing for the whole stretch up to the next one; t is
    // the share of that stretch already passed.
    Easing(const FrameData& a, double t, std::string_view source) : t_(t) {
        if (a.twE == -1) {
            // The weights are the numbers at positions 1, 3, 5 and 7, so at least 8 are needed.
            // With fewer, the first curve of the table is used instead of raising.
            if (a.twEP.size() >= 8) {
                bezier_ = true;
                p1_ = a.twEP[1], p3_ = a.twEP[3], p5_ = a.twEP[5], p7_ = a.twEP[7];
            } else {
                curve_ = csa_tf::curves()[0];
            }
        } else {
            curve_ = csa_tf::curve(a.twE);
            // A type without a curve raises here, before operator() could call a null pointer.
            if (!curve_) fail(source, "Unsupported twE " + numberText(a.twE));
        }
    }
    double operator()(double from, double to) const {
        double c = to - from;
        // Curves take the start value, the change and the time share, not the end value.
        if (!bezier_) return curve_(from, c, t_);
        // Cubic Bezier weights. With p1_ and p3_ 0, p5_ and p7_ 1 and t_ 0.5, the factor is 0.375
        // + 0.125 = 0.5, halfway between from and to.
        double s = 1 - t_;
        return from +
               c * (p1_ * s * s * s + 3 * p3_ * t_ * s * s + 3 * p5_ * t_ * t_ * s + p7_ * t_ * t_ * t_);
    }

private:
    double t_;
    csa_tf::Curve curve_ = nullptr;
    bool bezier_ = false;
    double p1_ = 0, p3_ = 0, p5_ = 0, p7_ = 0;
};

Pose tween(const FrameData& a, const FrameData& b, double f, double r, std::string_view source) {
    // r turns source frames into baked frames. With keyframes at 0 and 10, r 0.6 and f 3, the
    // times are 0 and 6, so the share is 0.5.
    double ta = a.fi * r, tb = b.fi * r;
    Easing e(a, (f - ta) / (tb - ta), source);
    Pose p;
    p.t = {e(a.offset.x, b.offset.x),   e(a.offset.y, b.offset.y),   e(a.offset.cX, b.offset.cX),
           e(a.offset.cY, b.offset.cY), e(a.offset.kX, b.offset.kX), e(a.offset.kY, b.offset.kY)};
    p.z = e(a.z, b.z);
    // The image is not blended: it stays that of the earlier keyframe until the next one is
    // reached.
    p.dI = a.dI;
    // One coloured end is enough to tween colour; the end without a record then counts as opaque
    // white.
    if (a.color || b.color) {
        Rgba ca = tweenEnd(a), cb = tweenEnd(b);
        p.color = Rgba{e(ca.a, cb.a), e(ca.r, cb.r), e(ca.g, cb.g), e(ca.b, cb.b)};
    }
    return p;
}

/// A track's position while frames are baked in order.
struct TrackCursor {
    const MovBoneData* track;
    std::size_t bone;
    std::size_t k = 0;
};

/// The pose of a track at baked frame f. The cursor passes every keyframe whose time f has
/// reached; before the first keyframe the track holds it. Between keyframes k and k+1,
/// time(k) < f < time(k+1), so the tween never divides by zero.
Pose poseAt(TrackCursor& c, double f, double r, std::string_view source) {
    // The track must have at least one keyframe, and f must not fall from call to call, because k
    // only grows. bake ensures both by skipping empty tracks and counting f upwards.
    const auto& ks = c.track->frames;
    while (c.k + 1 < ks.size() && ks[c.k + 1].fi * r <= f) ++c.k;
    const FrameData& cur = ks[c.k];
    // Covers three cases without a tween: past the last keyframe, before the first, and exactly on
    // one.
    if (c.k + 1 >= ks.size() || f <= cur.fi * r) return unchanged(cur);
    return tween(cur, ks[c.k + 1], f, r, source);
}

/// A bone's display: its image (null when no sheet has it) and its texture index once drawn.
struct Shown {
    // Points into the Images map, which must stay alive and unchanged while the baker works.
    const ImageRecord* image;
    std::optional<std::uint32_t> texture;
};

class ActionBaker {
public:
    ActionBaker(const ArmatureData& armature, const std::vector<std::size_t>& order, const Images& images,
                const BakeOptions& options, ArmatureSheet& sheet, std::size_t& triangles,
                std::string_view source)
        : armature_(armature),
          order_(order),
          options_(options),
          sheet_(sheet),
          triangles_(triangles),
          source_(source) {
        // The later of two bones with the same name wins, as in parentFirstOrder. The two must
        // agree, or a child could be posed before its parent.
        for (std::size_t i = 0; i < armature.bones.size(); ++i) byName_[armature.bones[i].name] = i;
        parent_.resize(armature.bones.size());
        for (std::size_t i = 0; i < armature.bones.size(); ++i) {
            auto it = byName_.find(armature.bones[i].parent);
            parent_[i] = it == byName_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
        }
        for (std::size_t i = 0; i < sheet.textures.size(); ++i)
            textureIndex_[sheet.textures[i]] = std::uint32_t(i);
        // Every display's image, looked up once instead of in every frame.
        shown_.resize(armature.bones.size());
        for (std::size_t b = 0; b < armature.bones.size(); ++b) {
            for (const DisplayData& display : armature.bones[b].displays) {
                auto img = images.find(display.name);
                // One entry is pushed per display, even without an image, so that the position
                // still equals the display index dI.
                shown_[b].push_back({img == images.end() ? nullptr : &img->second, std::nullopt});
            }
        }
    }

    BakedAction bake(const MovData& mov) {
        const bool full = options_.rate == BakeRate::Full;
        BakedAction action;
        action.speed = bakeSpeed(options_);
        // r is the number of baked frames per source frame. With dr 20, sc 1 and speed 0.3, last
        // is 6 and the action gets 7 frames, 0 to 6.
        const double r = full ? 1 / mov.sc : action.speed / mov.sc;
        // The full rate divides dr directly because going through r can round below a whole number
        // and lose a frame: 49 * (1 / 49.0) comes out just under 1.
        const double last = std::floor(full ? mov.dr / mov.sc : mov.dr * r);
        // The negated test also refuses NaN and infinity, which must not reach the conversion to
        // std::size_t below.
        if (!(last + 1 <= double(options_.maxFramesPerAction)))
            fail(source_, "action " + mov.name + " bakes more than " +
                              std::to_string(options_.maxFramesPerAction) + " frames");

        std::vector<TrackCursor> cursors;
        for (const MovBoneData& track : mov.tracks) {
            auto it = byName_.find(track.name);
            // Tracks that name no bone or have no keyframes are left out silently.
            if (it != byName_.end() && !track.frames.empty()) cursors.push_back({&track, it->second});
        }
        std::vector<std::optional<Pose>> poses(armature_.bones.size());
        std::vector<Transform> world(armature_.bones.size());
        worldSkew_.assign(armature_.bones.size(), Skew(Transform{}));
        std::vector<double> depth(armature_.bones.size());
        auto frames = std::size_t(last) + 1;
        action.frames.reserve(frames);
        for (std::size_t f = 0; f < frames; ++f) {
            // Cleared for each frame, so a bone without a track stays empty: it shows no image but
            // still passes its transform on. If two tracks name one bone, the later pose replaces
            // the earlier.
            std::fill(poses.begin(), poses.end(), std::nullopt);
            for (TrackCursor& c : cursors) poses[c.bone] = poseAt(c, double(f), r, source_);
            action.frames.push_back(buildFrame(poses, world));
        }
        return action;
    }

private:
    BakedFrame buildFrame(const std::vector<std::optional<Pose>>& poses, std::vector<Transform>& world) {
        static const Pose neutral;
        BakedFrame& frame = scratch_;
        frame.clear();
        // Parents come first in order_, so world and worldSkew_ of the parent already belong to
        // this frame when the child reads them.
        for (std::size_t b : order_) {
            const BoneData& bone = armature_.bones[b];
            const Pose& p = poses[b] ? *poses[b] : neutral;
            Transform& w = world[b];
            const Transform& bt = bone.transform;
            if (parent_[b]) {
                const Transform& pw = world[*parent_[b]];
                // The child's offset is scaled and skewed by the parent, then moved by it. With an
                // unskewed parent at (100, 50) of scale 2, an offset of (10, 5) lands at (120,
                // 60). Scales multiply and angles add.
                auto [x1, y1] = worldSkew_[*parent_[b]]((bt.x + p.t.x) * pw.cX, (bt.y + p.t.y) * pw.cY);
                w = {x1 + pw.x,
                     y1 + pw.y,
                     bt.cX * p.t.cX * pw.cX,
                     bt.cY * p.t.cY * pw.cY,
                     bt.kX + p.t.kX + pw.kX,
                     bt.kY + p.t.kY + pw.kY};
            } else {
                w = {bt.x + p.t.x,   bt.y + p.t.y,   bt.cX * p.t.cX,
                     bt.cY * p.t.cY, bt.kX + p.t.kX, bt.kY + p.t.kY};
            }
            // Must be set before any of the skips below, because children need it even when this
            // bone draws nothing.
            worldSkew_[b] = Skew(w);
            if (!poses[b]) continue;
            double d = p.dI;
            // Accepts whole numbers that index a display. With two displays 0 and 1 pass, while
            // -1, 2, 0.5 and NaN show no image.
            if (!(d >= 0 && d < double(bone.displays.size())) || d != std::floor(d)) continue;
            const DisplayData& display = bone.displays[std::size_t(d)];
            Shown& shown = shown_[b][std::size_t(d)];
            if (!shown.image) continue;
            emitQuad(frame, shown, display.skin, w, worldSkew_[b], bone.z + p.z, p.color);
        }
        // Stable, so triangles of equal depth keep the order they were emitted in, with parents
        // under their children and the two halves of a quad in sequence.
        std::stable_sort(frame.begin(), frame.end(),
                         [](const Triangle& a, const Triangle& b) { return a.depth < b.depth; });
        // Built in a reused vector and kept at its exact size: a sheet holds thousands of frames.
        return BakedFrame(frame.begin(), frame.end());
    }

    void emitQuad(BakedFrame& frame, Shown& shown, const Transform& skin, const Transform& w, const Skew& wk,
                  double z, const std::optional<Rgba>& color) {
        const ImageRecord& img = *shown.image;
        // Tested before anything is added, so reaching the limit exactly is allowed. The count is
        // shared by all actions and animations of one bake call.
        if (triangles_ + 2 > options_.maxTriangles)
            fail(source_,
                 "the armature bakes more than " + std::to_string(options_.maxTriangles) + " triangles");
        triangles_ += 2;
        const bool full = options_.rate == BakeRate::Full;
        // The full rate draws at the image's own size; otherwise the quad size set by
        // applyTextureData is used, and the texture region is stretched over it.
        const double qw = full ? img.width : img.quadWidth, qh = full ? img.height : img.quadHeight;
        const double cu[4] = {0, qw, 0, qw}, cv[4] = {0, 0, qh, qh};
        std::array<Vertex, 4> c;
        double tu[4], tv[4];
        if (full && img.rotated) {
            // A rotated image lies a quarter turn clockwise in the texture, so width and height
            // swap. At (0, 0) with width 30 and height 10, its top left corner is at (10, 0) and
            // its top right at (10, 30).
            double w2 = img.height, h2 = img.width;
            double u[4] = {img.x + w2, img.x + w2, img.x, img.x},
                   v[4] = {img.y, img.y + h2, img.y, img.y + h2};
            std::copy(u, u + 4, tu), std::copy(v, v + 4, tv);
        } else {
            double u[4] = {img.x, img.x + img.width, img.x, img.x + img.width};
            double v[4] = {img.y, img.y, img.y + img.height, img.y + img.height};
            std::copy(u, u + 4, tu), std::copy(v, v + 4, tv);
        }
        const Skew sk(skin);
        for (int i = 0; i < 4; ++i) {
            // Measures the corner from the pivot with y pointing up. A 40 by 20 quad with pX and
            // pY 0.5 has its top left corner at (-20, 10).
            auto [sx, sy] = place(skin, sk, cu[i] - img.pX * qw, img.pY * qh - cv[i]);
            auto [x, y] = place(w, wk, sx, sy);
            // y is negated because the vertices are stored with y pointing down.
            c[i] = {float(x), float(-y), float(tu[i]), float(tv[i])};
        }
        std::optional<Colour> colour;
        if (color) {
            // Colours are stored from 0 to 1 and multiplied by alpha: red 255 with alpha 127.5
            // becomes (0.5, 0, 0, 0.5).
            double a = color->a / 255;
            colour = Colour{float(color->r / 255 * a), float(color->g / 255 * a), float(color->b / 255 * a),
                            float(a)};
        }
        // Texture indices are handed out in order of first use, so a display's is taken when it
        // first draws.
        if (!shown.texture) shown.texture = texture(img.texture);
        const std::uint32_t tex = *shown.texture;
        frame.push_back({{c[0], c[1], c[2]}, float(z), tex, colour});
        frame.push_back({{c[2], c[1], c[3]}, float(z), tex, colour});
    }

    std::uint32_t texture(const std::string& name) {
        // The index is the place the name will take in the list, so the push_back must follow each
        // successful insertion.
        auto [it, added] = textureIndex_.try_emplace(name, std::uint32_t(sheet_.textures.size()));
        if (added) sheet_.textures.push_back(name);
        return it->second;
    }

    const ArmatureData& armature_;
    const std::vector<std::size_t>& order_;
    const BakeOptions& options_;
    ArmatureSheet& sheet_;
    std::size_t& triangles_;
    std::string_view source_;
    // The keys are views into the armature's bone names, so the armature must outlive the baker.
    std::unordered_map<std::string_view, std::size_t> byName_;
    std::vector<std::optional<std::size_t>> parent_;
    std::vector<Skew> worldSkew_;  // per bone, of its world transform in the frame being built
    BakedFrame scratch_;           // the frame being built
    std::unordered_map<std::string, std::uint32_t> textureIndex_;
    std::vector<std::vector<Shown>> shown_;  // by bone, by display index
};

}  // namespace

// The pointer leads into this sheet, so it must not be kept longer than the sheet; an unknown name
// gives nullptr.
const BakedAction* ArmatureSheet::checkAction(const std::string& name) const {
    auto it = actions.find(name);
    return it == actions.end() ? nullptr : &it->second;
}

void addSheet(Images& images, const SheetImages& sheet) {
    for (const SheetFrame& f : sheet.frames) {
        ImageRecord rec;
        rec.texture = sheet.texture;
        rec.x = f.x, rec.y = f.y, rec.width = f.width, rec.height = f.height;
        // The quad starts at the frame's size, which stands for images that have no texture data.
        rec.quadWidth = f.width, rec.quadHeight = f.height;
        rec.rotated = f.rotated;
        // A later frame of the same name replaces the earlier one, so the order in which sheets
        // are added matters.
        images[f.name] = std::move(rec);
    }
}

void applyTextureData(Images& images, const std::vector<TextureData>& textures) {
    for (const TextureData& t : textures) {
        // Texture data names images without ".png", while the map's keys have it. Names not found
        // are skipped, so all sheets must be added before this runs.
        auto it = images.find(t.name + ".png");
        if (it == images.end()) continue;
        ImageRecord& rec = it->second;
        rec.pX = t.pX, rec.pY = t.pY;
        // If either side is 0, both come from the frame: 0 by 50 does not become a mix of the two
        // sizes.
        if (t.width == 0 || t.height == 0) {
            rec.quadWidth = rec.width, rec.quadHeight = rec.height;
        } else {
            rec.quadWidth = t.width, rec.quadHeight = t.height;
        }
    }
}

double bakeSpeed(const BakeOptions& options) {
    if (options.rate == BakeRate::Full) return 1;
    // A view height of 1000 gives 0.6 and one of 999 gives 0.3.
    return options.viewHeight > 999 ? 0.6 : 0.3;
}

ArmatureSheets bake(const ArmatureFile& file, const Images& images, const BakeOptions& options,
                    std::string_view source) {
    std::unordered_map<std::string_view, const ArmatureData*> armatures;
    std::unordered_map<std::string_view, std::vector<std::size_t>> orders;
    for (const ArmatureData& a : file.armatures) {
        armatures[a.name] = &a;
        // Kept in a map for the whole bake because ActionBaker holds a reference to the order.
        // With a repeated armature name, the later one replaces both entries.
        orders[a.name] = parentFirstOrder(a, source);
    }
    ArmatureSheets sheets;
    std::size_t triangles = 0;
    for (const AnimationData& anim : file.animations) {
        auto it = armatures.find(anim.name);
        if (it == armatures.end()) fail(source, "animation " + anim.name + " has no armature of that name");
        ArmatureSheet& sheet = sheets[anim.name] =
            ArmatureSheet{};  // a later animation of a name replaces it
        ActionBaker baker(*it->second, orders[anim.name], images, options, sheet, triangles, source);
        // A repeated action name replaces the earlier bake, but the triangles of both count
        // towards the limit.
        for (const MovData& mov : anim.actions) sheet.actions[mov.name] = baker.bake(mov);
    }
    return sheets;
}

SheetImages sheetFromPlist(const velm::Value& plist, std::string_view plistUri) {
    auto bad = [&](const std::string& what) -> velm::Error {
        return velm::Error(std::string(plistUri) + ": " + what);
    };
    velm::Value texture = plist["metadata"]["textureFileName"];
    if (!texture.isString()) throw bad("metadata.textureFileName is missing");
    velm::Value frames = plist["frames"];
    if (!frames.isTable()) throw bad("frames is missing");
    SheetImages sheet;
    // The texture name is resolved against the folder of the plist.
    sheet.texture = uri::normjoin({uri::dirname(plistUri), texture.asString()});
    for (const auto& [key, rec] : frames.asTable()->entries()) {
        if (!key.isString() || !rec.isTable()) throw bad("frames holds an entry that is no named record");
        SheetFrame f;
        f.name = key.asString();
        const char* names[4] = {"x", "y", "width", "height"};
        // Runs parallel to names, so both arrays must keep the same order.
        double* fields[4] = {&f.x, &f.y, &f.width, &f.height};
        for (int i = 0; i < 4; ++i) {
            velm::Value v = rec[names[i]];
            if (!v.isNumber()) throw bad("frame " + f.name + " has no number " + names[i]);
            *fields[i] = v.asNumber();
        }
        sheet.frames.push_back(std::move(f));
    }
    return sheet;
}

SheetImages texturePackerSheet(const velm::Value& plist, std::string_view plistUri) {
    auto bad = [&](const std::string& what) -> velm::Error {
        return velm::Error(std::string(plistUri) + ": " + what);
    };
    velm::Value frames = plist["frames"];
    if (!frames.isTable()) throw bad("frames is missing");
    SheetImages sheet;
    velm::Value texture = plist["metadata"]["textureFileName"];
    // Unlike sheetFromPlist, a missing texture name does not raise; sheet.texture just stays
    // empty.
    if (texture.isString()) sheet.texture = uri::normjoin({uri::dirname(plistUri), texture.asString()});
    for (const auto& [key, rec] : frames.asTable()->entries()) {
        if (!key.isString() || !rec.isTable()) throw bad("frames holds an entry that is no named record");
        velm::printTable(rec);
        SheetFrame f;
        f.name = key.asString();
        velm::Value rect = rec["frame"];
        // "frame" wins over "textureRect" when both are texts.
        if (!rect.isString()) rect = rec["textureRect"];
        if (!rect.isString()) throw bad("frame " + f.name + " has no frame or textureRect");
        auto r = plist::matchInts(rect.asString(), plist::IntsShape::Rect, 1);
        if (!r) throw bad("frame " + f.name + " has a rectangle of another shape: " + rect.asString());
        f.x = (*r)[0], f.y = (*r)[1], f.width = (*r)[2], f.height = (*r)[3];
        // The rotation flag is read under the name that belongs to the chosen rectangle, and
        // counts as false when absent.
        f.rotated =
            rec["frame"].isString() ? rec["rotated"].boolOr(false) : rec["textureRotated"].boolOr(false);
        sheet.frames.push_back(std::move(f));
    }
    return sheet;
}

SheetImages readPlistSheet(const std::string& plistUri) {
    return sheetFromPlist(plist::parseUri(plistUri), plistUri);
}

ArmatureSheets load(std::string_view fileUri, const BakeOptions& options, const SheetReader& readSheet) {
    return loadTree(csb::load(fileUri), fileUri, options, readSheet);
}

ArmatureSheets loadTree(const velm::Value& tree, std::string_view fileUri, const BakeOptions& options,
                        const SheetReader& readSheet) {
    // The whole model is checked before any sheet is read, so a malformed tree fails without
    // calling readSheet.
    ArmatureFile file = readArmatureFile(tree, fileUri);
    Images images;
    std::string folder = uri::dirname(fileUri);
    // Sheet paths are relative to the armature file's folder. They are added in listed order, so a
    // later sheet wins on a shared image name.
    for (const std::string& path : file.configFilePath)
        addSheet(images, readSheet(uri::normjoin({folder, path})));
    applyTextureData(images, file.textures);
    return bake(file, images, options, fileUri);
}

}  // namespace velm::csa
