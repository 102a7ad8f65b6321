/*
 * Builds one layout from a file under the test's own file roots and prints where its parts land,
 * for reading by eye. It points the roots at the resource folder first, since the layout is loaded
 * through them, then hands the root and five named symbols to one printing lambda, and puts the
 * old roots back at the end. Nothing is asserted, so the printed numbers on standard error are the
 * only result.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <iostream>
#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/content_ex.h"
namespace fs = std::filesystem;
TEST(Scratch, Coords) {
    auto old = host::fileRoots();
    host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", "/tmp/scratch"});
    host::display().setViewSize(720, 1280);
    velm::content::setContentMode("fitHeight", 720, 1280);
    host::ManualLoop loop;
    host::ConsoleCapture quiet;
    auto agent = loop.root()->createChild();
    auto stage = velm::display::newStage2D();
    auto f = std::make_shared<velm::gameui3::FatherRecord>();
    f->node = stage->root();
    auto b = velm::gameui3::newCCB(agent, f, "res://ani/ccb/mode_level_main.ccb");
    auto p = [&](auto& w, const char* n) {
        auto wp = w->node->localToWorld({0,0});
        std::cerr << n << " widget " << w->x << "," << w->y << " node " << w->node->position().x << "," << w->node->position().y << " world " << wp.x << "," << wp.y << " anchor " << w->anchorx << "," << w->anchory << " size " << w->width << "x" << w->height << "\n";
    };
    p(b.ccb, "root");
    for (auto n : {"bt_layer", "action_level", "txt_linshi", "layer_star", "img_star1"}) p(b.symbols->at(n), n);
    host::setFileRoots(old);
}
