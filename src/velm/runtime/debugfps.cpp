// The frame-rate printer.
#include "velm/runtime/debugfps.h"

#include "host/console.h"
#include "velm/runtime/value.h"

namespace velm {

// Each frame adds to a count shared with the listener, which outlives this call. 300 frames
// counted by a report print 60, and the frame that triggers the report is counted too.
host::ListenerId startDebugFps(const std::shared_ptr<host::Agent>& agent) {
    struct Count {
        int frames = 0;
        double next = 5;
    };
    auto count = std::make_shared<Count>();
    return agent->onFrame.add([count](double time, double) {
        ++count->frames;
        if (time > count->next) {
            host::print("FPS:\t" + Value(count->frames / 5.0).toString());
            count->frames = 0;
            count->next += 5;
        }
    });
}

}  // namespace velm
