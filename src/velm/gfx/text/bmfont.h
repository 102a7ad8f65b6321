// Bitmap font descriptors (AngelCode BMFont, text and XML forms) read into a plain struct.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

/// One character of a descriptor, in descriptor units (texture pixels).
struct BmGlyph {
    std::uint32_t id = 0;
    double x = 0, y = 0, width = 0, height = 0;
    double xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    int chnl = 0;
};

struct BmKerning {
    std::uint32_t first = 0, second = 0;
    double amount = 0;
};

/// A parsed descriptor (immutable once read). Metrics are as written; the font divides the
/// drawing metrics (lineHeight, base, offsets, sizes, advance) by `scale`, never the texture rectangle.
struct BmFontData {
    std::string uri;   // absolute URI of the descriptor
    double scale = 1;  // resource scale at the first load
    std::string face;
    double size = 0;
    double lineHeight = 0, base = 0;
    double scaleW = 0, scaleH = 0;
    int pageCount = 0;                       // `pages` of common
    std::vector<std::string> pages;          // page id p -> texture URI (empty when not named)
    std::map<std::uint32_t, BmGlyph> chars;  // a later char of the same id replaces an earlier one
    std::vector<BmKerning> kernings;         // read, not applied by the layout
    bool xmlForm = false;                    // read in the XML form
};

/// Reads a descriptor held in memory. The text form switches to the XML form at a line that is
/// "<font>" (a trailing carriage return allowed). `uri` gives the folder that page files are
/// joined to; a page file that would leave the resource root raises velm::Error, as do
/// malformed XML and a descriptor that is not whole: no `common`, no `page`, no `chars` count, or
/// a number of `char` entries more than one away from that count (messages name `uri`).
BmFontData readBmFont(std::string_view text, std::string_view uri, bool xml = false);

/// The descriptor at `uri` (absolute against "res://"), cached per absolute URI for the life of
/// the program (one cache for both forms). A URI whose extension is not ".fnt" gives an empty
/// descriptor. A text-form file that cannot be opened raises "wrong Font uri"; an XML-form one
/// "Cannot open uri " followed by the URI. With the global VELM_DEBUG set, each file read prints
/// "Font file loaded:" (or "Font xmlfile loaded:") followed by the URI.
std::shared_ptr<const BmFontData> loadBmFont(std::string_view uri, bool xml = false);

}  // namespace velm
