// Local stand-ins for the text presentation and the particle emitter of the graphics module,
// behind the small interfaces the widgets use; they keep state and draw nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/scene.h"
#include "velm/gfx/particle_desc.h"

namespace velm::gameui3 {

/// A font as the labels name it: a bitmap font file, or a TrueType file with a pixel size.
struct FontRef {
    std::string uri;
    bool trueType = false;
    double pixelSize = 0;
};

/// Text presentation: a font, a text, an anchor and a maximum width.
class TextPresentation final : public host::Presentation {
public:
    explicit TextPresentation(FontRef font) : font_(std::move(font)) {}
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    void setFont(FontRef font) { font_ = std::move(font); }
    const FontRef& font() const { return font_; }
    /// Takes effect at the next layout of the text (the next setText).
    void setMaxWidth(double w) { maxWidth_ = w; }
    double maxWidth() const { return maxWidth_; }
    void draw(host::DrawContext&) override {}

private:
    FontRef font_;
    std::string text_;
    double maxWidth_ = 0;
};

/// A TrueType font of a pixel size; raises "Pixel size not given." without one and
/// "Argument uri is empty" without a file.
FontRef trueTypeFont(const std::string& uri, std::optional<double> pixelSize);
FontRef bitmapFont(const std::string& uri);

/// A particle emitter on a stage: its description, source, rotation and run state.
class Emitter {
public:
    Emitter(ParticleDesc desc, std::shared_ptr<host::Agent> agent, std::string texture, double preheat);
    ~Emitter();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    void stop() { running_ = false; }
    void start() { running_ = true; }
    void setDensity(double d) { density_ = d; }
    void setParticlePosition(double x, double y) { source_ = {x, y}; }
    void setRotation(double r) { rotation_ = r; }
    /// Stops emitting and removes the emitter once its particles are gone, then calls back.
    void removeEmit(std::function<void()> callback);
    /// Removes it at once.
    void clearEmit();

    const ParticleDesc& desc() const { return desc_; }
    host::Vec2 source() const { return source_; }
    double rotation() const { return rotation_; }
    double preheat() const { return preheat_; }
    const std::string& texture() const { return texture_; }
    bool running() const { return running_; }
    bool paused() const { return paused_; }
    bool removed() const { return !agent_; }

private:
    ParticleDesc desc_;
    std::shared_ptr<host::Agent> agent_;  // a child of the widget's agent
    std::string texture_;
    double preheat_ = 0;
    host::Vec2 source_;
    double rotation_ = 0;
    double density_ = 1;
    bool running_ = true, paused_ = false;
};

}  // namespace velm::gameui3
