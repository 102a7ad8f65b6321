// The resource updater: local index with backup and journal, the revision check, the selection and
// two download workers.
#include "velm/net/update.h"

#include <algorithm>

#include "host/console.h"
#include "host/files.h"
#include "velm/net/byte_queue.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::net {

namespace {

constexpr Revision kMaxRevision = 9007199254740992u;  // exact as a number anywhere
constexpr std::string_view kEndPath = "*end*";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

/// The entry of one line (CRs before its LF already dropped): digits, one white-space character and
/// a non-empty path without CR; text before the digits is passed over.
bool lineEntry(std::string_view line, std::string_view& digits, std::string_view& path) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9' || (i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9')) continue;
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
        if (j + 1 >= line.size() || !isBlank(line[j])) continue;
        std::string_view rest = line.substr(j + 1);
        if (rest.find('\r') != std::string_view::npos) continue;
        digits = line.substr(i, j - i);
        path = rest;
        return true;
    }
    return false;
}

/// Fills in the default names of the bookkeeping files.
UpdateArgs withDefaults(UpdateArgs a) {
    if (a.localIndexFile.empty()) a.localIndexFile = a.indexFile + ".local";
    if (a.localIndexBackupFile.empty()) a.localIndexBackupFile = a.localIndexFile + ".bak";
    if (a.localIndexTempFile.empty()) a.localIndexTempFile = a.localIndexFile + ".tmp";
    if (!a.localDir.empty() && a.localDir.front() == '@') a.localDir.erase(0, 1);
    if (!a.localDir.empty()) a.localDir = uri::normalize(a.localDir);
    return a;
}

/// The file URI of a joined folder URI: files of the data area carry the "@" mark.
std::string fileUri(std::string_view folder, std::string_view name) {
    std::string joined = uri::normjoin({folder, name});
    if (joined.rfind("@data://", 0) == 0) return joined;
    if (joined.rfind("data://", 0) == 0) return "@" + joined;
    return joined;
}

/// The URL of a file of the remote folder: the folder's URL and the name, each of its segments
/// percent-encoded, so that a blank, "?", "#" or "%" in a name asks for that very file.
std::string remoteUrl(const UpdateArgs& args, std::string_view name) {
    return uri::normjoin({args.remoteDir, http::encodePath(name)});
}

http::QueryOptions queryOptions(const UpdateArgs& args) {
    http::QueryOptions options;
    options.deadline = args.requestDeadline;
    return options;
}

std::optional<Index> readIndexFile(const std::string& fileUri) {
    auto text = host::readBytes(fileUri);
    if (!text) return std::nullopt;
    return readIndex(*text);
}

}  // namespace

// ---- index

std::optional<Revision> Index::get(std::string_view path) const {
    auto it = positions_.find(std::string(path));
    if (it == positions_.end()) return std::nullopt;
    return entries_[it->second].second;
}

void Index::set(const std::string& path, Revision revision) {
    auto [it, added] = positions_.try_emplace(path, entries_.size());
    if (added)
        entries_.emplace_back(path, revision);
    else
        entries_[it->second].second = revision;
}

std::optional<Index> readIndex(std::string_view text, bool requireEnd, const IndexLimits& limits) {
    if (text.size() > limits.maxBytes) return std::nullopt;
    Index index;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) break;  // a line without its LF is no entry
        std::string_view line = text.substr(pos, lf - pos);
        pos = lf + 1;
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view digits, path;
        if (!lineEntry(line, digits, path)) continue;
        if (path == kEndPath) return index;
        Revision r = 0;
        if (!parseDecimal(digits, kMaxRevision, r) || path.size() > limits.maxPathBytes) return std::nullopt;
        index.set(std::string(path), r);
        if (index.size() > limits.maxEntries) return std::nullopt;
    }
    if (requireEnd) return std::nullopt;
    return index;
}

