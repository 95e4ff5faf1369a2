#pragma once

#include <string>

#include "tosser/hash_table.h"

class BinaryReader;

// One sample file decoded into memory, shared by every handle on it. Values
// are 16-bit, channels interleaved; the number of samples counts values. No
// format is decoded yet: a decoder made from a file has no channels.
class SoundSampleDecoder
{
public:
    // Takes the reader.
    explicit SoundSampleDecoder(BinaryReader* reader);
    ~SoundSampleDecoder();
    SoundSampleDecoder(const SoundSampleDecoder&) = delete;
    SoundSampleDecoder& operator=(const SoundSampleDecoder&) = delete;

    BinaryReader* m_reader;
    std::string m_filename;
    int m_numChannels = 0;
    int m_frequency = 0;
    int m_numSamples = 0;
    short* m_cache = nullptr;
    int m_amountCached = 0;
};

// A read cursor on a decoder, one per playing sound.
class SoundSampleHandle
{
public:
    explicit SoundSampleHandle(SoundSampleDecoder* decoder) : m_decoder(decoder) {}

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
    // cannot be had.
    SoundSampleHandle* GetSample(const char* name);
    void DiscardSample(const char* name);
    void EmptyCache();

protected:
    // Keyed by sample name, owning the decoders.
    HashTable<SoundSampleDecoder*> m_decoders;
};

// Created by the sound system; null while sound is not started.
extern SoundSampleBank* g_soundSampleBank;
