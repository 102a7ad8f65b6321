// Files by URI, confined to their roots: the real location of every file opened, after symbolic
// links, lies inside its root, and writes never go through a link.
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "host/context.h"

namespace host {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kRes = "res://";
constexpr std::string_view kData = "@data://";

// A file descriptor, closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    /// Closes now; false when closing reported an error (a write that did not reach the file).
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// A URI's path under its root.
struct Located {
    fs::path path;
    const fs::path* root = nullptr;
    bool isRoot = false;  // the URI names the root itself
};

std::optional<Located> locate(std::string_view uri) {
    Located at;
    std::string_view rest;
    if (uri.substr(0, kRes.size()) == kRes) {
        at.root = &context().fileRoots.res;
        rest = uri.substr(kRes.size());
    } else if (isDataUri(uri)) {
        at.root = &context().fileRoots.data;
        rest = uri.substr(kData.size());
    } else if (uri.find("://") == std::string_view::npos && uri.find("##") == std::string_view::npos) {
        at.root = &context().fileRoots.res;
        rest = uri;
    } else {
        return std::nullopt;
    }
    if (at.root->empty()) return std::nullopt;
    if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) return std::nullopt;
    at.path = *at.root;
    at.isRoot = true;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(pos, end - pos);
        if (part == "..") return std::nullopt;
        if (part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (!part.empty() && part != ".") {
            at.path /= fs::path(std::string(part));
            at.isRoot = false;
        }
        pos = end + 1;
    }
    return at;
}

std::optional<std::string> realPath(const fs::path& p) {
    char* real = ::realpath(p.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

bool within(std::string_view real, std::string_view root) {
    if (real.substr(0, root.size()) != root) return false;
    return real.size() == root.size() || root.back() == '/' || real[root.size()] == '/';
}

// The real location of what is open at `fd` (opened as `opened`).
std::optional<std::string> realOfOpened(int fd, const fs::path& opened) {
    char buf[PATH_MAX];
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(self.c_str(), buf, sizeof buf);
    if (n > 0 && n < ssize_t(sizeof buf)) return std::string(buf, std::size_t(n));
    return realPath(opened);  // without /proc
}

// The real location of a root, or null when it is not there. It is kept while the root names
// the folder it was found for: a root whose link now leads elsewhere is looked up again.
const std::string* realRoot(const fs::path& root) {
    struct stat now {};
    if (::stat(root.c_str(), &now) != 0) return nullptr;
    auto& entries = context().realRoots.entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const RealRoots::Entry& e) { return e.root == root.native(); });
    if (it != entries.end() && it->device == now.st_dev && it->inode == now.st_ino) return &it->real;
    auto real = realPath(root);
    struct stat found {};
    if (!real || ::stat(real->c_str(), &found) != 0) return nullptr;
    RealRoots::Entry entry{root.native(), std::move(*real), std::uint64_t(found.st_dev),
                           std::uint64_t(found.st_ino)};
    if (it == entries.end()) return &entries.emplace_back(std::move(entry)).real;
    *it = std::move(entry);
    return &it->real;
}

// True when what is open at `fd` (opened as `opened`) really lies inside `root`. The kernel's
// name of the open file is used, so a link swapped after the check cannot move it outside.
bool openedInside(int fd, const fs::path& root, const fs::path& opened) {
    const std::string* real = realRoot(root);
    if (!real) return false;
    auto where = realOfOpened(fd, opened);
    return where && within(*where, *real);
}

// Opens a located file (links followed) and keeps it only when it lies inside its root.
Fd openInside(const Located& at, int flags) {
    Fd fd(::open(at.path.c_str(), flags | O_CLOEXEC | O_NOCTTY));
    if (fd && !openedInside(fd.get(), *at.root, at.path)) return Fd();
    return fd;
}

// The folder that holds a file, checked to lie inside the root, and the file's name in it: the
// file itself is then reached only through the folder, without following a link at its name.
struct Parent {
    Fd dir;
    std::string name;
};

