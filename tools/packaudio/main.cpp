// packaudio: synthesises the sounds and music of the audio list and encodes them as Ogg Vorbis.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "packlib.h"
#include "synth.h"

namespace {

/// Mono Ogg Vorbis at kSampleRate with fixed settings and a serial number taken from the name,
/// so the same samples always give the same bytes.
std::string encodeVorbis(const std::vector<float>& samples, float quality, const std::string& name) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, pack::kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(pack::fnv1a(name) & 0x7fffffff));

    std::string out;
    ogg_page og;
    auto append = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og)) append(og);

    constexpr std::size_t kChunk = 1024;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        std::size_t n = std::min(kChunk, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    append(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) {
                append(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void build(pack::Step& step) {
    std::string text = step.readFile(step.args().src);
    std::set<std::string> names;
    for (const auto& line : pack::readList(text)) {
        if (line.fields.size() < 3)
            throw std::runtime_error("audio list line " + std::to_string(line.number) + ": expected NAME KIND RECIPE");
        pack::AudioRecipe r{line.fields[0], line.fields[1], {line.fields.begin() + 2, line.fields.end()}, line.number};
        if (!names.insert(r.name).second) throw std::runtime_error("audio list: " + r.name + " is listed twice");
        for (char c : r.name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                throw std::runtime_error("audio list: bad name " + r.name);
        if (r.kind == "sound") {
            step.write("audio/sound/" + r.name + ".ogg", encodeVorbis(pack::renderSound(r), 0.0f, r.name));
        } else if (r.kind == "music") {
            step.write("audio/music/" + r.name + ".ogg", encodeVorbis(pack::renderSong(r), 0.1f, r.name));
        } else {
            throw std::runtime_error("audio list line " + std::to_string(line.number) + ": unknown kind " + r.kind);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return pack::runStep("packaudio", argc, argv, build); }
