#include "sound/sound_sample_bank.h"

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "text/string_utils.h"

SoundSampleBank* g_soundSampleBank = nullptr;

namespace
{
constexpr const char* kSampleExtensions[] = {"ogg", "wav"};
}

SoundSampleDecoder::SoundSampleDecoder(BinaryReader* reader) : m_reader(reader)
{
    if (reader)
        m_filename = reader->m_filename;
}

SoundSampleDecoder::~SoundSampleDecoder()
{
    delete m_reader;
    delete[] m_cache;
}

int SoundSampleHandle::NumSamplesTotal() const
{
    return m_decoder ? m_decoder->m_numSamples : -1;
}

int SoundSampleHandle::NumSamplesRemaining() const
{
    return m_decoder ? m_decoder->m_numSamples - m_position : -1;
}

SoundSampleBank::~SoundSampleBank()
{
    EmptyCache();
}

SoundSampleHandle* SoundSampleBank::GetSample(const char* name)
{
    if (SoundSampleDecoder* known = m_decoders.GetData(name))
        return new SoundSampleHandle(known);

    BinaryReader* reader = nullptr;
    std::string path;
    for (const char* extension : kSampleExtensions)
    {
        path = ToString("data/sounds/%s.%s", name, extension);
        reader = g_fileSystem ? g_fileSystem->GetBinaryReader(path) : nullptr;
        if (reader)
            break;
    }
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("SoundSampleBank WARNING : Missing sound file : %s\n", name);
        delete reader;
        return nullptr;
    }
    auto* decoder = new SoundSampleDecoder(reader);
    if (decoder->m_numChannels == 0 || decoder->m_numSamples == 0)
    {
        AppDebugOut("SoundSampleBank ERROR while reading sound file '%s'\n", path.c_str());
        delete decoder;
        return nullptr;
    }
    m_decoders.PutData(name, decoder);
    return new SoundSampleHandle(decoder);
}

void SoundSampleBank::DiscardSample(const char* name)
{
    SoundSampleDecoder* decoder = m_decoders.GetData(name);
    if (!decoder)
        return;
    m_decoders.RemoveKey(name);
    delete decoder;
}

void SoundSampleBank::EmptyCache()
{
    m_decoders.EmptyAndDelete();
}
