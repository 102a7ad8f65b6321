// Small view helpers of the core's parts: armature sheets as the player takes them, the number
// font, one-shot actions that report once, and the rise-and-fade of floating texts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/scene.h"

namespace velm {
class Font;
namespace csa {
class CSA;
}
}  // namespace velm

namespace game::core {

/// The baked sheet of a cached armature sheet (null for none).
std::shared_ptr<const velm::csa::ArmatureSheet> armature(const CsaSheetPtr& sheet);
/// A new child of `parent` showing the sheet, looping `action` when given.
std::shared_ptr<host::Node> newArmature(host::Node& parent, const std::shared_ptr<host::Agent>& agent,
                                        const CsaSheetPtr& sheet,
                                        const std::optional<std::string>& action = {});
/// The player on a node made by `newArmature` (null for none).
velm::csa::CSA* playerOf(const std::shared_ptr<host::Node>& node);
/// Plays `action` once on the node's player and calls `done` once, at its end or when it is
/// cancelled; at once when the node has no player or the sheet lacks the action (printed
/// "armature lacks the action NAME", once per sheet and action).
void playOnce(const std::shared_ptr<host::Node>& node, const std::string& action, std::function<void()> done);
/// The same with what runs at the end apart from what runs when another action cancels it. A
/// cancelled one-shot must not choose an action or pause the player: the action that cancelled
/// it would then not start.
void playOnce(const std::shared_ptr<host::Node>& node, const std::string& action,
              std::function<void()> onOver, std::function<void()> onCancel);

/// The bitmap number font of points, life and hit numbers ("res://ani/bmfont/quorvelin.fnt").
std::shared_ptr<velm::Font> numberFont();
/// A text of the number font on `parent`.
std::shared_ptr<host::Node> numberText(host::Node& parent, const std::string& text);

/// The rise-and-fade of a floating text: 50 px up and 1 to 1.25 over 0.75 s, from 0.5 s its
/// alpha from 1 to 0.5 over 0.3 s, then the node goes.
void riseAndFade(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<host::Node>& node);

}  // namespace game::core
