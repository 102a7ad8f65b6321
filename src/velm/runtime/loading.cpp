// The resource load queue.
#include "velm/runtime/loading.h"

#include <string_view>
#include <utility>

#include "host/agent.h"
#include "host/console.h"
#include "velm/runtime/context.h"
#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm {

namespace {

Loading::Resources makeAll(const std::vector<std::string>& list) {
    Loading::Resources out;
    out.reserve(list.size());
    for (const auto& name : list) {
        std::string uri = uri::absolute(name);
        auto dot = uri.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : uri.substr(dot + 1);
        host::ResourceKind kind;
        if (ext == "png" || ext == "bmp" || ext == "jpg")
            kind = host::ResourceKind::texture;
        else if (ext == "wav" || ext == "ogg")
            kind = host::ResourceKind::sound;
        else
            throw Error("Unknown extension: " + ext);
        out.push_back(host::makeResource(kind, uri));
    }
    return out;
}

// Waits on the root agent's frames for `list`, whose first entry has the 1-based `position`.
// Each resource starts loading when its turn comes; every one that is done by then is handled
// at once, so several ready resources pass within one frame.
void wait(Loading::Resources list, int position, std::function<void(std::optional<int>)> report,
          bool progress) {
    auto root = host::rootAgent();
    struct Job {
        Loading::Resources list;
        std::size_t next = 0;
        int position;
        std::uint64_t startFrame;
        host::ListenerId id = 0;
    };
    auto job = std::make_shared<Job>(Job{std::move(list), 0, position, root->scheduler().frameCount()});
    std::weak_ptr<host::Agent> weakRoot = root;
    job->id = root->onFrame.add([job, weakRoot, report = std::move(report), progress](double, double) {
        auto agent = weakRoot.lock();
        // The wait begins on the frame after the call, even when it was made inside this frame.
        if (!agent || agent->scheduler().frameCount() == job->startFrame) return;
        while (job->next < job->list.size()) {
            auto& r = job->list[job->next];
            r->load();
            if (!r->isDone()) return;
            if (r->hasFailed()) host::print("Cannot load uri " + r->uri() + ": " + r->error());
            int at = job->position + int(job->next);
            ++job->next;
            if (progress) report(at);
        }
        agent->onFrame.remove(job->id);
        report(std::nullopt);
    });
}

}  // namespace

void Loading::startLoad(const std::vector<std::string>& list, Callback callback, bool progress) {
    Resources made = makeAll(list);
    kept_ = made;
    wait(
        std::move(made), 1,
        [cb = std::move(callback)](std::optional<int> i) {
            if (cb) cb(i);
        },
        progress);
}

void Loading::addLoad(const std::vector<std::string>& list, Callback callback, bool progress) {
    Resources made = makeAll(list);
    int first = int(kept_.size()) + 1;
    kept_.insert(kept_.end(), made.begin(), made.end());
    wait(
        std::move(made), first,
        [cb = std::move(callback)](std::optional<int> i) {
            if (cb) cb(i);
        },
        progress);
}

void Loading::addLoadLocal(const std::vector<std::string>& list, std::function<void(Release)> callback) {
    auto own = std::make_shared<Resources>(makeAll(list));
    wait(
        *own, 1,
        [own, cb = std::move(callback)](std::optional<int> i) {
            if (i || !cb) return;
            // The release function holds the list: it stays loaded until release() runs.
            cb([own] { own->clear(); });
        },
        false);
}

Loading& loading() { return context().loading; }

}  // namespace velm
