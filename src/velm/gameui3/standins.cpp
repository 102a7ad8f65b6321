// A local stand-in for text.
#include "velm/gameui3/standins.h"

#include "velm/runtime/value.h"

namespace velm::gameui3 {

// Builds font references for labels: a TrueType font needs a file and a positive pixel size, while
// a bitmap font is taken unchecked with size 0.
FontRef trueTypeFont(const std::string& uri, std::optional<double> pixelSize) {
    if (uri.empty()) throw Error("Argument uri is empty");
    if (!pixelSize || *pixelSize <= 0) throw Error("Pixel size not given.");
    return {uri, true, *pixelSize};
}

FontRef bitmapFont(const std::string& uri) { return {uri, false, 0}; }

}  // namespace velm::gameui3
