// CycledScroll: a rectangle showing a window of a texture that moves at a constant speed.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx {

/// Shows the texture rectangle (u, v, u + w, v + h); every frame of its own agent (a child of
/// the given one) adds speed × step to (u, v). Beyond the texture's edge the sampler decides.
class CycledScroll : public host::Presentation {
public:
    /// Loads the texture, then raises "Argument #1(rtAgent) can not be nil!" without an agent.
    static std::shared_ptr<CycledScroll> create(const std::shared_ptr<host::Agent>& rtAgent,
                                                std::shared_ptr<host::Texture> texture, double w = 0,
                                                double h = 0, double vx = 0, double vy = 0);
    static std::shared_ptr<CycledScroll> create(const std::shared_ptr<host::Agent>& rtAgent,
                                                std::string_view uri, double w = 0, double h = 0,
                                                double vx = 0, double vy = 0);
    ~CycledScroll() override;

    /// Also starts the scroll again at (0, 0).
    void setAnchor(double ax = 0, double ay = 0) override;
    host::Vec2 getSize() const { return {w_, h_}; }
    void pause() { agent_->pause(); }
    void resume() { agent_->resume(); }
    /// Each given component replaces the old one.
    void setSpeed(std::optional<double> vx, std::optional<double> vy);
    host::Vec2 getSpeed() const { return speed_; }
    /// The texture point at the top-left corner.
    host::Vec2 offset() const { return uv_; }
    const std::shared_ptr<host::Agent>& agent() const { return agent_; }

    void draw(host::DrawContext& dc) override;
    std::optional<host::Vec2> size() const override { return getSize(); }

private:
    CycledScroll() = default;
    std::shared_ptr<host::Texture> texture_;
    std::shared_ptr<host::Agent> agent_;
    double w_ = 0, h_ = 0;
    host::Vec2 speed_;
    host::Vec2 uv_;
};

}  // namespace velm::gfx
