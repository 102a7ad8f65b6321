// Shared fixture of the layout toolkit tests: a resource root with the genuine documents under
// "res://ani", a manual loop, the gesture layer and scripted touches.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "velm/gameui3/gameui3.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace gameui3_test {

namespace fs = std::filesystem;

/// A version-4 document with one resolution and a top node.
inline std::string document(const std::string& top, double w = 720, double h = 1280) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>fileType</key><string>CocosBuilder</string><key>fileVersion</key><integer>4</integer>
<key>resolutions</key><array><dict><key>name</key><string>R</string><key>width</key><real>)" +
           std::to_string(w) + "</real><key>height</key><real>" + std::to_string(h) +
           R"(</real></dict></array>
<key>nodeGraph</key>)" +
           top + "</dict></plist>";
}

/// A node of a version-4 document: class, member name, properties (XML of the property
/// records) and children.
inline std::string node(const std::string& baseClass, const std::string& member, const std::string& props,
                        const std::string& children = "") {
    return "<dict><key>baseClass</key><string>" + baseClass +
           "</string><key>customClass</key><string></string>" + "<key>displayName</key><string>" + baseClass +
           "</string><key>memberVarAssignmentName</key><string>" + member +
           "</string><key>properties</key><array>" + props + "</array><key>children</key><array>" + children +
           "</array></dict>";
}

inline std::string prop(const std::string& name, const std::string& valueXml) {
    return "<dict><key>name</key><string>" + name + "</string><key>value</key>" + valueXml + "</dict>";
}
inline std::string nums(std::initializer_list<double> v) {
    std::string s = "<array>";
    for (double d : v) s += "<real>" + std::to_string(d) + "</real>";
    return s + "</array>";
}
inline std::string str(const std::string& s) { return "<string>" + s + "</string>"; }
inline std::string boolean(bool b) { return b ? "<true/>" : "<false/>"; }

/// A converted record of a 720 by 1280 document whose root fills its father from the top-left
/// corner; tests add the children.
inline std::shared_ptr<velm::gameui3::LayoutRecord> screenRecord() {
    auto record = std::make_shared<velm::gameui3::LayoutRecord>();
    record->stageWidth = 720, record->stageHeight = 1280;
    record->root.type = "CCB";
    record->root.data.anchorx = record->root.data.anchory = -0.5;
    record->root.data.scaleWidth = record->root.data.scaleHeight = 1;
    return record;
}

/// A father record over a new stage's root: 720 by 1280, origin at the top-left corner.
inline velm::gameui3::FatherRecordPtr stageFather(std::shared_ptr<host::Stage2D>& stage) {
    stage = velm::display::newStage2D();
    auto father = std::make_shared<velm::gameui3::FatherRecord>();
    father->node = stage->root();
    father->width = 720, father->height = 1280;
    father->anchorx = father->anchory = -0.5;
    father->baseuri = "res://ani";
    return father;
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = host::fileRoots();
        root_ = fs::temp_directory_path() / ("gameui3_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "ani");
        host::setFileRoots({root_, root_ / "data"});
        host::display().clearContentMode();
        host::display().setViewSize(720, 1280);
        velm::ui::gesture().reset();
        velm::display::setLockHook([](const void* o, bool enabled) {
            if (auto tn = velm::ui::gesture().touchNodeOf(o)) enabled ? tn->enable() : tn->disable();
        });
        agent = loop.root()->createChild();
        old_sound_ = velm::gameui3::setPlaySound(
            [this](const std::string& n, double) { log.push_back("sound " + n); });
    }
    void TearDown() override {
        velm::gameui3::setPlaySound(old_sound_);
        velm::ui::gesture().reset();
        velm::display::setLockHook({});
        velm::display::removeAllStages();
        host::setFileRoots(old_);
        fs::remove_all(root_);
    }
    /// Writes a file under "res://"; returns its URI.
    std::string write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
        return "res://" + path;
    }
    /// Puts a genuine file or folder under "res://" as `path`. It is copied: the resource root
    /// refuses links that lead out of it.
    void link(const fs::path& target, const std::string& path) {
        const fs::path to = root_ / path;
        fs::create_directories(to.parent_path());
        if (!fs::is_directory(target)) {
            fs::copy_file(target, to);
            return;
        }
        // Folders are made anew rather than copied, so they stay writable (and removable).
        fs::create_directories(to);
        for (const auto& e : fs::recursive_directory_iterator(target)) {
            fs::path dest = to / fs::relative(e.path(), target);
            if (e.is_directory())
                fs::create_directories(dest);
            else
                fs::copy_file(e.path(), dest);
        }
    }
    /// A URI unique to the running test (the record cache lives for the whole program).
    std::string unique(const std::string& name) const {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + name;
    }

    double now() { return loop.root()->time(); }
    void down(double x, double y) { velm::ui::gesture().touch(1, "down", x, y, now()); }
    void up(double x, double y) { velm::ui::gesture().touch(1, "up", x, y, now()); }
    void tap(double x, double y) {
        down(x, y);
        loop.step();
        up(x, y);
    }

    host::ManualLoop loop;
    std::shared_ptr<host::Agent> agent;
    std::vector<std::string> log;
    fs::path root_;

private:
    host::FileRoots old_;
    velm::gameui3::PlaySoundHook old_sound_;
};

}  // namespace gameui3_test
