#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

// Writes RAR 2.9 archives whose entries are stored without compression, so
// tests and benchmarks can build the archives they need.
class StoredRarWriter
{
public:
    enum HostOs : uint8_t
    {
        HostWin32 = 2,
        HostUnix = 3,
    };

    explicit StoredRarWriter(HostOs host = HostWin32) : m_host(host)
    {
        static const char marker[] = {'R', 'a', 'r', '!', '\x1a', '\x07', '\x00'};
        m_bytes.assign(marker, sizeof(marker));
        std::string head;
        Put8(head, 0x73);  // archive header
        Put16(head, 0);    // flags
        Put16(head, 13);   // header size
        Put16(head, 0);    // reserved
        Put32(head, 0);
        AppendBlock(head);
    }

    // A data CRC that does not match stands for a damaged entry.
    void AddFile(const std::string& name, const std::string& data, bool badCrc = false)
    {
        uint32_t crc = Crc32(data);
        AddEntry(name, data, badCrc ? ~crc : crc, false);
    }

    void AddDirectory(const std::string& name) { AddEntry(name, std::string(), 0, true); }

    // A file whose name is written as archivers write names that are not
    // ASCII: an 8-bit form ('?' for every other character), a zero byte, and
    // the name in UTF-16 in the archivers' packed form. The name is given in
    // UTF-8 and must lie in the Basic Multilingual Plane.
    void AddFileWithUnicodeName(const std::string& utf8Name, const std::string& data)
    {
        std::u16string wide = Utf16(utf8Name);
        std::string field;
        for (char16_t c : wide)
            field.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        field.push_back('\0');
        Put8(field, 0);  // the high byte that mode 1 would use
        // Mode 2 for every character: its two bytes, low first; four modes
        // to a flag byte, first in the highest bits.
        for (size_t i = 0; i < wide.size(); ++i)
        {
            if (i % 4 == 0)
                Put8(field, 0xaa);
            Put16(field, static_cast<uint16_t>(wide[i]));
        }
        AddBlock(kFileBlockType, field, data, Crc32(data), false, kUnicodeName);
    }

    // A service block (an archive comment, say) that carries no entry.
    void AddServiceBlock(const std::string& name, const std::string& data)
    {
        AddBlock(kServiceBlockType, name, data, Crc32(data), false);
    }

    // The end-of-archive block is optional: archivers stop without it too.
    std::string Finish(bool endBlock = true) const
    {
        std::string out = m_bytes;
        if (endBlock)
        {
            std::string head;
            Put8(head, 0x7b);
            Put16(head, 0x4000);
            Put16(head, 7);
            out += HeaderCrc(head);
            out += head;
        }
        return out;
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static uint32_t Crc32(const std::string& data)
    {
        return static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    }

private:
    static constexpr uint8_t kFileBlockType = 0x74;
    static constexpr uint8_t kServiceBlockType = 0x7a;
    static constexpr uint16_t kLongBlock = 0x8000;
    static constexpr uint16_t kDirectoryFlags = 0x00e0;
    static constexpr uint16_t kUnicodeName = 0x0200;
    static constexpr uint8_t kVersion29 = 29;
    static constexpr uint8_t kMethodStored = 0x30;
    static constexpr uint32_t kDosTime = 0x5a210000;
    static constexpr int kFileHeaderFixedSize = 32;

    void AddEntry(const std::string& name, const std::string& data, uint32_t crc, bool directory)
    {
        AddBlock(kFileBlockType, name, data, crc, directory);
    }

    void AddBlock(uint8_t type, const std::string& name, const std::string& data, uint32_t crc, bool directory,
                  uint16_t extraFlags = 0)
    {
        uint32_t attributes;
        if (m_host == HostWin32)
            attributes = directory ? 0x10 : 0x20;
        else
            attributes = directory ? 040755 : 0100644;

        std::string head;
        Put8(head, type);
        Put16(head, static_cast<uint16_t>(kLongBlock | (directory ? kDirectoryFlags : 0) | extraFlags));
        Put16(head, static_cast<uint16_t>(kFileHeaderFixedSize + name.size()));
        Put32(head, static_cast<uint32_t>(data.size()));  // packed size
        Put32(head, static_cast<uint32_t>(data.size()));  // unpacked size
        Put8(head, m_host);
        Put32(head, crc);
        Put32(head, kDosTime);
        Put8(head, kVersion29);
        Put8(head, kMethodStored);
        Put16(head, static_cast<uint16_t>(name.size()));
        Put32(head, attributes);
        head += name;
        AppendBlock(head);
        m_bytes += data;
    }

    // A block's first two bytes are the low half of the CRC-32 of the rest.
    static std::string HeaderCrc(const std::string& head)
    {
        std::string crc;
        Put16(crc, static_cast<uint16_t>(Crc32(head) & 0xffff));
        return crc;
    }

    void AppendBlock(const std::string& head)
    {
        m_bytes += HeaderCrc(head);
        m_bytes += head;
    }

    static std::u16string Utf16(const std::string& utf8)
    {
        std::u16string out;
        for (size_t i = 0; i < utf8.size();)
        {
            unsigned char lead = static_cast<unsigned char>(utf8[i]);
            int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
            char16_t c = static_cast<char16_t>(length == 1 ? lead : length == 2 ? lead & 0x1f : lead & 0x0f);
            for (int k = 1; k < length && i + k < utf8.size(); ++k)
                c = static_cast<char16_t>((c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f));
            out.push_back(c);
            i += static_cast<size_t>(length);
        }
        return out;
    }

    static void Put8(std::string& s, uint8_t v) { s.push_back(static_cast<char>(v)); }
    static void Put16(std::string& s, uint16_t v)
    {
        Put8(s, static_cast<uint8_t>(v));
        Put8(s, static_cast<uint8_t>(v >> 8));
    }
    static void Put32(std::string& s, uint32_t v)
    {
        Put16(s, static_cast<uint16_t>(v));
        Put16(s, static_cast<uint16_t>(v >> 16));
    }

    HostOs m_host;
    std::string m_bytes;
};
