// packfont: renders bitmap fonts (descriptor and page images) from TrueType fonts for the pack.
#include <stdexcept>
#include <string>

#include "bmgen.h"
#include "packlib.h"

namespace {

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and a trailing comma or an empty string gives
// a last empty piece, because the loop still runs when `at` equals the size. An empty reference
// then fails the prefix test in build.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= s.size();) {
        std::size_t comma = std::min(s.find(',', at), s.size());
        out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// The alpha byte is fixed at 0xff, so "#ff8000" gives 0xffff8000.
std::uint32_t argb(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("colours are #rrggbb");
    return 0xff000000u | std::uint32_t(std::stoul(hex.substr(1), nullptr, 16));
}

// Each line: OUT (the .fnt in the pack) then fonts=REF[,REF...] (the first that has a character
// draws it; pack:PATH is a font the fonts step copied, src:PATH one beside this list),
// size=PX, texts=FILE (beside this list: every character of its lines that are no comments,
// with printable ASCII), and optionally outline=PX, fill=#rrggbb, line=#rrggbb, page=MAXSIDE.
void build(pack::Step& step) {
    const auto folder = step.args().src.parent_path();
    for (const pack::Line& line : pack::readList(step.readFile(step.args().src))) {
        const std::string& out = line.fields[0];
        try {
            // The length test comes first because `out.size() - 4` would wrap round on a shorter
            // name. It also demands a character before the extension.
            if (out.size() < 5 || out.substr(out.size() - 4) != ".fnt")
                throw std::runtime_error("fonts end in .fnt");
            auto kv = pack::keyValues(line, 1, {"fonts", "size", "texts", "outline", "fill", "line", "page"});
            if (!kv.count("fonts") || !kv.count("size") || !kv.count("texts"))
                throw std::runtime_error("needs fonts=, size= and texts=");
            // The order of the references is kept, since makeBmFont takes each character from the
            // first face that has it.
            std::vector<std::string> faces;
            for (const std::string& ref : split(kv["fonts"])) {
                std::filesystem::path path;
                if (ref.rfind("pack:", 0) == 0)
                    path = step.args().out / ref.substr(5);
                else if (ref.rfind("src:", 0) == 0)
                    path = folder / ref.substr(4);
                else
                    throw std::runtime_error("fonts are pack:PATH or src:PATH");
                // Runs before readFile, so a refused reference is not opened. Two dots inside a
                // plain file name are refused as well.
                if (ref.find("..") != std::string::npos) throw std::runtime_error("bad font path " + ref);
                faces.push_back(step.readFile(path));
            }
            std::vector<char32_t> chars;
            // Codes 32 to 126. The same characters may turn up again in the texts, as makeBmFont
            // accepts repeats.
            for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
            if (kv["texts"].find("..") != std::string::npos || kv["texts"].find('/') != std::string::npos)
                throw std::runtime_error("texts= names a file beside the list");
            std::string texts = step.readFile(folder / kv["texts"]);
            for (std::size_t at = 0; at < texts.size();) {
                // The last line may lack a newline: `end` is then the text's size and `at` moves
                // past it, which ends the loop.
                std::size_t end = std::min(texts.find('\n', at), texts.size());
                std::string text = texts.substr(at, end - at);
                // With CRLF line ends, the carriage return would otherwise be requested as a
                // glyph.
                if (!text.empty() && text.back() == '\r') text.pop_back();
                if (text.empty() || text[0] != '#')
                    for (char32_t c : pack::decodeUtf8(text)) chars.push_back(c);
                at = end + 1;
            }
            pack::BmFontOptions o;
            o.size = std::stoi(kv["size"]);
            if (o.size < 4 || o.size > 256) throw std::runtime_error("size is 4 to 256");
            if (kv.count("outline")) o.outline = std::stoi(kv["outline"]);
            if (o.outline < 0 || o.outline > 16) throw std::runtime_error("outline is 0 to 16");
            if (kv.count("fill")) o.fill = argb(kv["fill"]);
            if (kv.count("line")) o.line = argb(kv["line"]);
            if (kv.count("page")) o.maxPage = std::stoi(kv["page"]);
            // "fonts/big.fnt" splits into `dir` "fonts/" and page stem "big". Without a slash,
            // npos + 1 wraps to 0 and `dir` is empty.
            std::string stem = out.substr(0, out.size() - 4);
            std::string dir = stem.substr(0, stem.find_last_of('/') + 1);
            o.pageStem = stem.substr(dir.size());
            pack::BmFontOutput font = pack::makeBmFont(faces, chars, o);
            // Page names are built from the bare stem, so the folder is put back here and the
            // pages land beside the descriptor.
            for (const auto& [file, png] : font.pages) step.write(dir + file, png);
            step.write(out, font.descriptor);
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(line.number) + " " + out + ": " + e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packfont", argc, argv, build); }
