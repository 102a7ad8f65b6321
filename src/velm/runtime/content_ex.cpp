// Screen fitting.
#include "velm/runtime/content_ex.h"

#include <cmath>
#include <string>

#include "host/console.h"
#include "host/display.h"
#include "velm/runtime/context.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/value.h"

namespace velm::content {

namespace {
// The content mode's sizes, in the library context.
struct ContentMode {
    // Fits a design of fixed height to the real screen's width. setContentMode stores the logic
    // and real sizes in the context and installs a stage decorator; the edge, position, scale and
    // mask functions then read those sizes. Until it is called both sizes are 720 by 1280, so
    // widthFit returns x unchanged.
    Size logic{720, 1280};
    Size real{720, 1280};
};
ContentMode& sizes() { return context().states.get<ContentMode>(); }

std::string number(double v) { return Value(v).toString(); }
}  // namespace

void setContentMode(std::string_view mode, double width, double height) {
    if (mode != "fitHeight") throw Error("not this mode:" + std::string(mode));
    auto& d = host::display();
    sizes().logic = {width, height};
    // Without a view height the design's own ratio stands in, which avoids a division by zero.
    double view = d.viewHeight() > 0 ? static_cast<double>(d.viewWidth()) / d.viewHeight() : width / height;
    // A tiny epsilon keeps exact ratios (1080 / 1920 * 1280 = 720) from rounding up.
    sizes().real = {std::ceil(view * height - 1e-9), height};
    d.setContentModeFit(sizes().real.width, sizes().real.height);
    // Copied for the capture, so this decorator keeps its sizes even if the context's change
    // later.
    Size logic = sizes().logic, real = sizes().real;
    display::setStage2DDecorator([logic, real](host::Stage2D& stage) {
        auto camera = host::Camera2D::create();
        camera->setPosition(logic.width / 2, logic.height / 2);
        camera->setWidth(real.width);
        stage.setCamera(camera);
        host::SamplerState s;
        s.minFilter = s.magFilter = host::Filter::linear;
        s.wrapU = s.wrapV = host::Wrap::clampToEdge;
        stage.setEffect(std::make_shared<host::SamplerEffect>(s));
    });
}

Size getLogicSize() { return sizes().logic; }
Size getRealSize() { return sizes().real; }
Size getViewSize() {
    auto& d = host::display();
    return {static_cast<double>(d.viewWidth()), static_cast<double>(d.viewHeight())};
}

// With logic width 720 and real width 960 this is 360 - 480 = -120.
double leftEdge() { return sizes().logic.width / 2 - sizes().real.width / 2; }

double widthFit(double x) {
    double c = sizes().logic.width / 2;
    // For 720 and 960, x = 0 maps to -120, 720 to 840, and the centre 360 stays put.
    return c + (x - c) / sizes().logic.width * sizes().real.width;
}

void fitScale(host::Node* node, std::string_view mode, double sx, double sy) {
    if (!node) {
        host::print("没有需要变化尺寸的节点");
        return;
    }
    host::print(number(sy) + "\t" + number(sx) + "\tcontent_sy,content_sx");
    // Replaces the caller's offsets after they were printed, so the log shows the passed values.
    if (mode == "map") {
        sx = 13;
        sy = 110;
    }
    node->setScale(sizes().real.width / sizes().logic.width + sx, 1 + sy);
}

void fitPosition(host::Node* node) {
    if (!node) {
        host::print("没有需要改变位置的节点");
        return;
    }
    // Each call stretches the current x again: with 720 and 960, 0 becomes -120, then -280. Call
    // it once per placement.
    node->setPosition(widthFit(node->position().x), node->position().y);
}

void fitTouchMask(std::string_view mode, host::Node* node, double x, double y,
                  const std::function<void(double, double, double, double)>& callback) {
    if (mode.empty() || !node) {
        if (callback) callback(0, 0, 0, 0);
        return;
    }
    // Mode "s" passes this x on unchanged; the others make it relative to the node's new x. With
    // widths 720 and 960, x = 540 gives 600 + 120 = 720 for "p" and 540 + 120 = 660 for the
    // default.
    double xs = x;
    auto p = node->position();
    if (mode == "p") {
        node->setPosition(leftEdge(), p.y);
        xs = widthFit(x) - leftEdge();
    } else if (mode == "s") {
        node->setScale(sizes().real.width / sizes().logic.width, 1);
    } else if (mode == "ps") {
        node->setScale(sizes().real.width / sizes().logic.width, 1);
        double nx = widthFit(p.x);
        node->setPosition(nx, p.y);
        xs = widthFit(x) - nx;
    } else {
        node->setPosition(leftEdge(), p.y);
        xs = x - leftEdge();
    }
    if (callback) callback(xs, y, 1, 1);
}

}  // namespace velm::content
