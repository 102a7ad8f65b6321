// Best fit: placing a layout made for a 960 by 640 reference on the actual content area.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/scene.h"

namespace velm {

/// What the fitting derives from the screen: the (halved, on a large non-retina view) content
/// size, the retina factor, and the fit scale when the content is smaller than the reference.
struct BestFit {
    double contentWidth = 960;
    double contentHeight = 640;
    double retina = 1;
    std::optional<double> scale;

    static BestFit compute(double viewScale, double contentWidth, double contentHeight, double viewWidth,
                           double viewHeight);
    /// From the host's display; the desktop's view scale is 1.
    static BestFit fromDisplay();

    /// One of the position codes LU, MU, RU, LM, MM, RM, LD, MD, RD applied to a node: moves it
    /// by the code's offset and gives it the fit scale, if any. False for another code.
    bool applyCode(std::string_view code, host::Node& node) const;

    /// With the retina factor the root's scales become 2 and its y doubles; then every symbol
    /// receives each code its name contains. For MM it prints "KV", the name and the node.
    void apply(host::Node& rootNode, const std::map<std::string, std::shared_ptr<host::Node>>& symbols) const;
};

/// The fitting computed from the display at the first call, as the module does when it loads.
const BestFit& bestfit();
/// bestfit().apply(rootNode, symbols).
void bestFit(host::Node& rootNode, const std::map<std::string, std::shared_ptr<host::Node>>& symbols);

}  // namespace velm
