// The TrueType font: faces shared per URI, glyph atlases shared per face and size with their upload
// order, layout with colour codes.
#include "velm/gfx/text/ttffont.h"

#include <cmath>
#include <map>
#include <tuple>
#include <variant>

#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm::ttffont {

// A face shared by every font of one URI, with the pixel size this module set on it last.
struct Font::SharedFace {
    // Held strongly, so the face stays loaded while a font on it lives, even after it has left the
    // recent list.
    std::shared_ptr<host::GlyphFace> face;
    // Starting at -1 makes the first sizeFace() for a real size set the face rather than trust a
    // size nobody set.
    int width = -1, height = -1;
};

// The atlas of one face, pixel size and atlas shape: its texture, grid, fill position, the
// glyph records of every code point asked for and the upload list.
struct Font::Atlas {
    std::shared_ptr<host::Texture> texture;
    bool ready = false;
    bool gridReady = false;
    int cellW = 0, cellH = 0, columns = 0, rows = 0;
    int fillColumn = 0, fillRow = 0;
    // Records are added but not erased, so the CharInfo pointers in `uploads` and in laid-out
    // texts stay valid as long as the atlas lives, in the atlas or not.
    std::unordered_map<char32_t, std::unique_ptr<CharInfo>> glyphs;
    std::list<CharInfo*> uploads;  // newest first
};

namespace {

// What makes two fonts' atlases one: the face, the pixel size and the atlas shape.
using AtlasKey = std::tuple<const host::GlyphFace*, int, int, int, int, int, int>;

// The faces in use by URI, the size each was last set to, and the atlases in use, in the library
// context. The faces asked for last stay loaded after their last font ends, so that a screen
// that follows another in the same faces reads no font file again.
struct Faces {
    static constexpr std::size_t kKeptFaces = 2;
    std::map<std::string, std::weak_ptr<host::GlyphFace>> byUri;
    // Held as void because SharedFace and Atlas are private to Font and cannot be named here;
    // Font::withFace casts them back.
    std::map<const host::GlyphFace*, std::weak_ptr<void>> shared;
    // A face's address can serve as a key because a font holding an atlas also holds its face, so
    // no other face can take that address while the entry is live.
    std::map<AtlasKey, std::weak_ptr<void>> atlases;
    std::vector<std::shared_ptr<host::GlyphFace>> recent;  // newest last
};
Faces& faces() { return context().states.get<Faces>(); }

// Gives the face of a URI, loading it when no font and no recent entry still holds it. A failed
// load leaves an empty entry, so the next call tries again.
std::shared_ptr<host::GlyphFace> faceOf(const std::string& uri) {
    Faces& all = faces();
    std::shared_ptr<host::GlyphFace> f = all.byUri[uri].lock();
    if (!f) {
        std::string error;
        f = host::loadGlyphFace(uri, &error);
        if (!f) throw Error(error);
        all.byUri[uri] = f;
    }
    // Taking the face out before adding it moves it to the newest place instead of listing it
    // twice, which would push another face out early. Asking for A, B, A, C leaves A and C.
    std::erase(all.recent, f);
    all.recent.push_back(f);
    if (all.recent.size() > Faces::kKeptFaces) all.recent.erase(all.recent.begin());
    return f;
}

std::map<const host::GlyphFace*, std::weak_ptr<void>>& sharedFaces() { return faces().shared; }

}  // namespace

// Integer division drops the strip that holds no whole cell: a 1024 wide texture with 50 wide
// cells has 20 columns and 24 pixels unused. A cell without area gives an empty grid instead of a
// division by zero.
host::PixelRect atlasGrid(int textureWidth, int textureHeight, int cellWidth, int cellHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) return {0, 0, 0, 0};
    return {0, 0, textureWidth / cellWidth, textureHeight / cellHeight};
}

std::shared_ptr<Font> Font::new_(const FontOptions& options) {
    if (options.uri.empty()) throw Error("Argument uri is empty");
    // Checked before the face is loaded, so bad options read no font file; withFace checks again
    // because it can be called directly.
    if (!options.pixelWidth && !options.pixelHeight) throw Error("Pixel size not given.");
    return withFace(faceOf(gfx::absoluteUri(options.uri)), options);
}