std::string writeIndex(const Index& index) {
    std::string out;
    for (const auto& [path, r] : index.entries()) {
        out += std::to_string(r);
        out += ' ';
        out += path;
        out += '\n';
    }
    out += "0 *end*\n";
    return out;
}

std::function<bool(const std::string&)> UpdateArgs::mapFilter(std::map<std::string, bool> map) {
    return [map = std::move(map)](const std::string& path) {
        auto it = map.find(path);
        return it != map.end() && it->second;
    };
}

namespace {

/// checkIndexPath for arguments whose defaults are filled in, with the remote folder's URL.
std::optional<std::string> pathError(std::string_view path, const UpdateArgs& args, const http::Url& base) {
    auto refuse = [&](std::string_view why) {
        return std::optional<std::string>("Invalid path in index (" + std::string(why) +
                                          "): " + std::string(path));
    };
    if (path.empty()) return refuse("empty");
    if (path.front() == '/') return refuse("absolute");
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return refuse("forbidden character");
    }
    if (path.find("##") != std::string_view::npos) return refuse("archive member");
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = std::min(path.find('/', pos), path.size());
        std::string_view seg = path.substr(pos, end - pos);
        if (seg.empty() || seg == "." || seg == "..") return refuse("empty, \".\" or \"..\" segment");
        pos = end + 1;
    }
    for (const std::string* own :
         {&args.indexFile, &args.localIndexFile, &args.localIndexBackupFile, &args.localIndexTempFile})
        if (path == *own) return refuse("bookkeeping file");
    // Writing a file removes what looks like a temporary of it beside it: such a name would be
    // installed, then removed by a later write, and stay listed as installed.
    if (host::isTemporaryName(path.substr(path.rfind('/') + 1))) return refuse("temporary file name");
    // The checks above already keep the joined names in place; these hold it whatever they miss.
    std::string local = uri::normjoin({args.localDir, path});
    if (local.rfind(args.localDir + "/", 0) != 0) return refuse("outside the folder");
    auto remote = http::parseUrl(remoteUrl(args, std::string(path) + ".0"));
    if (!remote || remote->host != base.host || remote->port != base.port)
        return refuse("outside the remote folder");
    return std::nullopt;
}

std::optional<http::Url> remoteBase(const UpdateArgs& args) {
    return http::parseUrl(uri::normjoin({args.remoteDir, args.indexFile}));
}

}  // namespace

std::optional<std::string> checkIndexPath(std::string_view path, const UpdateArgs& given) {
    UpdateArgs args = withDefaults(given);
    auto base = remoteBase(args);
    if (!base) return "invalid args: remoteDir";
    return pathError(path, args, *base);
}

std::optional<std::string> checkIndex(const Index& index, const UpdateArgs& given) {
    UpdateArgs args = withDefaults(given);
    auto base = remoteBase(args);
    if (!base) return "invalid args: remoteDir";
    for (const auto& [path, r] : index.entries())
        if (auto bad = pathError(path, args, *base)) return bad;
    return std::nullopt;
}

std::vector<std::pair<std::string, Revision>> selectForUpdate(
    const Index& index, const Index& local, const std::function<bool(const std::string&)>& filter) {
    std::vector<std::pair<std::string, Revision>> out;
    for (const auto& [path, r] : index.entries()) {
        auto have = local.get(path);
        if (have && *have >= r) continue;
        if (filter && !filter(path)) continue;
        out.emplace_back(path, r);
    }
    return out;
}

// ---- the update run

namespace {

class UpdateRun : public std::enable_shared_from_this<UpdateRun> {
public:
    UpdateRun(UpdateArgs args, UpdateCallback callback)
        : args_(std::move(args)), callback_(std::move(callback)) {
        client_ = args_.client ? args_.client : nullptr;
        localIndexUri_ = fileUri(args_.localDir, args_.localIndexFile);
        backupUri_ = fileUri(args_.localDir, args_.localIndexBackupFile);
        journalUri_ = fileUri(args_.localDir, args_.localIndexTempFile);
    }

