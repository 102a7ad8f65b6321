// Files by URI under the read-only resource root "res://" and the writable data root "@data://".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The two roots. "res://" is the resource pack (beside the executable, or $VELM_RES);
/// "@data://" the data area ($VELM_DATA, else $XDG_DATA_HOME/velmgame, else
/// ~/.local/share/velmgame). A name without a scheme is taken under "res://".
struct FileRoots {
    std::filesystem::path res;
    std::filesystem::path data;
    /// The roots from the environment, with `exeDir` as the default resource root's folder.
    static FileRoots fromEnvironment(const std::filesystem::path& exeDir);
};

/// The real locations of the roots, each looked up once and kept while its root names the same
/// folder (the same device and inode): a check of a file against its root then takes one stat of
/// the root, not a walk of every folder on its path.
struct RealRoots {
    struct Entry {
        std::string root;
        std::string real;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    std::vector<Entry> entries;
};

/// Sets the roots (and forgets their real locations).
void setFileRoots(FileRoots roots);
const FileRoots& fileRoots();

/// The file path of a URI, or nothing when the URI is refused: another scheme, an absolute
/// path, or a ".." component. This is textual only; every operation below also refuses a file
/// whose real location, after symbolic links, lies outside its root.
std::optional<std::filesystem::path> resolve(std::string_view uri);
/// True for URIs under "@data://".
bool isDataUri(std::string_view uri);

/// Something (of any kind, a symbolic link included) is there, in a folder inside the root.
bool exists(std::string_view uri);
/// A folder whose real location is inside the root.
bool isDirectory(std::string_view uri);
/// Creates one directory (its parent must exist); true when it exists afterwards.
bool makeDirectory(std::string_view uri);

/// Files larger than this are refused by default.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(256) << 20;

/// The whole content of a regular file inside its root, or nothing: a special file (FIFO,
/// device, socket), a folder, a file whose real location is outside the root, or one larger than
/// `maxBytes` (its size is checked before reading) is refused without blocking.
std::optional<std::string> readBytes(std::string_view uri, std::uintmax_t maxBytes = kMaxFileBytes);

/// Why readPathBytes read nothing.
enum class ReadRefusal {
    cannotOpen,  // missing, or not allowed
    notRegular,  // a folder, a device, a FIFO or a socket
    tooLarge,    // larger than the limit
    readFailed,  // an error while reading
};
/// The whole content of the regular file at an ordinary path (not a URI, so not confined to a
/// root: a file the user names), read under readBytes' rules: only a regular file is read, it is
/// opened without blocking and its size is checked before reading. Nothing when refused; `why`
/// then says which rule refused it.
std::optional<std::string> readPathBytes(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                         ReadRefusal* why = nullptr);

/// A regular file inside its root, open for reading at any offset, so that a reader that needs
/// only parts of a large file (a font face) need not hold all of it in memory.
class ReadOnlyFile {
public:
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    /// The size when it was opened.
    std::uintmax_t size() const { return size_; }
    /// Reads up to `count` bytes at `offset`; how many were read (fewer at the end, 0 on an error).
    std::size_t readAt(std::uintmax_t offset, void* to, std::size_t count) const;
    /// The same file as `other`, unchanged between their openings: device, inode, size and the
    /// times of the last change, as each opening saw them, agree.
    bool sameContentAs(const ReadOnlyFile& other) const;

private:
    friend std::unique_ptr<ReadOnlyFile> openReadOnly(std::string_view uri, std::uintmax_t maxBytes);
    ReadOnlyFile(int fd, std::uintmax_t size);
    int fd_;
    std::uintmax_t size_;
    std::array<std::int64_t, 6> seen_{};  // device, inode, size, modification and status change times
};
/// Opens what readBytes would read (the same checks and refusals) without reading it; nothing
/// when it is refused.
std::unique_ptr<ReadOnlyFile> openReadOnly(std::string_view uri, std::uintmax_t maxBytes = kMaxFileBytes);

/// Writes the whole file atomically: a temporary beside it ("<name>.tmp." and six letters or
/// digits, created exclusively and never through a link, after any stale ones are removed),
/// flushed, renamed over it. The rename replaces a link at the name itself, never what it points
/// to. Only "@data://" is writable. Returns false on any failure, leaving the old file as it was.
bool writeBytesAtomic(std::string_view uri, std::string_view data);
/// writeBytesAtomic that also refuses (false) when the folder that holds the file lies, after
/// links, outside the real location of the folder `folderUri`.
bool writeBytesAtomicWithin(std::string_view uri, std::string_view data, std::string_view folderUri);
/// True when the folder of `uri` (or, where it does not exist yet, the deepest of its folders
/// that does) lies, after links, inside the real location of the folder `folderUri`: folders made
/// on the way to `uri` and the file written there stay inside it.
bool staysWithin(std::string_view uri, std::string_view folderUri);
/// True for a name that writeBytesAtomic takes for a temporary of another file of its folder
/// ("<name>.tmp." and six letters or digits), which it may remove when that file is written.
bool isTemporaryName(std::string_view name);
/// Creates a new file of the data area with this content; false when the name is taken.
bool writeBytesNew(std::string_view uri, std::string_view data);
/// Appends to a regular file of the data area (created when missing); a link or a special file
/// at the name is refused. False on any failure.
bool appendBytes(std::string_view uri, std::string_view data);
/// Size in bytes of a regular file inside its root, or nothing.
std::optional<std::uintmax_t> fileSize(std::string_view uri);

enum class IfTaken { replace, fail };
/// Renames an entry inside the data area (a link is renamed itself). With IfTaken::fail an
/// existing `to` is never replaced.
bool renameFile(std::string_view from, std::string_view to, IfTaken ifTaken = IfTaken::replace);

/// A hook that fails writes, for tests of write failures; returns the previous hook.
using WriteFailHook = bool (*)(std::string_view uri);
WriteFailHook setWriteFailHook(WriteFailHook hook);

}  // namespace host