std::shared_ptr<Font> Font::withFace(std::shared_ptr<host::GlyphFace> face, const FontOptions& options) {
    if (!options.pixelWidth && !options.pixelHeight) throw Error("Pixel size not given.");
    std::shared_ptr<Font> f(new Font());
    // Fonts on one face share its record of the size last set.
    auto& sizes = sharedFaces();
    // Records whose last font is gone are dropped at each new font, which keeps the map from
    // growing with faces no longer used.
    std::erase_if(sizes, [](const auto& e) { return e.second.expired(); });
    auto& shared = sizes[face.get()];
    f->face_ = std::static_pointer_cast<SharedFace>(shared.lock());
    if (!f->face_) {
        f->face_ = std::make_shared<SharedFace>();
        // `face` is empty after this move, so the code below reaches the face through the shared
        // record.
        f->face_->face = std::move(face);
        shared = f->face_;
    }
    // One missing size takes the value of the other: a height of 24 alone gives 24 by 24.
    f->pixelWidth_ = options.pixelWidth.value_or(options.pixelHeight.value_or(0));
    f->pixelHeight_ = options.pixelHeight.value_or(f->pixelWidth_);
    f->textureWidth_ = options.textureWidth;
    f->textureHeight_ = options.textureHeight;
    f->paddingx_ = options.paddingx;
    f->paddingy_ = options.paddingy;
    auto& atlases = faces().atlases;
    std::erase_if(atlases, [](const auto& e) { return e.second.expired(); });
    // The sizes are the resolved ones, so a font asked for by height 24 and one asked for by width
    // 24 meet in the same atlas.
    auto& atlas = atlases[AtlasKey{f->face_->face.get(), f->pixelWidth_, f->pixelHeight_, f->textureWidth_,
                                   f->textureHeight_, f->paddingx_, f->paddingy_}];
    f->atlas_ = std::static_pointer_cast<Atlas>(atlas.lock());
    if (!f->atlas_) {
        f->atlas_ = std::make_shared<Atlas>();
        // Glyphs are white coverage: grey and alpha hold them in half the room of RGBA.
        f->atlas_->texture =
            host::Texture::create(options.textureWidth, options.textureHeight, host::PixelFormat::greyAlpha);
        atlas = f->atlas_;
    }
    return f;
}

// Must run before metrics are read or a glyph is rendered: fonts of other sizes share this face
// and may have left their size on it. The record of the last size skips the call when nothing
// changed.
void Font::sizeFace() {
    if (face_->width == pixelWidth_ && face_->height == pixelHeight_) return;
    face_->face->setPixelSize(pixelWidth_, pixelHeight_);
    face_->width = pixelWidth_;
    face_->height = pixelHeight_;
}

host::FaceLineMetrics Font::getLineHeight() {
    if (!lineMetrics_) {
        sizeFace();
        lineMetrics_ = face_->face->lineMetrics();
    }
    return *lineMetrics_;
}

const std::shared_ptr<host::Texture>& Font::atlas() const { return atlas_->texture; }

CharInfo& Font::getCharInfo(char32_t codePoint) {
    // The slot is shared by the fonts on this atlas, so metrics fetched for one serve the others.
    // Nothing is rasterised here; that waits until the glyph is drawn or cached.
    auto& slot = atlas_->glyphs[codePoint];
    if (!slot) {
        sizeFace();
        slot = std::make_unique<CharInfo>();
        slot->codePoint = codePoint;
        slot->metrics = face_->face->glyphMetrics(codePoint);
    }
    return *slot;
}

