// Reads CocoStudio binary and JSON documents into value trees; builds widget trees from them.
#include "velm/gfx/armature/csb.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/display.h"
#include "host/files.h"
#include "host/scene.h"
#include "velm/runtime/context.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/uri.h"

namespace velm::csb {
namespace {

// The body starts with 12-byte object descriptors at offset 0; the header gives the offsets of the
// attribute, node and string sections. Offsets inside records count from the start of their own
// section, so each read adds the section base first.
constexpr std::size_t headerSize = 88;
constexpr std::size_t nodeSize = 16;
constexpr std::size_t objectSize = 12;
constexpr std::size_t attributeSize = 8;

[[noreturn]] void fail(const std::string& what) { throw velm::Error(what); }

// Assembles the number byte by byte, so the result is little-endian on any host and p needs no
// alignment. The caller guarantees four readable bytes.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

/// Lua-style number text: surrounding white space allowed, decimal only, no inf or nan.
velm::Value numberFromText(std::string_view text) {
    const char* ws = " \f\n\r\t\v";
    std::size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(ws);
    std::string_view s = text.substr(b, e - b + 1);
    // "inf", "infinity" and "nan" all contain an n, and from_chars would accept them, so one
    // search rules them out.
    if (s.find_first_of("nN") != std::string_view::npos) return {};
    // from_chars takes a leading minus but no plus, so one plus is dropped here: "+5" becomes 5,
    // while "++5" and a lone "+" give nil below.
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return {};
    double d = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // The whole text must be consumed. "0x10" stops after the 0 and gives nil, as does "1e999",
    // which overflows.
    if (ec != std::errc() || ptr != s.data() + s.size()) return {};
    return velm::Value(d);
}

/// Decodes the inflated body. Every offset is checked against the body before it is read,
/// and each node record may be visited at most once on average (shared child ranges could
/// otherwise multiply the work).
class BinaryDecoder {
public:
    // The decoder keeps pointers into body and a reference to limits, so both must outlive it. The
    // budget grows with the body: 160 bytes hold ten node records and allow eleven visits.
    BinaryDecoder(const std::string& body, std::uint32_t attrs, std::uint32_t nodes, std::uint32_t strings,
                  const Limits& limits)
        : body_(reinterpret_cast<const unsigned char*>(body.data())),
          size_(body.size()),
          attrs_(attrs),
          nodes_(nodes),
          strings_(strings),
          limits_(limits),
          budget_(body.size() / nodeSize + 1) {}

    velm::Value decodeRoot() {
        std::string_view name;
        return decode(0, 0, name);
    }

private:
    const unsigned char* at(std::uint64_t off, std::uint64_t len, const char* what) const {
        // The length is compared with what is left after off, because off + len could wrap. With a
        // body of 100 bytes, off 90 and len 16, 16 exceeds the remaining 10 and the read is
        // refused.
        if (off > size_ || len > size_ - off)
            fail(std::string(what) + " out of range at offset " + std::to_string(off));
        return body_ + off;
    }

    std::string_view text(std::uint32_t off) const {
        std::uint64_t pos = std::uint64_t(strings_) + off;
        // An offset equal to the body size passes and yields an empty text, since strnlen then has
        // zero bytes to look at.
        if (pos > size_) fail("string offset out of range: " + std::to_string(off));
        const char* s = reinterpret_cast<const char*>(body_ + pos);
        // A text ends at its zero byte or at the end of the body, so a missing terminator cannot
        // lead past the buffer. The returned view points into the body.
        std::size_t n = strnlen(s, size_ - pos);
        return {s, n};
    }

    velm::Value convert(unsigned char type, std::string_view value) const {
        switch (type) {
            case 'N':
                return {};
            case 'S':
                return velm::Value(value);
            case 'V':
                return numberFromText(value);
            case 'F':
            case 'T':
                // Only the first character counts: "0" is false, while "1" and an empty text are
                // true. The letters F and T do not themselves decide the value.
                return velm::Value(value.empty() || value.front() != '0');
            case 'O':
            case 'A':
                return velm::Value::table();
            default: {
                char shown = (type >= 32 && type < 127) ? char(type) : '?';
                fail("Unknown type: " + std::string(1, shown) + std::to_string(type));
            }
        }
    }

