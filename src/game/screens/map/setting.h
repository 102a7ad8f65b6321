// The settings panel (`Setting`): the music and sound switches over the main screen, each change
// applied to the audio wrapper at once and stored in the settings file.
#pragma once

#include <memory>

#include "game/screens/base/ui.h"

namespace game {

class Setting final : public UI {
public:
    /// Opens the panel on a child of `rtAgent`; `args->unlock` is called once, when it closes.
    static std::shared_ptr<Setting> create(const std::shared_ptr<host::Agent>& rtAgent,
                                           std::shared_ptr<ScreenArgs> args);
    void exit() { exitDialog(); }
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    std::shared_ptr<velm::Action> mode_action;

private:
    void enter();
    void initScene();
};

inline constexpr const char* kSettingLayout = "mode_setting";

/// The music and sound switches `bt_music` and `bt_sound` of a layout (the settings panel, the
/// pause dialogs): each shows the stored setting in its normal look, and each of its events gets
/// one listener (earlier ones cleared) that switches the audio wrapper and stores the setting.
void bindSoundSwitches(const ScreenLayout& layout);

}  // namespace game
