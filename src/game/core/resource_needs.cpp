// Every resource the puzzle core can ask for.
#include "game/core/resource_needs.h"

#include "game/core/rules/cellcode.h"
#include "game/core/rules/chain.h"
#include "game/data/barrier.h"
#include "game/data/define.h"
#include "game/data/theme.h"

namespace game::core {

namespace {

void lifeLooks(ResourceNeeds& n, const std::string& dis, int life) {
    if (dis.empty()) return;
    for (int l = life; l >= 1; --l)
        n.actions.push_back({"barrier", "Barrier", dis + "_life" + std::to_string(l), l == life});
    n.actions.push_back({"barrier", "Barrier", dis + "_life0", false});
}

}  // namespace

ResourceNeeds resourceNeeds() {
    ResourceNeeds n;
    // Candies: the four looks of every piece code, the vanishing and the shield.
    for (int code = 1; code <= 45; ++code) {
        if (!isValidPieceCode(code)) continue;
        for (const char* act : {"wait", "xuanze", "active", "tishi"})
            n.actions.push_back({"candy", "xiaochuwu", "unit" + std::to_string(code) + "_" + act});
    }
    for (const char* act : {"unit_xiaoshi", "unit_shield_wait", "unit_shield_hurt"})
        n.actions.push_back({"candy", "xiaochuwu", act});
    // Line sprites of the three combo tiers.
    for (const char* line : {"v_line", "h_line", "u_line", "d_line"})
        for (int suffix = 1; suffix <= 3; ++suffix)
            n.actions.push_back({"candy", "xiaochuwu", line + std::to_string(suffix)});
    // Praise of long chains.
    for (const char* act : {"good", "nice", "well done", "excellent", "great", "unbelieveable"})
        n.actions.push_back({"appraise", "biaoqing", act});
    // Walls and plain blocks of both themes: every life they can show.
    for (int theme = 1; theme <= 2; ++theme) {
        for (int type = 1; type <= 4; ++type)
            if (const auto* kind = data::define().wall(type))
                lifeLooks(n, data::themeTable().getDisplay("wall", theme, type).value_or(""), kind->life);
        for (int life = 1; life <= 3; ++life)
            lifeLooks(n, data::themeTable().getDisplay("barrier", theme, life).value_or(""), life);
        std::string folder = std::string("res://ani/game/map/") + (theme == 1 ? "spring" : "winter") + "/";
        n.uris.push_back(folder + "ui_bg_down.png");
        n.uris.push_back(folder + "ui_steps.png");
    }
    // Sounds of the chain, the falls, the hint, the breaks and the cheer.
    for (int len = 1; len <= 15; ++len)
        for (const auto& s : linkSounds(len)) n.sounds.push_back(s);
    for (const char* s : {"ingame_object_select", "ingame_object_unselect", "ingame_object_fall",
                          "ingame_object_hint", "ingame_destory_twig", "ingame_destory_snow_chunk",
                          "ingame_destory_snow_brick", "ingame_destory_trunk", "ingame_pet_cheers"})
        n.sounds.push_back(s);
    // Award icons of the obstacles that grant awards in the save record.
    for (const auto& kind : data::barrierTable().kinds)
        for (const auto& award : kind.award)
            n.frames.push_back(
                {"res://ani/ui/plist/ui.plist", "ui_public_" + std::string(award.name) + ".png"});
    // Points, awards and breaking particles.
    for (const char* uri :
         {"res://ani/bmfont/quorvelin.fnt", "res://ani/ui/plist/ui.plist",
          "res://ani/particle/broken/broken.plist", "res://ani/particle/broken/particle.png",
          "res://ani/particle/broken/brokencfg.dat"})
        n.uris.push_back(uri);
    addPartNeeds(n);
    return n;
}

}  // namespace game::core
