/*
 * Turns RGB frames into a Theora video in an Ogg file. Open creates the file, the encoder and the
 * stream, and writes the headers. WriteFrame flips each bottom-up RGB frame into three full-size
 * studio-range YCbCr planes, encodes it, takes one packet and writes whatever full pages the
 * stream releases; every kFramesBetweenReopens frames it closes the file and opens it again to
 * append. Finish flushes the last partial page, and Release frees everything Open made. Open and
 * the destructor both call Finish, so a file left open is always completed first.
 */
#include "time_lapse_encoder.h"

#include <algorithm>

#include "debug/debug_utils.h"

namespace
{
// BT.601 luma weights and the studio range's spans.
constexpr double kRedLuma = 0.299;
constexpr double kGreenLuma = 0.587;
constexpr double kBlueLuma = 0.114;
constexpr double kLumaScale = 219.0 / 255.0;
constexpr double kChromaScale = 224.0 / 255.0;
constexpr double kLumaFloor = 16.0;
constexpr double kChromaMiddle = 128.0;

// Adds 0.5 and truncates, so values round to the nearest byte, and clamps so that overshoot cannot
// wrap: 235.4 becomes 235, 235.6 becomes 236, and -3 becomes 0.
unsigned char ToByte(double value)
{
    return static_cast<unsigned char>(std::clamp(value + 0.5, 0.0, 255.0));
}
}  // namespace

TimeLapseEncoder::~TimeLapseEncoder()
{
    Finish();
}

bool TimeLapseEncoder::Open(const std::string& path, const Settings& settings, unsigned int serialNumber)
{
    // Any file still open from an earlier Open is completed and released before the new one is
    // created.
    Finish();
    m_file = fopen(path.c_str(), "wb");
    if (!m_file)
    {
        AppDebugOut("Couldn't open output file\n");
        return false;
    }
    m_path = path;
    m_framesWritten = 0;
    m_width = settings.m_width;
    m_height = settings.m_height;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(m_width);
    info.frame_height = static_cast<ogg_uint32_t>(m_height);
    info.pic_width = info.frame_width;
    info.pic_height = info.frame_height;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(settings.m_rateNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(settings.m_rateDenominator);
    info.aspect_numerator = 0;
    info.aspect_denominator = 0;
    info.colorspace = TH_CS_UNSPECIFIED;
    // 4:4:4 keeps the chroma at full resolution, matching the three width x height planes that
    // ConvertToYCbCr fills; the picture spans the whole frame.
    info.pixel_fmt = TH_PF_444;
    info.target_bitrate = -1;
    info.quality = settings.m_quality;
    m_encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!m_encoder)
    {
        AppDebugOut("Error: Could not create an encoder instance.\nCheck that video parameters are valid.\n");
        Release();
        return false;
    }
    int keyframeFrequency = 0;
    // A refused keyframe request is only logged, and opening goes on.
    if (th_encode_ctl(m_encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframeFrequency,
                      sizeof(keyframeFrequency)) != 0)
        AppDebugOut("Could not set keyframe interval to %d.\n", 0);

    // Stream and comment are made together, and m_streamMade tells Release to clear both of them.
    ogg_stream_init(&m_stream, static_cast<int>(serialNumber));
    m_streamMade = true;
    th_comment_init(&m_comment);

    // The first header must sit alone on the first page.
    ogg_packet packet;
    // th_encode_flushheader returns a positive value for each header packet, 0 once all of them
    // are out, and a negative value on error.
    if (th_encode_flushheader(m_encoder, &m_comment, &packet) <= 0)
    {
        AppDebugOut("Internal Theora library error.\n");
        Release();
        return false;
    }
    ogg_stream_packetin(&m_stream, &packet);
    ogg_page page;
    // The first header packet must come out as exactly one page of its own.
    if (ogg_stream_pageout(&m_stream, &page) != 1)
    {
        AppDebugOut("Internal Ogg library error.\n");
        Release();
        return false;
    }
    WritePage(page);
    // The remaining headers are queued here and then flushed together, so they end their pages
    // before any frame data.
    for (;;)
    {
        int result = th_encode_flushheader(m_encoder, &m_comment, &packet);
        if (result == 0)
            break;
        if (result < 0)
        {
            AppDebugOut("Internal Theora library error.\n");
            Release();
            return false;
        }
        ogg_stream_packetin(&m_stream, &packet);
    }
    if (!WritePages(true))
    {
        AppDebugOut("Internal Ogg library error.\n");
        Release();
        return false;
    }
    // One byte per pixel in each plane; 640x480 gives 307200 bytes per plane.
    for (auto& plane : m_planes)
        plane.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    return true;
}

