// The image-rectangle patch for host builds 127 and later: installed only for such a build, it
// moves an image's destination by the offset of its source rectangle, and again on each new source.
#include "velm/gfx/image_rect_build127.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/recording_backend.h"
#include "host/scene.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using host::Rect;

/// Sets the host build global for the test's scope and takes it away afterwards.
class HostBuild {
public:
    explicit HostBuild(velm::Value build) {
        velm::GlobalAlertExemption exempt;
        velm::setGlobal(velm::gfx::kHostBuildGlobal, std::move(build));
    }
    ~HostBuild() {
        velm::GlobalAlertExemption exempt;
        velm::setGlobal(velm::gfx::kHostBuildGlobal, velm::Value());
    }
    HostBuild(const HostBuild&) = delete;
    HostBuild& operator=(const HostBuild&) = delete;
};

/// A new image of "newImageRect" of `registry`: a 64 by 32 texture, source (10, 20) to (30, 30).
std::shared_ptr<host::Presentation> newImage(const host::PresentationRegistry& registry) {
    const host::PresentationFactory* make = registry.find("newImageRect");
    EXPECT_NE(make, nullptr);
    return (*make)({host::Texture::create(64, 32), Rect{10, 20, 30, 30}});
}

TEST(ImageRectBuild127, OnlyABuildFrom127OnInstallsThePatch) {
    struct Case {
        const char* what;
        velm::Value build;
        bool installed;
    };
    const Case cases[] = {
        {"absent", velm::Value(), false},      {"126", velm::Value(126), false},
        {"a text", velm::Value("200"), false}, {"127", velm::Value(127), true},
        {"130", velm::Value(130), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostBuild build(c.build);
        host::PresentationRegistry registry;
        host::registerHostPresentations(registry);
        host::ConsoleCapture cap;
        EXPECT_EQ(velm::gfx::installImageRectBuild127(registry), c.installed);
        auto image = newImage(registry);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(dynamic_cast<velm::gfx::Build127ImageRect*>(image.get()) != nullptr, c.installed);
        // The plain image lies centred on its node; the patched one moved by the source's offset.
        auto* rect = dynamic_cast<host::ImageRect*>(image.get());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->destRect(), c.installed ? (Rect{0, 15, 20, 25}) : (Rect{-10, -5, 10, 5}));
        EXPECT_EQ(cap.text().empty(), !c.installed) << cap.text();
    }
}

TEST(ImageRectBuild127, ThePatchedImageDrawsAtItsMovedDestinationAndMovesAgainWithANewSource) {
    HostBuild build(127);
    host::PresentationRegistry registry;
    host::registerHostPresentations(registry);
    ASSERT_TRUE(velm::gfx::installImageRectBuild127(registry));
    host::ConsoleCapture cap;
    auto image = std::dynamic_pointer_cast<velm::gfx::Build127ImageRect>(newImage(registry));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(cap.text(),
              "ImageRect destination -10, -5, 10, 5, source 10, 20, 30, 30\n"
              "ImageRect destination set to 0, 15, 20, 25\n");

    auto root = host::Node::create();
    root->newPresentationNode(image);
    auto drawn = [&] {
        host::RecordingBackend backend;
        host::Renderer renderer(backend);
        renderer.beginFrame(200, 100);
        host::DrawContext dc(renderer);
        root->draw(dc);
        renderer.endFrame();
        EXPECT_EQ(backend.triangles().size(), 2u);
        const auto& v = backend.triangles().at(0).v;  // top-left, top-right, bottom-right
        return Rect{v[0].x, v[0].y, v[2].x, v[2].y};
    };
    EXPECT_EQ(drawn(), (Rect{0, 15, 20, 25}));

    // A new source of 8 by 4 at (2, 3): the destination of that size, moved by (2, 3), once,
    // as four numbers or as a rectangle alike.
    image->setSrcRect(2, 3, 8, 4);
    EXPECT_EQ(image->destRect(), (Rect{-2, 1, 6, 5}));
    image->setSrcRect(Rect{2, 3, 10, 7});
    EXPECT_EQ(image->destRect(), (Rect{-2, 1, 6, 5}));
    EXPECT_EQ(drawn(), (Rect{-2, 1, 6, 5}));
}

}  // namespace
