// Sprite-sheet looks of the widgets.
#include "velm/gameui3/looks.h"

#include "velm/runtime/uri.h"

namespace velm::gameui3 {

std::shared_ptr<Animation> animationOf(std::string_view sheetUri, double fps, int flag) {
    SheetFps rate;
    if (fps > 0) rate.all = fps;
    return Animation::newWithPlist(Value(uri::absolute(sheetUri)), rate, flag);
}

std::shared_ptr<velm::Sprite> spriteOf(const std::shared_ptr<host::Agent>& agent,
                                       const std::shared_ptr<Animation>& animation,
                                       const std::string& action) {
    auto s = std::make_shared<velm::Sprite>(animation->sheet(), animation->set());
    s->start(agent);
    s->changeAction(action);
    std::weak_ptr<velm::Sprite> weak = s;
    std::weak_ptr<Animation> anim = animation;
    s->setSizeFunction([weak, anim] {
        auto self = weak.lock();
        auto a = anim.lock();
        return self && a ? a->getSize(self->getActionName()) : host::Vec2{};
    });
    return s;
}

}  // namespace velm::gameui3
