// Reading input scripts, and playing them into the host's input frame by frame.
#include "host/input_script.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "host/agent.h"
#include "host/display.h"
#include "host/files.h"

namespace host {

namespace {

// Parses a text script of timed touches, back presses and background changes, writes it out again,
// and replays it into an Input. InputScript::load reads the file and hands it to parse, which
// feeds one line at a time to a Reader; the Reader remembers the last frame, the live touches and
// the background state, so it can refuse a line that contradicts those before it. The first bad
// line ends the parse. InputPlayer relies on the resulting frame order: it walks the events once
// with next_ and sends out those that are due.
constexpr int kMaxTouchIndex = 10;
constexpr long kMaxFrame = 100'000'000;  // about 19 days at 60 frames a second
constexpr double kDesignWidth = 720, kDesignHeight = 1280;
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// The words are views into the line, not copies. A carriage return counts as a separator, so files
// with Windows line ends read the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must be the number: "12x" fails because parsing stops before its end. A value too
// large for the type fails as well.
template <class T>
bool number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

/// The checks that need what came before: frames, live touches, the background.
class Reader {
public:
    explicit Reader(std::string_view name) : name_(name) {}

    bool line(std::string_view text, int lineNo, InputScript& out) {
        lineNo_ = lineNo;
        // Cut before splitting, so a comment may follow an event, and a line with only a comment
        // counts as blank.
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        auto w = words(text);
        // A blank line adds no event and leaves the last frame alone, so a following +N still
        // counts from the event before it.
        if (w.empty()) return true;
        ScriptEvent e;
        e.line = lineNo;
        if (!frame(w[0], e.frame)) return false;
        if (w.size() < 2) return fail("an event is missing after the frame");
        std::string_view kind = w[1];
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = ScriptEvent::Kind::touch;
            e.phase = kind == "down" ? TouchPhase::down : kind == "move" ? TouchPhase::move : TouchPhase::up;
            if (w.size() != 5) return fail(std::string(kind) + " needs INDEX X Y");
            if (!number(w[2], e.index) || e.index < 1 || e.index > kMaxTouchIndex)
                return fail("a touch index is a whole number from 1 to " + std::to_string(kMaxTouchIndex));
            // from_chars accepts "inf" and "nan" for a double, so finiteness is checked
            // separately; a NaN would also slip through the range comparisons below.
            if (!number(w[3], e.x) || !number(w[4], e.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
                return fail("X and Y are numbers");
            // The edges are included: 720 1280 is accepted.
            if (e.x < 0 || e.x > kDesignWidth || e.y < 0 || e.y > kDesignHeight)
                return fail("the point lies outside the design screen (0 to 720, 0 to 1280)");
            if (!touch(e)) return false;
        } else if (kind == "back" || kind == "background" || kind == "foreground") {
            if (w.size() != 2) return fail(std::string(kind) + " takes nothing after it");
            e.kind = kind == "back"         ? ScriptEvent::Kind::back
                     : kind == "background" ? ScriptEvent::Kind::background
                                            : ScriptEvent::Kind::foreground;
            if (e.kind == ScriptEvent::Kind::background && background_)
                return fail("the application is in the background already");
            if (e.kind == ScriptEvent::Kind::foreground && !background_)
                return fail("the application is not in the background");
            // A back press leaves the background state as it was.
            if (e.kind != ScriptEvent::Kind::back) background_ = e.kind == ScriptEvent::Kind::background;
        } else {
            return fail("unknown event \"" + std::string(kind) +
                        "\" (down, move, up, back, background, foreground)");
        }
        // Recorded once the event has passed its checks; the next line's frame is measured against
        // it.
        last_ = e.frame;
        out.events.push_back(e);
        return true;
    }

    std::string error;

private:
    bool fail(const std::string& what) {
        error = std::string(name_) + ":" + std::to_string(lineNo_) + ": " + what;
        return false;
    }

    // Turns the first word into an absolute frame. After frame 10, "+5" gives 15 and "+0" stays on
    // 10; on the first event "+5" gives 5, as last_ starts at 0. Equal frames are allowed, earlier
    // ones are not.
    bool frame(std::string_view w, long& out) {
        bool relative = !w.empty() && w[0] == '+';
        long n = 0;
        // A second sign does not get through: from_chars takes no plus, so "++5" fails, and "+-3"
        // parses as -3 and is refused as negative.
        if (!number(relative ? w.substr(1) : w, n) || n < 0)
            return fail("a line begins with its frame: a whole number, or +N frames after the one before");
        // n is checked alone first, so the sum is at most 200,000,000 and fits even a 32-bit long.
        if (n > kMaxFrame || (relative && last_ + n > kMaxFrame))
            return fail("the frame is too far away (at most " + std::to_string(kMaxFrame) + ")");
        out = relative ? last_ + n : n;
        if (out < last_)
            return fail("frame " + std::to_string(out) + " comes before frame " + std::to_string(last_) +
                        " of the line before");
        return true;
    }

    // Keeps each index in the order down, moves, up. After its up the index leaves live_ and may
    // go down again; a touch still down when the script ends is accepted.
    bool touch(const ScriptEvent& e) {
        bool down = live_.count(e.index) > 0;
        if (e.phase == TouchPhase::down) {
            if (down) return fail("touch " + std::to_string(e.index) + " is down already");
            live_.insert(e.index);
        } else {
            if (!down) return fail("touch " + std::to_string(e.index) + " is not down");
            if (e.phase == TouchPhase::up) live_.erase(e.index);
        }
        return true;
    }

    // A view, so the text given to the constructor must outlive the Reader.
    std::string_view name_;
    int lineNo_ = 0;
    long last_ = 0;
    std::set<int> live_;
    bool background_ = false;
};

std::string format(double v) {
    // Seventeen significant digits let a double read back exactly: 0.1 is written as
    // 0.10000000000000001 and parses to the same value.
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view name,
                                              std::string* error) {
    InputScript script;
    Reader reader(name);
    int lineNo = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        // Without a newline, end is npos and substr takes the rest, so the last line needs no line
        // end; a final newline adds no extra line.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!reader.line(line, ++lineNo, script)) {
            if (error) *error = reader.error;
            return std::nullopt;
        }
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
    // Opened as the saves are: a folder, a device or a FIFO is refused without waiting on it, and
    // the size is checked before anything is read.
    host::ReadRefusal why{};
    // The refusal reason is read only when no text came back.
    auto text = host::readPathBytes(path, kMaxScriptBytes, &why);
    if (!text) {
        if (error) {
            switch (why) {
                case host::ReadRefusal::notRegular:
                    *error = path + ": an input script is a regular file, not a folder, a device or a FIFO";
                    break;
                case host::ReadRefusal::tooLarge:
                    *error = path + ": an input script is at most 64 MB";
                    break;
                case host::ReadRefusal::cannotOpen:
                case host::ReadRefusal::readFailed:
                    *error = "cannot read the input script " + path;
                    break;
            }
        }
        return std::nullopt;
    }
    // The path serves as the script's name, so a parse error begins with path:line.
    return parse(*text, path, error);
}

// Writes one line per event with absolute frames, so relative frames, comments and blank lines of
// a parsed script are not kept. The result parses again to the same events.
std::string InputScript::text() const {
    std::string out;
    for (const ScriptEvent& e : events) {
        out += std::to_string(e.frame) + " ";
        switch (e.kind) {
            case ScriptEvent::Kind::touch:
                out += std::string(phaseName(e.phase)) + " " + std::to_string(e.index) + " " + format(e.x) +
                       " " + format(e.y);
                break;
            case ScriptEvent::Kind::back:
                out += "back";
                break;
            case ScriptEvent::Kind::background:
                out += "background";
                break;
            case ScriptEvent::Kind::foreground:
                out += "foreground";
                break;
        }
        out += "\n";
    }
    return out;
}

InputPlayer::InputPlayer(InputScript script, Input& input, ToScreen toScreen, TimeSource now)
    : script_(std::move(script)), input_(input), toScreen_(std::move(toScreen)), now_(std::move(now)) {
    // The display is asked at each touch, not once here, so a change in its mapping applies to
    // later touches.
    if (!toScreen_) toScreen_ = [](Vec2 p) { return display().contentToScreen().apply(p); };
    if (!now_)
        now_ = [] {
            // Without a current scheduler there is no frame clock, and touches carry time 0.
            Scheduler* s = Scheduler::current();
            return s ? s->clock().now() : 0.0;
        };
}

void InputPlayer::deliver(long frame) {
    // Events from skipped frames are due too: going from frame 10 to 13 delivers those of 11, 12
    // and 13 together, in script order.
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
        // next_ moves on before the dispatch, so a handler that calls deliver again does not
        // repeat this event.
        const ScriptEvent& e = script_.events[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::touch: {
                // Scripts hold design coordinates, while TouchEvent carries screen pixels.
                Vec2 p = toScreen_({e.x, e.y});
                input_.touch(TouchEvent{e.index, e.phase, p.x, p.y, now_()});
                break;
            }
            case ScriptEvent::Kind::back:
                // One script event makes a full press, so the key is not left held.
                input_.key(KeyEvent{KeyType::down, "back"});
                input_.key(KeyEvent{KeyType::up, "back"});
                break;
            case ScriptEvent::Kind::background:
                input_.pause();
                break;
            case ScriptEvent::Kind::foreground:
                input_.resume();
                break;
        }
    }
}

}  // namespace host
