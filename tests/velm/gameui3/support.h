// Shared fixture of the layout toolkit tests: a resource root under "res://" (documents, pictures,
// fonts and sheets written by the tests, or genuine files put there), a manual loop, the gesture
// layer and scripted touches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/console.h"
#include "host/display.h"
#include "host/files.h"
#include "host/image.h"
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
    /// Writes a PNG of `w` by `h` pixels of one colour (0xRRGGBBAA) under "res://"; returns its URI.
    std::string writePicture(const std::string& path, int w, int h, std::uint32_t rgba) {
        host::Image image(w, h);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            for (int c = 0; c < 4; ++c) image.rgba[i + c] = std::uint8_t(rgba >> (24 - 8 * c));
        return write(path, host::encodePng(image));
    }
    /// The three looks of the tests' buttons and switches, "res://ani/btn-a-0.png" (normal),
    /// "-1" (pressed) and "-2" (disabled): 100 by 100 pixels each, each of its own colour.
    void writeButtonLooks() {
        const std::uint32_t colours[] = {0x3366ccffu, 0x224488ffu, 0x888888ffu};
        for (int i = 0; i < 3; ++i)
            writePicture("ani/btn-a-" + std::to_string(i) + ".png", 100, 100, colours[i]);
    }
    /// A bitmap font of printable ASCII under "res://" as `path` (NAME.fnt), its page NAME.png
    /// beside it: cells of 8 by 12 pixels, 16 a row; returns its URI.
    std::string writeBitmapFont(const std::string& path) {
        const std::string stem = fs::path(path).stem().string();
        std::string fnt =
            "info face=\"test\" size=12 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 "
            "smooth=1 aa=1 padding=0,0,0,0 spacing=0,0\n"
            "common lineHeight=14 base=11 scaleW=128 scaleH=128 pages=1 packed=0\n"
            "page id=0 file=\"" +
            stem + ".png\"\nchars count=95\n";
        for (int id = 32; id < 127; ++id)
            fnt += "char id=" + std::to_string(id) + " x=" + std::to_string((id - 32) % 16 * 8) +
                   " y=" + std::to_string((id - 32) / 16 * 12) +
                   " width=8 height=12 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=0\n";
        writePicture((fs::path(path).parent_path() / (stem + ".png")).string(), 128, 128, 0xffffffffu);
        return write(path, fnt);
    }
    /// A sprite sheet (format-2 property list `path` and its texture beside it) of the frames
    /// NAME_1.png .. NAME_count.png, 20 by 20 pixels each, in one row; returns its URI. The sheet's
    /// frames make one action, NAME.
    std::string writeSheet(const std::string& path, const std::string& name, int count) {
        const std::string texture = fs::path(path).stem().string() + ".png";
        std::string frames;
        for (int i = 0; i < count; ++i) {
            frames += "<key>" + name + "_" + std::to_string(i + 1) +
                      ".png</key><dict><key>frame</key><string>{{" + std::to_string(i * 20) +
                      ",0},{20,20}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceColorRect</key><string>{{0,0},{20,20}}</string><key>sourceSize</key>"
                      "<string>{20,20}</string></dict>";
        }
        writePicture((fs::path(path).parent_path() / texture).string(), count * 20, 20, 0xcc8844ffu);
        return write(path,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>frames</key><dict>" +
                         frames +
                         "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                         "<key>realTextureFileName</key><string>" +
                         texture + "</string><key>textureFileName</key><string>" + texture +
                         "</string><key>size</key><string>{" + std::to_string(count * 20) +
                         ",20}</string></dict></dict></plist>\n");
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