void Font::ensureGrid() {
    Atlas& a = *atlas_;
    if (a.gridReady) return;
    host::FaceBounds b = face_->face->bounds();
    double em = b.emSize > 0 ? b.emSize : 1;
    // The face's bounds are scaled from font units to pixels and rounded up, so that its largest
    // glyph fits. Bounds 2000 wide, an em of 1000, 24 pixels and a padding of 2 give a cell width
    // of 50.
    a.cellW = int(std::ceil((b.xMax - b.xMin) * pixelWidth_ / em + paddingx_));
    a.cellH = int(std::ceil((b.yMax - b.yMin) * pixelHeight_ / em + paddingy_));
    host::PixelRect g = atlasGrid(textureWidth_, textureHeight_, a.cellW, a.cellH);
    a.columns = g.w;
    a.rows = g.h;
    a.gridReady = true;
}

host::PixelRect Font::cellSize() {
    ensureGrid();
    return {0, 0, atlas_->cellW, atlas_->cellH};
}

int Font::columns() {
    ensureGrid();
    return atlas_->columns;
}

int Font::rows() {
    ensureGrid();
    return atlas_->rows;
}

std::vector<char32_t> Font::uploadOrder() const {
    std::vector<char32_t> out;
    for (const CharInfo* c : atlas_->uploads) out.push_back(c->codePoint);
    return out;
}

// Gives the glyph a cell and rasterises it, unless it already has one. Free cells are used first;
// after that the oldest upload is replaced.
void Font::ensureInAtlas(CharInfo& info, host::DrawContext* dc) {
    Atlas& a = *atlas_;
    if (!a.ready) {
        a.ready = true;
        for (auto& [cp, g] : a.glyphs) g->inAtlas = false;
        a.uploads.clear();
        a.fillColumn = a.fillRow = 0;
    }
    if (info.inAtlas) return;
    sizeFace();
    ensureGrid();
    // Stops before a cell is chosen, since a grid without cells has neither a free one nor an
    // upload to replace.
    if (a.columns <= 0 || a.rows <= 0)
        throw Error("Too small texture. need at last " + std::to_string(a.cellW) + "*" +
                    std::to_string(a.cellH));
    int x = 0, y = 0;
    // With 3 columns and 2 rows, the fourth glyph opens the second row, and the sixth moves
    // fillRow to 2, so the seventh takes over a cell.
    if (a.fillRow < a.rows) {
        x = a.fillColumn * a.cellW;
        y = a.fillRow * a.cellH;
        if (++a.fillColumn >= a.columns) a.fillColumn = 0, ++a.fillRow;
    } else {
        // Drawing still pending may show the cell that is about to change.
        if (dc) dc->flush();
        CharInfo* oldest = a.uploads.back();
        a.uploads.pop_back();
        // The record stays with its metrics; clearing the mark makes the next draw of that glyph
        // rasterise it again.
        oldest->inAtlas = false;
        x = oldest->x;
        y = oldest->y;
    }
    host::PixelRect cell{x, y, a.cellW, a.cellH};
    // Cleared first so that no pixels of a larger earlier glyph remain beside a smaller one.
    a.texture->clearRect(cell);
    host::PixelRect r = face_->face->renderGlyph(info.codePoint, *a.texture, cell);
    info.x = x;
    info.y = y;
    info.width = r.w;
    info.height = r.h;
    info.inAtlas = true;
    a.uploads.push_front(&info);
    info.upload = a.uploads.begin();
}

void Font::cacheChar(char32_t codePoint, host::DrawContext* dc) { ensureInAtlas(getCharInfo(codePoint), dc); }

void Font::renderChar(CharInfo& info, host::DrawContext& dc) {
    ensureInAtlas(info, &dc);
    // A glyph without pixels, such as a space, has its cell but nothing to draw.
    if (info.width <= 0 || info.height <= 0) return;
    double w = info.width, h = info.height;
    dc.texturedRect(atlas_->texture, {0, 0, w, h}, {double(info.x), double(info.y), info.x + w, info.y + h});
}

namespace {

struct SaveColor {};
struct RestoreColor {};
struct SetColor {
    host::Color color;
};
// The glyph's top-left corner, measured from the text's own top-left corner.
struct PlaceGlyph {
    double x, y;
    CharInfo* info;
};
using Step = std::variant<SaveColor, RestoreColor, SetColor, PlaceGlyph>;

}  // namespace

