// Shared plumbing of the pack builders: arguments, file output, the output manifest and depfile,
// and the JPEG writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

/// The arguments every pack step takes: --src FILE --out DIR --manifest FILE [--depfile FILE],
/// plus extra "--name value" pairs that the step reads itself.
struct StepArgs {
    std::filesystem::path src;       // the step's source list under res-src/
    std::filesystem::path out;       // the pack root ("res://")
    std::filesystem::path manifest;  // the list of files this step wrote (kept outside the pack)
    std::filesystem::path depfile;   // inputs read, for the build system; empty when not asked
    std::map<std::string, std::string> extra;
};
std::optional<StepArgs> parseArgs(int argc, char** argv, std::string* error);

/// Collects what a step writes and reads; `finish` removes files that an earlier run of the same
/// step wrote and this run did not, then writes the manifest and the depfile.
class Step {
public:
    explicit Step(StepArgs args);
    const StepArgs& args() const { return args_; }
    /// Writes one pack file (a path relative to the pack root, with '/'); the file is left
    /// untouched when its bytes are already the same, so its time stamp stays.
    void write(const std::string& rel, std::string_view bytes);
    /// Notes an input file for the depfile.
    void read(const std::filesystem::path& input) { inputs_.insert(input.string()); }
    /// Reads an input file whole (and notes it); throws std::runtime_error when it cannot.
    std::string readFile(const std::filesystem::path& input);
    void finish();

private:
    StepArgs args_;
    std::set<std::string> written_;
    std::set<std::string> inputs_;
};

/// Runs a step's body, printing "NAME: message" and returning 1 on any exception.
int runStep(const char* name, int argc, char** argv, void (*body)(Step&));

/// Lines of a text list: '#' starts a comment, blank lines are skipped, fields split at blanks.
struct Line {
    int number = 0;
    std::vector<std::string> fields;
};
std::vector<Line> readList(std::string_view text);
/// "key=value" fields after the first `skip` fields of a line.
std::map<std::string, std::string> keyValues(const Line& line, std::size_t skip);
/// The same, refusing a key that is not one of `known` ("unknown key " + the first in order).
std::map<std::string, std::string> keyValues(const Line& line, std::size_t skip,
                                             std::initializer_list<std::string_view> known);

/// A baseline JPEG at quality 90 of premultiplied 32-bit ARGB pixels in native byte order (cairo's
/// image layout), `stride` bytes a row; what transparency there is shows white.
std::string encodeJpeg(const unsigned char* pixels, int w, int h, int stride);

/// 32-bit FNV-1a, for fixed serial numbers and seeds derived from names.
std::uint32_t fnv1a(std::string_view text);

}  // namespace pack