    // Decodes one 16-byte record and, through recursion, its children. The signs of the two
    // indices choose the form: both set is a typed attribute of an object, object alone a record
    // with named children, attribute alone a value that carries its own type, neither a list. The
    // name goes back through the parameter because it belongs in the parent's table.
    velm::Value decode(std::uint64_t off, int depth, std::string_view& name) {
        // The root has depth 0. This bounds the recursion, also for a child range that points back
        // at one of its ancestors.
        if (depth > limits_.maxDepth) fail("nodes nested deeper than " + std::to_string(limits_.maxDepth));
        if (budget_ == 0) fail("node records visited more often than the body holds them");
        --budget_;
        const unsigned char* rec = at(std::uint64_t(nodes_) + off, nodeSize, "node record");
        // The indices are signed 16-bit numbers, and a negative one means absent: bytes FF FF read
        // as 65535 and become -1.
        auto objectIndex = std::int16_t(std::uint16_t(rec[0] | rec[1] << 8));
        auto attrIndex = std::int16_t(std::uint16_t(rec[2] | rec[3] << 8));
        unsigned count = rec[4];  // read unsigned: up to 255 children
        std::uint32_t valueOff = readU32(rec + 8);
        std::uint32_t extra = readU32(rec + 12);

        if (objectIndex >= 0 && attrIndex >= 0) {
            const unsigned char* obj =
                at(objectSize * std::uint64_t(objectIndex), objectSize, "object descriptor");
            // The descriptor's own offset counts from the attribute section. With attrs_ at 1000,
            // an object offset of 24 and index 2, the descriptor lies at 1000 + 24 + 16 = 1040.
            std::uint64_t attrOff =
                std::uint64_t(attrs_) + readU32(obj + 8) + attributeSize * std::uint64_t(attrIndex);
            const unsigned char* attr = at(attrOff, attributeSize, "attribute descriptor");
            name = text(readU32(attr + 4));
            unsigned char type = attr[0];
            // This form never follows child records, so its tables are always empty. A nonzero
            // count is refused because those children would otherwise vanish silently.
            if ((type == 'O' || type == 'A') && count != 0)
                fail("attribute " + std::string(name) + " of type " + char(type) + " has children");
            return convert(type, text(valueOff));
        }
        if (objectIndex >= 0) {
            name = text(valueOff);
            // A record may carry its own name; when that is empty, the name in the object
            // descriptor stands in.
            if (name.empty()) {
                const unsigned char* obj =
                    at(objectSize * std::uint64_t(objectIndex), objectSize, "object descriptor");
                name = text(readU32(obj + 4));
            }
            velm::Value record = velm::Value::table();
            const auto& table = record.asTable();
            table->reserve(0, count);
            for (unsigned i = 0; i < count; ++i) {
                std::string_view childName;
                // Children lie side by side from extra, counted from the node section: with extra
                // 320, the third child is at 352. The sum is done in 64 bits so that it cannot
                // wrap before at() checks it.
                velm::Value child = decode(std::uint64_t(extra) + nodeSize * i, depth + 1, childName);
                table->set(velm::Value(childName), std::move(child));
            }
            return record;
        }
        if (attrIndex >= 0) {
            name = text(extra);
            // In this form the byte that otherwise counts children holds the type letter, so 83
            // means 'S'. The name comes from the last field, which elsewhere locates the children.
            return convert(count, text(valueOff));
        }
        name = text(valueOff);
        velm::Value list = velm::Value::table();
        const auto& table = list.asTable();
        table->reserve(count, 0);
        for (unsigned i = 0; i < count; ++i) {
            std::string_view childName;
            velm::Value child = decode(std::uint64_t(extra) + nodeSize * i, depth + 1, childName);
            // Positions start at 1 and follow the record index, so an absent value leaves a gap
            // and does not shift later entries: a third child stays at 3 even when the second is
            // nil. Child names are ignored in lists.
            if (!child.isNil()) table->set(double(i + 1), std::move(child));
        }
        return list;
    }