std::optional<Parent> openParent(const Located& at) {
    if (at.isRoot) return std::nullopt;
    Located folder{at.path.parent_path(), at.root, false};
    Fd dir = openInside(folder, O_RDONLY | O_DIRECTORY);
    if (!dir) return std::nullopt;
    return Parent{std::move(dir), at.path.filename().string()};
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// The temporaries of atomic writes: "<name>.tmp." and six letters or digits, a fresh name each
// time, so that a file that happens to be called like a temporary ("<name>.tmp", the updater's
// journal) is never replaced.
constexpr std::string_view kTmpTag = ".tmp.";
constexpr std::size_t kTmpSuffix = 6;
constexpr std::string_view kTmpLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size() + kTmpTag.size() + kTmpSuffix) return false;
    if (entry.substr(0, name.size()) != name || entry.substr(name.size(), kTmpTag.size()) != kTmpTag)
        return false;
    for (char c : entry.substr(name.size() + kTmpTag.size()))
        if (kTmpLetters.find(c) == std::string_view::npos) return false;
    return true;
}

// The real location of a folder URI that lies inside its root.
std::optional<std::string> realFolder(std::string_view folderUri) {
    auto at = locate(folderUri);
    if (!at) return std::nullopt;
    Fd fd = openInside(*at, O_RDONLY | O_DIRECTORY);
    if (!fd) return std::nullopt;
    return realOfOpened(fd.get(), at->path);
}

// Removes what a write cut short left under a temporary's name (a crash before the rename), and
// anything planted there: a link goes itself, never what it names.
void removeStaleTemporaries(int dir, const std::string& name) {
    int copy = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(listing))
        if (isTemporaryOf(e->d_name, name)) stale.emplace_back(e->d_name);
    ::closedir(listing);
    for (const auto& entry : stale) ::unlinkat(dir, entry.c_str(), 0);
}

// Creates a new temporary for `name` exclusively (never through a link); `tmp` gets its name.
Fd createTemporary(int dir, const std::string& name, std::string& tmp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned char bytes[kTmpSuffix] = {};
        if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
            auto t = std::chrono::steady_clock::now().time_since_epoch().count() + attempt;
            for (auto& b : bytes) b = static_cast<unsigned char>(t >>= 5);
        }
        tmp = name + std::string(kTmpTag);
        for (unsigned char b : bytes) tmp += kTmpLetters[b % kTmpLetters.size()];
        Fd fd(::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                       0666));
        if (fd || errno != EEXIST) return fd;
    }
    return Fd();
}

bool isRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool writeRefused(std::string_view uri) {
    WriteFailHook fail = context().writeFail;
    return !isDataUri(uri) || (fail && fail(uri));
}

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

void setFileRoots(FileRoots roots) {
    context().fileRoots = std::move(roots);
    context().realRoots.entries.clear();
}
const FileRoots& fileRoots() { return context().fileRoots; }

bool isDataUri(std::string_view uri) { return uri.substr(0, kData.size()) == kData; }

std::optional<fs::path> resolve(std::string_view uri) {
    auto at = locate(uri);
    if (!at) return std::nullopt;
    return at->path;
}

