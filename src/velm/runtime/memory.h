// The resource monitor: totals of loaded resources by type, reported to the console.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/agent.h"
#include "host/resources.h"

namespace velm {

class ResourceMonitor {
public:
    /// Subscribes to the host's resource events and reports on its own child of `parent`
    /// (default the root agent): first after 5 s, then every 20 s.
    explicit ResourceMonitor(std::shared_ptr<host::Agent> parent = nullptr);
    ~ResourceMonitor();
    ResourceMonitor(const ResourceMonitor&) = delete;
    ResourceMonitor& operator=(const ResourceMonitor&) = delete;

    std::size_t total() const { return total_; }
    const std::map<std::string, std::size_t>& groups() const { return groups_; }

    /// The "code" line for a number of bytes: tab, label, tab, whole MB, ",", KB in four places.
    static std::string memoryLine(const std::string& label, std::size_t bytes);
    /// The script-memory reading ("code"): by default the program's heap in use without the
    /// decoded pixels of the textures in use, which the "texture" group counts already (tests
    /// replace it).
    void setMemorySource(std::function<std::size_t()> source) { memory_ = std::move(source); }
    std::size_t scriptMemory() const { return memory_(); }
    /// The default reading.
    static std::size_t heapWithoutTextures();

private:
    void onResource(const host::ResourceInfo& info, bool loaded);
    void onFrame(double t);

    std::size_t total_ = 0;
    std::map<std::string, std::size_t> groups_;
    double nextReport_ = 5;
    std::shared_ptr<host::Agent> agent_;
    host::ListenerId loadedId_ = 0, unloadedId_ = 0;
    std::function<std::size_t()> memory_ = heapWithoutTextures;
};

}  // namespace velm
