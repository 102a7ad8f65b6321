// Loopback peers for the networking tests.
#include "net_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace nettest {

namespace fs = std::filesystem;

// Gives network tests a temporary folder, loopback peers and child servers, plus helpers that step
// a host::ManualLoop while real time passes. ScriptedPeer lives in the test's own process and
// moves only when its agent's frame listener calls pump() or takeClient() polls it, so a test has
// to keep stepping the loop. ServerProcess forks a real server, waits until its port accepts a
// connection, and stops and reaps the child in its destructor.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "velm_net_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and path_ can be
    // set only afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a file system error there instead of throwing out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void pause1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A file that cannot be opened gives an empty string, so an error text built from a missing log
// simply ends early.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// released before returning, so another process can take it first; python() and nginx() therefore
// try up to five ports.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// `done` is asked before the first step, so a condition that already holds runs no frame. It is
// also asked before the time check, so a condition met by the last step still counts.
bool runUntil(host::ManualLoop& loop, const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        loop.step();
        pause1ms();
    }
    return true;
}

void runFrames(host::ManualLoop& loop, int frames) {
    for (int i = 0; i < frames; ++i) {
        loop.step();
        pause1ms();
    }
}

// ---- scripted peer

ScriptedPeer::ScriptedPeer(const std::shared_ptr<host::Agent>& agent) : agent_(agent) {
    // Non-blocking, so accept4 in pump() returns at once when nobody is connecting. Close-on-exec
    // keeps the descriptor out of servers started by spawn().
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 8) != 0)
        std::abort();
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The listener captures `this`, so the destructor has to remove it while the agent still
    // exists.
    listener_ = agent->onFrame.add([this](double, double) { pump(); });
}

ScriptedPeer::~ScriptedPeer() {
    if (auto a = agent_.lock()) a->onFrame.remove(listener_);
    ::close(listenFd_);
}

// Only stores the script; pump() starts it. received_ is not cleared, so bytes that arrived
// earlier count towards the request.
void ScriptedPeer::respondWith(std::vector<std::string> pieces, bool closeAfter, std::size_t bodyBytes) {
    script_ = std::move(pieces);
    scripted_ = true;
    closeAfter_ = closeAfter;
    bodyBytes_ = bodyBytes;
}

void ScriptedPeer::send(std::string bytes) { outgoing_.push_back(std::move(bytes)); }

void ScriptedPeer::closeClient() { client_.close(); }

// Polls pump() itself for about two seconds, so the loop need not step. Bytes pump() has already
// read are in received_ and can no longer be read from the returned socket.
std::optional<host::TcpSocket> ScriptedPeer::takeClient() {
    for (int i = 0; i < 2000 && !client_.isOpen(); ++i) {
        pump();
        pause1ms();
    }
    if (!client_.isOpen()) return std::nullopt;
    return std::move(client_);
}

// One call accepts at most one connection, reads all that is waiting, and sends at most one piece.
// That last limit is what spreads a reply over several frames.
void ScriptedPeer::pump() {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        // A newer connection takes the place of the current one, while received_ keeps growing
        // across connections.
        client_ = host::TcpSocket(fd);
        ++accepted_;
        clientClosed_ = false;
    }
    if (!client_.isOpen()) return;
    char buf[65536];
    for (;;) {
        host::IoResult r = client_.receive(buf, sizeof buf);
        if (r.status != host::IoStatus::Done) {
            if (r.status == host::IoStatus::Closed) clientClosed_ = true;
            break;
        }
        received_.append(buf, r.bytes);
    }
    if (scripted_) {
        // The empty line is matched as two bare LFs. For "GET / HTTP/1.1\n\n", `end` is 14 and 16
        // bytes are enough; with bodyBytes_ at 5, 21 are needed.
        std::size_t end = received_.find("\n\n");
        if (end != std::string::npos && received_.size() >= end + 2 + bodyBytes_) {
            // Replaces whatever send() had queued. Clearing scripted_ makes the script play once.
            outgoing_ = std::move(script_);
            scripted_ = false;
            if (closeAfter_) outgoing_.push_back({});  // an empty piece: close here
        }
    }
    if (outgoing_.empty()) return;
    std::string piece = std::move(outgoing_.front());
    outgoing_.erase(outgoing_.begin());
    // An empty piece closes only when it is the last one and closeAfter_ is set; otherwise it is a
    // frame in which nothing is sent.
    if (piece.empty() && outgoing_.empty() && closeAfter_) {
        client_.close();
        return;
    }
    // Partial sends continue from `sent`. A full socket buffer holds up the whole frame until the
    // other side reads, and a closed or failed connection drops the rest of the piece.
    std::size_t sent = 0;
    while (sent < piece.size()) {
        host::IoResult r = client_.send(std::string_view(piece).substr(sent));
        if (r.status == host::IoStatus::Done) {
            sent += r.bytes;
        } else if (r.status == host::IoStatus::WouldBlock) {
            pause1ms();
        } else {
            break;
        }
    }
}

