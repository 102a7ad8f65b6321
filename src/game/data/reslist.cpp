// The preload lists.
#include "game/data/reslist.h"

namespace game::data {

// The list is created on the first call, and every caller gets a reference to that same object.
// The two sheets under `plist` need their partners of the same base name in reslistPlist().
const std::vector<std::string>& reslistPng() {
    static const std::vector<std::string> list{
        "res://ani/ui/s9/bg.png",
        "res://ani/ui/pet_bg.jpg",
        "res://ani/game/box/xiaochuwu/xiaochuwu0.png",
        "res://ani/game/box/barrier/Barrier0.png",
        "res://ani/game/appraise/biaoqing0.png",
        "res://ani/bmfont/font_fz24.png",
        "res://ani/bmfont/font_fz.png",
        "res://ani/ui/plist/map_image_1.png",
        "res://ani/ui/plist/ui.png",
    };
    return list;
}

// Holds no entries, so a loop over it does nothing; callers still get a valid reference.
const std::vector<std::string>& reslistAudio() {
    static const std::vector<std::string> list;
    return list;
}

const std::vector<std::string>& reslistCcb() {
    static const std::vector<std::string> list{
        "res://ani/ccb/test.ccb",
        "res://ani/ccb/mode_map_cloud_1.ccb",
        "res://ani/ccb/mode_map_cloud_2.ccb",
        "res://ani/ccb/mode_map_cloud_3.ccb",
        "res://ani/ccb/mode_map_cloud_lock.ccb",
        "res://ani/ccb/mode_level_main.ccb",
        "res://ani/ccb/mode_main.ccb",
        "res://ani/ccb/mode_gameui.ccb",
    };
    return list;
}

// Each entry describes a sheet whose image is listed in reslistPng().
const std::vector<std::string>& reslistPlist() {
    static const std::vector<std::string> list{"res://ani/ui/plist/map_image_1.plist",
                                               "res://ani/ui/plist/ui.plist"};
    return list;
}

namespace {

// Produces the rows in the order the list keeps: 34 pets, then 4 single rows, 5 enemies, and 5
// more rows from `appraise` to `raffle`, 48 in all. A row added here changes that total and shifts
// the positions of those after it.
std::vector<CsbRow> buildCsbRows() {
    std::vector<CsbRow> rows;
    static const char* pets[] = {
        "bailongmao", "diao1",       "huilongmao", "lvgui1",      "xiongmao1", "mao",         "hashiqi",
        "samo",       "guibin1",     "langui1",    "bailongmao2", "diao",      "huilongmao2", "lvgui2",
        "xiongmao2",  "mao2",        "hashiqi2",   "samo1",       "guibin2",   "langui2",     "bailongmao3",
        "diao3",      "huilongmao3", "lvgui3",     "xiongmao",    "mao3",      "hashiqi3",    "samo3",
        "guibin3",    "langui3",     "xiaomei1",   "xiaomei2",    "xiaomei3",  "paomo"};
    for (const char* name : pets) {
        std::string n(name);
        // The numbered variants of a pet share one folder, so trailing digits are cut from the
        // folder but stay in the file name: `diao1`, `diao` and `diao3` all lie in `diao/`, as
        // `diao1.csb`, `diao.csb` and `diao3.csb`. The emptiness check keeps back() valid should a
        // name consist of digits alone.
        std::string folder = n;
        while (!folder.empty() && folder.back() >= '0' && folder.back() <= '9') folder.pop_back();
        rows.push_back({"pet", "res://ani/game/pet/" + folder + "/" + n + ".csb", n, std::nullopt});
    }
    rows.push_back({"candy", "res://ani/game/box/xiaochuwu/xiaochuwu.csb", "xiaochuwu", std::nullopt});
    rows.push_back({"barrier", "res://ani/game/box/barrier/Barrier.csb", "Barrier", std::nullopt});
    rows.push_back({"win", "res://ani/game/hangeng/shengli/shengli.csb", "shengli", std::nullopt});
    rows.push_back({"lose", "res://ani/game/5bu/5bu.csb", "5bu", std::nullopt});
    // Here the number stays in the folder too, as in `enemy3/enemy3.csb`, and is also stored as
    // the index.
    for (int k = 1; k <= 5; ++k) {
        std::string e = "enemy" + std::to_string(k);
        rows.push_back({"enemy", "res://ani/game/enemy/" + e + "/" + e + ".csb", e, k});
    }
    rows.push_back({"appraise", "res://ani/game/appraise/biaoqing.csb", "biaoqing", std::nullopt});
    // Both map rows have the same type and name, so only the index and the path tell them apart.
    rows.push_back({"map", "res://ani/game/map/spring/changjing.csb", "changjing", 1});
    rows.push_back({"map", "res://ani/game/map/winter/changjing.csb", "changjing", 2});
    rows.push_back({"level", "res://ani/game/level/NewAnimation.csb", "NewAnimation", std::nullopt});
    rows.push_back({"raffle", "res://ani/game/raffle/glow.csb", "glow", std::nullopt});
    return rows;
}

}  // namespace

// The rows are assembled once, on the first call, and later calls return the same vector.
const std::vector<CsbRow>& reslistCsb() {
    static const std::vector<CsbRow> rows = buildCsbRows();
    return rows;
}

}  // namespace game::data
