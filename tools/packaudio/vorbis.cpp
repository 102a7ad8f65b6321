// Ogg Vorbis encoding of mono samples with fixed settings.
#include "vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "packlib.h"
#include "synth.h"

namespace pack {

// Sets up the encoder, writes the three header packets, feeds the samples in chunks and collects
// the finished Ogg pages in a string. Each chunk goes through analysis, the bit rate stage, the
// stream and then pages, and each stage is drained before more samples go in. An empty chunk after
// the last sample ends the stream, and the library's state is freed before returning.
std::string encodeVorbis(const std::vector<float>& samples, float quality, const std::string& name) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, quality) != 0) {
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
    // The mask keeps 31 bits, so the serial number is never negative.
    ogg_stream_init(&os, int(fnv1a(name) & 0x7fffffff));

    std::string out;
    ogg_page og;
    auto append = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    };
    // Vorbis requires these three packets first, in this order. Flushing afterwards makes the
    // audio start on a fresh page.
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
            // Writing zero samples tells the encoder that the input has ended, so the blocks it
            // still holds come out below.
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
            // Ends the loop after the final drain even if no page carried the end flag.
            eos = true;
        }
    }
    // Torn down in reverse order of setup, with the info last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace pack