    /// Steps 1 to 6 and what follows them; raises the errors of the start.
    void start() {
        loadLocalIndex();
        if (!os::mkdirRecursively("@" + args_.localDir)) throw Error("Cannot write uri @" + args_.localDir);
        replayJournal();
        if (!host::writeBytesAtomic(journalUri_, "")) throw Error("Cannot write uri " + journalUri_);
        currentRevision_ = local_.get(args_.indexFile).value_or(0);
        if (args_.notUpdateIndex) {
            select(true);
        } else {
            checkRevision();
        }
    }

private:
    http::Client& client() { return client_ ? *client_ : http::client(); }

    void loadLocalIndex() {
        std::string startup = fileUri(args_.localStartupDir, args_.localIndexFile);
        if (!host::exists(localIndexUri_)) {
            local_ = readIndexFile(startup).value_or(Index{});
            return;
        }
        if (auto idx = readIndexFile(localIndexUri_)) {
            local_ = std::move(*idx);
        } else if (auto bak = readIndexFile(backupUri_)) {
            local_ = std::move(*bak);
            writeOrRaise(localIndexUri_, writeIndex(local_));
        } else {
            local_ = readIndexFile(startup).value_or(Index{});
        }
    }

    void replayJournal() {
        auto text = host::readBytes(journalUri_);
        if (!text) return;
        auto journal = readIndex(*text, false);
        if (!journal || journal->size() == 0) return;
        for (const auto& [path, r] : journal->entries()) local_.set(path, r);
        saveLocalIndex();
    }

    static void writeOrRaise(const std::string& uri, const std::string& text) {
        if (!host::writeBytesAtomic(uri, text)) throw Error("Cannot write uri " + uri);
    }

    /// The backup first, then the index, then the journal emptied: a save cut short loses nothing.
    void saveLocalIndex() {
        std::string text = writeIndex(local_);
        writeOrRaise(backupUri_, text);
        writeOrRaise(localIndexUri_, text);
        writeOrRaise(journalUri_, "");
    }

    void checkRevision() {
        auto self = shared_from_this();
        std::string url = remoteUrl(args_, args_.revisionFile);
        client().get(
            url,
            [self](std::optional<std::string> content, const std::string& error) {
                self->guarded([&] { self->revisionArrived(content, error); });
            },
            queryOptions(args_));
    }

    void revisionArrived(const std::optional<std::string>& content, const std::string& error) {
        Revision remote = 0;
        if (!content) return finish(error.empty() ? "invalid response content" : error, false);
        std::string_view text = *content;
        std::size_t a = text.find_first_not_of(" \t\r\n\v\f");
        std::size_t b = text.find_last_not_of(" \t\r\n\v\f");
        if (a == std::string_view::npos || !parseDecimal(text.substr(a, b - a + 1), kMaxRevision, remote))
            return finish(error.empty() ? "invalid response content" : error, false);
        host::print("resource revision: " + std::to_string(remote));
        if (remote <= currentRevision_) return select(false);
        auto self = shared_from_this();
        install(args_.indexFile, remote, [self](const std::optional<std::string>& err) {
            if (err) return self->finish(*err, false);
            self->select(false);
        });
    }

    /// Steps 10 and 11, then the workers. `inCall`: still inside `update`, where a missing index
    /// is raised; later it reaches the callback.
    void select(bool inCall) {
        std::optional<Index> index = readIndexFile(fileUri(args_.localDir, args_.indexFile));
        if (!index) index = readIndexFile(fileUri(args_.localStartupDir, args_.indexFile));
        if (!index) {
            std::string error = "Cannot open " + args_.indexFile;
            if (inCall) throw Error(error);
            return finish(error, true);
        }
        if (auto bad = checkIndex(*index, args_)) return finish(*bad, true);
        selected_ = selectForUpdate(*index, local_, args_.filter);
        if (args_.onIndexDone) args_.onIndexDone(index->size(), selected_.size());
        running_ = 2;
        worker();
        worker();
    }