    const unsigned char* body_;
    std::size_t size_;
    std::uint32_t attrs_, nodes_, strings_;
    const Limits& limits_;
    std::size_t budget_;
};

/// Builds the tree from parser events; nesting is limited before it can exhaust the stack.
class JsonBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonBuilder(const Limits& limits) : limits_(limits) {}

    // Moves the root out, so it can be taken once, after parsing has finished.
    velm::Value result() { return std::move(root_); }

    bool null() override { return put({}); }
    bool boolean(bool v) override { return put(velm::Value(v)); }
    // All numbers become doubles; integers beyond 2^53 in magnitude may lose their lowest digits.
    bool number_integer(number_integer_t v) override { return put(velm::Value(double(v))); }
    bool number_unsigned(number_unsigned_t v) override { return put(velm::Value(double(v))); }
    bool number_float(number_float_t v, const string_t&) override { return put(velm::Value(v)); }
    bool string(string_t& v) override { return put(velm::Value(std::move(v))); }
    bool binary(binary_t&) override { return put({}); }
    bool start_object(std::size_t) override { return open(true); }
    // The key waits in the open level until put() receives its value. The parser reports keys only
    // inside an object, so the stack is not empty here.
    bool key(string_t& k) override {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    // Throws instead of returning false, which is why parseJSON can ignore the result of
    // sax_parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        fail(ex.what());
    }

private:
    struct Level {
        TablePtr table;
        bool isObject;
        std::string key;
        double next = 1;  // next list position; a null leaves its position empty
    };

    // Delivers a finished value to the innermost open container, or makes it the root when none is
    // open.
    bool put(velm::Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Level& top = stack_.back();
        if (top.isObject) {
            top.table->set(velm::Value(top.key), std::move(v));
        } else {
            // The position advances for a null too: [5, null, 7] fills positions 1 and 3.
            if (!v.isNil()) top.table->set(top.next, std::move(v));
            top.next += 1;
        }
        return true;
    }
    bool open(bool isObject) {
        // Checked before the level is added, so with a limit of 128 the 129th nested container
        // fails.
        if (int(stack_.size()) >= limits_.maxDepth)
            fail("JSON nested deeper than " + std::to_string(limits_.maxDepth));
        velm::Value t = velm::Value::table();
        // The level keeps a second handle to the table, because the value is handed to its parent
        // while still empty and filled afterwards.
        TablePtr table = t.asTable();
        // Must come before the push; otherwise the new container would be the top level and be put
        // into itself.
        put(std::move(t));
        stack_.push_back({std::move(table), isObject, {}, 1});
        return true;
    }
    bool close() {
        // The container was attached to its parent when it opened, so closing only drops the
        // level.
        stack_.pop_back();
        return true;
    }

    const Limits& limits_;
    velm::Value root_;
    std::vector<Level> stack_;
};

}  // namespace

velm::Value parseBinary(std::string_view bytes, const Limits& limits) {
    if (bytes.size() < headerSize)
        fail("file of " + std::to_string(bytes.size()) + " bytes is shorter than the 88-byte header");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint32_t bodySize = readU32(p + 64);
    std::uint32_t attrs = readU32(p + 76);
    std::uint32_t nodes = readU32(p + 80);
    std::uint32_t strings = readU32(p + 84);
    // Checked before the allocation, so a small file cannot demand a huge buffer merely by
    // announcing one.
    if (bodySize > limits.maxBodySize)
        fail("announced body size " + std::to_string(bodySize) + " exceeds the limit of " +
             std::to_string(limits.maxBodySize));
    std::string body(bodySize, '\0');
    // Goes in as the capacity of the buffer and comes back as the number of bytes written.
    uLongf got = bodySize;
    int rc = uncompress(reinterpret_cast<Bytef*>(body.data()), &got, p + headerSize,
                        uLong(bytes.size() - headerSize));
    // A full buffer together with this code means that more output was waiting, which deserves a
    // clearer message than zlib's own text.
    if (rc == Z_BUF_ERROR && got == bodySize)
        fail("body inflates to more than the announced " + std::to_string(bodySize) + " bytes");
    if (rc != Z_OK) fail(std::string("body does not inflate: ") + zError(rc));
    // A shorter body is refused too, since the rest of the buffer would be zeros that decode as if
    // they were records.
    if (got != bodySize)
        fail("body inflates to " + std::to_string(got) + " bytes, the header announces " +
             std::to_string(bodySize));
    return BinaryDecoder(body, attrs, nodes, strings, limits).decodeRoot();
}

