// The TrueType font: faces shared per URI, the glyph atlas with its upload order, layout with colour codes.
#include "velm/gfx/text/ttffont.h"

#include <cmath>
#include <map>
#include <variant>

#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm::ttffont {

// A face shared by every font of one URI, with the pixel size this module set on it last.
struct Font::SharedFace {
    std::shared_ptr<host::GlyphFace> face;
    int width = -1, height = -1;
};

namespace {

// The faces in use by URI, and the size each was last set to, in the library context.
struct Faces {
    std::map<std::string, std::weak_ptr<host::GlyphFace>> byUri;
    std::map<const host::GlyphFace*, std::weak_ptr<void>> shared;
};
Faces& faces() { return context().states.get<Faces>(); }

std::shared_ptr<host::GlyphFace> faceOf(const std::string& uri) {
    auto& cache = faces().byUri;
    if (auto f = cache[uri].lock()) return f;
    std::string error;
    auto f = host::loadGlyphFace(uri, &error);
    if (!f) throw Error(error);
    cache[uri] = f;
    return f;
}

std::map<const host::GlyphFace*, std::weak_ptr<void>>& sharedFaces() { return faces().shared; }

}  // namespace

host::PixelRect atlasGrid(int textureWidth, int textureHeight, int cellWidth, int cellHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) return {0, 0, 0, 0};
    return {0, 0, textureWidth / cellWidth, textureHeight / cellHeight};
}

std::shared_ptr<Font> Font::new_(const FontOptions& options) {
    if (options.uri.empty()) throw Error("Argument uri is empty");
    if (!options.pixelWidth && !options.pixelHeight) throw Error("Pixel size not given.");
    return withFace(faceOf(gfx::absoluteUri(options.uri)), options);
}

std::shared_ptr<Font> Font::withFace(std::shared_ptr<host::GlyphFace> face, const FontOptions& options) {
    if (!options.pixelWidth && !options.pixelHeight) throw Error("Pixel size not given.");
    std::shared_ptr<Font> f(new Font());
    // Fonts on one face share its record of the size last set.
    auto& faces = sharedFaces();
    std::erase_if(faces, [](const auto& e) { return e.second.expired(); });
    auto& shared = faces[face.get()];
    f->face_ = std::static_pointer_cast<SharedFace>(shared.lock());
    if (!f->face_) {
        f->face_ = std::make_shared<SharedFace>();
        f->face_->face = std::move(face);
        shared = f->face_;
    }
    f->pixelWidth_ = options.pixelWidth.value_or(options.pixelHeight.value_or(0));
    f->pixelHeight_ = options.pixelHeight.value_or(f->pixelWidth_);
    f->textureWidth_ = options.textureWidth;
    f->textureHeight_ = options.textureHeight;
    f->paddingx_ = options.paddingx;
    f->paddingy_ = options.paddingy;
    f->atlas_ = host::Texture::create(options.textureWidth, options.textureHeight);
    return f;
}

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

CharInfo& Font::getCharInfo(char32_t codePoint) {
    auto& slot = glyphs_[codePoint];
    if (!slot) {
        sizeFace();
        slot = std::make_unique<CharInfo>();
        slot->codePoint = codePoint;
        slot->metrics = face_->face->glyphMetrics(codePoint);
    }
    return *slot;
}

void Font::ensureGrid() {
    if (gridReady_) return;
    host::FaceBounds b = face_->face->bounds();
    double em = b.emSize > 0 ? b.emSize : 1;
    cellW_ = int(std::ceil((b.xMax - b.xMin) * pixelWidth_ / em + paddingx_));
    cellH_ = int(std::ceil((b.yMax - b.yMin) * pixelHeight_ / em + paddingy_));
    host::PixelRect g = atlasGrid(textureWidth_, textureHeight_, cellW_, cellH_);
    columns_ = g.w;
    rows_ = g.h;
    gridReady_ = true;
}

host::PixelRect Font::cellSize() {
    ensureGrid();
    return {0, 0, cellW_, cellH_};
}

int Font::columns() {
    ensureGrid();
    return columns_;
}

int Font::rows() {
    ensureGrid();
    return rows_;
}

std::vector<char32_t> Font::uploadOrder() const {
    std::vector<char32_t> out;
    for (const CharInfo* c : uploads_) out.push_back(c->codePoint);
    return out;
}

void Font::ensureInAtlas(CharInfo& info, host::DrawContext* dc) {
    if (!atlasReady_) {
        atlasReady_ = true;
        for (auto& [cp, g] : glyphs_) g->inAtlas = false;
        uploads_.clear();
        fillColumn_ = fillRow_ = 0;
    }
    if (info.inAtlas) return;
    sizeFace();
    ensureGrid();
    if (columns_ <= 0 || rows_ <= 0)
        throw Error("Too small texture. need at last " + std::to_string(cellW_) + "*" +
                    std::to_string(cellH_));
    int x = 0, y = 0;
    if (fillRow_ < rows_) {
        x = fillColumn_ * cellW_;
        y = fillRow_ * cellH_;
        if (++fillColumn_ >= columns_) fillColumn_ = 0, ++fillRow_;
    } else {
        // Drawing still pending may show the cell that is about to change.
        if (dc) dc->flush();
        CharInfo* oldest = uploads_.back();
        uploads_.pop_back();
        oldest->inAtlas = false;
        x = oldest->x;
        y = oldest->y;
    }
    host::PixelRect cell{x, y, cellW_, cellH_};
    atlas_->clearRect(cell);
    host::PixelRect r = face_->face->renderGlyph(info.codePoint, *atlas_, cell);
    info.x = x;
    info.y = y;
    info.width = r.w;
    info.height = r.h;
    info.inAtlas = true;
    uploads_.push_front(&info);
    info.upload = uploads_.begin();
}

void Font::cacheChar(char32_t codePoint, host::DrawContext* dc) { ensureInAtlas(getCharInfo(codePoint), dc); }

void Font::renderChar(CharInfo& info, host::DrawContext& dc) {
    ensureInAtlas(info, &dc);
    if (info.width <= 0 || info.height <= 0) return;
    double w = info.width, h = info.height;
    dc.texturedRect(atlas_, {0, 0, w, h}, {double(info.x), double(info.y), info.x + w, info.y + h});
}

namespace {

struct SaveColor {};
struct RestoreColor {};
struct SetColor {
    host::Color color;
};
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
        if (maxWidth && x + info.metrics.advance > *maxWidth) newLine();
        steps->push_back(PlaceGlyph{x + info.metrics.bearingX, y - info.metrics.bearingY, &info});
        x += info.metrics.advance;
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        if (cp == U'|') {
            if (i + 1 >= cps.size()) break;
            char32_t next = cps[++i];
            if (next == U'c') {
                if (i + 8 >= cps.size()) break;
                std::string code;
                bool wide = false;
                for (std::size_t k = i + 1; k <= i + 8; ++k) {
                    if (cps[k] >= 256) wide = true;
                    code.push_back(char(cps[k]));
                }
                if (wide) break;
                Color c = parseColor(code);
                steps->push_back(SetColor{{float(c.red), float(c.green), float(c.blue), float(c.alpha)}});
                i += 8;
            } else if (next == U'|') {
                place(next);
            }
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
    host::Vec2 size{w, y - lm.descender};

    std::shared_ptr<Font> self = shared_from_this();
    TextRenderer r;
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
