// A shared offscreen window and GL backend for the GL tests; they draw on up to 256 by 256 pixels.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/gl/gl_backend.h"
#include "host/sdl/sdl_window.h"

namespace host::test {

/// The process's offscreen window (opened on first use); nullptr when no GL is available.
/// It is never closed: closing unloads the GL driver, whose own allocations the leak checker
/// would then report as lost.
inline SdlWindow* offscreenWindow() {
    static SdlWindow* window = [] {
        WindowOptions o;
        o.headless = true;
        o.width = 256;
        o.height = 256;
        std::string error;
        auto w = SdlWindow::open(o, &error);
        if (!w) std::fprintf(stderr, "offscreen window: %s\n", error.c_str());
        return w.release();
    }();
    return window;
}

/// A GL backend on that window's context, shared by the tests of the process.
inline GlBackend* glBackend() {
    static GlBackend* backend = offscreenWindow() ? new GlBackend() : nullptr;
    return backend;
}

}  // namespace host::test
