/*
 * Loads sample files into shared decoders and feeds their values to the mixer.
 * SoundSampleBank::GetSample looks for the file under data/sounds and builds a SoundSampleDecoder,
 * whose constructor parses a WAV or Ogg header and fills in channels, rate and size through
 * Accept; the bank keeps that decoder by name. Each SoundSampleHandle adds a reference and keeps
 * its own position. A handle's Read asks the decoder for values from that position. The decoder's
 * Read calls EnsureCached, which decodes only as far as needed into a cache sized for the whole
 * sample, and closes the file once everything is cached. A short or failed decode ends the cache
 * early, so the values never decoded stay zero.
 */
#include "sound/sound_sample_bank.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "text/string_utils.h"

SoundSampleBank* g_soundSampleBank = nullptr;

namespace
{
// Tried in this order, so for a given name an .ogg file is used even when a .wav of the same name
// exists.
constexpr const char* kSampleExtensions[] = {"ogg", "wav"};
// WAV format tag for uncompressed PCM; ReadWavHeader refuses every other tag.
constexpr int kWavFormatPcm = 1;
// Bytes of the fmt fields parsed in ReadWavHeader; a longer fmt chunk has its extra bytes skipped
// by seeking the chunk size minus this.
constexpr int kWavFmtSize = 16;
constexpr int kChunkIdLength = 4;

// vorbisfile reads through the engine's reader, wherever the file lives.
size_t OggRead(void* ptr, size_t size, size_t count, void* source)
{
    // The request is size * count bytes in one read, and the answer is the number of bytes
    // delivered.
    auto* reader = static_cast<BinaryReader*>(source);
    return reader->ReadBytes(static_cast<unsigned int>(size * count), static_cast<unsigned char*>(ptr));
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    // vorbisfile passes the standard SEEK_SET, SEEK_CUR and SEEK_END values, which the reader's
    // Seek takes as they are; the 64-bit offset is narrowed to int.
    return static_cast<BinaryReader*>(source)->Seek(static_cast<int>(offset), whence);
}

int OggClose(void* /*source*/)
{
    // The decoder owns the reader.
    return 0;
}

long OggTell(void* source)
{
    return static_cast<BinaryReader*>(source)->Tell();
}

// Bytes between the reader's position and the end of its data.
int BytesLeft(BinaryReader* reader)
{
    // The position is restored afterwards, so this can be called in the middle of parsing.
    // Example: at offset 44 in a 1044-byte file it answers 1000.
    const int here = reader->Tell();
    reader->Seek(0, SEEK_END);
    const int end = reader->Tell();
    reader->Seek(here, SEEK_SET);
    return std::max(end - here, 0);
}
}

// A header that fails leaves m_numChannels and m_numSamples at 0, and GetSample checks for exactly
// that; the reader is kept either way and freed by CloseFile.
SoundSampleDecoder::SoundSampleDecoder(BinaryReader* reader) : m_reader(reader)
{
    if (!reader)
        return;
    m_filename = reader->m_filename;
    // The extension is compared case-insensitively, so .WAV and .Ogg are accepted too; any other
    // extension leaves the format at FormatNone.
    const std::string type = reader->GetFileType();
    if (stricmp(type.c_str(), "wav") == 0)
    {
        m_format = FormatWav;
        ReadWavHeader();
    }
    else if (stricmp(type.c_str(), "ogg") == 0)
    {
        m_format = FormatOgg;
        ReadOggHeader();
    }
    else
    {
        AppDebugOut("Sound Decoder ERROR : Unknown sound file format %s\n", m_filename.c_str());
    }
}

SoundSampleDecoder::~SoundSampleDecoder()
{
    // CloseFile also frees the reader and the Ogg state when the sample was never fully cached.
    CloseFile();
    delete[] m_cache;
}

void SoundSampleDecoder::Release()
{
    // The count starts at 1 for the creator, which is the bank in GetSample, so the bank's Release
    // and every handle's Release together bring it to zero.
    if (--m_refCount == 0)
        delete this;
}

void SoundSampleDecoder::CloseFile()
{
    if (m_vorbisFile)
    {
        ov_clear(m_vorbisFile);
        delete m_vorbisFile;
        m_vorbisFile = nullptr;
    }
    delete m_reader;
    m_reader = nullptr;
}

