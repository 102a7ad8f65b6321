// The node armature player's actions: keyframes stepped linearly on a child agent, displays
// shown and placed, following bones placed by their parents' world values.
#include <cmath>
#include <unordered_map>
#include <utility>

#include "velm/gfx/armature/node_armature.h"

namespace velm::ccs {

namespace {

// Plays keyframed actions on an armature: a frame listener on the agent advances a clock, turns it
// into a whole frame number and poses the bones for it. Posing takes two passes over shared track
// state. The first picks each track's keyframe pair, switches displays and stores interpolated
// values; the second walks the armature's queue and writes those values to the displays. Bones
// flagged effectbyskeleton pass their world placement on to their children, so the queue has to
// name parents before children.
[[noreturn]] void interFail() { throw velm::Error("Inter not found s or t, s."); }

// The later keyframe decides whether the member exists: absent in t gives nothing, present in t
// but absent in s throws. With s = 10, t = 20 and p = 0.4 the result is 14.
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
        // Unlike the other members, a colour missing from s does not throw but starts from white.
        // Fading to 0.5 at p = 0.5 gives 1 + (0.5 - 1) * 0.5 = 0.75.
        std::array<double, 4> from = s.setMaskColor.value_or(std::array<double, 4>{1, 1, 1, 1});
        std::array<double, 4> c;
        for (int i = 0; i < 4; ++i) c[i] = from[i] + ((*t.setMaskColor)[i] - from[i]) * p;
        v.setMaskColor = c;
    }
    v.bd_src = keepEarlier(s.bd_src, t.bd_src);
    v.bd_dst = keepEarlier(s.bd_dst, t.bd_dst);
    return v;
}

void show(Display* d, bool visible) {
    if (d && d->node) d->node->setVisible(visible);
}

}  // namespace

// Members absent from v keep the value of an earlier frame. Apart from the mask colour, values are
// only stored here and reach the node and image in refresh, so refresh has to follow.
void Display::apply(const KeyValues& v) {
    if (v.setMaskColor) {
        const auto& c = *v.setMaskColor;
        node->setMaskColor({float(c[0]), float(c[1]), float(c[2]), float(c[3])});
    }
    if (v.x) x = *v.x;
    if (v.y) y = *v.y;
    if (v.z) z = *v.z;
    if (v.skewX) skewX = *v.skewX;
    if (v.skewY) skewY = *v.skewY;
    if (v.scaleX) scaleX = *v.scaleX;
    if (v.scaleY) scaleY = *v.scaleY;
    if (v.bd_src) bd_src = *v.bd_src;
    if (v.bd_dst) bd_dst = *v.bd_dst;
}

void Display::refresh() {
    node->setPosition(x, y);
    node->setZOrder(std::isfinite(z) ? z : 0);  // NaN would break the ordering of siblings
    image->setSkew(skewX, skewY);
    image->setScale(scaleX, scaleY);
    image->rebuildRender();
}

Display* Bone::getDisplay(double d) {
    // Written as !(d >= 0) so that NaN is refused too. An index such as -1 or 1.5 yields no
    // display, which pose treats as nothing to show.
    if (!(d >= 0) || d >= double(displays.size()) || d != std::floor(d)) return nullptr;
    return &displays[std::size_t(d)];
}

Action::Action(std::shared_ptr<host::Agent> agent, Armature& armature, const ActionRecord& record)
    : agent_(std::move(agent)), armature_(&armature) {
    name_ = record.name;
    isLoop_ = record.lp;
    sc_ = record.sc;
    // Seconds per frame at 60 frames a second, divided by the speed scale: sc = 0.5 gives 1/30 s,
    // half speed. sc must not be zero.
    frameTime_ = (1.0 / 60) / sc_;
    for (const TrackRecord& t : record.tracks) {
        auto it = armature.bones.find(t.bone);
        if (it == armature.bones.end()) continue;  // a track of no bone moves nothing
        Track track;
        // Points into the armature's own bone map, so the armature and its bones must outlive the
        // action.
        track.bone = &it->second;
        track.dl = t.dl;
        track.frames = t.frames;
        for (const KeyValues& f : track.frames) maxFrame_ = std::max(maxFrame_, *f.fi);
        if (!track.frames.empty()) track.displayID = track.frames.front().dI;
        // Holds an index, not a pointer, because tracks_ may reallocate as it grows. If two tracks
        // name one bone, the later one is found by name.
        trackOf_[t.bone] = tracks_.size();
        tracks_.push_back(std::move(track));
    }
}

