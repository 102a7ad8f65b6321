// The armature player: frame stepping, loops and one-shots, and drawing of the baked triangles.
#include "velm/gfx/armature/csa_player.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <utility>

#include "host/display.h"
#include "velm/runtime/value.h"

namespace velm::csa {

namespace {

// std::floor, without the call into the maths library that the baseline instruction set needs
// for it: the step takes one for every player on every frame, and most steps advance by none or
// one frame, which a comparison tells. Exact for every double.
double floorOf(double x) {
    if (x >= 0 && x < 2) return x >= 1 ? 1.0 : 0.0;
    if (!(std::fabs(x) < 0x1p52)) return std::floor(x);  // already whole, or not finite
    double t = double(std::int64_t(x));
    return t > x ? t - 1 : t;
}

}  // namespace

CSA::CSA(const std::shared_ptr<host::Agent>& agent, std::shared_ptr<const ArmatureSheet> sheet)
    : agent_(agent), sheet_(std::move(sheet)) {
    if (sheet_) textures_.resize(sheet_->textures.size());
}

std::shared_ptr<CSA> CSA::create(const std::shared_ptr<host::Agent>& agent,
                                 std::shared_ptr<const ArmatureSheet> sheet,
                                 const std::optional<std::string>& action) {
    std::shared_ptr<CSA> p(new CSA(agent, std::move(sheet)));
    if (action) p->changeAction(*action);
    if (agent) {
        // The player takes its listener off the agent when it goes (detach), so the listener
        // never outlives it; the step itself holds the player while callbacks may run.
        CSA* self = p.get();
        p->listener_ = agent->onFrame.add([self](double t, double dt) { self->tick(t, dt); });
        std::weak_ptr<CSA> weak = p;
        // A player whose agent is gone never ends its one-shot: it lets go of the callbacks,
        // which may hold what holds the player.
        p->destroyListener_ = agent->onDestroy.add([weak] {
            if (auto self = weak.lock()) self->dropCallbacks();
        });
    }
    return p;
}

CSA::~CSA() { detach(); }

void CSA::detach() {
    if (auto agent = agent_.lock()) {
        if (listener_) agent->onFrame.remove(listener_);
        if (destroyListener_) agent->onDestroy.remove(destroyListener_);
    }
    listener_ = destroyListener_ = 0;
    agent_.reset();
}

void CSA::dropCallbacks() {
    onOver_ = nullptr;
    onCancel_ = nullptr;
}

const BakedAction* CSA::checkAction(const std::string& name) const {
    return sheet_ ? sheet_->checkAction(name) : nullptr;
}

void CSA::setCurrent(const std::string& name) {
    action_ = checkAction(name);
    actionName_ = action_ ? name : std::string();
    fi_ = 1;
    carry_ = 0;
}

void CSA::clearCurrent() {
    action_ = nullptr;
    actionName_.clear();
}

void CSA::changeAction(const std::string& name) {
    if (isPlaying_) {
        cancelPlay();
        if (action_) return;  // the cancel callback chose what plays next
        setCurrent(name);
    } else if (!action_ || checkAction(name) != action_) {
        setCurrent(name);
    }
}

void CSA::restartAction(const std::string& name) {
    if (isPlaying_) {
        cancelPlay();
        if (action_) return;
    }
    back_.reset();
    setCurrent(name);
}

std::optional<std::string> CSA::cancelPlay() {
    std::optional<std::string> back = std::exchange(back_, std::nullopt);
    Callback onCancel = std::exchange(onCancel_, nullptr);
    clearCurrent();
    onOver_ = nullptr;
    isPlaying_ = false;
    if (onCancel) onCancel();
    return back;
}

void CSA::playAction(const std::string& name, Callback onOver, Callback onCancel) {
    // An unknown name is refused before the running one-shot is touched, so a bad request
    // does not leave the player without its loop.
    if (!checkAction(name)) throw velm::Error("Cannot find action " + name);
    std::optional<std::string> kept;
    if (isPlaying_) {
        kept = cancelPlay();
        if (action_) {
            if (onCancel) onCancel();
            return;
        }
    }
    if (kept) {
        back_ = std::move(kept);
    } else if (action_) {
        back_ = actionName_;
    } else {
        back_.reset();
    }
    setCurrent(name);
    onCancel_ = std::move(onCancel);
    onOver_ = std::move(onOver);
    isPlaying_ = true;
}

void CSA::endOneShot() {
    clearCurrent();
    Callback onOver = std::exchange(onOver_, nullptr);
    onCancel_ = nullptr;
    isPlaying_ = false;
    if (onOver) onOver();
    if (!action_ && back_) {
        setCurrent(*back_);
        if (!paused_ && action_ && !action_->frames.empty()) frame_ = &action_->frames.front();
        back_.reset();
    }
}

void CSA::tick(double, double dt) {
    if (removed_) return;
    double u = dt * 60 + carry_;
    std::shared_ptr<CSA> keep;  // taken before the first callback, which may let go of the player
    // Each pass either settles or ends a one-shot, which uses up at least one frame's time, so
    // the loop ends; a callback that pauses or removes the player stops it at once.
    for (;;) {
        if (paused_ || removed_) return;
        if (!action_ || action_->frames.empty() || !(action_->speed > 0)) {
            if (!action_) frame_ = nullptr;
            return;
        }
        const double speed = action_->speed;
        const double n = floorOf(u * speed);
        // Counts and frame numbers go through signed integers, whose conversions to and from
        // double are single instructions (the unsigned ones are not); all of them are small.
        const double count = double(std::int64_t(action_->frames.size()));
        const double fi = double(std::int64_t(fi_));
        if (isPlaying_ && fi + n > count) {
            double left = u - (count + 1 - fi) / speed;
            if (!keep) keep = shared_from_this();
            endOneShot();
            u = left;
            carry_ = 0;
            continue;
        }
        // Whole numbers: fmod would return a frame already in range unchanged, so only a step
        // that wraps pays for it.
        double next = fi + n - 1;
        if (!(next >= 0 && next < count)) next = std::fmod(next, count);
        if (next < 0) next += count;
        fi_ = std::size_t(std::int64_t(next)) + 1;
        frame_ = &action_->frames[fi_ - 1];
        carry_ = u - n / speed;
        return;
    }
}

void CSA::remove() {
    if (removed_) return;
    removed_ = true;
    detach();
    dropCallbacks();
    if (host::Node* n = node()) n->remove();
}

namespace {

host::Color straight(const Colour& c) {
    if (c.a <= 0) return {0, 0, 0, 0};
    return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

bool sameColour(const std::optional<Colour>& a, const std::optional<Colour>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->r == b->r && a->g == b->g && a->b == b->b && a->a == b->a);
}

}  // namespace

void CSA::draw(host::DrawContext& dc) {
    if (!frame_ || removed_) return;
    const BakedFrame& tris = *frame_;
    // Runs of triangles that share texture and colour go out in one call; the baked colour is
    // premultiplied, the context's colour straight, and it multiplies the node's own.
    std::size_t i = 0;
    while (i < tris.size()) {
        const Triangle& first = tris[i];
        std::size_t j = i;
        scratch_.clear();
        while (j < tris.size() && tris[j].texture == first.texture &&
               sameColour(tris[j].colour, first.colour)) {
            for (const Vertex& v : tris[j].vertices) scratch_.push_back({v.x, v.y, v.u, v.v});
            ++j;
        }
        i = j;
        if (first.texture >= textures_.size()) continue;
        std::shared_ptr<host::Texture>& tex = textures_[first.texture];
        if (!tex) tex = host::Texture::fromUri(sheet_->textures[first.texture]);
        if (first.colour) {
            dc.save();
            dc.multiplyColor(straight(*first.colour));
            dc.triangles(tex, scratch_);
            dc.restore();
        } else {
            dc.triangles(tex, scratch_);
        }
    }
}

std::shared_ptr<host::Node> newCSA(host::Node& parent, const std::shared_ptr<host::Agent>& agent,
                                   std::shared_ptr<const ArmatureSheet> sheet,
                                   const std::optional<std::string>& action) {
    return parent.newPresentationNode(CSA::create(agent, std::move(sheet), action));
}

CSA* csaOf(const host::Node& node) { return node.presentationAs<CSA>(); }

void registerPresentations(host::PresentationRegistry& registry) {
    registry.add("CSA", "", [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
        auto arg = [&](std::size_t i) -> const std::any* {
            return i < args.size() && args[i].has_value() ? &args[i] : nullptr;
        };
        std::shared_ptr<host::Agent> agent;
        std::shared_ptr<const ArmatureSheet> sheet;
        std::optional<std::string> action;
        if (auto* a = arg(0)) {
            if (auto* p = std::any_cast<std::shared_ptr<host::Agent>>(a)) agent = *p;
        }
        if (auto* a = arg(1)) {
            if (auto* p = std::any_cast<std::shared_ptr<const ArmatureSheet>>(a)) {
                sheet = *p;
            } else if (auto* q = std::any_cast<std::shared_ptr<ArmatureSheet>>(a)) {
                sheet = *q;
            }
        }
        if (auto* a = arg(2)) {
            if (auto* p = std::any_cast<std::string>(a)) action = *p;
        }
        if (!agent) throw velm::Error("newCSA needs a runtime agent");
        if (!sheet) throw velm::Error("newCSA needs an armature sheet");
        return CSA::create(agent, std::move(sheet), action);
    });
}

BakeOptions viewBakeOptions() {
    BakeOptions options;
    options.viewHeight = host::display().viewHeight();
    return options;
}

}  // namespace velm::csa
