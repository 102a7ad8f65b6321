// Sprite-sheet sprites and the sheet cache.
#include "velm/gameui3/sheet_sprite.h"

#include <cmath>
#include <map>

#include "velm/runtime/uri.h"

namespace velm::gameui3 {

// Loads sprite sheets through a cache and draws one frame of a sheet at a time. A SheetSprite
// shares its parsed sheet with other users of the cache; changeAction picks the frame list, play
// lets the agent's frames add to the elapsed time, and size and draw derive the frame from that
// time on each call.
std::shared_ptr<const PlistSheet> sheetOf(std::string_view sheetUri, double fps, int flag) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<const PlistSheet>> cache;
    auto key = std::pair{uri::absolute(sheetUri), flag};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SheetOptions options;
    options.flag = flag;
    // A rate of 0 or less keeps the rate the sheet loads with by default.
    if (fps > 0) options.fps.all = fps;
    auto sheet = std::make_shared<const PlistSheet>(loadPlistSheet(key.first, options));
    cache.emplace(key, sheet);
    return sheet;
}

SheetSprite::SheetSprite(std::shared_ptr<const PlistSheet> sheet, const std::string& action)
    : sheet_(std::move(sheet)) {
    texture_ = host::Texture::fromUri(sheet_->textureUri);
    changeAction(action);
}

SheetSprite::~SheetSprite() {
    if (auto agent = agent_.lock(); agent && listener_) agent->onFrame.remove(listener_);
}

void SheetSprite::changeAction(const std::string& action) {
    action_ = action;
    frames_.clear();
    delay_ = 0;
    elapsed_ = 0;
    for (const auto& a : sheet_->actions)
        if (a.name == action) {
            // A single action holds its first frame with no delay; if it lists no frames it holds
            // 0, which draws nothing.
            frames_ = a.single ? std::vector<int>{a.frames.empty() ? 0 : a.frames.front()} : a.frames;
            delay_ = a.single ? 0 : a.delay;
            break;
        }
    // A name that matches no action is tried as the name of one frame.
    if (frames_.empty())
        if (int n = sheet_->frameNumber(action)) frames_ = {n};
}

void SheetSprite::play(const std::shared_ptr<host::Agent>& agent) {
    // Leaves the earlier agent first, or a second play would count time twice.
    if (auto old = agent_.lock(); old && listener_) old->onFrame.remove(listener_);
    agent_ = agent;
    listener_ = 0;
    if (!agent) return;
    // The sprite must already be owned by a shared_ptr here; otherwise this is empty and time
    // never advances.
    std::weak_ptr<SheetSprite> weak = weak_from_this();
    listener_ = agent->onFrame.add([weak](double, double step) {
        if (auto s = weak.lock()) s->elapsed_ += step;
    });
}

int SheetSprite::currentFrame() const {
    if (frames_.empty()) return 0;
    if (delay_ <= 0 || frames_.size() == 1) return frames_.front();
    // With a delay of 0.1 and 4 frames, 0.65 elapsed gives step 6, and 6 mod 4 picks index 2.
    auto i = static_cast<std::size_t>(std::fmod(std::floor(elapsed_ / delay_), static_cast<double>(frames_.size())));
    return frames_[i < frames_.size() ? i : 0];
}

std::optional<host::Vec2> SheetSprite::size() const {
    int n = currentFrame();
    if (n <= 0 || n > static_cast<int>(sheet_->frames.size())) return std::nullopt;
    // Frame numbers start at 1, since 0 means none.
    const SheetFrame& f = sheet_->frames[n - 1];
    return host::Vec2{f.width, f.height};
}

void SheetSprite::draw(host::DrawContext& dc) {
    int n = currentFrame();
    if (n <= 0 || n > static_cast<int>(sheet_->frames.size()) || !texture_->ready()) return;
    const SheetFrame& f = sheet_->frames[n - 1];
    host::Vec2 corner = anchorOffset({f.width, f.height}, anchor());
    double cx = corner.x + f.width / 2, cy = corner.y + f.height / 2;
    host::Rect dst{cx + f.left, cy + f.top, cx + f.right, cy + f.bottom};
    // Mirrors about the centre, as a frame's edges may lie unevenly around it: with cx 50, 30..60
    // becomes 40..70.
    if (flipX_) dst = {2 * cx - dst.r, dst.t, 2 * cx - dst.l, dst.b};
    if (flipY_) dst = {dst.l, 2 * cy - dst.b, dst.r, 2 * cy - dst.t};
    host::Rect src{f.texLeft, f.texTop, f.texRight, f.texBottom};
    if (flipX_) std::swap(src.l, src.r);
    if (flipY_) std::swap(src.t, src.b);
    dc.texturedRect(texture_, dst, src);
}

}  // namespace velm::gameui3