void Action::play(double startTime, Callback callback) {
    stop();
    time_ = startTime;
    callback_ = std::move(callback);
    if (agent_ && !agent_->isRemoved()) {
        // The weak reference keeps the agent's listener from owning the action. Locking it also
        // keeps the action alive through step, even if the callback drops the last outside
        // reference.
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
    // After a long stall the action moves on by about one frame instead of leaping ahead: dt = 2
    // counts as 0.016.
    if (dt > 0.1) dt = 0.016;
    time_ += dt;
    double frame = getFrame();
    // The comparison is strict, so the last keyframe's own frame is still posed before the action
    // wraps or ends.
    if (frame > maxFrame_) {
        time_ = 0;
        frame = 0;
        // Copied because the callback may call play, which replaces callback_ while it is running.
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
        // After the search i counts the keyframes up to the last one at or before f. With
        // keyframes at 0, 10 and 20, f = 14 gives i = 2, so s is at 10 and t at 20.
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
        // Past the last keyframe t falls back to s itself, which holds the final pose and avoids
        // dividing by zero below.
        const KeyValues& t = track.frames[std::min(i, n - 1)];
        // Displays switch at keyframes and are never blended: s.dI is used as it stands, and the
        // old display is hidden before the new one is shown.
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
            // The search guarantees s.fi <= f < t.fi, so the divisor is positive and p lies in [0,
            // 1). In the example above, p = (14 - 10) / (20 - 10) = 0.4.
            double p = (f - *s.fi) / (*t.fi - *s.fi);
            track.values = interpolate(s, t, p);
        }
    }

    struct World {
        double x, y, scaleX, scaleY, skewX, skewY;
    };
    // Filled by parents for their children during this walk. A child without an entry, for
    // instance because its parent is hidden, is placed as a root.
    std::unordered_map<std::string, World> inherited;
    for (const std::string& name : armature_->queue) {
        auto ti = trackOf_.find(name);
        if (ti == trackOf_.end()) continue;
        Track& track = tracks_[ti->second];
        if (!track.shown) continue;
        Display& d = *track.shown;
        Bone& bone = *track.bone;
        if (!bone.effectbyskeleton) {
            if (track.values) d.apply(*track.values);
            d.refresh();
            continue;
        }
        if (!track.values) continue;  // nothing to place the bone by in this frame
        const KeyValues& v = *track.values;
        const double vx = v.x.value_or(0), vy = v.y.value_or(0);
        World w;
        if (auto fi = inherited.find(name); fi != inherited.end()) {
            const World& F = fi->second;
            double x0 = (vx + bone.x) * F.scaleX, y0 = (vy + bone.y) * F.scaleY;
            // Turns the offset by the parent's skews. When skewY = -skewX this is a plain
            // rotation: skewX = pi/2 takes (1, 0) to (0, 1).
            double x1 = std::cos(F.skewY) * x0 - std::sin(F.skewX) * y0;
            double y1 = std::cos(F.skewX) * y0 - std::sin(F.skewY) * x0;
            // Offsets add, scales multiply and skews add. With an unskewed parent at x = 100 and
            // scale 2, a bone at 10 with keyframe x = 5 lands at 15 * 2 + 100 = 130.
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
        // Children get the bone's placement before the skin offset is added, so they follow the
        // bone and not its picture.
        if (auto ci = armature_->map.find(name); ci != armature_->map.end())
            for (const std::string& child : ci->second)
                if (trackOf_.count(child)) inherited[child] = w;
        const KeyValues& skin = d.data;
        double sx = skin.x.value_or(0) * w.scaleX, sy = skin.y.value_or(0) * w.scaleY;
        // Starting from a copy of v carries colour, z and blend factors through; only the
        // placement members are overwritten.
        KeyValues placed = v;
        placed.x = w.x + std::cos(w.skewY) * sx - std::sin(w.skewX) * sy;
        placed.y = w.y + std::cos(w.skewX) * sy - std::sin(w.skewY) * sx;
        placed.scaleX = w.scaleX * skin.scaleX.value_or(1);
        placed.scaleY = w.scaleY * skin.scaleY.value_or(1);
        placed.skewX = w.skewX + skin.skewX.value_or(0);
        placed.skewY = w.skewY + skin.skewY.value_or(0);
        d.apply(placed);
        d.refresh();
    }
}

}  // namespace velm::ccs