void TimeLapseEncoder::ConvertToYCbCr(const unsigned char* rgb, int width, int height, unsigned char* y,
                                      unsigned char* cb, unsigned char* cr)
{
    for (int row = 0; row < height; ++row)
    {
        // Plane row 0 reads the last RGB row; at height 480 it starts at byte 479 * width * 3.
        const unsigned char* pixel = rgb + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) * 3;
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int column = 0; column < width; ++column, pixel += 3)
        {
            const double r = pixel[0];
            const double g = pixel[1];
            const double b = pixel[2];
            // White (255,255,255) gives luma 255, Y = 16 + 219 = 235 and Cb = Cr = 128; pure blue
            // gives Cb = 128 + 0.878 * 127.5 = 240.
            const double luma = kRedLuma * r + kGreenLuma * g + kBlueLuma * b;
            const size_t i = start + static_cast<size_t>(column);
            y[i] = ToByte(kLumaFloor + kLumaScale * luma);
            cb[i] = ToByte(kChromaMiddle + kChromaScale * (b - luma) / (2.0 * (1.0 - kBlueLuma)));
            cr[i] = ToByte(kChromaMiddle + kChromaScale * (r - luma) / (2.0 * (1.0 - kRedLuma)));
        }
    }
}

bool TimeLapseEncoder::WriteFrame(const unsigned char* rgb)
{
    if (!m_encoder)
        return false;
    // rgb must hold m_width * m_height * 3 bytes.
    ConvertToYCbCr(rgb, m_width, m_height, m_planes[0].data(), m_planes[1].data(), m_planes[2].data());
    th_ycbcr_buffer buffer;
    for (int i = 0; i < 3; ++i)
    {
        buffer[i].width = m_width;
        buffer[i].height = m_height;
        buffer[i].stride = m_width;
        buffer[i].data = m_planes[i].data();
    }
    if (th_encode_ycbcr_in(m_encoder, buffer) != 0)
    {
        AppDebugOut("Theora Error: could not encode frame\n");
        return false;
    }
    ogg_packet packet;
    // A second argument of 0 means this is not the last frame; only one packet is taken per frame.
    if (th_encode_packetout(m_encoder, 0, &packet) <= 0)
    {
        AppDebugOut("Theora Error: could not read packets\n");
        return false;
    }
    ogg_stream_packetin(&m_stream, &packet);
    if (!WritePages(false))
        return false;
    // The count reaches 250, 500 and so on. A failed Reopen releases the encoder, and every later
    // WriteFrame then returns false at its first check.
    if (++m_framesWritten % kFramesBetweenReopens == 0)
        return Reopen();
    return true;
}

bool TimeLapseEncoder::Reopen()
{
    fclose(m_file);
    // Append mode keeps the pages already written and adds the new ones after them.
    m_file = fopen(m_path.c_str(), "ab");
    if (m_file)
        return true;
    AppDebugOut("TimeLapse : couldn't open '%s' again, the video ends here\n", m_path.c_str());
    Release();
    return false;
}

bool TimeLapseEncoder::WritePage(const ogg_page& page)
{
    // Writes the header and then the body; a short header write skips the body.
    return fwrite(page.header, 1, static_cast<size_t>(page.header_len), m_file) ==
               static_cast<size_t>(page.header_len) &&
           fwrite(page.body, 1, static_cast<size_t>(page.body_len), m_file) == static_cast<size_t>(page.body_len);
}

bool TimeLapseEncoder::WritePages(bool flush)
{
    ogg_page page;
    bool written = true;
    // Keeps writing the remaining pages after a failed write, but remembers the failure;
    // ogg_stream_check reports a broken stream state.
    while ((flush ? ogg_stream_flush(&m_stream, &page) : ogg_stream_pageout(&m_stream, &page)) > 0)
        written = WritePage(page) && written;
    return written && ogg_stream_check(&m_stream) == 0;
}

void TimeLapseEncoder::Finish()
{
    // After a failed Reopen, Release has already run and nothing is flushed.
    if (m_encoder && m_file)
        WritePages(true);
    Release();
}

void TimeLapseEncoder::Release()
{
    if (m_encoder)
        th_encode_free(m_encoder);
    m_encoder = nullptr;
    if (m_streamMade)
    {
        ogg_stream_clear(&m_stream);
        th_comment_clear(&m_comment);
    }
    m_streamMade = false;
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
    // The planes are emptied here; the next Open sizes them again.
    for (auto& plane : m_planes)
        plane.clear();
}
