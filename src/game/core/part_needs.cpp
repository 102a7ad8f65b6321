// What the level's parts can ask of the pack, by the same names and tables they play by.
#include <array>

#include "game/core/resource_needs.h"
#include "game/data/barrier.h"
#include "game/data/pet.h"
#include "game/data/theme.h"

namespace game::core {

namespace {

void candy(ResourceNeeds& n, const std::string& action) {
    n.actions.push_back({"candy", "xiaochuwu", action});
}

/// A fixed display name's looks: its standing life looks, its breaking look (when the sheet has
/// it), and any extra actions.
void looks(ResourceNeeds& n, const std::string& dis, int life,
           std::initializer_list<const char*> extra = {}) {
    for (int l = life; l >= 1; --l)
        n.actions.push_back({"barrier", "Barrier", dis + "_life" + std::to_string(l)});
    n.actions.push_back({"barrier", "Barrier", dis + "_life0", false});
    for (const char* e : extra) n.actions.push_back({"barrier", "Barrier", dis + e});
}

}  // namespace

void addPartNeeds(ResourceNeeds& n) {
    // Blasts, props, the power-up glow, hits, eggs.
    for (const char* act : {"unit_baozha_xuxian", "unit_baozha", "unit_mofasaozhou2", "unit_zhadan2_down",
                            "unit_zhadan2_wait", "unit_zhadan2_boom", "unit_shenmiyaoshui",
                            "unit_jizhongdibing", "dan_zi", "dan_hong", "dan_lv", "dan_lan", "dan_huang"})
        candy(n, act);
    // Obstacles with fixed looks; the gem's and key's light-up, the slug's bite. Grass by theme.
    for (const auto& kind : data::barrierTable().kinds)
        if (kind.dis) {
            std::string dis(*kind.dis);
            if (dis == "gem" || dis == "key")
                looks(n, dis, kind.lifeOrDefault(), {"_tishi"});
            else if (dis == "slug")
                looks(n, dis, kind.lifeOrDefault(), {"_att"});
            else
                looks(n, dis, kind.kind == "Saliva" ? 3 : kind.lifeOrDefault());
        }
    for (int theme = 1; theme <= 2; ++theme) {
        auto base = data::themeTable().themes[theme - 1].grass;
        for (int v = 1; v <= 3; ++v)
            n.actions.push_back({"barrier", "Barrier", std::string(base) + std::to_string(v) + "_life1"});
    }
    // Enemies, the scenery of both themes, the win burst.
    for (int e = 1; e <= 5; ++e)
        for (const char* act : {"wait", "power", "attack"})
            n.actions.push_back({"enemy", std::to_string(e), act});
    for (int theme = 1; theme <= 2; ++theme) n.actions.push_back({"map", std::to_string(theme), "ceshi"});
    for (const char* act : {"Animation1", "Animation2"}) n.actions.push_back({"win", "shengli", act});
    // Every form of every pet.
    for (const auto& pet : data::petTable().pets)
        for (auto dis : pet.dis)
            for (const char* act : {"wait", "power", "attack", "upgrade"})
                n.actions.push_back({"pet", std::string(dis), act});
    // Sounds of the parts.
    for (const char* s :
         {"ingame_object_shuffle", "ingame_object_to_pet", "ingame_object_release", "ingame_enemy_appear",
          "ingame_enemy_attack", "ingame_enemy_die", "ingame_bomb_explode", "ingame_get_diamond",
          "ingame_get_key", "ingame_get_pixies", "ui_bt_disable"})
        n.sounds.push_back(s);
    for (int k = 1; k <= 5; ++k) n.sounds.push_back("ingame_object_hit_0" + std::to_string(k));
    for (const char* colour : {"purple", "red", "green", "blue", "yellow"})
        for (int k = 1; k <= 5; ++k)
            n.sounds.push_back(std::string("voice_") + colour + "_" + std::to_string(k));
    // Files opened by URI: bars, glows, skill kinds, particles, layouts, effect tables.
    for (int k = 1; k <= 3; ++k)
        n.uris.push_back("res://ani/game/enemy/lifebar" + std::to_string(k) + ".png");
    for (int k = 1; k <= 5; ++k) n.uris.push_back("res://ani/game/map/" + std::to_string(k) + ".png");
    for (int k = 1; k <= 3; ++k)
        n.uris.push_back("res://ani/ui/s9/skill_black_" + std::to_string(k) + ".png");
    for (const char* uri :
         {"res://ani/particle/enemy/dead.plist", "res://ani/particle/enemy/dead.png",
          "res://ani/particle/star/fly.plist", "res://ani/particle/star/star.png",
          "res://ani/ccb/mode_skillinfo.ccb", "res://ani/ccb/item_action.ccb",
          "res://ani/effect/action/enemyAction.dat", "res://ani/effect/action/spadeAction.dat",
          "res://ani/effect/action/setfontAction.dat"})
        n.uris.push_back(uri);
    n.frames.push_back({"res://ani/ui/plist/ui.plist", "ui_public_bt_plus.png"});
}

}  // namespace game::core