// Example: stereo at 44100 Hz with 100000 frames gives m_numSamples = 200000 values. The product
// is formed in long long, so an oversized header is rejected before it is narrowed to int.
bool SoundSampleDecoder::Accept(int channels, int frequency, long long frames)
{
    if (channels != 1 && channels != 2)
    {
        AppDebugOut("Sound Decoder ERROR : %s has %d channels (1 or 2 are played)\n", m_filename.c_str(), channels);
        return false;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency)
    {
        AppDebugOut("Sound Decoder ERROR : %s has a sample rate of %d Hz\n", m_filename.c_str(), frequency);
        return false;
    }
    // kMaxSamples bounds values rather than frames, so the cache that ReadToCache allocates from
    // m_numSamples stays bounded.
    if (frames <= 0 || frames * channels > kMaxSamples)
    {
        AppDebugOut("Sound Decoder ERROR : %s holds %lld frames\n", m_filename.c_str(), frames);
        return false;
    }
    m_numChannels = channels;
    m_frequency = frequency;
    m_numSamples = static_cast<int>(frames * channels);
    return true;
}

void SoundSampleDecoder::ReadWavHeader()
{
    // The 12 bytes are "RIFF", a 4-byte size that is not used, and "WAVE".
    char riff[12] = {};
    if (m_reader->ReadBytes(sizeof(riff), riff) != sizeof(riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
    {
        AppDebugOut("Sound Decoder ERROR : %s is not a RIFF WAVE file\n", m_filename.c_str());
        return;
    }

    int channels = 0;
    int frequency = 0;
    // Chunks are walked in file order and unknown ones are skipped; a fmt chunk has to come before
    // the data chunk.
    while (!m_reader->m_eof)
    {
        char id[kChunkIdLength];
        if (m_reader->ReadBytes(kChunkIdLength, id) != kChunkIdLength)
            break;
        const int32_t declared = m_reader->ReadS32();
        if (m_reader->m_eof)
            break;
        // A size is never trusted past the end of the file.
        const int size = std::clamp(declared, 0, BytesLeft(m_reader));
        // A negative declared size clamps to 0 without a warning; only a size cut back to the
        // bytes that remain is reported.
        if (size != declared && declared > 0)
            AppDebugOut("Sound Decoder WARNING : %s declares %d bytes where %d remain\n", m_filename.c_str(),
                        declared, size);
        if (std::memcmp(id, "fmt ", kChunkIdLength) == 0)
        {
            if (size < kWavFmtSize)
            {
                AppDebugOut("Sound Decoder ERROR : %s has a format chunk of %d bytes\n", m_filename.c_str(), size);
                return;
            }
            // The fields are read in fmt order: tag, channels, rate, byte rate, block align, bits
            // per sample.
            const int formatTag = m_reader->ReadS16();
            channels = m_reader->ReadS16();
            frequency = m_reader->ReadS32();
            m_reader->ReadS32();  // byte rate
            m_reader->ReadS16();  // block align
            const int bits = m_reader->ReadS16();
            if (formatTag != kWavFormatPcm || (bits != 8 && bits != 16))
            {
                AppDebugOut("Sound Decoder ERROR : %s is not 8 or 16-bit PCM (format %d, %d bits)\n",
                            m_filename.c_str(), formatTag, bits);
                return;
            }
            m_bits = bits;
            // Skips any bytes beyond the 16 parsed. Example: an 18-byte fmt chunk skips 2.
            m_reader->Seek(size - kWavFmtSize, SEEK_CUR);
        }
        else if (std::memcmp(id, "data", kChunkIdLength) == 0)
        {
            // Only a valid fmt chunk sets m_bits, and it also guards the division below;
            // max(channels, 1) keeps a zero channel count from dividing by zero, so that Accept
            // can reject it. Example: 16-bit stereo with 40000 data bytes gives 40000 / (2 * 2) =
            // 10000 frames.
            if (m_bits == 0)
            {
                AppDebugOut("Sound Decoder ERROR : %s has its data before its format\n", m_filename.c_str());
                return;
            }
            // The reader now stands at the first sample.
            Accept(channels, frequency, size / (m_bits / 8 * std::max(channels, 1)));
            // Parsing stops at the first data chunk, whether or not Accept takes it.
            return;
        }
        else
        {
            m_reader->Seek(size, SEEK_CUR);
        }
    }
    // Reached when the file ends, or a chunk header is cut short, before any data chunk.
    AppDebugOut("Sound Decoder ERROR : %s has no data\n", m_filename.c_str());
}

void SoundSampleDecoder::ReadOggHeader()
{
    // The reader stays owned by the decoder: OggClose does nothing, so clearing the vorbis state
    // leaves it for CloseFile to delete.
    m_vorbisFile = new OggVorbis_File();
    const ov_callbacks callbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};
    const int result = ov_open_callbacks(m_reader, m_vorbisFile, nullptr, 0, callbacks);
    if (result < 0)
    {
        AppDebugOut("Sound Decoder ERROR : Ogg file corrupt %s (result = %d)\n", m_filename.c_str(), result);
        delete m_vorbisFile;
        m_vorbisFile = nullptr;
        return;
    }
    // Without seeking vorbisfile cannot tell the length, and the length sizes the cache.
    const vorbis_info* info = ov_info(m_vorbisFile, -1);
    if (!ov_seekable(m_vorbisFile) || !info)
    {
        AppDebugOut("Sound Decoder ERROR : Ogg file %s cannot be measured\n", m_filename.c_str());
        CloseFile();
        return;
    }
    // ReadOggData asks ov_read for 16-bit signed little-endian words, so the decoded values match
    // this width.
    m_bits = 16;
    // ov_pcm_total with -1 counts frames per channel over the whole stream; Accept multiplies that
    // by the channel count.
    if (!Accept(info->channels, static_cast<int>(info->rate), ov_pcm_total(m_vorbisFile, -1)))
        CloseFile();
}

void SoundSampleDecoder::EnsureCached(unsigned int numValues)
{
    // The request is capped at INT_MAX and at the sample size, so asking past the end caches
    // everything. A zero request on a fresh decoder still gets through the check and allocates the
    // cache.
    const int wanted = std::min(static_cast<int>(std::min(numValues, 0x7fffffffu)), m_numSamples);
    if (m_amountCached >= wanted && m_cache)
        return;
    ReadToCache(static_cast<unsigned int>(wanted - m_amountCached));
    // Once every value is cached, the reader and any Ogg state are freed; later reads use only the
    // cache.
    if (m_amountCached >= m_numSamples)
        CloseFile();
}

int SoundSampleDecoder::ReadToCache(unsigned int numValues)
{
    // Zero-initialised with (), so any part that is never decoded reads as silence.
    if (!m_cache)
        m_cache = new short[static_cast<size_t>(m_numSamples)]();
    if (numValues == 0)
        return 0;
    short* dst = m_cache + m_amountCached;
    int read = 0;
    if (m_format == FormatWav)
        read = ReadWavData(dst, numValues);
    else if (m_format == FormatOgg)
        read = ReadOggData(dst, numValues);
    m_amountCached += read;
    // A short read means the data ran out or failed; marking the whole sample cached stops any
    // further decode attempts.
    if (read < static_cast<int>(numValues))
        EndOfData();
    return read;
}

void SoundSampleDecoder::EndOfData()
{
    m_amountCached = m_numSamples;
}

int SoundSampleDecoder::ReadWavData(short* dst, unsigned int numValues)
{
    if (!m_reader)
        return 0;
    // Bounded by the values left in the sample, so a longer data chunk is not read past
    // m_numSamples.
    const int n = std::min(static_cast<int>(numValues), m_numSamples - m_amountCached);
    if (m_bits == 8)
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(n));
        // 8-bit WAV is unsigned with 128 as its midpoint. Example: 255 becomes 127 * 256 = 32512,
        // and 0 becomes -32768.
        const int read = static_cast<int>(m_reader->ReadBytes(static_cast<unsigned int>(n), bytes.data()));
        for (int i = 0; i < read; ++i)
            dst[i] = static_cast<short>((bytes[i] - 128) * 256);
        return read;
    }
    // 16-bit values are read straight into the cache, two bytes each; an odd trailing byte is
    // dropped by the division.
    const unsigned int bytes = m_reader->ReadBytes(static_cast<unsigned int>(n) * 2,
                                                   reinterpret_cast<unsigned char*>(dst));
    return static_cast<int>(bytes / 2);
}

