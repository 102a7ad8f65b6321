// `data.item.item`: the props table. The props' `name` images and `txt` descriptions are shared with
// the shop's prop tab, whose entries sell the props with ids 1 to 9.
#include "game/data/item.h"

#include <string>

#include "host/console.h"

namespace game::data {

namespace {

// Builds the prop table once and answers lookups in it by id, by class and through the lists for
// the buttons and the level-start offers. The records come first, because the offers copy their
// icon, name and text from them and the class map points at them. Callers reach the result through
// itemTable(), which hands out one shared constant object.
ItemTable build() {
    ItemTable t;
    const auto none = std::nullopt;
    t.records = {
        {1, "step3", none, "", "ui_prop_3bu.png", false, "font_item_3bu.png",
         "关卡开始的时候额外增加3步有效\n步数，当前关卡有效"},
        {2, "step5", none, "doAddStep5", "ui_prop_5bu.png", false, "font_item_5bu.png",
         "关卡开始的时候额外增加5步有效\n步数，当前关卡有效"},
        {3, "refresh", none, "doRefresh", "ui_prop_linshi.png", false, "font_item_shuaxin.png",
         "可以使用一次刷新功能，消除物随机刷新"},
        {4, "broom", "canBroom", "doBroom", "ui_prop_saozhou.png", false, "font_item_saozhou.png",
         "随机清除1-3个当前关卡敌兵障碍物"},
        {5, "shovel", none, "doShovel", "ui_prop_chanzi.png", true, "font_item_chanzi.png",
         "可以铲除一个指定的消除物或障碍物"},
        {6, "protection", none, "doProtection", "ui_prop_hudun.png", true, "font_item_hudun.png",
         "为一个指定的消除物加上护盾，\n保护它不被敌人的技能破坏"},
        {7, "powerUp", none, "doPowerUp", "ui_prop_gjys.png", false, "font_item_gjys.png",
         "宠物的攻击力大幅提升，\n直到下一回合开始"},
        {8, "clearIgnore", none, "doClearIgnore", "ui_prop_fsys.png", false, "font_item_fsys.png",
         "解除当前敌人的免疫效果，\n直到下一回合开始"},
        {9, "smallBomb", none, "doSmallBomb", "ui_prop_boom.png", true, "font_item_boom.png",
         "在指定位置引爆一颗小炸弹，\n清除该格和上下左右四格"},
        {10, "enemyKiller", "canUseEnemyKiller", "doEnemyKiller", "ui_prop_boom.png", false,
         "font_item_miesha.png", "直接消灭当前的敌人"},
    };
    // The shop ids are those of the prop-tab entries that sell each prop (`data.shop.shop`).
    t.buttons = {{3, 20002}, {9, 20006}, {7, 20005}, {4, 20003}, {5, 20004}, {10, std::nullopt}};
    auto offer = [&](int shopid, int prop, int gold, int level) {
        // The record is picked by place, not by id, so the records must stay in id order starting
        // at 1: offer(30002, 3, 7800, 11) reads records[2], "refresh".
        const ItemRecord& r = t.records[prop - 1];
        t.ready.push_back({shopid, {r.icon, r.name, r.txt}, {"gold", gold}, prop, level});
    };
    offer(30001, 1, 10000, 7);
    offer(30002, 3, 7800, 11);
    offer(30003, 9, 36000, 12);
    // The map holds pointers into the records vector, so it is filled after the last record is in
    // place. Moving the table keeps them valid, while a copy's map would still point into the
    // table it was copied from. emplace keeps the first record if two share a class.
    for (const auto& r : t.records) t.byClass.emplace(r.cls, &r);
    return t;
}

}  // namespace

const ItemRecord* ItemTable::getItemFromIndex(int id) const {
    host::print("id:\t" + std::to_string(id));
    for (const auto& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

const std::map<std::string_view, const ItemRecord*>& ItemTable::getItems() const { return byClass; }

const ItemTable& itemTable() {
    static const ItemTable table = build();
    return table;
}

}  // namespace game::data
