// Scene tests on the built resource pack: the real layout toolkit, documents, sheets and armatures,
// a save record with a clock the test moves, recorded sounds, and stand-ins for the scenes that
// other screens provide.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/base/ui.h"
#include "game/screens/screens_support.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/files.h"
#include "host/guard.h"
#include "host/recording_audio.h"
#include "velm/runtime/value.h"

namespace testsupport {

/// A scene load that reached the director: the scene's name and its arguments.
struct SceneRequest {
    std::string scene;
    velm::Values args;
};

class PackScreensTest : public ::testing::Test {
private:
    FreshContexts contexts_;  // declared first: outlives the loop

protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs frames of 1/60 s; with `until`, stops as soon as it holds (and reports whether it did).
    void run(int frames);
    bool runUntil(const std::function<bool()>& until, int maxFrames = 600);
    /// A tap, or a drag by (dx, dy) in `steps` moves, at design points (the view is 720 by 1280).
    void tap(double x, double y);
    void drag(double x, double y, double dx, double dy, int steps = 10);
    /// The screen point of a node's origin.
    static host::Vec2 screenOf(const host::Node& node);

    /// Writes "res://data/levels/level_<n>.json" with the theme, steps and [code, count] pairs;
    /// the file that was there comes back after the test.
    void writeLevel(int level, int theme, int step, const std::vector<std::pair<int, int>>& mission);
    /// Marks tutorials completed so that none starts.
    void completeGuides(const std::vector<int>& ids);
    /// Sets the levels' entries: star counts, the last one with the `unlock` flag when `newest`.
    void setLevels(const std::vector<int>& stars, bool lastNewlyOpened = false);

    /// The sounds played ("ui_level_unlock" ...), in order, since the last call.
    std::vector<std::string> takeSounds();

public:
    /// The loads of the stand-in scenes, in order.
    std::vector<SceneRequest> requests;
    /// Errors reported at the frame loop's boundary.
    std::vector<std::string> errors;
    /// The dialogs opened by name that this build lacks, with their arguments.
    std::vector<std::pair<std::string, std::shared_ptr<game::ScreenArgs>>> dialogsOpened;

protected:
    double now = 1.7e9;  // the save record's clock
    host::ManualLoop loop;
    std::shared_ptr<host::RecordingAudio> audio;
    std::filesystem::path res, data;

private:
    host::FileRoots oldRoots_;
    host::ErrorReporter oldReporter_;
    std::unique_ptr<host::ConsoleCapture> quiet_;
    std::map<std::filesystem::path, std::optional<std::string>> levelsBefore_;  // written by writeLevel
    double touchTime_ = 0;
};

}  // namespace testsupport
