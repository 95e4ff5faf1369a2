/*
 * Holds one typed value for a Directory and converts it between its forms. Each SetData overload
 * stores the type and one value slot and clears the exact-text flag, leaving the other slots as
 * they were; SetExactNumber also fills the text slot. The raw byte block is allocated with new[]
 * and freed by ReleaseVoid, which the destructor, the block setter and the copy from another item
 * call before replacing it. Renaming an item that has an owner goes through the owner's slot list
 * rather than straight to the name.
 */
#include "tosser/directory_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debug/debug_utils.h"
#include "tosser/named_slots.h"

namespace
{

// The table is indexed by the type enum, and the static_assert keeps its length equal to NumTypes.
const char* const s_typeNames[] = {"Unknown", "Integer", "Float", "Char", "String", "Bool", "Void"};
static_assert(sizeof(s_typeNames) / sizeof(s_typeNames[0]) == DirectoryData::NumTypes);

} // namespace

DirectoryData::DirectoryData() : m_name("NewData")
{
}

// The block pointer is taken over and cleared in the source, so only one destructor frees it.
// m_ownerSlots is not carried across, so the new item starts unowned.
DirectoryData::DirectoryData(DirectoryData&& other) noexcept
    : m_name(std::move(other.m_name)), m_int(other.m_int), m_float(other.m_float), m_type(other.m_type),
      m_char(other.m_char), m_bool(other.m_bool), m_exactText(other.m_exactText), m_voidLength(other.m_voidLength),
      m_string(std::move(other.m_string)), m_void(other.m_void)
{
    other.m_void = nullptr;
    other.m_voidLength = 0;
}

DirectoryData::~DirectoryData()
{
    ReleaseVoid();
}

void DirectoryData::ReleaseVoid()
{
    delete[] m_void;
    m_void = nullptr;
    m_voidLength = 0;
}

void DirectoryData::SetName(const std::string& name)
{
    if (name == m_name)
        return;
    // When the item is owned, the rename is left to the owner's slots so their lookup follows it.
    // m_name is not assigned here in that case.
    if (m_ownerSlots)
        m_ownerSlots->Rename(this, name);
    else
        m_name = name;
}

void DirectoryData::SetData(int value)
{
    m_exactText = false;
    m_type = TypeInt;
    m_int = value;
}

void DirectoryData::SetData(float value)
{
    m_exactText = false;
    m_type = TypeFloat;
    m_float = value;
}

void DirectoryData::SetData(char value)
{
    m_exactText = false;
    m_type = TypeChar;
    m_char = value;
}

void DirectoryData::SetData(bool value)
{
    m_exactText = false;
    m_type = TypeBool;
    m_bool = value;
}

void DirectoryData::SetData(const std::string& value)
{
    m_exactText = false;
    m_type = TypeString;
    m_string = value;
}

void DirectoryData::SetData(const char* value)
{
    SetData(std::string(value ? value : ""));
}

void DirectoryData::SetData(const void* bytes, int length)
{
    AppAssert(length >= 0 && (bytes || length == 0));
    // Copied before the old block goes: the bytes may be our own.
    unsigned char* copy = nullptr;
    if (length > 0)
    {
        copy = new unsigned char[length];
        memcpy(copy, bytes, length);
    }
    ReleaseVoid();
    m_exactText = false;
    m_type = TypeVoid;
    m_void = copy;
    m_voidLength = length;
}

void DirectoryData::SetExactNumber(double value)
{
    // Fixed notation with a point, so the text reads back as a Float and
    // never in exponent form; a double needs at most 309 digits before it.
    char text[330];
    // One byte is held back for the '.' added below. Example: 1e10 gives "10000000000", which is
    // stored as "10000000000.".
    auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed);
    // to_chars writes "inf" or "nan" successfully, so isfinite catches these and they are stored
    // as a plain Float without exact text.
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        SetData(static_cast<float>(value));
        return;
    }
    if (std::find(text, result.ptr, '.') == result.ptr)
        *result.ptr++ = '.';
    // m_float still holds the rounded value for readers that ask for a float.
    m_type = TypeFloat;
    m_float = static_cast<float>(value);
    m_string.assign(text, result.ptr);
    m_exactText = true;
}

void DirectoryData::SetData(const DirectoryData* data)
{
    AppAssert(data);
    // Copying onto itself would free the block it is about to copy.
    if (data == this)
        return;
    // These are cleared first, so a source with empty text or no block leaves this item empty too
    // rather than keeping its old contents.
    m_string.clear();
    ReleaseVoid();
    SetName(data->m_name);
    m_type = data->m_type;
    m_int = data->m_int;
    m_float = data->m_float;
    m_char = data->m_char;
    m_bool = data->m_bool;
    m_exactText = data->m_exactText;
    if (!data->m_string.empty())
        m_string = data->m_string;
    if (data->m_void)
    {
        m_void = new unsigned char[data->m_voidLength];
        memcpy(m_void, data->m_void, data->m_voidLength);
        m_voidLength = data->m_voidLength;
    }
}

double DirectoryData::ToNumber() const
{
    switch (m_type)
    {
        case TypeInt:
            return m_int;
        case TypeFloat:
            return m_float;
        case TypeChar:
            // The char is read as signed, so 0xFF gives -1.
            return static_cast<signed char>(m_char);
        case TypeString:
            // Only the leading number counts: "3.5x" gives 3.5 and "abc" gives 0.
            return strtod(m_string.c_str(), nullptr);
        case TypeBool:
            return m_bool ? 1.0 : 0.0;
        default:
            // Unknown and Void give -1.
            return -1.0;
    }
}

std::string DirectoryData::ToString() const
{
    char buffer[64];
    switch (m_type)
    {
        case TypeUnknown:
            return "[UNASSIGNED]";
        case TypeInt:
            snprintf(buffer, sizeof(buffer), "%d", m_int);
            return buffer;
        case TypeFloat:
            // The value is shown with one decimal place, so 0.06 becomes "0.1".
            snprintf(buffer, sizeof(buffer), "%.1f", m_float);
            return buffer;
        case TypeChar:
            snprintf(buffer, sizeof(buffer), "(val=%d)", static_cast<signed char>(m_char));
            return buffer;
        case TypeString:
            return "'" + m_string + "'";
        case TypeBool:
            return m_bool ? "[true]" : "[false]";
        default:
            // Void gives an empty string.
            return std::string();
    }
}

const char* DirectoryData::GetTypeName(int type)
{
    if (type < 0 || type >= NumTypes)
        return "Invalid";
    return s_typeNames[type];
}
