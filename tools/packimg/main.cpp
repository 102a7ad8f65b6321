// packimg: draws the images of the image list with cairo and writes them as PNG (or JPEG) files.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw.h"
#include "packlib.h"

namespace {

using nlohmann::json;

// Cairo hands over the PNG in consecutive chunks, so each call appends to the string behind
// closure. That must be the std::string whose address went to the stream writer.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Lends colours and text outlines to the recipes. It keeps references to the step and the palette,
// so both must outlive it; font faces stay cached until the destructor.
class Context : public pack::DrawContext {
public:
    Context(pack::Step& step, const json& palette) : step_(step), palette_(palette) {
        if (FT_Init_FreeType(&ft_)) throw std::runtime_error("FreeType did not start");
        // A missing font directory is accepted here and fails only in face(), so image lists
        // without text need no fonts.
        auto it = step.args().extra.find("fonts");
        if (it != step.args().extra.end()) fontDir_ = it->second;
    }
    ~Context() override {
        for (auto& [_, face] : faces_) cairo_font_face_destroy(face);
        faces_.clear();
        // Faces are released through the cairo faces' user data; the library stays to the end.
    }

    // Resolves a reference step by step: an integer is a 1-based place in the candy list, a string
    // with a leading # is a literal, and other strings are palette names whose value is resolved
    // again. So 2 reads candy[1], and a chain has to end in a # colour.
    pack::Rgb colour(const json& ref) const override {
        if (ref.is_number_integer()) {
            const json& candy = palette_.at("candy");
            int i = ref.get<int>();
            if (i < 1 || i > int(candy.size()))
                throw std::runtime_error("no candy colour " + std::to_string(i));
            return colour(candy[std::size_t(i - 1)]);
        }
        std::string s = ref.get<std::string>();
        if (!s.empty() && s[0] == '#') return pack::parseColour(s);
        if (!palette_.contains(s)) throw std::runtime_error("no palette colour " + s);
        return colour(palette_.at(s));
    }

    void textPath(cairo_t* cr, const std::string& font, const std::string& text, double px, double cx,
                  double cy) override {
        cairo_set_font_face(cr, face(font));
        cairo_set_font_size(cr, px);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        // Centres the inked box rather than the advance. With width 40, x_bearing 2 and cx 100 the
        // origin is 78, so the ink runs from 80 to 120.
        cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
        cairo_text_path(cr, text.c_str());
    }

    double baselinePath(cairo_t* cr, const std::string& font, const std::string& text, double px, double x,
                        double y) override {
        cairo_set_font_face(cr, face(font));
        cairo_set_font_size(cr, px);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        // The advance includes side bearings and trailing spaces, so adding it to x gives the
        // start of a following run.
        return ext.x_advance;
    }

private:
    cairo_font_face_t* face(const std::string& file) {
        if (auto it = faces_.find(file); it != faces_.end()) return it->second;
        if (fontDir_.empty()) throw std::runtime_error("text needs --fonts DIR");
        std::string path = fontDir_ + "/" + file;
        FT_Face f;
        if (FT_New_Face(ft_, path.c_str(), 0, &f)) throw std::runtime_error("cannot load font " + path);
        step_.read(path);
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(f, 0);
        static const cairo_user_data_key_t key{};
        // Cairo does not own the FT_Face. This callback frees it when the last reference to the
        // cairo face goes, which may be later than the destructor above. The key is static because
        // cairo identifies user data by its address.
        cairo_font_face_set_user_data(cf, &key, f, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        faces_[file] = cf;
        return cf;
    }

    pack::Step& step_;
    const json& palette_;
    FT_Library ft_ = nullptr;
    std::string fontDir_;
    std::map<std::string, cairo_font_face_t*> faces_;
};

void build(pack::Step& step) {
    json doc = json::parse(step.readFile(step.args().src));
    // One context serves the whole list, so a font used by several images is loaded once.
    Context ctx(step, doc.at("palette"));
    for (const json& spec : doc.at("images")) {
        std::string out = spec.at("out").get<std::string>();
        try {
            int w = spec.at("size").at(0).get<int>();
            int h = spec.at("size").at(1).get<int>();
            if (w < 1 || h < 1 || w > 4096 || h > 4096) throw std::runtime_error("bad size");
            // A bare ".png" has no name before the suffix, leaves ext empty and is rejected below.
            std::string ext = out.size() > 4 ? out.substr(out.size() - 4) : "";
            if (ext != ".png" && ext != ".jpg") throw std::runtime_error("images are .png or .jpg");
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(surface);
            std::unique_ptr<cairo_t, void (*)(cairo_t*)> crGuard(cr, cairo_destroy);
            // This guard runs first on exit, which is fine because the cairo context holds its own
            // reference to the surface.
            std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> sGuard(surface,
                                                                                cairo_surface_destroy);
            pack::drawRecipe(cr, w, h, spec, ctx);
            // Cairo errors stick to the context, so one check after drawing also catches a failed
            // surface or an earlier bad call.
            if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(cairo_status_to_string(cairo_status(cr)));
            // Pending drawing must reach the pixel buffer before the JPEG branch reads it
            // directly.
            cairo_surface_flush(surface);
            std::string bytes;
            if (ext == ".jpg")
                bytes = pack::encodeJpeg(cairo_image_surface_get_data(surface), w, h,
                                         cairo_image_surface_get_stride(surface));
            else if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error("PNG encoding failed");
            step.write(out, bytes);
        } catch (const std::exception& e) {
            throw std::runtime_error(out + ": " + e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packimg", argc, argv, build); }
