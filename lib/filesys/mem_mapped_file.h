#pragma once

#include <cstdint>
#include <string>

// One file held in memory, such as an unpacked archive entry. Names are kept
// with "/" separators and in lower case, so lookups need not care how the
// archiver spelt them. The base class never owns the bytes: the subclass
// that fills them does.
class MemMappedFile
{
public:
    MemMappedFile(const std::string& name, uint32_t size);
    virtual ~MemMappedFile() = default;
    MemMappedFile(const MemMappedFile&) = delete;
    MemMappedFile& operator=(const MemMappedFile&) = delete;

    unsigned char* m_data = nullptr;
    uint32_t m_size;
    std::string m_filename;

protected:
    // Leaves m_data null when the memory cannot be had, so a damaged size
    // field cannot bring the game down.
    void AllocateData();
    void FreeData();
};