int SoundSampleDecoder::ReadOggData(short* dst, unsigned int numValues)
{
    int missing = std::min(static_cast<int>(numValues), m_numSamples - m_amountCached);
    int read = 0;
    while (missing > 0 && m_vorbisFile)
    {
        int section = 0;
        // ov_read may deliver less than asked on each call, so the loop keeps asking until the
        // request is met or the stream stops.
        const long bytes = ov_read(m_vorbisFile, reinterpret_cast<char*>(dst + read), missing * 2, 0, 2, 1, &section);
        if (bytes < 0)
        {
            AppDebugOut("Sound Decoder ERROR : Ogg file corrupt %s (result = %ld); the rest is silent\n",
                        m_filename.c_str(), bytes);
            break;
        }
        if (bytes == 0)
        {
            AppDebugOut("Sound Decoder WARNING : Ogg file %s ends early; the rest is silent\n", m_filename.c_str());
            break;
        }
        missing -= static_cast<int>(bytes / 2);
        read += static_cast<int>(bytes / 2);
    }
    return read;
}

void SoundSampleDecoder::Read(short* dst, unsigned int start, unsigned int count, bool stereo, float /*relFreq*/)
{
    const bool stereoSource = m_numChannels == 2;
    // Mono output from a stereo source uses two cached values for each output value, so twice as
    // much must be cached. Example: start 10 and count 5 need 30 values.
    const unsigned int needed = stereoSource && !stereo ? 2 * (start + count) : start + count;
    EnsureCached(needed);
    // There is no cache when the header failed and the sample has no values.
    if (!m_cache)
    {
        std::fill_n(dst, count, short(0));
        return;
    }
    const unsigned int cached = static_cast<unsigned int>(m_amountCached);
    if (stereoSource == stereo)
    {
        // Same layout on both sides: values are copied one for one, with zeros past what is
        // cached.
        for (unsigned int i = 0; i < count; ++i)
            dst[i] = start + i < cached ? m_cache[start + i] : short(0);
    }
    else if (stereo)
    {
        // A mono sample on a stereo channel: each value feeds both sides.
        for (unsigned int i = 0; i < count; ++i)
        {
            // Output values i and i + 1 of a pair take the same source value. Example: outputs 0
            // and 1 both read cache[0].
            const unsigned int source = (start + i) / 2;
            dst[i] = source < cached ? m_cache[source] : short(0);
        }
    }
    else
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            // Averages each left and right pair. Example: 1000 and -200 give 400. A pair whose
            // right value is not cached gives silence.
            const unsigned int left = 2 * (start + i);
            dst[i] = left + 1 < cached ? static_cast<short>((m_cache[left] + m_cache[left + 1]) / 2) : short(0);
        }
    }
}

