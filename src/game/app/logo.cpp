// The first scene: two logos on white, then the loading scene.
#include <memory>

#include "game/app/startup.h"
#include "game/services/debugcfg.h"
#include "host/presentation.h"
#include "host/texture.h"
#include "velm/runtime/async.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/transition.h"

namespace game {

namespace {

using velm::async::Callback;
namespace tr = velm::transition;

// The node sits at the centre of the 720 by 1280 design and starts at alpha 0, so a logo stays
// invisible until a `fade` step raises it.
std::shared_ptr<host::Node> logoImage(const std::shared_ptr<host::Node>& parent, const char* uri,
                                      double scale) {
    auto image = std::make_shared<host::ImageRect>(host::Texture::fromUri(uri));
    auto node = parent->newPresentationNode(image);
    node->setPosition(360, 640);
    node->setScale(scale);
    node->setAlpha(0);
    return node;
}

/// A step that fades a node's alpha over `time` seconds.
velm::async::Task fade(std::shared_ptr<host::Agent> agent, std::shared_ptr<host::Node> node, double from,
                       double to, double time) {
    // Nothing moves until the series calls the task. The captured pointers keep agent and node
    // alive until then, and `done` runs only when the change is over, which lets the next step
    // start.
    return [agent, node, from, to, time](Callback done) {
        tr::change(agent, time, tr::setter(node, &host::Node::setAlpha), from, to,
                   [done](const tr::Handle&) { done({}, {}); });
    };
}

velm::async::Task wait(std::shared_ptr<host::Agent> agent, double time) {
    return [agent, time](Callback done) { agent->setTimeout([done] { done({}, {}); }, time); };
}

velm::Value logoScene(const std::shared_ptr<host::Agent>&, const velm::Values&) {
    // The logo runs on an agent of its own, not the one the director gives.
    auto agent = host::rootAgent()->createChild();
    velm::display::newBgColorStage({1, 1, 1, 1});
    auto stage = velm::display::newStage2D();
    auto node = stage->newNode();
    agent->setTimeout([agent, node] {
        velm::content::fitScale(node.get());
        velm::content::fitPosition(node.get());
        if (debugcfg().noLogo) {
            velm::director().load("ui.loading");
            return;
        }
        auto first = logoImage(node, "res://launcher/velm_logo_1.png", 1.5);
        // The steps run one after another: 0.4 s in, 0.4 s held, 0.2 s out, then 0.4 s in for the
        // second logo and two waits of 0.4 s, about 2.2 s in all.
        velm::async::series({fade(agent, first, 0, 1, 0.4), wait(agent, 0.4), fade(agent, first, 1, 0, 0.2),
                             [agent, node](Callback done) {
                                 // The second logo is made inside its step, so its image is not
                                 // requested before the first has faded out. Passing `done` to the
                                 // inner fade makes the series wait for it.
                                 auto logo = logoImage(node, "res://launcher/velm_logo_2.png", 1);
                                 fade(agent, logo, 0, 1, 0.4)(done);
                             },
                             wait(agent, 0.4), wait(agent, 0.4)},
                            [agent](const velm::Value&, const velm::Values&) {
                                agent->remove();
                                velm::director().load("ui.loading");
                            });
    });
    return {};
}

}  // namespace

// `mainStep` calls this before it asks the director for "logo.logo" or "test"; the names here must
// match those.
void registerStartupScenes() {
    velm::scenes().add("logo.logo", logoScene);
    registerTestScene();
}

}  // namespace game
