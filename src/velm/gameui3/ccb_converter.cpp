// The reader front of layout documents: parse, choose the reader by shape, blend factor names.
#include "velm/gameui3/ccb_converter.h"

#include "host/console.h"
#include "velm/gameui3/doc_access.h"
#include "velm/gfx/plist.h"
#include "velm/runtime/context.h"
#include "velm/runtime/uri.h"

namespace velm::gameui3 {

namespace {

// What the last conversion read from, and the switches, in the library context.
struct ReaderState {
    std::string filePath;
    std::optional<std::string> filterType;
    Switches switches;
};
// The state belongs to the library context and outlives a conversion, which is how the last path
// and filter can be asked for afterwards.
ReaderState& reader() { return context().states.get<ReaderState>(); }

/// Version-4 shaped nodes name their editor class in `baseClass` and list their properties;
/// first-generation nodes name it in `class` and keep a property map.
bool hasVersion4Shape(const Value& top) {
    // A string `baseClass` settles it. Without one, the node needs both no `class` and a non-empty
    // property list; a node with `class` and properties goes to the first-generation reader.
    if (top.get("baseClass").isString()) return true;
    Value props = top.get("properties");
    return top.get("class").isNil() && props.isTable() && props.asTable()->length() > 0;
}

Conversion convert(const Value& document, const std::string& name, std::optional<std::string> filterType,
                   ResList* resList) {
    // Stored before the checks, so a document that fails them still leaves its filter as the last
    // one.
    reader().filterType = std::move(filterType);
    if (!document.isTable())
        throw Error(name + ": a layout document must be a dict, not " + detail::kindOf(document));
    // The version only has to be a number; the shape of the top node, not this value, picks the
    // reader.
    Value version = document.get("fileVersion");
    if (!version.isNumber()) throw Error(name + ": the document has no fileVersion");
    Value top = document.get("nodeGraph");
    if (!top.isTable()) throw Error(name + ": the document has no nodeGraph");
    detail::ReadContext ctx{name, reader().filterType};
    Conversion out;
    if (hasVersion4Shape(top)) {
        out = detail::readVersion4(document, ctx, resList);
    } else if (top.get("class").isString()) {
        // This reader is not given resList, so the caller's list stays as it was for such
        // documents.
        out = detail::readVersion1(document, ctx);
    } else {
        throw Error(name + ": the top node has neither baseClass nor class");
    }
    // The context's filter is copied back, so lastFilterType reports what the reader left there.
    // If the reader throws, the requested filter remains.
    reader().filterType = ctx.filterType;
    return out;
}

}  // namespace

Conversion convertCCBToVelmUI(std::string_view docUri, std::optional<std::string> filterType,
                              ResList* resList) {
    std::string abs = uri::absolute(docUri);
    // Set before parsing, so it names the last attempt even when the parse fails. This is the
    // directory of the document, whereas convertCCBDocument stores its path as given.
    reader().filePath = uri::dirname(abs);
    Value document = plist::parseUri(abs);
    Conversion out = convert(document, abs, std::move(filterType), resList);
    // Records are const to their users, so the URI is added here before the record is handed out.
    // CCB uses it to detect a document that embeds itself.
    std::const_pointer_cast<LayoutRecord>(out.record)->uri = abs;
    return out;
}

Conversion convertCCBDocument(const Value& document, std::optional<std::string> filterType,
                              ResList* resList) {
    // The path serves as a label for errors and as the last file path; no file is read from it
    // here.
    Value path = document.get("filepath");
    if (!path.isString()) throw Error("ccb table must take a property: \"filepath\"");
    reader().filePath = path.asString();
    return convert(document, "layout document in " + path.asString(), std::move(filterType), resList);
}

namespace {

// Needs no fileVersion and makes no shape test: the first-generation reader takes the document,
// with its extra flag on and no filter. The last path and filter are left alone, and the log line
// appears only on success.
LayoutRecordPtr convertOlder(const Value& document, const std::string& name) {
    if (!document.isTable())
        throw Error(name + ": a layout document must be a dict, not " + detail::kindOf(document));
    if (!document.get("nodeGraph").isTable()) throw Error(name + ": the document has no nodeGraph");
    detail::ReadContext ctx{name, std::nullopt};
    Conversion out = detail::readVersion1(document, ctx, true);
    host::print("=====CCB\t" + name + "\tloaded");
    return out.record;
}

}  // namespace

LayoutRecordPtr convertCCBToVelmUI_2_1(std::string_view docUri) {
    std::string abs = uri::absolute(docUri);
    LayoutRecordPtr record = convertOlder(plist::parseUri(abs), abs);
    std::const_pointer_cast<LayoutRecord>(record)->uri = abs;
    return record;
}

LayoutRecordPtr convertCCBDocument_2_1(const Value& document) {
    Value path = document.get("filepath");
    if (!path.isString()) throw Error("ccb table must take a property: \"filepath\"");
    return convertOlder(document, "layout document in " + path.asString());
}

// A number outside the list gives no value, so the caller must handle an empty result. The pair
// 770 and 771 gives "srcAlpha" and "invSrcAlpha". Match names exactly as spelled: 774 is
// "dstColor" but 775 is "invDestColor".
std::optional<std::string> numToBlendState(double number) {
    switch (detail::toInt(number)) {
        case 0:
            return "zero";
        case 1:
            return "one";
        case 768:
            return "srcColor";
        case 769:
            return "invSrcColor";
        case 770:
            return "srcAlpha";
        case 771:
            return "invSrcAlpha";
        case 772:
            return "dstAlpha";
        case 773:
            return "invDstAlpha";
        case 774:
            return "dstColor";
        case 775:
            return "invDestColor";
        default:
            return std::nullopt;
    }
}

// The reference points into the shared state, so the next conversion may change what it shows;
// copy it to keep a value.
const std::string& lastFilePath() { return reader().filePath; }
const std::optional<std::string>& lastFilterType() { return reader().filterType; }

// The caller gets the stored switches themselves, so a change stays in force for the rest of the
// context.
Switches& switches() { return reader().switches; }

}  // namespace velm::gameui3