bool exists(std::string_view uri) {
    auto at = locate(uri);
    if (!at) return false;
    struct stat st {};
    if (at->isRoot) return ::stat(at->path.c_str(), &st) == 0;
    auto parent = openParent(*at);
    return parent && ::fstatat(parent->dir.get(), parent->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isDirectory(std::string_view uri) {
    auto at = locate(uri);
    return at && bool(openInside(*at, O_RDONLY | O_DIRECTORY));
}

bool makeDirectory(std::string_view uri) {
    if (!isDataUri(uri)) return false;
    auto at = locate(uri);
    if (!at) return false;
    if (at->isRoot) {
        // The data root is ours to make, with the folders it lives in.
        std::error_code ec;
        fs::create_directories(at->path, ec);
    } else if (auto parent = openParent(*at)) {
        ::mkdirat(parent->dir.get(), parent->name.c_str(), 0777);
    }
    return isDirectory(uri);
}

namespace {

// Keeps an open file only when it is a regular file no larger than `maxBytes`, and gives its size.
Fd checkRegular(Fd fd, std::uintmax_t maxBytes, std::uintmax_t* size, ReadRefusal* why) {
    if (!fd) {
        if (why) *why = ReadRefusal::cannotOpen;
        return Fd();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why) *why = ReadRefusal::notRegular;
        return Fd();
    }
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > maxBytes) {
        if (why) *why = ReadRefusal::tooLarge;
        return Fd();
    }
    *size = std::uintmax_t(st.st_size);
    return fd;
}

// A regular file inside its root no larger than `maxBytes`, open for reading, and its size.
Fd openRegular(std::string_view uri, std::uintmax_t maxBytes, std::uintmax_t* size) {
    auto at = locate(uri);
    if (!at) return Fd();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; it is refused just below.
    return checkRegular(openInside(*at, O_RDONLY | O_NONBLOCK), maxBytes, size, nullptr);
}

// The rest of a file checked by checkRegular, of `size` bytes when it was opened; nothing when
// reading fails or the file grew past `maxBytes` meanwhile.
std::optional<std::string> readAll(const Fd& fd, std::uintmax_t size, std::uintmax_t maxBytes,
                                   ReadRefusal* why) {
    // One byte more than the size tells the end apart from a file that grew meanwhile.
    std::string out(std::size_t(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes) break;
            out.resize(std::size_t(std::min<std::uintmax_t>(maxBytes + 1, std::uintmax_t(got) * 2)));
        }
        ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = ReadRefusal::readFailed;
            return std::nullopt;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > maxBytes) {
        if (why) *why = ReadRefusal::tooLarge;
        return std::nullopt;
    }
    out.resize(got);
    return out;
}

}  // namespace

std::optional<std::string> readBytes(std::string_view uri, std::uintmax_t maxBytes) {
    std::uintmax_t size = 0;
    Fd fd = openRegular(uri, maxBytes, &size);
    if (!fd) return std::nullopt;
    return readAll(fd, size, maxBytes, nullptr);
}

std::optional<std::string> readPathBytes(const fs::path& path, std::uintmax_t maxBytes, ReadRefusal* why) {
    std::uintmax_t size = 0;
    Fd fd = checkRegular(Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)), maxBytes,
                         &size, why);
    if (!fd) return std::nullopt;
    return readAll(fd, size, maxBytes, why);
}

std::unique_ptr<ReadOnlyFile> openReadOnly(std::string_view uri, std::uintmax_t maxBytes) {
    std::uintmax_t size = 0;
    Fd fd = openRegular(uri, maxBytes, &size);
    if (!fd) return nullptr;
    return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(fd.release(), size));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(fd_); }

ReadOnlyFile::ReadOnlyFile(int fd, std::uintmax_t size) : fd_(fd), size_(size) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return;  // all zero: never the same as another
    seen_ = {std::int64_t(st.st_dev),
             std::int64_t(st.st_ino),
             std::int64_t(st.st_size),
             std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
             std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
             1};
}

bool ReadOnlyFile::sameContentAs(const ReadOnlyFile& other) const {
    return seen_[5] == 1 && seen_ == other.seen_;
}

std::size_t ReadOnlyFile::readAt(std::uintmax_t offset, void* to, std::size_t count) const {
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd_, static_cast<char*>(to) + got, count - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) break;
        got += std::size_t(n);
    }
    return got;
}

bool isTemporaryName(std::string_view name) {
    if (name.size() <= kTmpTag.size() + kTmpSuffix) return false;
    return isTemporaryOf(name, name.substr(0, name.size() - kTmpTag.size() - kTmpSuffix));
}

