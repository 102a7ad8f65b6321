// The node carousel: nodes placed on an ellipse, the front one largest and brightest, turned
// one slot at a time with tweens on an agent.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"

namespace velm {

/// Options of a carousel; the centre defaults to the first node's position.
struct NodesTurnOptions {
    double disX = 240;  // half of it is the ellipse's horizontal radius
    double disY = 100;  // half of it is the vertical radius
    double time = 0.5;  // seconds of a turn
    double difBrightness = 0.5;
    double defBBrightness = 0;  // brightness bonus of the front node
    double difScale = 0.3;      // front minus back scale (the back node is half the front's size)
    std::optional<double> x, y;
    double alpha = 0.6;  // alpha in the middle of a turn
    double scale = 0.6;  // scale of the front node
};

/// A carousel of nodes (view state). Node k (from 1) starts at slot k - 1; slot 0 is the front.
class Nodes_turn : public std::enable_shared_from_this<Nodes_turn> {
public:
    /// Places the nodes. Raises "params nodes shoule be a node list/参数nodes应为一个node表"
    /// when there is no first node.
    static std::shared_ptr<Nodes_turn> create(std::shared_ptr<host::Agent> rtAgent,
                                              std::vector<std::shared_ptr<host::Node>> nodes,
                                              NodesTurnOptions args = {});

    /// The list position (from 1) of the front node.
    int current() const { return current_; }
    /// Turns every node one slot on (back with `oppo`) over `time` seconds.
    void turn(bool oppo = false);
    /// A turn is running.
    bool moving() const { return moving_; }
    /// The slot counter of node k (from 1); it grows or shrinks by one per turn.
    long id(int k) const { return ids_.at(static_cast<std::size_t>(k - 1)); }
    const NodesTurnOptions& options() const { return o_; }

private:
    Nodes_turn() = default;
    double brightness(double angle) const;
    double scaleAt(double angle) const;

    std::shared_ptr<host::Agent> rtAgent_;
    std::vector<std::shared_ptr<host::Node>> nodes_;
    std::vector<long> ids_;
    NodesTurnOptions o_;
    double cx_ = 0, cy_ = 0, step_ = 0, rx_ = 0, ry_ = 0, s_ = 0;
    int current_ = 1;
    bool moving_ = false;
};

}  // namespace velm
