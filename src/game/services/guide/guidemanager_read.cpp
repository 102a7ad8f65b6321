// Strict reading of guide scripts: JSON text to typed step lists, checked before anything runs.
#include <cmath>
#include <cstdio>
#include <optional>

#include "game/services/guide/guidemanager.h"
#include "game/services/guide/guidemanager_impl.h"
#include "velm/runtime/json.h"
#include "velm/runtime/stdlib_ex.h"

namespace game {

// Turns script text into typed steps and refuses malformed input before a guide runs. `loadGuide`
// reads the file and passes its text to `readGuide`, which scans for unwanted values, parses the
// JSON and converts each step's arguments recursively. Arguments of the runner's own steps are
// then matched against their declared kinds by `checkArgs`, which the step loop also uses for
// lists that did not come from a file. The typed accessors of an argument throw on the wrong kind,
// so a step cannot read a text as a number.
double GuideArg::number() const {
    if (!isNumber()) throw velm::Error("guide argument is not a number");
    return std::get<double>(v_);
}

const std::string& GuideArg::text() const {
    if (!isText()) throw velm::Error("guide argument is not a text");
    return std::get<std::string>(v_);
}

const GuideArg::List& GuideArg::list() const {
    if (!isList()) throw velm::Error("guide argument is not a list");
    return std::get<List>(v_);
}

std::string GuideArg::key() const {
    if (isText()) return text();
    if (isNumber()) return velm::Value(number()).toString();
    throw velm::Error("guide argument is not a number or a text");
}

std::string guideUri(int id) {
    char digits[16];
    // The precision pads the digits and not the sign: 7 gives "0007" and 12345 stays as it is.
    // Sixteen characters hold any 32-bit id with its sign and terminator.
    std::snprintf(digits, sizeof digits, "%.4d", id);
    return std::string("res://data/guide/guide") + digits + ".js";
}

namespace {

constexpr int kMaxListDepth = 8;

[[noreturn]] void fail(std::string_view uri, const std::string& what) {
    throw velm::Error(std::string(uri) + ": " + what);
}

bool isList(const velm::Value& v) {
    if (!v.isTable()) return false;
    const velm::Table& t = *v.asTable();
    // The total size equals the list length only when there are no keys outside the list part. An
    // empty table passes, so callers that need an element must check the length themselves.
    return t.size() == t.length();
}

// The JSON reader drops nulls from lists, which would shift the arguments after them, and reads
// an empty object as an empty list; a guide has no use for either, so both are refused in the
// text before it is parsed.
void refuseNullsAndObjects(std::string_view text, std::string_view uri) {
    bool inString = false;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, so in "say \"{\"" the brace is still text and is not refused.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            fail(uri, "line " + std::to_string(line) + ": an object is not a guide value");
        } else if (text.substr(i, 4) == "null") {
            fail(uri, "line " + std::to_string(line) + ": null is not a guide value");
        }
    }
}

// Used only for values that are no number, text or list, so a table arriving here has keys outside
// its list part.
std::string describe(const velm::Value& v) {
    if (v.isBool()) return v.truthy() ? "true" : "false";
    if (v.isTable()) return "an object";
    return v.typeName();
}

GuideArg convertArg(const velm::Value& v, int depth, std::string_view uri, const std::string& where) {
    if (v.isNumber()) return GuideArg(v.asNumber());
    if (v.isString()) return GuideArg(v.asString());
    if (isList(v)) {
        // The argument itself is at depth 0, so eight lists inside one another are accepted and a
        // ninth is refused. This bounds the recursion whatever the file holds.
        if (depth >= kMaxListDepth) fail(uri, where + ": lists nested too deeply");
        GuideArg::List list;
        for (const velm::Value& item : v.asTable()->listPart())
            list.push_back(convertArg(item, depth + 1, uri, where));
        return GuideArg(std::move(list));
    }
    fail(uri, where + ": " + describe(v) + " is not a number, a text or a list");
}

bool fits(char kind, const GuideArg& a) {
    switch (kind) {
        case 'n':
            return a.isNumber();
        case 's':
            return a.isText();
        case 'k':
            return a.isNumber() || a.isText();
        case 'l':
            // Only one level is allowed here: [1, "a"] and an empty list fit, while [[1]] does
            // not, although the reader can convert it.
            if (!a.isList()) return false;
            for (const GuideArg& item : a.list())
                if (!item.isNumber() && !item.isText()) return false;
            return true;
        default:
            return true;
    }
}

const char* kindName(char kind) {
    switch (kind) {
        case 'n':
            return "a number";
        case 's':
            return "a text";
        case 'k':
            return "a number or a text";
        case 'l':
            return "a list of numbers or texts";
        default:
            return "a value";
    }
}

}  // namespace

// The messages begin with a space or a comma because callers put the step's name in front of them.
std::optional<std::string> guide::checkArgs(const StepInfo& info, const GuideArgs& args) {
    if (args.size() < info.required)
        return " needs " + std::to_string(info.required) + " arguments, has " + std::to_string(args.size());
    // One letter of `kinds` stands for one argument, so its length is the upper limit. With kinds
    // "sn" and one required, one or two arguments pass and three are refused; this also keeps the
    // index into `kinds` below in range.
    if (args.size() > info.kinds.size())
        return " takes at most " + std::to_string(info.kinds.size()) + " arguments, has " +
               std::to_string(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        char kind = info.kinds[i];
        if (!fits(kind, args[i]))
            return ", argument " + std::to_string(i + 1) + ": must be " + kindName(kind);
    }
    return std::nullopt;
}

GuideScript readGuide(std::string_view text, std::string_view uri) {
    // Has to come before parsing, because afterwards a dropped null leaves no trace.
    refuseNullsAndObjects(text, uri);
    velm::Value doc = velm::parseJson(text, uri);
    if (!isList(doc)) fail(uri, "a guide is a list of steps");
    GuideScript script;
    std::size_t n = 0;
    for (const velm::Value& item : doc.asTable()->listPart()) {
        std::string where = "step " + std::to_string(++n);
        // The length is tested before the first element is read, so an empty step is refused and
        // not indexed.
        if (!isList(item) || item.asTable()->length() == 0 || !item.asTable()->listPart()[0].isString())
            fail(uri, where + " is not a list beginning with a step name");
        const auto& parts = item.asTable()->listPart();
        GuideStep step;
        step.name = parts[0].asString();
        where += " (" + step.name + ")";
        // Element 0 is the name, so the index is also the argument's number, counted from 1, in
        // error messages.
        for (std::size_t i = 1; i < parts.size(); ++i)
            step.args.push_back(convertArg(parts[i], 0, uri, where + ", argument " + std::to_string(i)));
        // Registered steps are known only when they run; the runner's own are checked now.
        if (const auto* info = guide::findRunnerStep(step.name); info && info->impl)
            if (auto wrong = guide::checkArgs(*info, step.args)) fail(uri, where + *wrong);
        script.push_back(std::move(step));
    }
    // Reached only when every step has passed; one bad step throws, and the caller gets no partial
    // script.
    return script;
}

GuideScript loadGuide(std::string_view uri) {
    std::string error;
    auto text = velm::readFile(uri, &error);
    // The reader's own message is passed on unchanged.
    if (!text) throw velm::Error(error);
    return readGuide(*text, uri);
}

}  // namespace game
