// Layout toolkit widgets at run time: a list of 200 rows in a scroll view scrolled by scripted
// drags, and 100 flashing widgets beside 100 animated sprites; each benchmark iteration is one
// frame (agents, gesture layer, scene walk into a discarded draw list).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/renderer.h"
#include "null_backend.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gameui3/lists.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

namespace fs = std::filesystem;
namespace g3 = velm::gameui3;

using benchsupport::NullBackend;

// The display and gesture layer are shared by the process, so both are reset on the way in and
// out, and no benchmark inherits another's stage or unfinished touch. Member order matters:
// `renderer` refers to `backend`, and `agent`, declared after `loop`, is released before it.
struct Scene {
    fs::path dir = fs::temp_directory_path() / "bench_toolkit";
    host::ManualLoop loop;
    std::shared_ptr<host::Agent> agent;
    NullBackend backend;
    host::Renderer renderer{backend};
    Scene() {
        // `copy_file` throws when its target exists, so leftovers of an interrupted run have to go
        // before the copies below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Copied, not linked: files are read only when they really lie inside the resource root.
        fs::create_directories(dir / "tp");
        for (const char* f : {"animated_particles.plist", "animated_particles.png"})
            fs::copy_file(fs::path(VELM_THIRDPARTY_DIR) / "spritesheet" / f, dir / "tp" / f);
        host::setFileRoots({dir, dir / "data"});
        host::display().setViewSize(720, 1280);
        host::display().renderList().clear();
        velm::ui::gesture().reset();
        agent = loop.root()->createChild();
    }
    ~Scene() {
        velm::ui::gesture().reset();
        host::display().renderList().clear();
        fs::remove_all(dir);
    }
    void frame() {
        loop.step();
        host::display().renderFrame(renderer);
    }
};

// `shade` runs from 0 to 1 and trades blue for red at constant green: 0.25 gives the colour 0.25,
// 0.5, 0.75, 1.
g3::NodeRecord layerRecord(double w, double h, double shade) {
    g3::NodeRecord r;
    r.type = "gameui3.Layer";
    r.data.width = w, r.data.height = h;
    r.data.color = std::vector<double>{shade, 0.5, 1 - shade, 1};
    return r;
}

/// A layout of one record under `father`.
g3::WidgetPtr build(Scene& s, const g3::WidgetPtr& father, g3::NodeRecord child) {
    auto record = std::make_shared<g3::LayoutRecord>();
    record->root.type = "CCB";
    record->root.childs.push_back(std::move(child));
    return g3::newCCBWithData(s.agent, father, record).ccb;
}

void BM_ListOf200RowsScrolled(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    Scene s;
    auto stage = velm::display::newStage2D();
    auto father = std::make_shared<g3::FatherRecord>();
    father->node = stage->root();
    father->width = 720, father->height = 1280;
    father->anchorx = father->anchory = -0.5;
    g3::WidgetFields f;
    f.width = 720, f.height = 1000;
    f.anchorx = f.anchory = -0.5;
    f.x = 0, f.y = 140;
    auto view = g3::newScrollView(s.agent, father, f);
    constexpr int kRows = 200;
    auto list = g3::newListView(
        s.agent, view->container, kRows, 1, kRows, 0, [&](g3::ListView&, int position, int, int) {
            auto item = std::make_shared<g3::ListItem>();
            item->ccb = build(s, view->container, layerRecord(700, 80, position / 200.0));
            // Held weakly, so the callback does not keep the row's widget alive; a call after the
            // widget is gone does nothing.
            std::weak_ptr<g3::UIBase> row = item->ccb;
            item->setPosition = [row](double x, double y) {
                if (auto r = row.lock()) r->setPosition(x, y);
            };
            return item;
        });
    // 200 rows at 90 pixels make 18,000, the same height as the content size set next; the layers
    // are 80 high and the view 1,000.
    list->setItemPosition(720, kRows * 90.0);
    view->setContentSize(std::nullopt, kRows * 90.0);
    view->setScroll();
    view->setScissor();
    int frame = 0, moving = 0;
    double last = view->scrollValue();
    for (auto _ : state) {
        // Every 40 frames a flick of 300 pixels over 6 frames, up and down by turns; the run-out
        // and the bounds in between.
        int phase = frame % 40;
        double t = s.loop.root()->time();
        // The first flick goes towards smaller y. Frame 43 has phase 3 in an odd turn, so its move
        // lands at 600 + 50 * 3 = 750. Phase 7 lifts where the sixth move ended, 300 pixels out,
        // and phases 8 to 39 send no touch.
        double dir = (frame / 40) % 2 ? 1 : -1;
        if (phase == 0) velm::ui::gesture().touch(1, "down", 360, 600, t);
        if (phase > 0 && phase <= 6) velm::ui::gesture().touch(1, "move", 360, 600 + dir * 50 * phase, t);
        if (phase == 7) velm::ui::gesture().touch(1, "up", 360, 600 + dir * 300, t);
        s.frame();
        ++frame;
        // Counts the frames whose scroll value differs from the one before; a count of zero would
        // mean that a still list was timed.
        if (view->scrollValue() != last) ++moving, last = view->scrollValue();
    }
    state.counters["rows"] = kRows;
    state.counters["moving frames"] = moving;
}
// 1,000 iterations are exactly 25 flick cycles of 40 frames.
BENCHMARK(BM_ListOf200RowsScrolled)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_Flashing100AndSprites100(benchmark::State& state) {
    if (benchsupport::skipWithoutThirdparty(state)) return;
    Scene s;
    auto record = std::make_shared<g3::LayoutRecord>();
    record->stageWidth = 720, record->stageHeight = 1280;
    record->root.type = "CCB";
    record->root.data.anchorx = record->root.data.anchory = -0.5;
    record->root.data.scaleWidth = record->root.data.scaleHeight = 1;
    for (int i = 0; i < 100; ++i) {
        g3::NodeRecord layer = layerRecord(60, 60, i / 100.0);
        layer.name = "flash" + std::to_string(i);
        // Integer division picks the row: i = 37 is column 7, row 3, so x = 540 and y = 232. The
        // sprites repeat this grid from y = 680, below the last layer row at 616.
        layer.data.x = 36 + (i % 10) * 72, layer.data.y = 40 + (i / 10) * 64;
        record->root.childs.push_back(layer);
        g3::NodeRecord sprite;
        sprite.type = "gameui3.Sprite";
        // Names the `tp` folder that `Scene` fills, so the two have to change together.
        sprite.data.sets = "res://tp/animated_particles.plist";
        sprite.data.action = "coco";
        sprite.data.animFlag = 1;
        sprite.data.animFps = 24;
        sprite.data.x = 36 + (i % 10) * 72, sprite.data.y = 680 + (i / 10) * 64;
        record->root.childs.push_back(sprite);
    }
    host::ConsoleCapture quiet;
    auto layout = g3::newCCBWithData(s.agent, {}, record);
    // Only the layers carry names to look up here, and `at` throws on a missing one. The arguments
    // run from 0.5 to 1.49, a different one for each widget.
    for (int i = 0; i < 100; ++i) layout.symbols->at("flash" + std::to_string(i))->flash(0.5 + i / 100.0);
    for (auto _ : state) s.frame();
    state.counters["widgets"] = 200;
}
BENCHMARK(BM_Flashing100AndSprites100)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
