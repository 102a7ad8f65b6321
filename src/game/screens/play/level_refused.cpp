// The screen of a level that cannot be played.
#include "game/screens/play/level_refused.h"

#include "game/screens/base/latest.h"
#include "game/services/helpers.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

// Puts three centred lines on a plain background behind the clouds, parts them and waits for the
// player to leave. show() sets the back key first and fills the lower stage in the callback of the
// stage change. A tap and the back key both end in backToMap(), which lets only the first one
// through.
constexpr const char* kFont = "res://ani/bmfont/font_guide.fnt";
constexpr host::Color kBackground{0.1f, 0.1f, 0.15f, 1};
// The reason (a file name and a field) is for the console; the player reads these lines.
constexpr const char* kShownWhy = "关卡文件缺失或已损坏";
constexpr const char* kShownBack = "点一下屏幕，返回地图";

void addLine(host::Node& root, const std::shared_ptr<velm::FontRenderer>& font, const std::string& text,
             double y) {
    auto node = velm::newText(root, font, velm::Value(text));
    node->setPosition(360, y);
}

}  // namespace

std::weak_ptr<LevelRefused> LevelRefused::latest() { return latestOf<LevelRefused>(); }

std::shared_ptr<LevelRefused> LevelRefused::show(const std::shared_ptr<host::Agent>& agent, int level,
                                                 std::string why) {
    auto s = std::make_shared<LevelRefused>();
    latestOf<LevelRefused>() = s;
    s->rtAgent = agent;
    s->heading_ = "第" + std::to_string(level) + "关暂时无法进行";
    s->why_ = std::move(why);
    s->bindToAgent();
    // Weak in each callback, so that none of them keeps the screen alive; one that comes too late
    // does nothing.
    std::weak_ptr<LevelRefused> weak = s;
    s->setBackspace([weak] {
        if (auto r = weak.lock()) r->backToMap();
    });
    s->stageChange_ = StageChange::create();
    s->stageChange_->init(agent, [weak](const std::shared_ptr<host::Stage2D>& stage1, const auto&) {
        auto r = weak.lock();
        if (!r) return;
        auto& root = *stage1->root();
        auto bg = root.newNode();
        bg->setPosition(360, 640);
        bg->newPresentationNode(velm::gfx::Rect::newWithSize(2000, 2500));
        bg->setMaskColor(kBackground);
        auto font = velm::Font::newWithUri(kFont);
        addLine(root, font, r->heading_, 480);
        addLine(root, font, kShownWhy, 580);
        addLine(root, font, kShownBack, 730);
        // The shape covers the whole screen, so a tap counts wherever it lands, not just on the
        // text.
        velm::ui::gesture()
            .registerRoot(r->rtAgent)
            ->withShape(velm::ui::ScreenMask::create())
            .catchTap([weak](velm::ui::TouchNode&, const velm::ui::TapInfo&) {
                if (auto p = weak.lock()) p->backToMap();
            });
        // Opened last, when the background, the lines and the tap handler are in place.
        r->stageChange_->open();
    });
    return s;
}

void LevelRefused::backToMap() {
    // A tap and the back key can both arrive before the scene changes; the second must not load
    // the map again.
    if (leaving_) return;
    leaving_ = true;
    directorLoadWithCloud("ui.mode_main");
}

}  // namespace game