    void worker() {
        if (error_ || next_ >= selected_.size()) {
            if (--running_ == 0) finish(error_, true);
            return;
        }
        std::string path = selected_[next_].first;
        Revision r = selected_[next_].second;
        ++next_;
        auto self = shared_from_this();
        install(path, r, [self, path](const std::optional<std::string>& err) {
            if (err) {
                if (!self->error_) self->error_ = err;
            } else if (self->args_.onFileDone) {
                self->args_.onFileDone(path);
            }
            self->worker();
        });
    }

    /// Steps 12 to 14 for one file (the index itself is checked before it is written).
    void install(const std::string& path, Revision r,
                 std::function<void(const std::optional<std::string>&)> done) {
        std::string url = remoteUrl(args_, path + "." + std::to_string(r));
        auto self = shared_from_this();
        client().get(
            url,
            [self, path, r, done](std::optional<std::string> content, const std::string& error) {
                std::optional<std::string> outcome;
                try {
                    outcome = content ? self->store(path, r, *content) : std::optional<std::string>(error);
                } catch (const std::exception& e) {
                    outcome = e.what();
                }
                self->guarded([&] { done(outcome); });
            },
            queryOptions(args_));
    }

    std::optional<std::string> store(const std::string& path, Revision r, const std::string& content) {
        if (path == args_.indexFile) {
            auto index = readIndex(content);
            if (!index) return "Invalid index: " + path + "." + std::to_string(r);
            if (auto bad = checkIndex(*index, args_)) return bad;
        }
        // Links inside the folder are followed by neither the folders made nor the file written
        // when they lead out of it (to the rest of the data area).
        std::string target = fileUri(args_.localDir, path);
        std::string folder = "@" + args_.localDir;
        if (!host::staysWithin(target, folder))
            return "Cannot write uri " + target + " (outside " + folder + ")";
        os::mkdirRecursively(uri::dirname(target));
        if (!host::writeBytesAtomicWithin(target, content, folder)) {
            std::string error = "Cannot write uri " + target;
            if (!host::staysWithin(target, folder)) error += " (outside " + folder + ")";
            return error;
        }
        local_.set(path, r);
        if (!host::appendBytes(journalUri_, std::to_string(r) + " " + path + "\n"))
            return "Cannot write uri " + journalUri_;
        return std::nullopt;
    }

    /// Runs a step after a download; whatever it raises ends the update through the callback.
    void guarded(const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            if (finished_)
                host::print("Error in update: " + std::string(e.what()));
            else
                finish(std::string(e.what()), false);
        }
    }

    /// Step 16: saves the local index (when the update got that far) and calls back once.
    void finish(std::optional<std::string> error, bool save) {
        if (finished_) return;
        finished_ = true;
        if (save) {
            try {
                saveLocalIndex();
            } catch (const std::exception& e) {
                if (!error) error = e.what();
            }
        }
        if (callback_) callback_(error);
    }

    UpdateArgs args_;
    UpdateCallback callback_;
    std::shared_ptr<http::Client> client_;
    std::string localIndexUri_, backupUri_, journalUri_;
    Index local_;
    Revision currentRevision_ = 0;
    std::vector<std::pair<std::string, Revision>> selected_;
    std::size_t next_ = 0;
    int running_ = 0;
    std::optional<std::string> error_;
    bool finished_ = false;
};

}  // namespace

void update(UpdateArgs args, UpdateCallback callback) {
    args = withDefaults(std::move(args));
    if (args.localDir.empty() || args.localDir.rfind("data://", 0) != 0 || args.localDir == "data://")
        throw Error("invalid args: localDir");
    if (args.remoteDir.empty() || !remoteBase(args)) throw Error("invalid args: remoteDir");
    auto run = std::make_shared<UpdateRun>(std::move(args), std::move(callback));
    run->start();
}

}  // namespace velm::net
