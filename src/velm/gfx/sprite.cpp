// Sprites of sheets: action timing on agent frames, frame drawing (turned frames included), DSprite.
#include "velm/gfx/sprite.h"

#include <cmath>

#include "host/scene.h"

namespace velm {

// Plays sheet actions over time and draws the current frame, with a variant that picks the action
// by facing. Agent frame events feed advance, which adds up elapsed time and ends one-shots;
// currentFrame derives the frame from that time whenever size or draw asks, so no frame index is
// stored. Rows and frames are numbered from 1 and 0 means none, which draws nothing. DSprite
// resolves a name to a row and its flips, then leaves timing to the base class. A sprite must be
// owned by a shared_ptr before start or DSprite::playAction runs, as both use shared_from_this.
std::shared_ptr<const SpriteSet> SpriteSet::make(std::vector<SheetAction> actions) {
    auto set = std::make_shared<SpriteSet>();
    set->actions = std::move(actions);
    // emplace leaves an existing entry alone, so the first row of a repeated name is the one found
    // by name; later ones can be reached by position.
    for (std::size_t i = 0; i < set->actions.size(); ++i)
        set->byName.emplace(set->actions[i].name, int(i + 1));
    return set;
}

int SpriteSet::position(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? 0 : it->second;
}

// The pointer leads into the set's own rows and is valid as long as the set lives.
const SheetAction* SpriteSet::at(int position) const {
    if (position < 1 || std::size_t(position) > actions.size()) return nullptr;
    return &actions[std::size_t(position - 1)];
}

Sprite::Sprite(std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set)
    : sheet_(std::move(sheet)), set_(std::move(set)) {}

// An agent that is already gone took its listeners along, so there is nothing to remove.
Sprite::~Sprite() {
    if (auto agent = agent_.lock()) agent->onFrame.remove(listener_);
}

// Moves the sprite to another agent. The old listener goes first, or time would be added twice per
// frame; a null or removed agent leaves the present link as it is.
void Sprite::start(const std::shared_ptr<host::Agent>& agent) {
    if (!agent || agent->isRemoved()) return;
    if (auto old = agent_.lock()) old->onFrame.remove(listener_);
    agent_ = agent;
    // The listener holds a weak pointer so that the agent does not keep the sprite alive.
    std::weak_ptr<Sprite> weak = shared_from_this();
    listener_ = agent->onFrame.add([weak](double, double step) {
        if (auto self = weak.lock()) self->advance(step);
    });
}

// A position is passed on unchecked; SpriteSet::at turns one that is out of range into no row.
int Sprite::positionOf(const ActionRef& action) const {
    if (const int* p = std::get_if<int>(&action)) return *p;
    return set_ ? set_->position(std::get<std::string>(action)) : 0;
}

std::string Sprite::getActionName() const {
    const SheetAction* a = set_ ? set_->at(action_) : nullptr;
    return a ? a->name : std::string();
}

void Sprite::playAction(const ActionRef& action, OnOver onOver) {
    action_ = positionOf(action);
    elapsed_ = 0;
    oneShot_ = true;
    over_ = false;
    onOver_ = std::move(onOver);
    ++generation_;
}

void Sprite::changeAction(const ActionRef& action, bool keep) {
    int position = positionOf(action);
    // Asking again for the running loop must not restart it, so callers may do so on every frame.
    if (position == action_ && !oneShot_) return;
    action_ = position;
    ++generation_;
    // Only the row changes here: elapsed time and end handler stay, so a one-shot 0.3 s in goes on
    // at 0.3 s of the new row.
    if (keep && oneShot_ && !over_) return;  // the one-shot goes on in the new action
    if (!keep) elapsed_ = 0;
    oneShot_ = false;
    over_ = false;
    onOver_ = nullptr;
}

void Sprite::restartAction(const ActionRef& action) {
    action_ = positionOf(action);
    elapsed_ = 0;
    oneShot_ = false;
    over_ = false;
    onOver_ = nullptr;
    ++generation_;
}

void Sprite::advance(double dt) {
    // The comparison also keeps negative and NaN steps out of the elapsed time.
    if (dt > 0) elapsed_ += dt;
    if (!oneShot_ || over_) return;
    const SheetAction* a = set_ ? set_->at(action_) : nullptr;
    std::size_t n = a ? a->frames.size() : 0;
    // Four frames of 0.25 s end at 1.0 s. A row that is missing or empty ends at the next frame
    // event, so the handler still runs.
    if (n > 0 && !(elapsed_ >= double(n) * a->delay)) return;
    over_ = true;
    // The handler moves to a local and the member is cleared before the call, because it may start
    // a new action that stores its own handler. over_ is already set, so isAniOver answers true
    // inside it.
    if (OnOver fn = std::move(onOver_)) {
        onOver_ = nullptr;
        fn();
    }
}

int Sprite::currentFrame() const {
    const SheetAction* a = set_ ? set_->at(action_) : nullptr;
    if (!a || a->frames.empty()) return 0;
    std::size_t n = a->frames.size();
    std::size_t k = 0;
    // A finished one-shot stays on its last frame, whatever its delay.
    if (oneShot_ && over_) {
        k = n - 1;
    } else if (a->delay > 0 && std::isfinite(a->delay)) {
        double steps = std::floor(elapsed_ / a->delay);
        // At 1.3 s with a delay of 0.25 s, floor gives 5 steps; of four frames a loop shows index
        // 1 and a one-shot index 3. The limit is applied as a double because converting a value
        // too large for size_t is undefined.
        k = oneShot_ ? std::size_t(std::min(steps, double(n - 1))) : std::size_t(std::fmod(steps, double(n)));
    }
    return a->frames[k];
}

namespace {

// Null for number 0, a number past the end, or a sheet without rows, so callers need one test.
const SheetFrame* frameRow(const SpriteSheet* sheet, int number) {
    if (!sheet || !sheet->frames || number < 1 || std::size_t(number) > sheet->frames->size()) return nullptr;
    return &(*sheet->frames)[std::size_t(number - 1)];
}

// The untrimmed size as authored (the row holds it exchanged for a turned frame).
host::Vec2 uprightSize(const SheetFrame& f) {
    return f.flag == 5 ? host::Vec2{f.height, f.width} : host::Vec2{f.width, f.height};
}

}  // namespace

std::optional<host::Vec2> Sprite::size() const {
    if (sizeFn_) return sizeFn_();
    const SheetFrame* f = frameRow(sheet_.get(), currentFrame());
    if (!f) return std::nullopt;
    return uprightSize(*f);
}

void Sprite::draw(host::DrawContext& dc) {
    const SheetFrame* f = frameRow(sheet_.get(), currentFrame());
    if (!f || !sheet_->texture || !sheet_->texture->ready()) return;
    host::Vec2 sz = uprightSize(*f);
    // Centre of the untrimmed frame: the anchor rule's corner plus half the size.
    host::Affine t = host::Affine::translation(-anchor_.x * sz.x, -anchor_.y * sz.y) *
                     host::Affine::scaling(flipX_ ? -1 : 1, flipY_ ? -1 : 1);
    // A turned row holds the frame as stored (turned a quarter clockwise); (x, y) -> (y, -x)
    // turns it back.
    if (f->flag == 5) t = t * host::Affine{0, -1, 1, 0, 0, 0};
    // Rows hold texture pixels divided by this scale, so it is multiplied back in: 10 at scale 2
    // is pixel 20.
    double s = sheet_->textureScale;
    dc.save();
    dc.concat(t);
    dc.texturedRect(sheet_->texture, {f->left, f->top, f->right, f->bottom},
                    {f->texLeft * s, f->texTop * s, f->texRight * s, f->texBottom * s});
    dc.restore();
}

// ---- DSprite

DSprite::DSprite(std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set,
                 std::vector<Direction> dt)
    : Sprite(std::move(sheet), std::move(set)), dt_(std::move(dt)) {
    // Unit vectors make the dot product in pick compare angles alone. A zero vector stays zero
    // instead of being divided by its length.
    for (Direction& d : dt_) {
        double len = std::hypot(d.x, d.y);
        if (len > 0) d.x /= len, d.y /= len;
    }
    // The parameter named set hides the accessor and has been moved from, hence this->set().
    if (!this->set()) return;
    for (const auto& [name, position] : this->set()->byName) {
        for (std::size_t j = 0; j < dt_.size(); ++j) {
            std::string tail = "_" + dt_[j].suffix;
            if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            // "walk_left" with suffix "left" fills the slot of that direction in group "walk";
            // directions without a row keep 0.
            Group& g = groups_[name.substr(0, name.size() - tail.size())];
            g.byDirection.resize(dt_.size(), 0);
            g.byDirection[j] = position;
        }
    }
}

DSprite::Resolved DSprite::pick(const Group& group) const {
    Resolved best;
    double bestDot = 0;
    for (std::size_t j = 0; j < group.byDirection.size(); ++j) {
        if (group.byDirection[j] == 0) continue;
        double dot = dt_[j].x * dx_ + dt_[j].y * dy_;
        // The first direction present is taken even with a negative product, so a group with a
        // single row shows it for any facing. The facing needs no unit length, since its length
        // scales all products alike.
        if (!best.direction || dot > bestDot) {
            best = {group.byDirection[j], &dt_[j]};
            bestDot = dot;
        }
    }
    return best;
}

DSprite::Resolved DSprite::resolve(const Last& last) const {
    if (const Group* const* g = std::get_if<const Group*>(&last)) return pick(**g);
    if (const int* p = std::get_if<int>(&last)) return {*p, nullptr};
    return {};
}

DSprite::Resolved DSprite::resolve(const ActionRef& action, bool remember) {
    if (const int* p = std::get_if<int>(&action)) return {*p, nullptr};
    const std::string& name = std::get<std::string>(action);
    Last last;
    // A group wins over a row of exactly the same name. lst_ may point into groups_ because the
    // map is filled in the constructor and not changed afterwards.
    if (auto it = groups_.find(name); it != groups_.end())
        last = &it->second;
    else
        last = positionOf(name);
    if (remember) lst_ = last;
    return resolve(last);
}

void DSprite::changeAction(const ActionRef& action, bool keep) {
    Resolved r = resolve(action, true);
    // Qualified, because the unqualified call would come back to this override. A null direction
    // then clears both flips.
    Sprite::changeAction(r.position, keep);
    applyFlips(r.direction);
}

void DSprite::restartAction(const ActionRef& action) {
    Resolved r = resolve(action, true);
    Sprite::restartAction(r.position);
    applyFlips(r.direction);
}

void DSprite::playAction(const ActionRef& action, OnOver onOver) {
    Last restore = coverlst_ ? *coverlst_ : lst_;
    coverlst_ = restore;
    Resolved r = resolve(action, true);
    // The sprite stores this handler itself, so a shared pointer in it would keep the sprite alive
    // through its own member.
    std::weak_ptr<Sprite> weak = shared_from_this();
    Sprite::playAction(r.position, [weak, restore, onOver = std::move(onOver)]() {
        if (onOver) onOver();
        auto self = std::static_pointer_cast<DSprite>(weak.lock());
        // If the caller's handler started another action, isAniOver is false by now and that
        // action is left alone. With nothing to go back to, the last frame stays.
        if (!self || std::holds_alternative<std::monostate>(restore) || !self->isAniOver()) return false;
        // Back to the loop for the facing of this moment; the flips stay as the one-shot set them.
        self->lst_ = restore;
        self->Sprite::restartAction(self->resolve(restore).position);
        return true;
    });
    applyFlips(r.direction);
}

void DSprite::setDirection(double x, double y) {
    dx_ = x, dy_ = y;
    // Before any named action the facing is just stored, for the next one to use.
    if (std::holds_alternative<std::monostate>(lst_)) return;
    Resolved r = resolve(lst_);
    // keep carries the time over, so a walk turning from left to right goes on in mid-step.
    Sprite::changeAction(r.position, true);
    applyFlips(r.direction);
}

std::shared_ptr<host::Node> newDSprite(host::Node& node, const std::shared_ptr<host::Agent>& agent,
                                       std::shared_ptr<SpriteSheet> sheet,
                                       std::shared_ptr<const SpriteSet> set, std::vector<Direction> dt,
                                       std::optional<ActionRef> action) {
    auto s = std::make_shared<DSprite>(std::move(sheet), std::move(set), std::move(dt));
    // Without a usable agent the sprite is still created and shown, but its time stands still.
    s->start(agent);
    if (action) s->changeAction(*action);
    return node.newPresentationNode(s);
}

}  // namespace velm
