#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdio>
#include <string>
#include <vector>

// Encodes RGB frames of one size as a Theora video in an Ogg file. Made and
// opened on one thread, it may then be handed to another that writes every
// frame and finishes the file.
class TimeLapseEncoder
{
public:
    struct Settings
    {
        // Multiples of 16.
        int m_width = 0;
        int m_height = 0;
        // The encoder's quality, 0 to 63.
        int m_quality = 63;
        int m_rateNumerator = 24;
        int m_rateDenominator = 1;
    };

    // The file is closed and opened again after this many frames, so that
    // what was written reaches the disk while a long recording goes on.
    static constexpr int kFramesBetweenReopens = 250;

    TimeLapseEncoder() = default;
    // An open file is finished, so nothing written is lost.
    ~TimeLapseEncoder();
    TimeLapseEncoder(const TimeLapseEncoder&) = delete;
    TimeLapseEncoder& operator=(const TimeLapseEncoder&) = delete;

    // Creates the file, the encoder and the stream and writes the headers.
    // False, logged, when any of them fails; a file already created stays.
    bool Open(const std::string& path, const Settings& settings, unsigned int serialNumber);
    // One frame of width x height RGB pixels, rows from the bottom of the
    // picture up, as the card reads them. False, logged, when the encoder
    // refuses it; the video goes on without it. A file that cannot be opened
    // again ends the video with the frames already written.
    bool WriteFrame(const unsigned char* rgb);
    // Writes the frames still held in an unfinished page and closes the file.
    void Finish();
    bool IsOpen() const { return m_file != nullptr; }

    // Studio-range BT.601, as Theora decoders read it: Y from 16 to 235,
    // Cb and Cr from 16 to 240. Turns the picture upside down, the first
    // plane row being the top of the picture.
    static void ConvertToYCbCr(const unsigned char* rgb, int width, int height, unsigned char* y, unsigned char* cb,
                               unsigned char* cr);

private:
    bool WritePage(const ogg_page& page);
    // Every page the stream can release: full ones, or with flush also the
    // last partial one.
    bool WritePages(bool flush);
    void Release();
    // Closes the file and opens it again to append; false, logged and the
    // video ended, when it cannot be opened again.
    bool Reopen();

    th_enc_ctx* m_encoder = nullptr;
    th_comment m_comment{};
    ogg_stream_state m_stream{};
    bool m_streamMade = false;
    FILE* m_file = nullptr;
    std::string m_path;
    int m_framesWritten = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_planes[3];
};
