#pragma once

#include <string>

#include "tosser/hash_table.h"

class BinaryReader;
struct OggVorbis_File;

// One sample file decoded into memory, shared by every handle on it. Values
// are 16-bit, channels interleaved; the number of samples counts values.
// Decoding is lazy: reads fill the cache as far as they need, and the file
// closes once the whole sample is cached. Sample files are untrusted: a
// header outside the supported subset leaves the decoder without channels,
// and damaged or missing data plays as silence.
//
// A decoder counts its users (the bank and every handle), so a sample the
// bank lets go stays alive under the handles of sounds still waiting.
class SoundSampleDecoder
{
public:
    enum
    {
        FormatNone,
        FormatWav,
        FormatOgg
    };
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 192000;
    // Bounds the cache a forged header can ask for: ten minutes of stereo at 192 kHz.
    static constexpr int kMaxSamples = kMaxFrequency * 2 * 600;

    // Takes the reader and reads its header; the format comes from the
    // file name's extension. Null makes an empty decoder for samples built
    // in memory.
    explicit SoundSampleDecoder(BinaryReader* reader);
    SoundSampleDecoder(const SoundSampleDecoder&) = delete;
    SoundSampleDecoder& operator=(const SoundSampleDecoder&) = delete;

    void AddRef() { ++m_refCount; }
    // Deletes the decoder with its last user.
    void Release();

    // count values from start, as stereo pairs or mono; the relative
    // frequency is the mixer's business and not used here.
    void Read(short* dst, unsigned int start, unsigned int count, bool stereo, float relFreq);
    void EnsureCached(unsigned int numValues);

    BinaryReader* m_reader = nullptr;
    OggVorbis_File* m_vorbisFile = nullptr;
    int m_bits = 0;
    int m_format = FormatNone;
    std::string m_filename;
    int m_numChannels = 0;
    int m_frequency = 0;
    int m_numSamples = 0;
    short* m_cache = nullptr;
    int m_amountCached = 0;

private:
    ~SoundSampleDecoder();

    void ReadWavHeader();
    void ReadOggHeader();
    // Both answer the values read into dst, at most numValues.
    int ReadWavData(short* dst, unsigned int numValues);
    int ReadOggData(short* dst, unsigned int numValues);
    int ReadToCache(unsigned int numValues);
    // Takes channels, rate and size, or leaves the decoder empty with a log line.
    bool Accept(int channels, int frequency, long long frames);
    // The rest of the cache stays zero: a damaged file goes silent there.
    void EndOfData();
    void CloseFile();

    int m_refCount = 1;
};

// A read cursor on a decoder, one per sound.
class SoundSampleHandle
{
public:
    explicit SoundSampleHandle(SoundSampleDecoder* decoder);
    ~SoundSampleHandle();
    SoundSampleHandle(const SoundSampleHandle&) = delete;
    SoundSampleHandle& operator=(const SoundSampleHandle&) = delete;

    // Reads up to n values and answers how many came.
    unsigned int Read(short* dst, unsigned int n, bool stereo, float relFreq);
    void Restart() { m_position = 0; }
    // -1 without a decoder.
    int NumSamplesTotal() const;
    int NumSamplesRemaining() const;

    int m_position = 0;
    SoundSampleDecoder* m_decoder;
};

// Samples by name, each decoded once and shared.
class SoundSampleBank
{
public:
    SoundSampleBank() = default;
    ~SoundSampleBank();
    SoundSampleBank(const SoundSampleBank&) = delete;
    SoundSampleBank& operator=(const SoundSampleBank&) = delete;

    // A new handle the caller deletes, or null (logged) when the sample
    // cannot be had. "data/sounds/<name>.ogg" is preferred to ".wav".
    SoundSampleHandle* GetSample(const char* name);
    void DiscardSample(const char* name);
    // Bytes of the decoded samples.
    int GetMemoryUsage() const;
    void EmptyCache();

protected:
    // Keyed by sample name; the bank holds one reference on each.
    HashTable<SoundSampleDecoder*> m_decoders;
};

// Created by the sound system; null while sound is not started.
extern SoundSampleBank* g_soundSampleBank;
