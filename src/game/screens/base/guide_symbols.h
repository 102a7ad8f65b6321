// The tutorial runner's view of a toolkit layout: its named nodes and its buttons' taps.
#pragma once

#include <memory>
#include <string>

#include "game/screens/base/layout.h"
#include "game/services/guide/guidemanager.h"
#include "velm/gameui3/widget.h"

namespace game {

/// The taps of a toolkit layout's buttons for the tutorial runner: a button under the symbol's
/// name counts a tap when its `evTapped` fires (only while it is enabled); other symbols are
/// left to the runner's touch-node tap.
GuideTaps widgetTaps(std::weak_ptr<velm::gameui3::Symbols> widgets);

/// `registerSymbols` of a screen's layout under a set name, with its buttons' taps; removed
/// when `agent` is.
void registerGuideSymbols(const std::shared_ptr<host::Agent>& agent, const std::string& name,
                          const ScreenLayout& layout);

}  // namespace game
