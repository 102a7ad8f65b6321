// The bar view, the screen mask and the simple dialog.
#include "velm/gameui3/bars.h"

#include <algorithm>
#include <cmath>

#include "host/texture.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/looks.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/ui/touch.h"

namespace velm::gameui3 {

// ---- bar view

BarViewArgs BarViewArgs::defaults() {
    BarViewArgs a;
    a.fields.x = 0;
    a.fields.y = -64;
    a.fields.visible = true;
    a.fields.width = 36;
    a.fields.height = 4;
    a.colorMin = std::vector<double>{1, 0, 0};
    a.colorMax = std::vector<double>{0, 1, 0};
    a.colorContainer = std::vector<double>{0, 0, 0};
    return a;
}

std::shared_ptr<BarView> BarView::newWithData(Father father, const BarViewArgs& args) {
    auto owner = std::make_shared<LayoutRecord>();
    owner->root.type = "ui.BarView";
    owner->root.name = "default";
    owner->root.data = args.fields;
    auto bar = std::static_pointer_cast<BarView>(widgetTypes().make("ui.BarView"));
    bar->args = args;
    bar->fromArgs_ = true;
    BuildContext ctx{nullptr, {}, {}};
    bar->initWithData(std::move(father), owner->root, ctx, owner);
    return bar;
}

std::shared_ptr<BarView> BarView::newWithImage(Father father, const std::string& uriBar,
                                               const std::string& uriContainer, double width, double height) {
    BarViewArgs a;
    a.bar = uriBar;
    a.container = uriContainer;
    a.fields.width = width, a.fields.height = height;
    return newWithData(std::move(father), a);
}

std::shared_ptr<BarView> BarView::newWithColor(Father father, std::vector<double> colorMin,
                                               std::optional<std::vector<double>> colorMax,
                                               std::optional<std::vector<double>> colorContainer,
                                               double width, double height) {
    BarViewArgs a;
    a.colorMax = colorMax ? std::move(colorMax) : std::optional(colorMin);
    a.colorMin = std::move(colorMin);
    a.colorContainer = std::move(colorContainer);
    a.fields.width = width, a.fields.height = height;
    return newWithData(std::move(father), a);
}

std::shared_ptr<BarView> BarView::newWithSheet(Father father, const std::string& sheet,
                                               std::optional<std::string> skin,
                                               std::optional<std::string> bar,
                                               std::optional<std::string> container, double width,
                                               double height) {
    BarViewArgs a;
    a.sets = sheet;
    a.skin = std::move(skin);
    a.bar = std::move(bar);
    a.container = std::move(container);
    a.fields.width = width, a.fields.height = height;
    return newWithData(std::move(father), a);
}

void BarView::finish(BuildContext&) {
    if (!fromArgs_) {
        // Built from a layout record: the geometry is the record's, the rest the defaults.
        args = BarViewArgs{};
        args.fields = fields;
    }
}

void BarView::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    const auto& a = args;
    auto still = [&](const std::shared_ptr<Animation>& sheet, const std::optional<std::string>& frame) {
        return newImageRectWithAni(*node, sheet, frame);
    };
    auto image = [&](const std::string& uri) {
        return node->newPresentationNode(
            std::make_shared<host::ImageRect>(host::Texture::fromUri(toAbsUri(uri))));
    };
    auto frameRect = [&] {
        return a.colorContainer ? node->newPresentationNode(gfx::Rect::newWithSize(width + 2, height + 2))
                                : node->newNode();
    };
    auto plainBar = [&] {
        progress = vertical() ? std::static_pointer_cast<gfx::ProgressBar>(
                                    gfx::ProgressBar1::create(a.value, a.length, width, height))
                              : gfx::ProgressBar::create(a.value, a.length, width, height);
        return node->newPresentationNode(progress);
    };
    if (a.sets) {
        auto sheet = animationOf(toAbsUri(a.sets), 0, 0);
        containerNode = a.container ? still(sheet, a.container) : frameRect();
        barNode = a.bar ? still(sheet, a.bar) : plainBar();
        skinNode = a.skin ? still(sheet, a.skin) : node->newNode();
    } else {
        containerNode = a.container ? image(*a.container) : frameRect();
        if (a.bar) {
            std::string uri = toAbsUri(a.bar);
            auto [tw, th] = getImageSize(uri);
            host::Rect whole{0, 0, tw, th};
            progress = vertical()
                           ? std::static_pointer_cast<gfx::ProgressBar>(gfx::ProgressBar1::newWithTexture(
                                 uri, whole, a.value, a.length, width, height))
                           : gfx::ProgressBar::newWithTexture(uri, whole, a.value, a.length, width, height);
            barNode = node->newPresentationNode(progress);
        } else {
            barNode = plainBar();
        }
        skinNode = a.skin ? image(*a.skin) : node->newNode();
    }
    if (!progress) {
        // A still frame as the bar shows the filled share of itself.
        clip_ = std::make_shared<host::ScissorEffect>(host::Rect{});
        barNode->addEffect(clip_);
    }
    setAnchor(anchorEnabled ? anchorx : 0, anchorEnabled ? anchory : 0);
    // An image frame keeps its own colours unless a frame colour is given.
    if (a.colorContainer) {
        const auto& c = *a.colorContainer;
        host::Color m = containerNode->maskColor();
        m.r = static_cast<float>(c.size() > 0 ? c[0] : 0);
        m.g = static_cast<float>(c.size() > 1 ? c[1] : 0);
        m.b = static_cast<float>(c.size() > 2 ? c[2] : 0);
        containerNode->setMaskColor(m);
    }
    setLength(a.length);
    setValue(a.value);
}

