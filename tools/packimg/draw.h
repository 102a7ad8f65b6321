// Image recipes drawn with cairo: candies, pets, skies, clouds, buttons, panels, bars, icons, logos.
#pragma once

#include <cairo.h>

#include <nlohmann/json.hpp>
#include <string>

namespace pack {

struct Rgb {
    double r = 1, g = 1, b = 1;
};
Rgb parseColour(const std::string& hex);  // "#rrggbb"

/// What a recipe may use besides its own parameters: the palette and a text drawer.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    /// The palette colour of a name ("purple") or a candy colour number (1..5), or "#rrggbb".
    virtual Rgb colour(const nlohmann::json& ref) const = 0;
    /// Adds the text's outline to the path, centred on (cx, cy), at the given pixel size.
    virtual void textPath(cairo_t* cr, const std::string& font, const std::string& text, double px, double cx,
                          double cy) = 0;
    /// Adds the text's outline to the path with its baseline starting at (x, y); gives its advance.
    virtual double baselinePath(cairo_t* cr, const std::string& font, const std::string& text, double px,
                                double x, double y) = 0;
};

/// Draws the recipe named `draw` of `spec` on a w x h transparent surface.
/// Throws std::runtime_error for an unknown recipe or a bad parameter.
void drawRecipe(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);

/// The recipes of the interface sheets (drawui.cpp): "layers", "text", "symbol" and "shadow".
void drawLayers(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);
void drawText(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);
void drawSymbol(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);
void drawShadow(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);

/// The recipes "board" (world_board.cpp: monsters, obstacles, walls) and "scene"
/// (world_scene.cpp: win, lose and appraisal pieces, backdrops, level marker, glow), by `shape`.
void drawBoardPiece(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);
void drawScenePiece(cairo_t* cr, int w, int h, const nlohmann::json& spec, DrawContext& ctx);

}  // namespace pack
