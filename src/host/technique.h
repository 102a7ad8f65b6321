// Render techniques: vertex and pixel program pairs with input bindings and blend state.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/render_state.h"
#include "host/texture.h"

namespace host {

/// One vertex input binding: ("position", 0, "a_position"), ("texcoord", 0, "a_texcoord").
/// The host also feeds the vertex colour to an attribute named "a_color" when the program has one.
struct TechniqueStream {
    std::string semantic;
    int index = 0;
    std::string attribute;
};

/// Programs receive clip-space positions (no matrix applied) and the texture as `u_texture0`.
struct TechniquePass {
    std::string vs;
    std::string ps;
    BlendState blend;
};

struct TechniqueTarget {
    std::vector<TechniqueStream> streams;
    std::vector<TechniquePass> passes;
};

/// A technique description keyed by render target name ("OpenGL", "GLES 2.0").
struct TechniqueDescription {
    std::map<std::string, TechniqueTarget, std::less<>> targets;
};

/// A loaded technique for the host's render target. Programs are compiled by the backend when
/// first drawn; a program that fails to compile is reported once and drawn without technique.
class Technique {
public:
    /// The render target this host draws with.
    static constexpr const char* renderTarget = "GLES 2.0";

    /// Takes the host's target from the description; nothing, with `error` set, when the
    /// description has no such target, no pass, or a pass without programs.
    static std::shared_ptr<Technique> load(const TechniqueDescription& description,
                                           std::string* error = nullptr);

    const TechniqueTarget& target() const { return target_; }
    const TechniquePass& pass() const { return target_.passes.front(); }

    // Backend side: the compiled program, made on first use.
    BackendHandle* handle() const { return handle_.get(); }
    void setHandle(std::unique_ptr<BackendHandle> h) const { handle_ = std::move(h); }

private:
    TechniqueTarget target_;
    mutable std::unique_ptr<BackendHandle> handle_;
};

}  // namespace host
