// Registration of the level play screens: the in-level scenes and the result screens the core opens.
#pragma once

namespace game {

/// Registers "ui.pet_ingame" and "ui.endless_ingame" with the director's scenes, and the win,
/// out-of-steps, lost and ranking screens with the puzzle core's result-screen openers.
void registerPlayScreens();
/// The result-screen openers alone (tests that run the core on its doubles install them again).
void registerResultScreens();

}  // namespace game
