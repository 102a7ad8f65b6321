// URI splitting, joining and normalising, and folder creation by URI.
#include "velm/runtime/uri.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/files.h"

namespace velm::uri {

namespace {

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isSchemeChar(char c) { return isAlnum(c) || c == '@'; }

// Start of the first run of letters, digits and "@" followed by "://", and where "://" is.
std::optional<std::pair<std::size_t, std::size_t>> findScheme(std::string_view s) {
    for (std::size_t pos = s.find("://"); pos != std::string_view::npos; pos = s.find("://", pos + 1)) {
        std::size_t start = pos;
        while (start > 0 && isSchemeChar(s[start - 1])) --start;
        if (start < pos) return std::make_pair(start, pos);
    }
    return std::nullopt;
}

// Begins with letters, digits or "@" followed by "://".
bool beginsWithScheme(std::string_view s) {
    auto sc = findScheme(s);
    return sc && sc->first == 0;
}

// The root carries its own trailing separator, or is empty for a relative name, so root + path can
// be put together without adding a slash.
struct Rooted {
    std::string root;
    std::string path;
};

// Root and path, the roots tried in order: archive, scheme, "/", none. With `normalizeArchive`
// the archive part of an archive root is normalised.
Rooted splitRoot(std::string_view uri, bool normalizeArchive = false) {
    if (auto p = uri.rfind("##"); p != std::string_view::npos) {
        std::string_view archive = uri.substr(0, p), member = uri.substr(p + 2);
        // One leading slash is dropped because the root supplies it; "a.zip##b" and "a.zip##/b"
        // split alike.
        if (!member.empty() && member.front() == '/') member.remove_prefix(1);
        // normalize() calls back into this function, but on a strictly shorter text, so the
        // recursion ends. An empty archive part is normalised to ".".
        return {(normalizeArchive ? normalize(archive) : std::string(archive)) + "##/", std::string(member)};
    }
    if (auto sc = findScheme(uri)) {
        std::size_t end = sc->second + 3;
        // On the "win32" platform the file scheme takes the drive ("file://D:/").
        if (uri.substr(sc->first, end - sc->first) == "file://") {
            if (auto slash = uri.find('/', end); slash != std::string_view::npos) end = slash + 1;
        }
        return {std::string(uri.substr(sc->first, end - sc->first)), std::string(uri.substr(end))};
    }
    if (!uri.empty() && uri.front() == '/') return {"/", std::string(uri.substr(1))};
    return {"", std::string(uri)};
}

// The views point into the text behind `path`, which must stay alive and unchanged while they are
// used.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        // Empty pieces are left out, so "a//b/" gives "a" and "b".
        if (end > pos) out.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string joinComponents(const std::vector<std::string_view>& parts, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        // Testing `out` for emptiness works as the separator rule because components() yields no
        // empty parts.
        if (!out.empty()) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace

// "@" is not accepted here, unlike in findScheme, which is why join() tests beginsWithScheme as
// well.
bool isabs(std::string_view s) {
    if (!s.empty() && s.front() == '/') return true;
    std::size_t i = 0;
    while (i < s.size() && isAlnum(s[i])) ++i;
    return i > 0 && s.substr(i, 3) == "://";
}

std::optional<std::tuple<std::string, std::string, std::string>> splitprotocol(std::string_view uri) {
    auto sc = findScheme(uri);
    if (!sc) return std::nullopt;
    return std::make_tuple(std::string(uri.substr(sc->first, sc->second - sc->first)), std::string("://"),
                           std::string(uri.substr(sc->second + 3)));
}

std::optional<std::tuple<std::string, std::string, std::string>> splitarchieve(std::string_view uri) {
    auto p = uri.rfind("##");
    if (p == std::string_view::npos) return std::nullopt;
    // The slash after "##" stays with the member, unlike in splitRoot: "a.zip##/b" gives ("a.zip",
    // "##", "/b").
    return std::make_tuple(std::string(uri.substr(0, p)), std::string("##"), std::string(uri.substr(p + 2)));
}

std::string normalize(std::string_view uri) {
    if (uri.empty()) return ".";
    // `kept` holds views into r.path, so `r` must outlive it and stay unmodified until the result
    // is built.
    Rooted r = splitRoot(uri, true);
    std::vector<std::string_view> kept;
    for (std::string_view c : components(r.path)) {
        if (c == ".") continue;
        if (c == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (r.root.empty())
                kept.push_back(c);
            continue;
        }
        kept.push_back(c);
    }
    if (r.root.empty() && kept.empty()) return ".";
    return r.root + joinComponents(kept);
}

std::string join(std::initializer_list<std::string_view> parts) {
    // The result is not normalised: joining "a" and "b" gives "./a/b", and normjoin() turns that
    // into "a/b".
    std::string result = ".";
    for (std::string_view part : parts) {
        // Tested before isabs(), which accepts a leading slash too and would replace the root
        // along with the path.
        if (!part.empty() && part.front() == '/') {
            result = splitRoot(result).root + std::string(part.substr(1));
        } else if (isabs(part) || beginsWithScheme(part)) {
            result = std::string(part);  // "@data://" restarts the result like "res://"
        } else {
            // An empty part adds just the slash, which normalize() later removes.
            result += '/';
            result += part;
        }
    }
    return result;
}

std::string normjoin(std::initializer_list<std::string_view> parts) { return normalize(join(parts)); }

std::pair<std::string, std::string> split(std::string_view path) {
    Rooted r = splitRoot(path);
    auto slash = r.path.rfind('/');
    if (slash == std::string::npos) return {r.root, r.path};
    // A run of slashes counts as one separator, so "a//b" gives ("a", "b").
    std::size_t headEnd = slash;
    while (headEnd > 0 && r.path[headEnd - 1] == '/') --headEnd;
    return {r.root + r.path.substr(0, headEnd), r.path.substr(slash + 1)};
}

std::string dirname(std::string_view path) { return split(path).first; }
std::string basename(std::string_view path) { return split(path).second; }

std::pair<std::string, std::string> splitext(std::string_view path) {
    // The scan begins at the last character but one, so a single dot at the very end starts no
    // extension and path[i + 1] below stays in range. "a.tar.gz" yields ".gz".
    for (std::size_t i = path.size() < 2 ? 0 : path.size() - 1; i-- > 0;) {
        char c = path[i];
        if (c == '.') return {std::string(path.substr(0, i)), std::string(path.substr(i))};
        // Stopping here keeps a dot in a folder or archive name from being taken: "a.zip##b" and
        // "v1.2/file" have no extension.
        if (c == '/' || (c == '#' && path[i + 1] == '#')) break;
    }
    return {std::string(path), ""};
}

std::string extension(std::string_view path) { return splitext(path).second; }

std::string absolute(std::string_view uri) {
    // Only a scheme at the very start gives a name its own root: a relative name that holds one
    // further on ("ani/@data://user.dat") stays a name under "res://", so that a name written in
    // a resource cannot reach the data area.
    if (beginsWithScheme(uri)) return normalize(uri);
    return normjoin({"res://", uri});
}

std::string reluri(std::string_view uri, std::string_view start) {
    std::string to = absolute(uri), from = absolute(start);
    Rooted a = splitRoot(to), b = splitRoot(from);
    // The whole root text is compared, archive name included, so members of two different archives
    // have no relative path between them.
    if (a.root != b.root) return to;
    auto ta = components(a.path), fb = components(b.path);
    std::size_t common = 0;
    while (common < ta.size() && common < fb.size() && ta[common] == fb[common]) ++common;
    std::vector<std::string_view> out(fb.size() - common, "..");
    out.insert(out.end(), ta.begin() + static_cast<std::ptrdiff_t>(common), ta.end());
    return out.empty() ? "." : joinComponents(out);
}

}  // namespace velm::uri

namespace velm::os {

bool mkdirRecursively(std::string_view uri) {
    std::string parent = uri::dirname(uri);
    if (parent.empty()) return false;
    // dirname() returns a bare root unchanged, and this comparison is what ends the recursion
    // there.
    if (parent == uri) {
        // A root: only the data root can be made, with the folders it lives in.
        if (uri::normalize(uri) == "@data://") {
            if (auto path = host::resolve("@data://")) {
                std::error_code ec;
                // The error code overload reports a failure without throwing; the outcome shows in
                // the isDirectory() check that follows.
                std::filesystem::create_directories(*path, ec);
            }
        }
        return host::isDirectory(uri);
    }
    if (!host::isDirectory(parent) && !mkdirRecursively(parent)) return false;
    return host::makeDirectory(uri);
}

}  // namespace velm::os
