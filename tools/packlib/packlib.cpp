// Shared plumbing of the pack builders: arguments, file output, the output manifest and depfile.
#include "packlib.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pack {

// Carries a pack builder from its command line to the list of files it wrote. runStep parses the
// arguments, makes a Step, calls the builder's body and then finish. An exception from the body
// skips finish, so the old manifest stays and no stale file is removed. During the body, Step
// gathers the paths it writes; finish compares them with the old manifest and removes what is no
// longer made. readList, keyValues and fnv1a stand apart from Step.
std::optional<StepArgs> parseArgs(int argc, char** argv, std::string* error) {
    StepArgs a;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
            *error = "bad argument " + key + " (expected --name value)";
            return std::nullopt;
        }
        std::string value = argv[++i];
        // An option with another name is no error: it goes to extra without its dashes, so "--size
        // 4" becomes extra["size"] = "4".
        if (key == "--src")
            a.src = value;
        else if (key == "--out")
            a.out = value;
        else if (key == "--manifest")
            a.manifest = value;
        else if (key == "--depfile")
            a.depfile = value;
        else
            a.extra[key.substr(2)] = value;
    }
    if (a.src.empty() || a.out.empty() || a.manifest.empty()) {
        *error = "usage: --src FILE --out DIR --manifest FILE [--depfile FILE] [--name value ...]";
        return std::nullopt;
    }
    return a;
}

Step::Step(StepArgs args) : args_(std::move(args)) {
    fs::create_directories(args_.out);
    read(args_.src);
}

// nullopt means that the file could not be opened, while an empty file gives an empty text.
static std::optional<std::string> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Step::readFile(const fs::path& input) {
    auto bytes = slurp(input);
    if (!bytes) throw std::runtime_error("cannot read " + input.string());
    read(input);
    return *bytes;
}

void Step::write(const std::string& rel, std::string_view bytes) {
    // The path is joined to the output folder: an absolute one would replace that folder and ".."
    // could lead out of it.
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos)
        throw std::runtime_error("bad pack path " + rel);
    // The path is noted before the comparison below, so an unchanged file is still listed and
    // finish keeps it.
    if (!written_.insert(rel).second) throw std::runtime_error("written twice: " + rel);
    fs::path p = args_.out / rel;
    fs::create_directories(p.parent_path());
    // Equal bytes leave the file and its modification time as they are.
    if (auto old = slurp(p); old && *old == bytes) return;
    // The bytes go to a .tmp file first, and the inner block closes the stream before the rename
    // puts it in place of p.
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + p.string());
    }
    fs::rename(tmp, p);
}

// Escapes a path for a Make-style depfile, where a space or '#' takes a backslash and '$' is
// doubled: "a$b" becomes "a$$b".
static std::string depEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == ' ' || c == '#') r += '\\';
        if (c == '$') r += '$';
        r += c;
    }
    return r;
}

/// The files that the other steps' manifests beside `manifest` list: a file that moved to another
/// step which has already run is that step's now, and must not be removed.
static std::set<std::string> claimedElsewhere(const fs::path& manifest) {
    std::set<std::string> claimed;
    std::error_code ec;
    fs::path dir = manifest.parent_path().empty() ? fs::path(".") : manifest.parent_path();
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // Only names ending in .files count, so a .part file that finish is still writing is
        // passed over.
        if (e.path().extension() != ".files" || e.path().filename() == manifest.filename()) continue;
        if (auto text = slurp(e.path())) {
            std::istringstream lines(*text);
            for (std::string rel; std::getline(lines, rel);) claimed.insert(rel);
        }
    }
    return claimed;
}

void Step::finish() {
    // The old manifest has to be read before it is replaced below. Without one, nothing is
    // removed.
    if (auto old = slurp(args_.manifest)) {
        std::set<std::string> claimed = claimedElsewhere(args_.manifest);
        std::istringstream lines(*old);
        for (std::string rel; std::getline(lines, rel);) {
            if (rel.empty() || written_.count(rel) || claimed.count(rel) ||
                rel.find("..") != std::string::npos)
                continue;
            // The error code keeps a failed removal from ending the step.
            std::error_code ec;
            fs::remove(args_.out / rel, ec);
        }
    }
    std::string list;
    for (const auto& rel : written_) list += rel + "\n";
    if (!args_.manifest.parent_path().empty()) fs::create_directories(args_.manifest.parent_path());
    // Written beside and renamed over, so that another step never reads half a manifest.
    fs::path part = args_.manifest;
    part += ".part";
    std::ofstream(part, std::ios::binary | std::ios::trunc) << list;
    fs::rename(part, args_.manifest);
    if (!args_.depfile.empty()) {
        // The manifest is the target and the inputs are its prerequisites, one on each continued
        // line.
        std::string dep = depEscape(args_.manifest.string()) + ":";
        for (const auto& in : inputs_) dep += " \\\n  " + depEscape(in);
        std::ofstream(args_.depfile, std::ios::binary | std::ios::trunc) << dep << "\n";
    }
}

// Returns 2 for bad arguments, 1 for an exception while building and 0 for success.
int runStep(const char* name, int argc, char** argv, void (*body)(Step&)) {
    std::string error;
    auto args = parseArgs(argc, argv, &error);
    if (!args) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    try {
        Step step(std::move(*args));
        body(step);
        step.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    return 0;
}

std::vector<Line> readList(std::string_view text) {
    std::vector<Line> out;
    std::istringstream in{std::string(text)};
    int n = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines are counted too, so the number matches the file, although only
        // lines with words are returned.
        ++n;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Line line{n, {}};
        for (std::string w; words >> w;) line.fields.push_back(w);
        if (!line.fields.empty()) out.push_back(std::move(line));
    }
    return out;
}

// The first skip fields are left out. The first '=' splits, so "a=b=c" gives a the value "b=c";
// "a=" gives an empty value and "=b" is refused. A key given twice keeps the later value.
std::map<std::string, std::string> keyValues(const Line& line, std::size_t skip) {
    std::map<std::string, std::string> kv;
    for (std::size_t i = skip; i < line.fields.size(); ++i) {
        const std::string& f = line.fields[i];
        auto eq = f.find('=');
        if (eq == std::string::npos || eq == 0)
            throw std::runtime_error("line " + std::to_string(line.number) + ": expected key=value, got " +
                                     f);
        kv[f.substr(0, eq)] = f.substr(eq + 1);
    }
    return kv;
}

// Splits first and compares the names afterwards, so a field without '=' is reported before an
// unknown key.
std::map<std::string, std::string> keyValues(const Line& line, std::size_t skip,
                                             std::initializer_list<std::string_view> known) {
    std::map<std::string, std::string> kv = keyValues(line, skip);
    for (const auto& [k, _] : kv)
        if (std::find(known.begin(), known.end(), k) == known.end())
            throw std::runtime_error("unknown key " + k);
    return kv;
}

std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    // Reading bytes as unsigned char keeps values above 127 from being sign-extended. The product
    // wraps at 32 bits, and an empty text returns the starting value.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace pack