SoundSampleHandle::SoundSampleHandle(SoundSampleDecoder* decoder) : m_decoder(decoder)
{
    // Each handle holds its own reference, so its decoder outlives a DiscardSample or EmptyCache
    // made while the handle exists.
    if (m_decoder)
        m_decoder->AddRef();
}

SoundSampleHandle::~SoundSampleHandle()
{
    if (m_decoder)
        m_decoder->Release();
    m_position = -1;
}

unsigned int SoundSampleHandle::Read(short* dst, unsigned int n, bool stereo, float relFreq)
{
    if (!m_decoder)
        return 0;
    // Clamped to the values left; a remainder of zero or less reads nothing and answers 0.
    const unsigned int k = std::min(n, static_cast<unsigned int>(std::max(NumSamplesRemaining(), 0)));
    m_decoder->Read(dst, static_cast<unsigned int>(m_position), k, stereo, relFreq);
    // The position counts values handed out, in the caller's layout.
    m_position += static_cast<int>(k);
    return k;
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
    // A sample already known shares its decoder, and no file is opened.
    if (SoundSampleDecoder* known = m_decoders.GetData(name))
        return new SoundSampleHandle(known);

    BinaryReader* reader = nullptr;
    std::string path;
    for (const char* extension : kSampleExtensions)
    {
        path = ToString("data/sounds/%s.%s", name, extension);
        // Without a file system no reader is found, and the sample is reported missing.
        reader = g_fileSystem ? g_fileSystem->GetBinaryReader(path) : nullptr;
        if (reader)
            break;
    }
    // A reader can exist and still not be open; it is deleted here because no decoder has taken
    // it.
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("SoundSampleBank WARNING : Missing sound file : %s\n", name);
        delete reader;
        return nullptr;
    }
    auto* decoder = new SoundSampleDecoder(reader);
    // The header was refused or never reached Accept; Release drops the only reference, which
    // deletes the decoder and its reader.
    if (decoder->m_numChannels == 0 || decoder->m_numSamples == 0)
    {
        AppDebugOut("SoundSampleBank ERROR while reading sound file '%s'\n", path.c_str());
        decoder->Release();
        return nullptr;
    }
    // The bank keeps the creation reference, and the handle adds its own.
    m_decoders.PutData(name, decoder);
    return new SoundSampleHandle(decoder);
}

void SoundSampleBank::DiscardSample(const char* name)
{
    SoundSampleDecoder* decoder = m_decoders.GetData(name);
    if (!decoder)
        return;
    // Handles already given out keep the decoder alive through their own references.
    m_decoders.RemoveKey(name);
    decoder->Release();
}

int SoundSampleBank::GetMemoryUsage() const
{
    int bytes = 0;
    for (int i = 0; i < m_decoders.Size(); ++i)
        if (m_decoders.ValidIndex(i) && m_decoders[i])
            bytes += m_decoders[i]->m_numChannels * m_decoders[i]->m_numSamples * 2;
    return bytes;
}

void SoundSampleBank::EmptyCache()
{
    // Drops only the bank's reference on each decoder; one still held by a handle stays alive
    // until that handle goes.
    for (int i = 0; i < m_decoders.Size(); ++i)
        if (m_decoders.ValidIndex(i) && m_decoders[i])
            m_decoders[i]->Release();
    m_decoders.Empty();
}
