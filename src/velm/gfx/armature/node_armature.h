// `CCSAction`: plays a JSON armature export by moving one display node per bone every frame.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/scene.h"
#include "host/texture.h"
#include "velm/gfx/sheet.h"
#include "velm/runtime/value.h"

namespace velm::ccs {

/// The textured quad of one sheet frame, with an anchor, a skew and a scale; the corners are
/// recomputed by rebuildRender (the setters only store).
class AniImageRect final : public host::Presentation {
public:
    AniImageRect(std::shared_ptr<host::Texture> texture, const velm::SheetFrame& row);

    void setAnchor(double ax, double ay) override { anchor_ = {ax, ay}; }
    void setSkew(double kx, double ky);
    void setScale(double sx, double sy);
    /// Mirroring is not supported; does nothing.
    void setFlip() {}
    void rebuildRender();
    /// The trimmed size of the frame.
    std::optional<host::Vec2> size() const override { return trimmed_; }
    void draw(host::DrawContext& dc) override;

    host::Vec2 skew() const { return skew_; }
    host::Vec2 scale() const { return scale_; }
    /// Top-left, top-right, bottom-left, bottom-right in the node's space.
    const std::array<host::Vec2, 4>& corners() const { return corners_; }
    const std::shared_ptr<host::Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<host::Texture> texture_;
    host::Rect source_;
    double dx_, dy_, dw_, dh_;
    host::Vec2 trimmed_;
    host::Vec2 skew_{0, 0};
    host::Vec2 scale_{1, 1};
    std::array<host::Vec2, 4> corners_;
};

/// `newAniImageRect` (textureUri, row).
std::shared_ptr<AniImageRect> newAniImageRect(std::string_view textureUri, const velm::SheetFrame& row);

/// A keyframe as stored: y negated, the colour as a mask in 0..1, blend factors by name.
struct KeyValues {
    std::optional<double> dI, x, y, z, scaleX, scaleY, skewX, skewY, fi;
    std::optional<std::array<double, 4>> setMaskColor;  // r, g, b, a
    std::optional<std::string> bd_src, bd_dst;
};

// ---- the export as the player reads it (level data, checked before any node is made)

/// A display record: kind 0 is an image (`frame`, with its first skin record), 2 a particle
/// emitter, anything else shows nothing.
struct DisplayRecord {
    int displayType = 0;
    std::string _name;
    std::string frame;
    KeyValues skin;  // x, -y, skews and scales of the first skin record; none without one
};

struct BoneRecord {
    std::string name;
    std::string parent;  // empty for a root
    bool effectbyskeleton = false;
    double x = 0, y = 0, z = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;  // as in the file
    std::vector<DisplayRecord> displays;
};

struct TrackRecord {
    std::string bone;
    double dl = 0;
    std::vector<KeyValues> frames;  // every one with `fi`
};

struct ActionRecord {
    std::string name;
    bool lp = false;
    double sc = 1;  // > 0
    std::vector<TrackRecord> tracks;
};

struct TextureRecord {
    double anchorX = 0, anchorY = 0, width = 0, height = 0;
    std::string plisFile;
};

/// The first armature and the first animation of a JSON export, with the sheets and textures.
struct NodeExport {
    std::vector<std::string> sheetUris;                       // inside the armature's folder
    std::unordered_map<std::string, TextureRecord> textures;  // by image name with ".png"
    std::string version, strVersion, name;
    std::vector<BoneRecord> bones;  // in file order
    std::vector<ActionRecord> actions;
};

/// Reads and checks an export (`uri` names it; its folder holds the sheets). Raises velm::Error
/// naming the file for a member that is missing or of the wrong type, a speed scale that is not
/// positive, a keyframe without a frame index, or a sheet path that leaves the folder.
NodeExport readNodeExport(const velm::Value& data, std::string_view uri);

// ---- the player

/// A display of a bone: an image node under the bone's node.
struct Display {
    std::string _name;
    int displayType = 0;
    std::shared_ptr<host::Node> node;
    std::shared_ptr<AniImageRect> image;
    KeyValues data;  // the skin: x, -y, skews and scales
    double x = 0, y = 0, z = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;
    std::string bd_src = "one", bd_dst = "invSrcAlpha";

    /// Applies every member of `v` the display has a field or operation for (dI and fi have none).
    void apply(const KeyValues& v);
    /// Moves the node and the quad to the fields.
    void refresh();
};

class CCSAction;

class Bone {
public:
    std::string name;
    std::string parent;
    std::shared_ptr<host::Node> node;  // a child of the root node, at depth z
    bool effectbyskeleton = false;
    double x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;
    std::vector<Display> displays;  // display index d is entry d

