// update: brings a folder of the data area up to date with a folder on an HTTP server, file by
// file, by the revision numbers of a remote index; keeps a local index, its backup and a journal.
// Downloaded files are data only: nothing is ever run from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velm/net/http.h"

namespace velm::net {

using Revision = std::uint64_t;

/// Relative path to revision, in the order the entries were first read.
class Index {
public:
    std::optional<Revision> get(std::string_view path) const;
    /// Sets a path's revision; a new path goes to the end.
    void set(const std::string& path, Revision revision);
    const std::vector<std::pair<std::string, Revision>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, Revision>> entries_;
    std::unordered_map<std::string, std::size_t> positions_;
};

struct IndexLimits {
    std::size_t maxBytes = 64u << 20;
    std::size_t maxEntries = 1000000;
    std::size_t maxPathBytes = 4096;
};

/// Reads index text: lines "revision path" ending in LF (CRs before the LF allowed), up to the
/// end line whose path is "*end*". Nothing when the end line is missing or a cap is exceeded.
/// With `requireEnd` false (the journal) the entries are read to the end of the text.
std::optional<Index> readIndex(std::string_view text, bool requireEnd = true, const IndexLimits& limits = {});
/// One line per entry, then "0 *end*" and LF.
std::string writeIndex(const Index& index);

struct UpdateArgs {
    /// The local folder, a folder of "data://" (given with or without the leading "@").
    std::string localDir;
    std::string localStartupDir = "res://";
    /// The remote folder, an "http://" URL.
    std::string remoteDir;
    std::string indexFile = "index.txt";
    std::string revisionFile = "revision.txt";
    std::function<void(std::size_t entries, std::size_t selected)> onIndexDone;
    std::function<void(const std::string& path)> onFileDone;
    /// Empty: indexFile + ".local", localIndexFile + ".bak", localIndexFile + ".tmp".
    std::string localIndexFile;
    std::string localIndexBackupFile;
    std::string localIndexTempFile;
    /// Accepts the paths to update (all when empty).
    std::function<bool(const std::string& path)> filter;
    bool notUpdateIndex = false;
    /// The HTTP client (the module's when null).
    std::shared_ptr<http::Client> client;
    /// Seconds of frame time a download (the revision, the index or a file) may take before it
    /// fails with "Timed out." (reported through the callback); 0: no limit. A server that
    /// accepts and never answers, or answers a byte at a time, cannot hold an update for ever.
    double requestDeadline = 120;

    /// A filter that accepts the paths the map sends to true.
    static std::function<bool(const std::string&)> mapFilter(std::map<std::string, bool> map);
};

/// Nothing on success, else the first error.
using UpdateCallback = std::function<void(const std::optional<std::string>& error)>;

/// Starts an update. Raises at once for missing or unusable arguments, a local index, backup or
/// journal that cannot be written at the start, and (when the selection runs inside this call)
/// no valid index; every error after the first download has started reaches `callback`, which
/// runs exactly once.
void update(UpdateArgs args, UpdateCallback callback);

/// The first refused path of an index (the error), or nothing when every path may be installed.
std::optional<std::string> checkIndex(const Index& index, const UpdateArgs& args);

/// The entries of `index` to download: those the local index lacks or holds at a lower revision,
/// and that the filter (when given) accepts, in the index's order.
std::vector<std::pair<std::string, Revision>> selectForUpdate(
    const Index& index, const Index& local, const std::function<bool(const std::string&)>& filter);

/// Why a path of a remote index is refused, or nothing for a plain relative path that may be
/// installed under `localDir` (normalised, without "@") from `remoteDir`.
std::optional<std::string> checkIndexPath(std::string_view path, const UpdateArgs& args);

}  // namespace velm::net
