// The resource monitor.
#include "velm/runtime/memory.h"

#include <algorithm>
#include <cstdio>

#include "host/console.h"
#include "host/texture.h"
#include "velm/runtime/value.h"

namespace velm {

// Keeps running byte totals of the host's loaded resources, overall and per type, and prints them
// to the console. Load and release events feed onResource, which updates the totals and prints a
// line for each event. The child agent's frame event drives onFrame, which takes a fresh heap
// reading and prints the periodic report. The callbacks capture this, so the destructor has to
// take them off before the object goes.
ResourceMonitor::ResourceMonitor(std::shared_ptr<host::Agent> parent) {
    if (!parent) parent = host::rootAgent();
    agent_ = parent->createChild();
    loadedId_ = host::resourceLoaded().add([this](const host::ResourceInfo& r) { onResource(r, true); });
    unloadedId_ = host::resourceReleased().add([this](const host::ResourceInfo& r) { onResource(r, false); });
    agent_->onFrame.add([this](double t, double) { onFrame(t); });
}

ResourceMonitor::~ResourceMonitor() {
    host::resourceLoaded().remove(loadedId_);
    host::resourceReleased().remove(unloadedId_);
    agent_->remove();
}

void ResourceMonitor::onResource(const host::ResourceInfo& info, bool loaded) {
    std::string type = info.type.empty() ? "unknown" : info.type;
    if (info.bytes > 0) {
        if (loaded) {
            total_ += info.bytes;
            groups_[type] += info.bytes;
        } else {
            // Clamped to what is held: the totals are unsigned and would wrap on a release whose
            // load came before the subscription.
            total_ -= std::min(total_, info.bytes);
            auto& g = groups_[type];
            g -= std::min(g, info.bytes);
        }
    }
    std::string uri = info.uri;
    if (uri.size() < 50)
        uri.resize(50, ' ');
    else
        uri += ' ';
    host::print((info.type.empty() ? std::string("resource") : info.type) + "\t" + uri + "\t" +
                (loaded ? "+++loaded," : "-released,") + "\tsize(kb):\t" +
                Value(static_cast<double>(info.bytes) / 1024).toString());
}

// A texture's pixels waiting in memory for their first draw are heap and a resource at once;
// counted once, as the resource.
std::size_t ResourceMonitor::heapWithoutTextures() {
    std::size_t heap = host::memoryInUse();
    return heap - std::min(heap, host::Texture::pixelsInUse());
}

std::string ResourceMonitor::memoryLine(const std::string& label, std::size_t bytes) {
    std::size_t kb = bytes / 1024;
    char buf[32];
    // 1572864 bytes are 1536 KB and print as "1, 512".
    std::snprintf(buf, sizeof buf, "%zu,%4zu", kb / 1024, kb % 1024);
    return "\t" + label + "\t" + buf;
}

void ResourceMonitor::onFrame(double t) {
    if (t <= nextReport_) return;
    std::size_t script = memory_();
    host::print("Memory total: \t" + Value(static_cast<double>(script + total_) / 1024).toString() +
                "\tKBytes.");
    host::print(memoryLine("code", script));
    for (auto& [type, bytes] : groups_) host::print(memoryLine(type, bytes));
    // Steps from the due time and not from t, so a late frame does not shift the schedule of 5,
    // 25, 45.
    nextReport_ += 20;
}

}  // namespace velm
