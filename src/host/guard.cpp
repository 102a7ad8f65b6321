// The error boundary of frame steps.
#include "host/guard.h"

#include <exception>
#include <string>

#include "host/console.h"

namespace host {

namespace {
// Runs a step and turns an escaping std::exception into a report and a false result; other thrown
// types pass through. The reporter is shared by the whole process, and while it is empty the
// console gets the message.
ErrorReporter& reporter() {
    static ErrorReporter r;
    return r;
}
}  // namespace

ErrorReporter setErrorReporter(ErrorReporter r) {
    ErrorReporter old = std::move(reporter());
    reporter() = std::move(r);
    return old;
}

bool runGuarded(std::string_view what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        if (reporter())
            reporter()(what, e.what());
        else
            print("Error in " + std::string(what) + ": " + e.what());
    }
    return false;
}

}  // namespace host