bool BarView::vertical() const { return args.vertical; }

void BarView::setAnchor(double ax, double ay) {
    for (const auto& n : {containerNode, barNode, skinNode})
        if (n) n->setPosition(-ax * width, -ay * height);
}

std::vector<double> BarView::getColor() const {
    if (args.colorMin && args.colorMax) {
        double rate = args.length != 0 ? args.value / args.length : 0;
        std::vector<double> out;
        const auto &lo = *args.colorMin, &hi = *args.colorMax;
        for (std::size_t i = 0; i < std::min(lo.size(), hi.size()); ++i)
            out.push_back((1 - rate) * lo[i] + rate * hi[i]);
        return out;
    }
    return args.color.value_or(std::vector<double>{1, 1, 1});
}

void BarView::refresh() {
    if (!barNode) return;
    auto c = getColor();
    host::Color m = barNode->maskColor();
    if (c.size() > 0) m.r = static_cast<float>(c[0]);
    if (c.size() > 1) m.g = static_cast<float>(c[1]);
    if (c.size() > 2) m.b = static_cast<float>(c[2]);
    barNode->setMaskColor(m);
    if (clip_) {
        double rate = std::clamp(args.length != 0 ? args.value / args.length : 0.0, 0.0, 1.0);
        double l = -width / 2, t = -height / 2;
        clip_->setRect(args.vertical ? host::Rect{l, t + height * (1 - rate), l + width, t + height}
                                     : host::Rect{l, t, l + width * rate, t + height});
    }
}

void BarView::setValue(double value) {
    if (removedCall("setValue")) return;
    args.value = value;
    if (progress) progress->setValue(value);
    refresh();
}

double BarView::getValue() const { return progress ? progress->getValue() : args.value; }

void BarView::setLength(double length) {
    if (removedCall("setLength")) return;
    if (std::fabs(length) < 0.000001) throw Error("length of ProgressBar CANNOT be zero!");
    args.length = length;
    if (progress) progress->setLength(length);
    refresh();
}

double BarView::getLength() const { return progress ? progress->getLength() : args.length; }

// ---- screen mask

void ScreenMask::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    auto tn = touchNode();
    tn->withShape(ui::ScreenMask::create());
    std::weak_ptr<ScreenMask> weak = std::static_pointer_cast<ScreenMask>(self());
    tn->catchTap([weak](ui::TouchNode&, const ui::TapInfo& tap) {
        auto m = weak.lock();
        if (!m) return;
        m->evTapped->dispatch({m->node ? Value(std::make_shared<NodeHandle>(m->node)) : Value(),
                               tapRecord(tap), Value(std::static_pointer_cast<Opaque>(m))});
    });
    tn->catchDrag();
    if (fields.selector)
        selectors[*fields.selector] = evTapped;
    else if (name)
        selectors[*name + "_evTapped"] = evTapped;
}

// ---- simple dialog

SimpleDialog::SimpleDialog(WidgetPtr widget) : uiNode(std::move(widget)) {
    if (!uiNode || !uiNode->node) throw Error("SimpleDialog needs a widget whose node is built");
    rta = uiNode->rta;
    auto agent = rta.lock();
    _ui = agent ? ui::gesture().getOrRegisterNode(agent, uiNode->node) : uiNode->touchNode();
}

host::Signal<>& SimpleDialog::addSelector(const DispatcherPtr& selector, const std::string& evName) {
    auto event = std::make_shared<host::Signal<>>();
    events[evName] = event;
    std::weak_ptr<host::Signal<>> weak = event;
    host::ListenerId id = selector ? selector->add([weak](const Values&) {
        if (auto e = weak.lock()) e->dispatch();
    })
                                   : 0;
    selectors_.push_back({selector, id, event});
    return *event;
}

void SimpleDialog::start() { uiNode->show(); }

void SimpleDialog::close() {
    uiNode->hide();
    for (auto& r : selectors_) {
        if (r.selector) r.selector->remove(r.listener);
        r.event->clear();
    }
    selectors_.clear();
}

}  // namespace velm::gameui3