TextRenderer Font::generateRenderer(std::string_view text, std::optional<double> lineHeight,
                                    std::optional<double> maxWidth) {
    std::vector<char32_t> cps = utf8_2_unicode(text);
    host::FaceLineMetrics lm = getLineHeight();
    double lh = lineHeight.value_or(lm.lineHeight);
    // `y` is the baseline of the current line. Starting it at the ascender puts the top of the
    // first line at 0.
    double x = 0, y = lm.ascender, w = 0;
    auto steps = std::make_shared<std::vector<Step>>();
    steps->push_back(SaveColor{});
    auto newLine = [&] {
        w = std::max(w, x);
        x = 0;
        y += lh;
    };
    auto place = [&](char32_t cp) {
        CharInfo& info = getCharInfo(cp);
        // Wrapping goes glyph by glyph, not by words: at x = 95, an advance of 10 with a wrap
        // width of 100 starts a new line first.
        if (maxWidth && x + info.metrics.advance > *maxWidth) newLine();
        steps->push_back(PlaceGlyph{x + info.metrics.bearingX, y - info.metrics.bearingY, &info});
        x += info.metrics.advance;
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        if (cp == U'|') {
            // A bar at the very end has no partner, so it is dropped and the layout ends.
            if (i + 1 >= cps.size()) break;
            char32_t next = cps[++i];
            if (next == U'c') {
                // `i` is on the 'c' here and the code is the eight characters after it. With fewer
                // left, the text ends at the bar and the rest is not shown.
                if (i + 8 >= cps.size()) break;
                std::string code;
                bool wide = false;
                for (std::size_t k = i + 1; k <= i + 8; ++k) {
                    // The cast to char would cut such a code point down to another character, so
                    // it ends the text instead.
                    if (cps[k] >= 256) wide = true;
                    code.push_back(char(cps[k]));
                }
                if (wide) break;
                Color c = parseColor(code);
                steps->push_back(SetColor{{float(c.red), float(c.green), float(c.blue), float(c.alpha)}});
                // Skips the code; the loop's own step then moves past its last character.
                i += 8;
            } else if (next == U'|') {
                // A doubled bar shows one bar.
                place(next);
            }
            // The bar and the character after it are both used up, so any other pair vanishes:
            // "a|rb" is laid out as "ab".
            continue;
        }
        if (cp == 10) {
            newLine();
            continue;
        }
        if (cp == 0) continue;
        place(cp);
    }
    steps->push_back(RestoreColor{});
    w = std::max(w, x);
    // From the top of the first line to the descender below the last baseline: ascender 20,
    // descender -5 and line height 28 give two lines a height of 48 + 5 = 53.
    host::Vec2 size{w, y - lm.descender};

    std::shared_ptr<Font> self = shared_from_this();
    TextRenderer r;
    // Replays the steps on each draw. Holding the font keeps its atlas alive, and with it the
    // records the steps point to. A glyph replaced since the last draw is put back by renderChar.
    r.render = [self, steps](host::DrawContext& dc, double, double) {
        std::vector<host::Color> saved;
        for (const Step& s : *steps) {
            if (std::holds_alternative<SaveColor>(s)) {
                saved.push_back(dc.color());
            } else if (std::holds_alternative<RestoreColor>(s)) {
                if (saved.empty()) continue;
                dc.setColor(saved.back());
                saved.pop_back();
            } else if (auto* c = std::get_if<SetColor>(&s)) {
                // The code's colour over the colour in force before the text (node masks included).
                if (!saved.empty()) dc.setColor(saved.back() * c->color);
            } else {
                const PlaceGlyph& g = std::get<PlaceGlyph>(s);
                dc.save();
                dc.concat(host::Affine::translation(g.x, g.y));
                self->renderChar(*g.info, dc);
                dc.restore();
            }
        }
    };
    r.size = [size] { return size; };
    return r;
}

}  // namespace velm::ttffont
