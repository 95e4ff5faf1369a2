/*
 * Keeps each in-memory file's name in one normal form, and lets subclasses allocate and free its
 * buffer of m_size bytes.
 */
#include "filesys/mem_mapped_file.h"

#include <algorithm>
#include <new>

#include "text/string_utils.h"

MemMappedFile::MemMappedFile(const std::string& name, uint32_t size) : m_size(size), m_filename(name)
{
    std::replace(m_filename.begin(), m_filename.end(), '\\', '/');
    strlwr(m_filename);
}

void MemMappedFile::AllocateData()
{
    m_data = new (std::nothrow) unsigned char[m_size];
}

void MemMappedFile::FreeData()
{
    delete[] m_data;
    m_data = nullptr;
    // A size of zero means the size never describes a buffer that is gone.
    m_size = 0;
}