    /// The display of index d (from 0), or nullptr.
    Display* getDisplay(double d);
};

struct Armature {
    std::string version, strVersion, name;
    std::map<std::string, Bone> bones;
    std::unordered_map<std::string, std::vector<std::string>> map;  // parent -> children, in list order
    std::vector<std::string> queue;                                 // breadth-first from the roots
};

/// One action of the armature, stepped on its own child agent.
class Action : public std::enable_shared_from_this<Action> {
public:
    using Callback = std::function<void()>;
    struct Track {
        Bone* bone = nullptr;
        double dl = 0;
        std::vector<KeyValues> frames;
        std::optional<double> displayID;
        // Set during a step.
        Display* shown = nullptr;
        std::optional<KeyValues> values;
    };

    /// Tracks of bones the armature lacks are dropped: they move nothing.
    Action(std::shared_ptr<host::Agent> agent, Armature& armature, const ActionRecord& record);

    void play(double startTime = 0, Callback callback = {});
    void stop();
    void over();
    void remove();
    double getFrame() const;
    double getTime() const { return time_; }
    bool isPlaying() const { return listener_ != 0; }

    const std::string& name() const { return name_; }
    bool isLoop() const { return isLoop_; }
    double frameTime() const { return frameTime_; }
    double maxFrame() const { return maxFrame_; }

private:
    void step(double dt);
    void pose(double frame);

    std::shared_ptr<host::Agent> agent_;
    Armature* armature_;
    std::string name_;
    bool isLoop_ = true;
    double sc_ = 1;
    double frameTime_ = 1.0 / 60;
    double time_ = 0;
    double maxFrame_ = 0;
    std::vector<Track> tracks_;
    std::unordered_map<std::string, std::size_t> trackOf_;  // bone name -> track
    host::ListenerId listener_ = 0;
    Callback callback_;
};

/// The player: one node per bone under a root node, one armature action per action of the file.
class CCSAction : public std::enable_shared_from_this<CCSAction> {
public:
    using Callback = std::function<void()>;

    /// Builds the armature of the JSON export at `uri` under a new root node on `parent` (on a new
    /// 2D stage added to the display when `parent` is null). Raises velm::Error: "Can not decode
    /// the file [<uri>] now!" for a URI that names no JSON export, "Cannot find sheet for act :"
    /// + name, "[particle] is coming soon!", or a message naming the file for a member that is
    /// missing or of the wrong type.
    static std::shared_ptr<CCSAction> newWithUri(const std::shared_ptr<host::Agent>& agent,
                                                 host::Node* parent, std::string_view uri);
    /// The same from an export already parsed; `uri` names it (its folder holds the sheets).
    static std::shared_ptr<CCSAction> newWithData(const std::shared_ptr<host::Agent>& agent,
                                                  host::Node* parent, std::string_view uri,
                                                  const velm::Value& data);
    ~CCSAction();

    /// Plays an action from its start, then goes back to the action that ran before and calls
    /// `callback`. Raises "CCSAction : action name [<name>] is not found!" (the previous action is
    /// stopped and none is current then).
    void playAction(const std::string& name, Callback callback = {});
    /// Switches to an action at the current action's time; `callback` ends each of its cycles.
    void changeAction(const std::string& name, Callback callback = {});
    /// Stops every action and removes the root node.
    void remove();
    void decodeContent(double scale) { contentScale_ = scale; }

    const std::shared_ptr<host::Node>& root() const { return root_; }
    Armature& armature() { return armature_; }
    Action* action(const std::string& name);
    Action* current() const { return current_; }
    const std::string& uri() const { return uri_; }
    const std::string& folder() const { return folder_; }
    double contentScale() const { return contentScale_; }

private:
    CCSAction() = default;
    /// Makes the bone and display nodes and the actions of a checked export. Raises velm::Error
    /// for a display image in no sheet and for particle displays.
    void install(const NodeExport& data);
    Display makeDisplay(Bone& bone, const DisplayRecord& record, const NodeExport& data) const;
    void forgetAgent();

    std::shared_ptr<host::Agent> agent_;
    host::ListenerId destroyListener_ = 0;
    std::shared_ptr<host::Node> root_;
    std::shared_ptr<host::Stage2D> ownStage_;
    std::string uri_, folder_;
    std::vector<velm::PlistSheet> sheets_;
    Armature armature_;
    std::map<std::string, std::shared_ptr<Action>> actions_;
    Action* current_ = nullptr;
    double contentScale_ = 1;
};

/// The blend factor name of a GL number (0 "zero" ... 775 "invDestColor"), or nothing.
std::optional<std::string> blendFactorName(double number);

}  // namespace velm::ccs