// ---- server processes

std::string findProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Appended last, so a match in PATH wins, yet servers in /usr/sbin are found when PATH leaves
    // it out.
    path += ":/usr/sbin:/usr/bin:/sbin";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        fs::path p = fs::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

ServerProcess::~ServerProcess() {
    // Guards kill() too: a pid of -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        pause1ms();
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// `path` must bring its own leading slash, as it follows the port directly.
std::string ServerProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::unique_ptr<ServerProcess> ServerProcess::spawn(const std::vector<std::string>& argv, int port,
                                                    const fs::path& log, std::string* why) {
    // The pointers borrow from `argv`, and execv needs the closing null. argv[0] must be a full
    // path, since execv does not search PATH.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // From here the object owns the child, so the timeout return below also stops it.
    auto server = std::unique_ptr<ServerProcess>(new ServerProcess);
    server->pid_ = pid;
    server->port_ = port;
    server->log_ = log;
    for (int i = 0; i < 10000; ++i) {  // up to about ten seconds
        if (canConnect(port)) return server;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            // The child has been reaped and its pid may be reused, so the destructor must not
            // signal it.
            server->pid_ = -1;
            if (why) *why = argv[0] + " stopped at once: " + readText(log);
            return nullptr;
        }
        pause1ms();
    }
    if (why) *why = argv[0] + " did not answer on port " + std::to_string(port) + ": " + readText(log);
    return nullptr;
}

std::unique_ptr<ServerProcess> ServerProcess::python(const fs::path& root, std::string* why) {
    std::string python = findProgram("python3");
    if (python.empty()) {
        if (why) *why = "python3 is not installed (Debian package python3, see tools/install-deps.sh)";
        return nullptr;
    }
    // Each attempt takes a new port. `why` keeps the message of the last failed one, and the log
    // lies beside `root`, so it is not served.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int port = freePort();
        auto s = spawn({python, "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                        "--directory", root.string()},
                       port, root.parent_path() / ("python-" + std::to_string(port) + ".log"), why);
        if (s) return s;
    }
    return nullptr;
}

std::unique_ptr<ServerProcess> ServerProcess::nginx(const fs::path& root, const fs::path& work,
                                                    std::string* why) {
    std::string nginx = findProgram("nginx");
    if (nginx.empty()) {
        if (why) *why = "nginx is not installed (Debian package nginx, see tools/install-deps.sh)";
        return nullptr;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        int port = freePort();
        std::string w = work.string();
        // Opening truncates, so each attempt writes a whole configuration for its own port. `work`
        // must already exist.
        std::ofstream conf(work / "nginx.conf");
        // master_process off: one process that never changes user, so no root rights are needed
        // and none are given up when the test runs as root.
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << w << "/nginx.pid;\nerror_log " << w << "/error.log;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n  access_log " << w << "/access.log;\n  default_type application/octet-stream;\n"
             << "  client_body_temp_path " << w << "/body;\n  proxy_temp_path " << w << "/proxy;\n"
             << "  fastcgi_temp_path " << w << "/fastcgi;\n  uwsgi_temp_path " << w << "/uwsgi;\n"
             << "  scgi_temp_path " << w << "/scgi;\n"
             << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root.string() << ";\n"
             << "    location /ssi/ { ssi on; ssi_types *; }\n"
             << "    location = /post { return 200 \"posted\\n\"; }\n  }\n}\n";
        // Flushes the text to disk before nginx starts and reads it.
        conf.close();
        auto s = spawn({nginx, "-p", w, "-c", w + "/nginx.conf", "-e", w + "/error.log"}, port,
                       work / ("nginx-" + std::to_string(port) + ".log"), why);
        if (s) return s;
    }
    return nullptr;
}

}  // namespace nettest