bool staysWithin(std::string_view uri, std::string_view folderUri) {
    auto folder = realFolder(folderUri);
    auto at = locate(uri);
    if (!folder || !at || at->isRoot) return false;
    // The deepest folder on the way that exists already, links followed: the rest is made inside it.
    fs::path p = at->path.parent_path();
    std::optional<std::string> real = realPath(p);
    while (!real && p != *at->root && p.has_relative_path()) {
        p = p.parent_path();
        real = realPath(p);
    }
    return real && within(*real, *folder);
}

namespace {

bool writeAtomic(std::string_view uri, std::string_view data, const std::optional<std::string>& confine) {
    if (writeRefused(uri)) return false;
    auto at = locate(uri);
    if (!at) return false;
    auto parent = openParent(*at);
    if (!parent) return false;
    int dir = parent->dir.get();
    if (confine) {
        auto real = realOfOpened(dir, at->path.parent_path());
        if (!real || !within(*real, *confine)) return false;
    }
    removeStaleTemporaries(dir, parent->name);
    std::string tmp;
    Fd fd = createTemporary(dir, parent->name, tmp);
    if (!fd) return false;
    bool ok = writeAll(fd.get(), data);
    ok = ::fsync(fd.get()) == 0 && ok;
    ok = fd.close() && ok;
    // rename replaces whatever is at the name (a link too) and never follows it.
    ok = ok && ::renameat(dir, tmp.c_str(), dir, parent->name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(dir, tmp.c_str(), 0);
        return false;
    }
    // The new name lives in the folder: until the folder itself reaches the disk, a system that
    // goes down may come back with the old file under it, and the progress just saved lost.
    ::fsync(dir);
    return true;
}

}  // namespace

bool writeBytesAtomic(std::string_view uri, std::string_view data) {
    return writeAtomic(uri, data, std::nullopt);
}

bool writeBytesAtomicWithin(std::string_view uri, std::string_view data, std::string_view folderUri) {
    auto folder = realFolder(folderUri);
    return folder && writeAtomic(uri, data, folder);
}

bool writeBytesNew(std::string_view uri, std::string_view data) {
    if (writeRefused(uri)) return false;
    auto at = locate(uri);
    if (!at) return false;
    auto parent = openParent(*at);
    if (!parent) return false;
    int dir = parent->dir.get();
    Fd fd(::openat(dir, parent->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                   0666));
    if (!fd) return false;
    bool ok = writeAll(fd.get(), data);
    ok = ::fsync(fd.get()) == 0 && ok;
    ok = fd.close() && ok;
    if (!ok) ::unlinkat(dir, parent->name.c_str(), 0);
    return ok;
}

bool appendBytes(std::string_view uri, std::string_view data) {
    if (writeRefused(uri)) return false;
    auto at = locate(uri);
    if (!at) return false;
    auto parent = openParent(*at);
    if (!parent) return false;
    Fd fd(::openat(parent->dir.get(), parent->name.c_str(),
                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd || !isRegular(fd.get())) return false;
    bool ok = writeAll(fd.get(), data);
    return fd.close() && ok;
}

std::optional<std::uintmax_t> fileSize(std::string_view uri) {
    auto at = locate(uri);
    if (!at) return std::nullopt;
    Fd fd = openInside(*at, O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::uintmax_t(st.st_size);
}

bool renameFile(std::string_view from, std::string_view to, IfTaken ifTaken) {
    if (!isDataUri(from) || !isDataUri(to)) return false;
    auto a = locate(from), b = locate(to);
    if (!a || !b) return false;
    auto pa = openParent(*a), pb = openParent(*b);
    if (!pa || !pb) return false;
    int da = pa->dir.get(), db = pb->dir.get();
    const char *na = pa->name.c_str(), *nb = pb->name.c_str();
    if (ifTaken == IfTaken::replace) return ::renameat(da, na, db, nb) == 0;
    if (::renameat2(da, na, db, nb, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename.
    struct stat st {};
    if (::fstatat(db, nb, &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
    return ::renameat(da, na, db, nb) == 0;
}

WriteFailHook setWriteFailHook(WriteFailHook hook) {
    auto old = context().writeFail;
    context().writeFail = hook;
    return old;
}

}  // namespace host
