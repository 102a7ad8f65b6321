// Files by URI, confined to their roots.
#include "host/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/context.h"

namespace host {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kRes = "res://";
constexpr std::string_view kData = "@data://";
}  // namespace

FileRoots FileRoots::fromEnvironment(const fs::path& exeDir) {
    FileRoots r;
    if (const char* res = std::getenv("VELM_RES"); res && *res)
        r.res = res;
    else
        r.res = exeDir / "res";
    if (const char* d = std::getenv("VELM_DATA"); d && *d)
        r.data = d;
    else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        r.data = fs::path(x) / "velmgame";
    else if (const char* h = std::getenv("HOME"); h && *h)
        r.data = fs::path(h) / ".local/share/velmgame";
    else
        r.data = fs::path(".velmgame");
    return r;
}

void setFileRoots(FileRoots roots) { context().fileRoots = std::move(roots); }
const FileRoots& fileRoots() { return context().fileRoots; }

bool isDataUri(std::string_view uri) { return uri.substr(0, kData.size()) == kData; }

std::optional<fs::path> resolve(std::string_view uri) {
    const fs::path* root;
    std::string_view rest;
    if (uri.substr(0, kRes.size()) == kRes) {
        root = &context().fileRoots.res;
        rest = uri.substr(kRes.size());
    } else if (isDataUri(uri)) {
        root = &context().fileRoots.data;
        rest = uri.substr(kData.size());
    } else if (uri.find("://") == std::string_view::npos && uri.find("##") == std::string_view::npos) {
        root = &context().fileRoots.res;
        rest = uri;
    } else {
        return std::nullopt;
    }
    if (root->empty()) return std::nullopt;
    if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) return std::nullopt;
    fs::path out = *root;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(pos, end - pos);
        if (part == "..") return std::nullopt;
        if (part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (!part.empty() && part != ".") out /= fs::path(std::string(part));
        pos = end + 1;
    }
    return out;
}

bool exists(std::string_view uri) {
    auto p = resolve(uri);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

bool isDirectory(std::string_view uri) {
    auto p = resolve(uri);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

bool makeDirectory(std::string_view uri) {
    if (!isDataUri(uri)) return false;
    auto p = resolve(uri);
    if (!p) return false;
    std::error_code ec;
    fs::create_directory(*p, ec);
    return fs::is_directory(*p, ec);
}

std::optional<std::string> readBytes(std::string_view uri) {
    auto p = resolve(uri);
    if (!p) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*p, ec)) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool writeBytesAtomic(std::string_view uri, std::string_view data) {
    if (!isDataUri(uri)) return false;
    if (WriteFailHook fail = context().writeFail; fail && fail(uri)) return false;
    auto p = resolve(uri);
    if (!p || p->filename().empty()) return false;
    // A fresh name beside the file (never an existing one), so the temporary cannot replace a
    // file that happens to be named like it.
    std::string tmpName = p->string() + ".tmp.XXXXXX";
    int fd = ::mkstemp(tmpName.data());
    if (fd < 0) return false;
    fs::path tmp = tmpName;
    ::fchmod(fd, 0644);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, *p, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool appendBytes(std::string_view uri, std::string_view data) {
    if (!isDataUri(uri)) return false;
    if (WriteFailHook fail = context().writeFail; fail && fail(uri)) return false;
    auto p = resolve(uri);
    if (!p) return false;
    std::FILE* f = std::fopen(p->c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::optional<std::uintmax_t> fileSize(std::string_view uri) {
    auto p = resolve(uri);
    std::error_code ec;
    if (!p) return std::nullopt;
    auto n = fs::file_size(*p, ec);
    if (ec) return std::nullopt;
    return n;
}

bool renameFile(std::string_view from, std::string_view to) {
    if (!isDataUri(from) || !isDataUri(to)) return false;
    auto a = resolve(from), b = resolve(to);
    if (!a || !b) return false;
    std::error_code ec;
    fs::rename(*a, *b, ec);
    return !ec;
}

WriteFailHook setWriteFailHook(WriteFailHook hook) {
    auto old = context().writeFail;
    context().writeFail = hook;
    return old;
}

}  // namespace host
