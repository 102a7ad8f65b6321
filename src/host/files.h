// Files by URI under the read-only resource root "res://" and the writable data root "@data://".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

void setFileRoots(FileRoots roots);
const FileRoots& fileRoots();

/// The file path of a URI, or nothing when the URI is refused: another scheme, an absolute
/// path, or a ".." component (resolved paths always stay inside their root).
std::optional<std::filesystem::path> resolve(std::string_view uri);
/// True for URIs under "@data://".
bool isDataUri(std::string_view uri);

bool exists(std::string_view uri);
bool isDirectory(std::string_view uri);
/// Creates one directory (its parent must exist); true when it exists afterwards.
bool makeDirectory(std::string_view uri);

/// The whole content of a file, or nothing.
std::optional<std::string> readBytes(std::string_view uri);
/// Writes the whole file atomically (a temporary beside it, flushed, renamed over it).
/// Only "@data://" is writable. Returns false on any failure, leaving the old file as it was.
bool writeBytesAtomic(std::string_view uri, std::string_view data);
/// Appends to a file of the data area (created when missing); false on any failure.
bool appendBytes(std::string_view uri, std::string_view data);
/// Size in bytes of a file, or nothing.
std::optional<std::uintmax_t> fileSize(std::string_view uri);
/// Renames a file inside the data area (used to move damaged saves aside).
bool renameFile(std::string_view from, std::string_view to);

/// A hook that fails writes, for tests of write failures; returns the previous hook.
using WriteFailHook = bool (*)(std::string_view uri);
WriteFailHook setWriteFailHook(WriteFailHook hook);

}  // namespace host
