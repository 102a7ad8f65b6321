// Best fit: the fit scale, the nine position codes and their application to a layout's symbols.
#include "velm/runtime/bestfit.h"

#include <algorithm>
#include <cstdio>

#include "host/console.h"
#include "host/display.h"
#include "velm/runtime/context.h"

namespace velm {

namespace {
// Fits a 960 by 640 layout to the content area. compute turns display sizes into a BestFit,
// applyCode shifts and scales one node, and apply runs the codes over the named symbols. bestfit()
// keeps the value computed at first use in a context, so later display changes do not alter it.
constexpr const char* kCodes[] = {"LU", "MU", "RU", "LM", "MM", "RM", "LD", "MD", "RD"};
}

BestFit BestFit::compute(double viewScale, double cw, double ch, double vw, double vh) {
    BestFit f;
    // Content of 1920 by 1280 is halved to 960 by 640 here, so it then needs no fit scale.
    if (vw >= 1920 && viewScale == 1) {
        cw /= 2;
        ch /= 2;
        f.retina = 2;
    }
    f.contentWidth = cw;
    f.contentHeight = ch;
    // The smaller ratio makes both dimensions fit: 1136 by 600 gives min(1.18, 0.94) = 0.94. At
    // 960 by 640 or more, scale stays unset and nodes keep their own.
    if (cw < 960 || ch < 640) f.scale = std::min(cw / 960, ch / 640);
    return f;
}

BestFit BestFit::fromDisplay() {
    const host::Display& d = host::display();
    return compute(1, d.contentWidth(), d.contentHeight(), d.viewWidth(), d.viewHeight());
}

bool BestFit::applyCode(std::string_view code, host::Node& node) const {
    if (code.size() != 2) return false;
    double dx, dy;
    switch (code[0]) {
        case 'L':
            dx = 0;
            break;
        case 'M':
            // With content 1136 wide, M moves a node by 88 and R by 176; content under 960 gives
            // negative offsets.
            dx = (contentWidth - 960) / 2;
            break;
        case 'R':
            dx = contentWidth - 960;
            break;
        default:
            return false;
    }
    switch (code[1]) {
        case 'U':
            dy = 0;
            break;
        case 'M':
            dy = (contentHeight - 640) / 2;
            break;
        case 'D':
            dy = contentHeight - 640;
            break;
        default:
            return false;
    }
    host::Vec2 p = node.position();
    node.setPosition(p.x + dx, p.y + dy);
    if (scale) node.setScale(*scale, *scale);
    return true;
}

void BestFit::apply(host::Node& rootNode,
                    const std::map<std::string, std::shared_ptr<host::Node>>& symbols) const {
    if (retina == 2) {
        rootNode.setScale(2, 2);
        host::Vec2 p = rootNode.position();
        rootNode.setPosition(p.x, p.y * 2);
    }
    // Offsets add up when a name contains several codes, whereas the scale is set, not multiplied.
    for (const char* code : kCodes) {
        for (auto& [name, node] : symbols) {
            if (!node || name.find(code) == std::string::npos) continue;
            applyCode(code, *node);
            if (std::string_view(code) == "MM") {
                char addr[40];
                std::snprintf(addr, sizeof addr, "Node: %p", static_cast<const void*>(node.get()));
                host::print("KV\t" + name + "\t" + addr);
            }
        }
    }
}

namespace {
// The fitting as the module computes it when it loads: once per library context.
struct LoadedFit {
    BestFit fit = BestFit::fromDisplay();
};
}  // namespace

const BestFit& bestfit() { return context().states.get<LoadedFit>().fit; }

void bestFit(host::Node& rootNode, const std::map<std::string, std::shared_ptr<host::Node>>& symbols) {
    bestfit().apply(rootNode, symbols);
}

}  // namespace velm
