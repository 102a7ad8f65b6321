// The armature player `CSA`: shows a baked armature sheet on a node, looping or playing actions once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/scene.h"
#include "host/texture.h"
#include "velm/gfx/armature/csa_bake.h"

namespace velm::csa {

/// Plays one armature sheet. Its step runs on the agent's per-frame event until the player is
/// removed or destroyed; the listener holds the player weakly, so a player nobody keeps (its node
/// gone) stops with it. Drawing issues the triangles of the shown frame, loading each sheet
/// texture by URI on first use.
class CSA final : public host::Presentation, public std::enable_shared_from_this<CSA> {
public:
    using Callback = std::function<void()>;

    /// Starts looping `action` when given; an unknown name leaves the player without action.
    static std::shared_ptr<CSA> create(const std::shared_ptr<host::Agent>& agent,
                                       std::shared_ptr<const ArmatureSheet> sheet,
                                       const std::optional<std::string>& action = std::nullopt);
    ~CSA() override;
    CSA(const CSA&) = delete;
    CSA& operator=(const CSA&) = delete;

    /// Loops the named action from its first frame unless it is the current one; a running
    /// one-shot is cancelled first (and nothing more happens when its cancel callback chose an
    /// action).
    void changeAction(const std::string& name);
    /// As changeAction, also for the current action; the back action is cleared.
    void restartAction(const std::string& name);
    /// Plays the named action once, calls `onOver` at its end and goes back to the action that
    /// looped before (unless `onOver` chose one); `onCancel` runs if the one-shot is cancelled.
    /// Raises velm::Error "Cannot find action <name>" for an unknown name, before anything changes.
    void playAction(const std::string& name, Callback onOver = {}, Callback onCancel = {});
    /// Cancels the running one-shot: the player is left without action (unless the cancel callback
    /// sets one); returns the name of the action the one-shot would have gone back to.
    std::optional<std::string> cancelPlay();
    const BakedAction* checkAction(const std::string& name) const;

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    /// Stops the step for good and takes the player's node off its parent; a one-shot's
    /// callbacks are dropped unrun (as when the agent goes).
    void remove();

    /// The per-frame step: the agent's time and step in seconds.
    void tick(double t, double dt);
    void draw(host::DrawContext& dc) override;

    // State, as the data model names it.
    const std::shared_ptr<const ArmatureSheet>& ani() const { return sheet_; }
    const BakedAction* action() const { return action_; }
    const std::string& actionName() const { return actionName_; }
    std::size_t fi() const { return fi_; }
    double dt() const { return carry_; }
    bool paused() const { return paused_; }
    bool isPlaying() const { return isPlaying_; }
    bool isRemoved() const { return removed_; }
    /// The baked frame drawn; nullptr when none.
    const BakedFrame* frame() const { return frame_; }

private:
    CSA(const std::shared_ptr<host::Agent>& agent, std::shared_ptr<const ArmatureSheet> sheet);
    void setCurrent(const std::string& name);
    void clearCurrent();
    void endOneShot();
    void detach();
    void dropCallbacks();

    // What the step reads and writes every frame, side by side.
    const BakedAction* action_ = nullptr;
    const BakedFrame* frame_ = nullptr;
    std::size_t fi_ = 0;
    double carry_ = 0;
    bool paused_ = false;
    bool isPlaying_ = false;
    bool removed_ = false;

    std::weak_ptr<host::Agent> agent_;
    host::ListenerId listener_ = 0;
    host::ListenerId destroyListener_ = 0;
    std::shared_ptr<const ArmatureSheet> sheet_;
    std::string actionName_;
    std::optional<std::string> back_;
    Callback onOver_;
    Callback onCancel_;

    std::vector<std::shared_ptr<host::Texture>> textures_;  // by sheet texture index, on first use
    std::vector<host::TexVertex> scratch_;
};

/// `newCSA` on a node: a new child node showing a player of `sheet` looping `action`.
std::shared_ptr<host::Node> newCSA(host::Node& parent, const std::shared_ptr<host::Agent>& agent,
                                   std::shared_ptr<const ArmatureSheet> sheet,
                                   const std::optional<std::string>& action = std::nullopt);

/// The player a node shows, or nullptr.
CSA* csaOf(const host::Node& node);

/// Registers the presentation "CSA" with its constructor "newCSA". Arguments: the agent
/// (std::shared_ptr<host::Agent>), the sheet (std::shared_ptr<const ArmatureSheet>) and the
/// action (std::string; absent or an empty std::any for none).
void registerPresentations(host::PresentationRegistry& registry = host::presentations());

/// The bake options of the game: the standard rate for the host view's height, so sheets play
/// at 0.6 baked frames per 1/60 s on views taller than 999 pixels and at 0.3 otherwise.
BakeOptions viewBakeOptions();

}  // namespace velm::csa
