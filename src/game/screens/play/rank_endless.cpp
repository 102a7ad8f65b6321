// The endless ranking.
#include "game/screens/play/rank_endless.h"

#include <algorithm>
#include <functional>
#include <string>

#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/toolkit.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/director.h"

namespace game {

namespace {

// Enters an endless run's score into the saved list and shows the resulting ranking. `create` has
// `rankScore` place the score, saves the list only if it changed, and then calls `show`, which
// draws the rows and the player's own line from that same result. The ranking must therefore be
// computed before `show` runs.
constexpr const char* kMedals[] = {"ui_top_first.png", "ui_top_second.png", "ui_top_thr.png"};

void showMedal(const ScreenLayout& layout, const std::string& symbol, int place) {
    auto medal = widgetOf<velm::gameui3::Sprite>(layout, symbol);
    // Only places 1 to 3 have an image; the check also keeps `place - 1` inside `kMedals`.
    if (place < 1 || place > 3) {
        medal->hide();
        return;
    }
    medal->show();
    if (medal->sprite) medal->sprite->changeAction(std::string(kMedals[place - 1]));
}

}  // namespace

Ranking rankScore(std::vector<double> list, double score) {
    Ranking r;
    // A score already listed shares its place: 70 in {90, 70, 50} gives place 2 and leaves the
    // list as it was.
    if (auto it = std::find(list.begin(), list.end(), score); it != list.end()) {
        r.place = int(it - list.begin()) + 1;
        r.list = std::move(list);
        return r;
    }
    list.push_back(score);
    std::sort(list.begin(), list.end(), std::greater<>());
    if (list.size() > kMaxEndlessScores) list.resize(kMaxEndlessScores);
    // A score below a full list was just cut off, so it takes over the last entry. With 100
    // entries ending in 10, a run of 5 replaces the 10 and gets place 100. The order stays
    // descending, and the search below is sure to find the score.
    if (list.size() == kMaxEndlessScores && list.back() > score) list.back() = score;
    r.place = int(std::find(list.begin(), list.end(), score) - list.begin()) + 1;
    r.list = std::move(list);
    r.changed = true;
    return r;
}

std::shared_ptr<RankEndless> RankEndless::create(const std::shared_ptr<host::Agent>& rtAgent, double score) {
    auto s = std::make_shared<RankEndless>();
    s->rtAgent = rtAgent;
    s->score = score;
    s->ranking = rankScore(record().getEndlessScoreList(), score);
    if (s->ranking.changed) record().setEndlessScoreList(s->ranking.list);
    // Held by its agent: it ends with the next scene load.
    rtAgent->onDestroy.add([s] {});
    s->show();
    return s;
}

void RankEndless::show() {
    layout = newCCB(rtAgent, nullptr, kRankLayout);
    auto holder = widgetOf(layout, "layer_roplevel");
    for (int i = 1; i <= kRankRows; ++i) {
        ScreenLayout row = newCCBInWidget(rtAgent, holder, kRankRowLayout);
        // Row 1 stands at 0, row 2 at 70 and row 7 at 420.
        rootWidget(row)->setPosition(0, (i - 1) * kRankRowStep);
        setLabel(row, "font_ranking", i);
        widgetOf(row, "font_ranking")->show();
        showMedal(row, "img_ranking", i);
        const double entry =
            i <= int(ranking.list.size()) ? ranking.list[static_cast<std::size_t>(i - 1)] : 0;
        setLabel(row, "score", checkedInt(entry));
        auto mark = widgetOf(row, "player_icon");
        // Rows past the end of the list show 0, so the size test keeps a run that scored 0 from
        // being marked on them too.
        i <= int(ranking.list.size()) && entry == score ? mark->show() : mark->hide();
        rows.push_back(std::move(row));
    }
    // The player's line is filled separately because the place can lie beyond the rows shown.
    setLabel(layout, "player_font_ranking", ranking.place);
    widgetOf(layout, "player_font_ranking")->show();
    showMedal(layout, "player_img_ranking", ranking.place);
    setLabel(layout, "player_score", checkedInt(score));
    registerSelectors(*layout.selectors,
                      {{"btt_esc", [](const velm::Values&) { directorLoadWithCloud("ui.mode_main"); }},
                       {"btt_start", [](const velm::Values&) {
                            velm::director().load("ui.endless_ingame", {velm::makeTable({{"level", 0}})});
                        }}});
}

}  // namespace game
