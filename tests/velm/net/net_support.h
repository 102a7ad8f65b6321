// Loopback peers for the networking tests: a scripted in-process peer, and real servers from
// Debian's packages (python3's http.server and nginx) started on a free port and stopped again.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/agent.h"
#include "host/socket.h"

namespace nettest {

/// A folder under the system's temporary folder, removed with this object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A port on 127.0.0.1 that was free a moment ago.
int freePort();

/// Runs frames (1/60 s of clock each) until `done` answers true; between frames waits 1 ms of real
/// time for peers in other processes. False when `done` was still false after `seconds` of real time.
bool runUntil(host::ManualLoop& loop, const std::function<bool()>& done, double seconds = 20);
/// Runs `frames` frames, waiting 1 ms of real time after each.
void runFrames(host::ManualLoop& loop, int frames);

/// A listener on 127.0.0.1 that accepts connections and plays a script, pumped once per frame of
/// the agent it is attached to (before the listeners added after it).
class ScriptedPeer {
public:
    explicit ScriptedPeer(const std::shared_ptr<host::Agent>& agent);
    ~ScriptedPeer();
    int port() const { return port_; }

    /// Once the request holds an empty line (and, with `bodyBytes`, that many bytes after it),
    /// sends one piece per frame, then closes when `closeAfter`.
    void respondWith(std::vector<std::string> pieces, bool closeAfter = true, std::size_t bodyBytes = 0);
    /// Sends bytes on the next frame, to the connection accepted last.
    void send(std::string bytes);
    /// Closes the connection accepted last.
    void closeClient();
    /// Takes the connection accepted last for a caller's own use.
    std::optional<host::TcpSocket> takeClient();

    const std::string& received() const { return received_; }
    bool accepted() const { return accepted_ > 0; }
    bool clientClosed() const { return clientClosed_; }

private:
    void pump();

    int listenFd_ = -1;
    int port_ = 0;
    host::TcpSocket client_;
    int accepted_ = 0;
    bool clientClosed_ = false;
    std::string received_;
    std::vector<std::string> outgoing_;
    std::vector<std::string> script_;
    bool scripted_ = false;
    bool closeAfter_ = true;
    std::size_t bodyBytes_ = 0;
    std::weak_ptr<host::Agent> agent_;
    host::ListenerId listener_ = 0;
};

/// A server in a child process, stopped (SIGTERM, then SIGKILL) when destroyed.
class ServerProcess {
public:
    ~ServerProcess();
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    const std::filesystem::path& log() const { return log_; }

    /// `python3 -m http.server` serving `root` (HTTP/1.0). Nothing (with `why`) when it did not start.
    static std::unique_ptr<ServerProcess> python(const std::filesystem::path& root, std::string* why);
    /// nginx with a configuration of its own in `work` (pid, logs and temporary folders there too),
    /// serving `root`: files as they are, "/ssi/..." through server-side includes (so with chunked
    /// bodies), and "/post" answering any method with a short text. Needs no root rights.
    static std::unique_ptr<ServerProcess> nginx(const std::filesystem::path& root,
                                                const std::filesystem::path& work, std::string* why);

private:
    static std::unique_ptr<ServerProcess> spawn(const std::vector<std::string>& argv, int port,
                                                const std::filesystem::path& log, std::string* why);
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path log_;
};

/// The path of a program found in PATH or in /usr/sbin, or empty.
std::string findProgram(const std::string& name);

}  // namespace nettest
