/*
 * Test helpers that read a video file back through the ffprobe and ffmpeg command-line tools
 * rather than through the game's own code. ProbeVideo runs ffprobe on the first video stream,
 * splits its key=value lines into a map and fills a ProbedVideo, so a key ffprobe did not print
 * leaves an empty string or a zero. DecodeVideo pipes ffmpeg's raw rgb24 output into one byte
 * vector and records a test failure if ffmpeg exits non-zero.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"

// A video file as ffprobe and ffmpeg read it, independently of the game.
struct ProbedVideo
{
    std::string m_codec;
    std::string m_pixelFormat;
    std::string m_rate;
    int m_width = 0;
    int m_height = 0;
    // Frames decoded, not the count the header claims.
    int m_frames = 0;
};

inline ProbedVideo ProbeVideo(const std::string& path)
{
    // -count_frames makes ffprobe decode the whole stream, so nb_read_frames is the decoded count;
    // the path goes inside single quotes for the shell.
    const std::string output =
        CommandOutput("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                      "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames "
                      "-of default=noprint_wrappers=1 '" +
                      path + "'");
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t equals = line.find('=');
        // Lines without '=' are skipped, a repeated key keeps its last value, and only the first
        // '=' splits, so a value may itself contain '='.
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    ProbedVideo video;
    video.m_codec = fields["codec_name"];
    video.m_pixelFormat = fields["pix_fmt"];
    video.m_rate = fields["r_frame_rate"];
    // atoi gives 0 for a missing or non-numeric field, so an empty width reads as 0.
    video.m_width = std::atoi(fields["width"].c_str());
    video.m_height = std::atoi(fields["height"].c_str());
    video.m_frames = std::atoi(fields["nb_read_frames"].c_str());
    return video;
}

// Every frame decoded to RGB, 3 bytes a pixel, rows from the top down, one
// after another.
inline std::vector<unsigned char> DecodeVideo(const std::string& path)
{
    std::vector<unsigned char> pixels;
    const std::string command = "ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -";
    // If the pipe cannot be opened the result is an empty vector and no failure is recorded.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        // Reads 64 KiB at a time until fread returns 0; one 100x80 frame is 100*80*3 = 24000
        // bytes.
        unsigned char buffer[65536];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            pixels.insert(pixels.end(), buffer, buffer + read);
        // pclose gives the exit status; a non-zero status fails the test, but the bytes read so
        // far are still returned.
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return pixels;
}
