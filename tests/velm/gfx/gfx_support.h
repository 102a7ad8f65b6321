// Helpers of the graphics reader tests: resource roots, deep value comparison, binary plist building.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "velm/runtime/value.h"

namespace gfxtest {

namespace fs = std::filesystem;

inline fs::path thirdparty() { return fs::path(VELM_THIRDPARTY_DIR); }

/// Points "res://" at a fresh folder (or at `res` when given) for one test.
class ResRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test processes running in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("velm_gfx_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run that ended before TearDown and had the same process
        // id.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res");
        fs::create_directories(dir_ / "data");
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
    }
    void TearDown() override {
        // The saved roots go back first, so the file roots no longer point at the folder when it
        // is deleted.
        host::setFileRoots(old_);
        fs::remove_all(dir_);
    }
    // Only the resource root moves; write() still targets dir_/res, so files written there are not
    // under the new root.
    void useThirdparty() { host::setFileRoots({thirdparty(), dir_ / "data"}); }
    void write(const std::string& rel, const std::string& bytes) {
        fs::path p = dir_ / "res" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path dir_;
    host::FileRoots old_;
};

/// Deep equality: tables by content (any key order), everything else by value.
inline bool deepEqual(const velm::Value& a, const velm::Value& b, std::string* where = nullptr,
                      int depth = 0) {
    if (a.isTable() && b.isTable()) {
        const auto& ta = *a.asTable();
        const auto& tb = *b.asTable();
        // With equal sizes, walking only the keys of `a` is enough: an extra key in `b` would need
        // one of `a` to be missing there.
        if (ta.size() != tb.size() || ta.length() != tb.length()) {
            if (where) *where = "size differs at depth " + std::to_string(depth);
            return false;
        }
        bool ok = true;
        ta.forEach([&](const velm::Value& k, const velm::Value& v) {
            // The walk is not stopped at a mismatch; `ok` skips the remaining entries, so `where`
            // keeps the first difference.
            if (ok && !deepEqual(v, tb.get(k), where, depth + 1)) {
                ok = false;
                // Keys are prepended as the recursion unwinds, outermost first: 1 against 2 under
                // x, then y, reads "x / y / 1 != 2".
                if (where) *where = k.toString() + " / " + *where;
            }
        });
        return ok;
    }
    if (a == b) return true;
    if (where) *where = a.toString() + " != " + b.toString();
    return false;
}

/// A binary plist from encoded objects: objects[k] is object k's bytes (marker and contents).
inline std::string bplist(const std::vector<std::string>& objects, std::uint64_t top = 0, int refSize = 1,
                          int offSize = 1) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    std::uint64_t table = out.size();
    // Offsets are big-endian and cut to offSize bytes: 300 needs offSize 2 and gives 01 2C. Pass 2
    // or more once an object starts past byte 255.
    for (auto off : offsets)
        for (int i = offSize - 1; i >= 0; --i) out.push_back(static_cast<char>((off >> (8 * i)) & 0xFF));
    std::string trailer(6, '\0');
    trailer.push_back(static_cast<char>(offSize));
    // refSize is only recorded here; references inside `objects` must already be encoded at that
    // width.
    trailer.push_back(static_cast<char>(refSize));
    auto be8 = [&](std::uint64_t v) {
        for (int i = 7; i >= 0; --i) trailer.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be8(objects.size());
    be8(top);
    // Completes the 32-byte trailer (6 + 2 + 3 * 8). One 2-byte object sits at offset 8, its table
    // at 10, and the whole file is 43 bytes.
    be8(table);
    return out + trailer;
}

inline std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

}  // namespace gfxtest