velm::Value parseJSON(std::string_view text, const Limits& limits) {
    JsonBuilder builder(limits);
    nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    return builder.result();
}

velm::Value load(std::string_view uri, const Limits& limits) {
    std::optional<std::string> bytes = host::readBytes(uri);
    // Raised outside the try block, so the URI is not put in front a second time.
    if (!bytes) fail("Cannot open uri " + std::string(uri));
    try {
        if (velm::uri::extension(uri) == ".csb") return parseBinary(*bytes, limits);
        return parseJSON(*bytes, limits);
    } catch (const velm::Error& e) {
        fail(std::string(uri) + ": " + e.what());
    }
}

// ---- widget builder -------------------------------------------------------------------------

void WidgetRegistry::add(std::string name, std::shared_ptr<WidgetClass> cls) {
    classes_[std::move(name)] = std::move(cls);
}

const std::shared_ptr<WidgetClass>* WidgetRegistry::find(const std::string& name) const {
    auto it = classes_.find(name);
    // Points into the map, whose entries stay put when it grows. Registering the same name again
    // changes the class seen through this pointer.
    return it == classes_.end() ? nullptr : &it->second;
}

WidgetRegistry& widgetClasses() { return velm::context().states.get<WidgetRegistry>(); }

std::shared_ptr<WidgetNode> DisplayWidgetNode::newChild() {
    return std::make_shared<DisplayWidgetNode>(node->newNode());
}

WidgetNodePtr newStageRoot() {
    auto stage = display::newStage2D();
    auto root = stage->newNode();
    // With a content height of 600, a point at y = 10 in the tree lands at 600 - 10 = 590 on the
    // stage.
    root->setPosition(0, host::display().contentHeight());
    root->setScale(1, -1);
    return std::make_shared<DisplayWidgetNode>(root);
}

// Builds depth first: a widget's three class hooks run before any of its children is made, and
// children are built in list order.
WidgetNodePtr createNode(const velm::Value& data, host::Agent* rta, const WidgetNodePtr& base,
                         const std::string& baseUri, SymbolMap* symbols, const WidgetRegistry& registry) {
    WidgetNodePtr node = base->newChild();
    velm::Value options = data["options"];
    velm::Value name = options["name"];
    // Recorded before the class is looked up. When names repeat, the widget built last holds the
    // entry; unnamed widgets are reachable only through the tree.
    if (name.isString() && symbols) (*symbols)[name.asString()] = node;

    std::string className = data["classname"].stringOr("");
    const std::shared_ptr<WidgetClass>* cls = registry.find(className);
    if (!cls) fail("Module csb." + className + " does not provide a class");
    WidgetNodePtr container = (*cls)->layout(node, options);
    // The container only changes where children attach; the hooks, the symbol table and the return
    // value keep using the node itself.
    if (!container) container = node;
    (*cls)->presentation(node, options, baseUri);
    (*cls)->interactive(node, rta, options);

    velm::Value children = data["children"];
    if (children.isTable()) {
        for (const velm::Value& child : children.asTable()->listPart())
            createNode(child, rta, container, baseUri, symbols, registry);
    }
    return node;
}

BuiltWidgets create(const velm::Value& data, const std::string& baseUri, host::Agent* rta, WidgetNodePtr base,
                    const RootMaker& makeRoot, const WidgetRegistry& registry) {
    // makeRoot is consulted only without a base, and an empty one falls back to the stage root.
    if (!base) base = makeRoot ? makeRoot() : newStageRoot();
    BuiltWidgets built;
    built.root = createNode(data["widgetTree"], rta, base, baseUri, &built.symbols, registry);
    return built;
}

BuiltWidgets create(std::string_view uri, host::Agent* rta, WidgetNodePtr base, const RootMaker& makeRoot,
                    const WidgetRegistry& registry) {
    // The readers' default limits apply here; a caller that needs others can load the tree itself
    // and use the other overload.
    velm::Value data = load(uri);
    return create(data, std::string(uri), rta, std::move(base), makeRoot, registry);
}

}  // namespace velm::csb
