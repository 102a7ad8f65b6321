// Scene tests' world: fresh contexts, a manual loop, a fresh save record, and layouts built from
// the JSON sources.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/base/layout.h"
#include "game/services/context.h"
#include "host/agent.h"
#include "host/console.h"
#include "host/context.h"
#include "host/files.h"
#include "velm/gfx/action.h"
#include "velm/runtime/context.h"

namespace testsupport {

/// Builds a layout from its source: "res://ani/<path>.ccb" from res-src/ani/<path>.json, else from
/// tests/game/screens/layouts/<path>.json. Named nodes become symbols; a node with a selector gets
/// a touch node whose taps fire that selector; the root gets a touch node.
game::ScreenLayout buildFromSource(const velm::LayoutRequest& request);

/// The root of a layout built from a source.
class SourceLayout final : public velm::LayoutRoot {
public:
    explicit SourceLayout(std::shared_ptr<host::Node> root) : root_(std::move(root)) {}
    std::shared_ptr<host::Node> node() const override { return root_; }
    void remove() override;
    int removed = 0;

private:
    std::shared_ptr<host::Node> root_;
};

/// A test's own contexts of the three layers, made before its frame loop and ended after it, so
/// that nothing a test leaves behind reaches the next one.
class FreshContexts {
public:
    FreshContexts();
    ~FreshContexts();
    FreshContexts(const FreshContexts&) = delete;
    FreshContexts& operator=(const FreshContexts&) = delete;

private:
    host::Context* host_;
    velm::Context* library_;
    game::Context* game_;
};

class ScreensTest : public ::testing::Test {
private:
    FreshContexts contexts_;  // declared first: outlives the loop

protected:
    void SetUp() override;
    void TearDown() override;

    /// The URIs of every layout built so far, in order.
    std::vector<std::string> builtLayouts;
    /// Top stage's count on the render list.
    std::size_t stageCount() const;
    /// A tap (down and up) at a screen point.
    void tap(double x, double y);

    host::ManualLoop loop;
    std::filesystem::path dir_;

private:
    double touchTime_ = 0;
};

}  // namespace testsupport
