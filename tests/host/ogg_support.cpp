// Encodes a sine tone as Ogg Vorbis with libvorbisenc.
#include "host/ogg_support.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testsupport {

namespace {
// Synthesises a mono sine tone and encodes it in memory as an Ogg Vorbis stream, so audio tests
// need no sound files. Samples go through the Vorbis encoder in small chunks, the finished packets
// go into an Ogg stream, and the pages that come out are appended to one string. An encoder setup
// that fails ends the process.
void append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
}
}  // namespace

std::string makeOggVorbis(double seconds, int rate, double frequency) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The flush forces the three header packets out, even if they do not fill a page, because
    // Vorbis audio has to begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Moves what the encoder has ready into the output. It runs after each chunk and once more
    // after the end mark, when the last blocks become available.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) append(out, page);
            }
        }
    };
    // The fraction of a sample is dropped: 0.25 s at 22050 Hz gives 5512 samples, written as five
    // chunks of 1024 and one of 392.
    const int total = int(seconds * rate);
    for (int done = 0; done < total;) {
        int n = std::min(1024, total - done);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            buffer[0][i] = float(0.3 * std::sin(2 * M_PI * frequency * (done + i) / rate));
        vorbis_analysis_wrote(&vd, n);
        done += n;
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Cleared in the reverse order of setup, since the block refers to the encoder state and that
    // state to the stream info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace testsupport
