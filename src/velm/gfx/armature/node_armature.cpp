// The node armature player: a checked JSON export installed as bone and display nodes, with one
// action per action of the file.
#include "velm/gfx/armature/node_armature.h"

#include <unordered_set>
#include <utility>

#include "host/display.h"
#include "host/files.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"

namespace velm::ccs {

namespace {

/// Parsed exports by URI, kept for the library context's life.
struct ExportCache {
    std::unordered_map<std::string, velm::Value> byUri;
};
std::unordered_map<std::string, velm::Value>& dataCache() {
    return velm::context().states.get<ExportCache>().byUri;
}

velm::Value decode(const std::string& uri) {
    // The reference leads into the current context's state, so every context parses and keeps its
    // own exports.
    auto& cache = dataCache();
    if (auto it = cache.find(uri); it != cache.end()) return it->second;
    // Tested on the name before anything is read. The match is case-sensitive and may lie anywhere
    // in the URI.
    if (uri.find(".json") == std::string::npos && uri.find(".ExportJson") == std::string::npos)
        throw velm::Error("Can not decode the file [" + uri + "] now!");
    std::optional<std::string> text = host::readBytes(uri);
    if (!text) throw velm::Error("Cannot open uri " + uri);
    velm::Value data = velm::csb::parseJSON(*text);
    // Stored only after a successful parse, so a failed read or parse is tried again on the next
    // call.
    cache.emplace(uri, data);
    return data;
}

}  // namespace

std::shared_ptr<CCSAction> CCSAction::newWithUri(const std::shared_ptr<host::Agent>& agent,
                                                 host::Node* parent, std::string_view uri) {
    // Made absolute first, because this form is both the cache key and the name that appears in
    // error messages.
    std::string absolute = velm::gfx::absoluteUri(uri);
    return newWithData(agent, parent, absolute, decode(absolute));
}

std::shared_ptr<CCSAction> CCSAction::newWithData(const std::shared_ptr<host::Agent>& agent,
                                                  host::Node* parent, std::string_view uri,
                                                  const velm::Value& data) {
    // The constructor is private, which rules out make_shared. Ownership by a shared_ptr is needed
    // from here on for the weak references taken later.
    std::shared_ptr<CCSAction> p(new CCSAction());
    p->agent_ = agent;
    p->uri_ = velm::gfx::absoluteUri(uri);
    p->folder_ = velm::gfx::folderOf(p->uri_);
    // Read and checked whole before the first node is made.
    NodeExport record = readNodeExport(data, p->uri_);
    if (parent) {
        p->root_ = parent->newNode();
    } else {
        p->ownStage_ = host::Stage2D::create();
        host::display().renderList().add(p->ownStage_);
        p->root_ = p->ownStage_->newNode();
    }
    try {
        p->install(record);
    } catch (...) {
        // Undoes a half-built player: its actions, its root node and, if it made one, its stage.
        // The agent's listener is not yet registered at this point.
        p->remove();
        throw;
    }
    if (agent) {
        // A weak reference, so that the listener on the agent does not keep the player alive.
        std::weak_ptr<CCSAction> weak = p;
        p->destroyListener_ = agent->onDestroy.add([weak] {
            if (auto self = weak.lock()) self->forgetAgent();
        });
    }
    return p;
}

// Ends the actions and takes the listener off the agent, but does not call remove() on the root
// node; taking the player off the display is the job of remove().
CCSAction::~CCSAction() {
    for (auto& [name, action] : actions_) action->remove();
    if (agent_ && destroyListener_) agent_->onDestroy.remove(destroyListener_);
}

// The order matters: displays look up their frames in the sheets, and actions are built against
// the finished bones.
void CCSAction::install(const NodeExport& data) {
    velm::SheetOptions options;
    options.flag = 0;
    for (const std::string& sheetUri : data.sheetUris)
        sheets_.push_back(velm::loadPlistSheet(sheetUri, options));

    armature_.version = data.version;
    armature_.strVersion = data.strVersion;
    armature_.name = data.name;
    std::vector<std::string> roots;
    for (const BoneRecord& b : data.bones) {
        if (b.parent.empty()) {
            roots.push_back(b.name);
        } else {
            armature_.map[b.parent].push_back(b.name);
        }
    }
    // Breadth-first from the roots; a name met twice (duplicate bones) is queued once.
    std::unordered_set<std::string> queued;
    for (const std::string& r : roots)
        if (queued.insert(r).second) armature_.queue.push_back(r);
    // Runs by index because the queue grows inside the loop, which could invalidate iterators.
    // With root A, children B and C, and D under B, the queue becomes A, B, C, D. The set also
    // ends the walk when parents form a circle.
    for (std::size_t i = 0; i < armature_.queue.size(); ++i) {
        auto it = armature_.map.find(armature_.queue[i]);
        if (it == armature_.map.end()) continue;
        for (const std::string& c : it->second)
            if (queued.insert(c).second) armature_.queue.push_back(c);
    }

    // From the last bone to the first: of two bones of one name the first one stays.
    for (auto it = data.bones.rbegin(); it != data.bones.rend(); ++it) {
        const BoneRecord& b = *it;
        Bone bone;
        bone.name = b.name;
        bone.parent = b.parent;
        bone.effectbyskeleton = b.effectbyskeleton;
        bone.node = root_->newNode();
        bone.node->setZOrder(b.z);
        // The file's y is negated either way. A bone affected by the skeleton keeps its position
        // in its fields and its node is not moved here; any other bone is placed directly and its
        // x and y fields stay 0.
        if (bone.effectbyskeleton) {
            bone.x = b.x, bone.y = -b.y;
        } else {
            bone.node->setPosition(b.x, -b.y);
        }
        bone.skewX = b.skewX, bone.skewY = b.skewY;
        bone.scaleX = b.scaleX, bone.scaleY = b.scaleY;
        // Needs bone.node, under which the display nodes are made. Every record adds an entry,
        // even one that shows nothing, so display indices match the file.
        for (const DisplayRecord& dd : b.displays) bone.displays.push_back(makeDisplay(bone, dd, data));
        // Assignment replaces an entry already stored under this name. The map's entries keep
        // their addresses, which matters because action tracks hold pointers to bones.
        armature_.bones[bone.name] = std::move(bone);
    }

    for (const ActionRecord& record : data.actions) {
        auto action = std::make_shared<Action>(agent_ ? agent_->createChild() : nullptr, armature_, record);
        // Copied, because the action pointer is moved into the map below.
        std::string name = action->name();
        // For actions the last one of a name stays, unlike for bones; the earlier one is removed
        // before it is replaced.
        if (auto old = actions_.find(name); old != actions_.end()) old->second->remove();
        actions_[name] = std::move(action);
    }
}

Display CCSAction::makeDisplay(Bone& bone, const DisplayRecord& dd, const NodeExport& data) const {
    Display d;
    d.displayType = dd.displayType;
    d._name = dd._name;
    if (d.displayType == 2) throw velm::Error("[particle] is coming soon!");
    // Node and image stay null in such an entry, so users of a display must allow for that.
    if (d.displayType != 0) return d;  // other kinds (nested armatures) show nothing
    const velm::PlistSheet* sheet = nullptr;
    // Sheets are searched in the order of the export, and the first one that holds the frame wins.
    for (const velm::PlistSheet& s : sheets_)
        if (s.frameNumber(dd.frame) > 0) {
            sheet = &s;
            break;
        }
    if (!sheet) throw velm::Error("Cannot find sheet for act :" + dd.frame);
    // Frame numbers start at 1 and the vector at 0, hence the subtraction; the search above
    // ensures that the number is positive.
    d.image =
        newAniImageRect(sheet->textureUri, sheet->frames[std::size_t(sheet->frameNumber(dd.frame) - 1)]);
    d.data = dd.skin;
    // Members missing from the skin take neutral values: no offset, no skew and a scale of 1.
    d.x = d.data.x.value_or(0), d.y = d.data.y.value_or(0);
    d.skewX = d.data.skewX.value_or(0), d.skewY = d.data.skewY.value_or(0);
    d.scaleX = d.data.scaleX.value_or(1), d.scaleY = d.data.scaleY.value_or(1);
    if (auto ti = data.textures.find(dd.frame); ti != data.textures.end())
        d.image->setAnchor(ti->second.anchorX, ti->second.anchorY);
    d.node = bone.node->newPresentationNode(d.image);
    // Starts hidden, so that the several displays of a bone do not all show at once.
    d.node->setVisible(false);
    d.refresh();
    return d;
}

Action* CCSAction::action(const std::string& name) {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second.get();
}

void CCSAction::playAction(const std::string& name, Callback callback) {
    Action* previous = current_;
    if (current_) current_->stop();
    Action* next = action(name);
    // Set before the check, so after a failed lookup no stopped action remains current.
    current_ = next;
    if (!next) throw velm::Error("CCSAction : action name [" + name + "] is not found!");
    // The name is kept rather than the pointer, so the action is looked up afresh when this one
    // ends.
    std::optional<std::string> back = previous ? std::optional<std::string>(previous->name()) : std::nullopt;
    std::weak_ptr<CCSAction> weak = weak_from_this();
    next->play(0, [weak, back, callback] {
        auto self = weak.lock();
        // Runs before the caller's callback, so an action that the callback starts is not replaced
        // by this switch. The earlier action continues at the time the finished one reports, not
        // where it was interrupted.
        if (self && back) self->changeAction(*back);
        if (callback) callback();
    });
}

void CCSAction::changeAction(const std::string& name, Callback callback) {
    // Read before the action is stopped, and handed to the next one: a switch at 0.5 seconds
    // starts the new action at 0.5. Without a current action it starts at 0.
    double time = current_ ? current_->getTime() : 0;
    if (current_) current_->stop();
    Action* next = action(name);
    current_ = next;
    if (!next) throw velm::Error("CCSAction : action name [" + name + "] is not found!");
    next->play(time, std::move(callback));
}

// Runs when the agent is destroyed. The nodes stay as they are, and clearing the agent and
// listener keeps remove() and the destructor from unregistering again.
void CCSAction::forgetAgent() {
    for (auto& [name, action] : actions_) action->remove();
    current_ = nullptr;
    agent_.reset();
    destroyListener_ = 0;
}

void CCSAction::remove() {
    for (auto& [name, action] : actions_) action->remove();
    current_ = nullptr;
    if (agent_ && destroyListener_) agent_->onDestroy.remove(destroyListener_);
    // Zero marks the listener as gone, so a later destructor call does not remove it twice.
    destroyListener_ = 0;
    // The root goes whether or not the agent still lives: a player removed after its agent must
    // not stay on screen.
    if (root_) root_->remove();
    if (ownStage_) host::display().renderList().remove(ownStage_.get());
}

}  // namespace velm::ccs
