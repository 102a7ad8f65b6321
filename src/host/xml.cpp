// XML reading over expat with entity declarations refused.
#include "host/xml.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <type_traits>

namespace host {

namespace {

struct Reader {
    XML_Parser parser = nullptr;
    const XmlHandler* handler = nullptr;
    std::string pending;
    std::exception_ptr thrown;
    std::optional<std::string> refusal;

    void flushText() {
        if (pending.empty()) return;
        constexpr std::string_view ws = " \t\r\n";
        std::size_t b = pending.find_first_not_of(ws);
        if (b != std::string::npos && handler->text) {
            std::size_t e = pending.find_last_not_of(ws);
            std::string text = pending.substr(b, e - b + 1);
            pending.clear();
            handler->text(text);
        }
        pending.clear();
    }

    // Runs a callback, keeping the first exception and stopping the parser.
    template <class F>
    void guard(F&& f) {
        if (thrown || refusal) return;
        try {
            f();
        } catch (...) {
            thrown = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

Reader& self(void* data) { return *static_cast<Reader*>(data); }

void onXmlDecl(void* data, const XML_Char* version, const XML_Char* encoding, int) {
    Reader& r = self(data);
    r.guard([&] {
        if (r.handler->declaration) r.handler->declaration(version ? version : "", encoding ? encoding : "");
    });
}

void onDoctype(void* data, const XML_Char* name, const XML_Char* sysid, const XML_Char* pubid, int) {
    Reader& r = self(data);
    r.guard([&] {
        if (r.handler->doctype) r.handler->doctype(name ? name : "", sysid ? sysid : "", pubid ? pubid : "");
    });
}

void onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                  const XML_Char*, const XML_Char*) {
    Reader& r = self(data);
    if (!r.refusal) r.refusal = "entity declarations are not allowed";
    XML_StopParser(r.parser, XML_FALSE);
}

void onStart(void* data, const XML_Char* name, const XML_Char** atts) {
    Reader& r = self(data);
    r.guard([&] {
        r.flushText();
        XmlAttributes attributes;
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) attributes.emplace_back(atts[i], atts[i + 1]);
        if (r.handler->startTag) r.handler->startTag(name, attributes);
    });
}

void onEnd(void* data, const XML_Char* name) {
    Reader& r = self(data);
    r.guard([&] {
        r.flushText();
        if (r.handler->endTag) r.handler->endTag(name);
    });
}

void onText(void* data, const XML_Char* s, int len) {
    Reader& r = self(data);
    if (!r.thrown && !r.refusal) r.pending.append(s, static_cast<std::size_t>(len));
}

}  // namespace

std::optional<std::string> readXml(std::string_view document, const XmlHandler& handler) {
    // The encoding is fixed to UTF-8 whatever the document declares; the declared name still
    // reaches the declaration callback.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser) return std::string("out of memory");
    Reader r;
    r.parser = parser.get();
    r.handler = &handler;
    XML_SetUserData(r.parser, &r);
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetXmlDeclHandler(r.parser, onXmlDecl);
    XML_SetStartDoctypeDeclHandler(r.parser, onDoctype);
    XML_SetEntityDeclHandler(r.parser, onEntityDecl);
    XML_SetElementHandler(r.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(r.parser, onText);

    std::size_t pos = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        std::size_t chunk = std::min<std::size_t>(document.size() - pos, INT_MAX / 2);
        bool last = pos + chunk == document.size();
        status =
            XML_Parse(r.parser, document.data() + pos, static_cast<int>(chunk), last ? XML_TRUE : XML_FALSE);
        pos += chunk;
        if (status != XML_STATUS_OK || last) break;
    } while (true);

    if (r.thrown) std::rethrow_exception(r.thrown);
    if (r.refusal) {
        return *r.refusal + " (line " + std::to_string(XML_GetCurrentLineNumber(r.parser)) + ")";
    }
    if (status != XML_STATUS_OK) {
        return std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) + " (line " +
               std::to_string(XML_GetCurrentLineNumber(r.parser)) + ")";
    }
    return std::nullopt;
}

}  // namespace host
