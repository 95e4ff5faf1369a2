// The binary and XML forms of a Directory, its debug dump and size estimate.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "debug/debug_utils.h"
#include "tosser/directory.h"

namespace
{

// A packed int whose first byte equals this is followed by a full four-byte value.
constexpr int kPackedEscape = 0xFF;
// This is the largest value stored in a single byte, because 255 is taken by kPackedEscape.
constexpr int kMaxPackedByte = 254;
// Directory::Read fails on an item count above this. A negative count, read as unsigned, is above
// it too.
constexpr int kMaxItemsPerDirectory = 1024;
// This is the longest length ReadDynamicString accepts before it returns its placeholder text.
constexpr int kMaxDynamicString = 10240;
// A block is read in pieces no larger than this, so that a damaged length
// costs memory only for bytes that are really there.
constexpr int kVoidReadChunk = 1 << 16;
constexpr const char* kIndent = "    ";

void WriteByte(std::ostream& stream, int value)
{
    stream.put(static_cast<char>(value));
}

// -1 at the end of the data.
int ReadByte(std::istream& stream)
{
    // get() returns eof as an int that differs from every byte 0..255, so end of data and real
    // bytes stay apart.
    int value = stream.get();
    return value == std::char_traits<char>::eof() ? -1 : value;
}

// The value is written little-endian on any host: 300 (0x12C) becomes 2C 01 00 00.
void WriteInt32(std::ostream& stream, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    stream.write(bytes, sizeof(bytes));
}

// 0 when the data runs out, with the stream's fail state set.
int32_t ReadInt32(std::istream& stream)
{
    unsigned char bytes[4];
    if (!stream.read(reinterpret_cast<char*>(bytes), sizeof(bytes)))
        return 0;
    uint32_t bits = 0;
    // The value is built from the last byte down, so bytes 2C 01 00 00 give 0x12C = 300 again.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    return static_cast<int32_t>(bits);
}

std::string IndentText(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += kIndent;
    return text;
}

} // namespace

// ---- Encodings ---------------------------------------------------------------

void Directory::WritePackedInt(std::ostream& stream, int value)
{
    // Values 0..254 take one byte. Anything else, negatives included, takes five: 300 becomes FF
    // 2C 01 00 00 and -1 becomes FF FF FF FF FF.
    if (value >= 0 && value <= kMaxPackedByte)
    {
        WriteByte(stream, value);
        return;
    }
    WriteByte(stream, kPackedEscape);
    WriteInt32(stream, value);
}

int Directory::ReadPackedInt(std::istream& stream)
{
    // At end of data ReadByte's -1 passes straight through, so the caller sees the same -1 that a
    // written -1 would give.
    int first = ReadByte(stream);
    if (first != kPackedEscape)
        return first;
    int32_t value = ReadInt32(stream);
    // A five-byte form cut short by the end of data also reads as -1.
    return stream ? value : -1;
}

void Directory::WriteDynamicString(std::ostream& stream, const std::string& text)
{
    // An empty string is written as length -1, which ReadDynamicString turns back into an empty
    // string.
    if (text.empty())
    {
        WritePackedInt(stream, -1);
        return;
    }
    // The length counts only up to the first NUL byte, so only that part of the text is written.
    int length = static_cast<int>(strlen(text.c_str()));
    WritePackedInt(stream, length);
    stream.write(text.data(), length);
}

std::string Directory::ReadDynamicString(std::istream& stream)
{
    int length = ReadPackedInt(stream);
    if (length == -1)
        return std::string();
    // The unsigned cast also puts every negative length other than -1 above the limit. In that
    // case no text bytes are consumed.
    if (static_cast<unsigned int>(length) > kMaxDynamicString)
        return "[SAFESTRING]";
    std::string text(length, '\0');
    stream.read(text.data(), length);
    // A short stream yields only the bytes it actually delivered.
    text.resize(static_cast<size_t>(stream.gcount()));
    return text;
}

void Directory::WriteVoidData(std::ostream& stream, const unsigned char* bytes, int length)
{
    // Unlike strings, the length here always takes four bytes. A length of 0 or less writes no
    // bytes after it.
    WriteInt32(stream, length);
    if (length > 0)
        stream.write(reinterpret_cast<const char*>(bytes), length);
}

// Returns a new[] block that the caller owns, which DirectoryData frees with delete[]. It returns
// nullptr with *length 0 when the length is zero, negative, missing or larger than the data.
unsigned char* Directory::ReadVoidData(std::istream& stream, int* length)
{
    *length = 0;
    int32_t wanted = ReadInt32(stream);
    // A negative length also sets the fail state, so DirectoryData::Read reports it through
    // stream.good().
    if (!stream || wanted < 0)
    {
        stream.setstate(std::ios::failbit);
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    while (static_cast<int32_t>(bytes.size()) < wanted)
    {
        size_t had = bytes.size();
        // For example, a wanted length of 150000 is read as 65536, 65536 and 18928 bytes.
        size_t piece = std::min<size_t>(kVoidReadChunk, static_cast<size_t>(wanted) - had);
        bytes.resize(had + piece);
        // If the data runs out, the partial vector is dropped and no block is handed out.
        if (!stream.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(piece)))
            return nullptr;
    }
    // A zero-length block comes back as nullptr with length 0 and a good stream.
    if (bytes.empty())
        return nullptr;
    unsigned char* block = new unsigned char[bytes.size()];
    memcpy(block, bytes.data(), bytes.size());
    *length = wanted;
    return block;
}

// ---- Items -------------------------------------------------------------------

void DirectoryData::Write(std::ostream& stream) const
{
    // The layout is the name, one type byte, then the value in its type's form. TypeUnknown writes
    // nothing after the type byte.
    Directory::WriteDynamicString(stream, m_name);
    WriteByte(stream, m_type);
    switch (m_type)
    {
        case TypeInt:
            WriteInt32(stream, m_int);
            break;
        case TypeFloat:
        {
            int32_t bits;
            // The float's bit pattern is copied through memcpy, so it is written unchanged, NaN
            // included.
            memcpy(&bits, &m_float, sizeof(bits));
            WriteInt32(stream, bits);
            break;
        }
        case TypeChar:
            WriteByte(stream, static_cast<unsigned char>(m_char));
            break;
        case TypeString:
            Directory::WriteDynamicString(stream, m_string);
            break;
        case TypeBool:
            WriteByte(stream, m_bool ? 1 : 0);
            break;
        case TypeVoid:
            Directory::WriteVoidData(stream, m_void, m_voidLength);
            break;
        default:
            break;
    }
}

bool DirectoryData::Read(std::istream& stream)
{
    // The name is set before the type is checked, so a rejected item still carries the name it
    // read.
    SetName(Directory::ReadDynamicString(stream));
    int type = ReadByte(stream);
    // Only type bytes 1..6 are accepted. 0 (Unknown) and -1 (end of data) both fail.
    if (type <= TypeUnknown || type >= NumTypes)
        return false;
    switch (type)
    {
        case TypeInt:
            m_int = ReadInt32(stream);
            break;
        case TypeFloat:
        {
            int32_t bits = ReadInt32(stream);
            memcpy(&m_float, &bits, sizeof(bits));
            break;
        }
        case TypeChar:
            m_char = static_cast<char>(ReadByte(stream));
            break;
        case TypeString:
            m_string = Directory::ReadDynamicString(stream);
            break;
        case TypeBool:
            m_bool = ReadByte(stream) > 0;
            break;
        case TypeVoid:
            // The old block is freed before the pointer is replaced, so it is not leaked.
            ReleaseVoid();
            m_void = Directory::ReadVoidData(stream, &m_voidLength);
            break;
    }
    // The type is stored whatever the value read gave. Success is judged only from the stream
    // state.
    m_type = type;
    return stream.good();
}

void DirectoryData::WriteXML(std::ostream& stream, int depth) const
{
    // Unset items produce no element at all. A Void item writes an empty element with no bytes.
    if (m_type == TypeUnknown)
        return;
    stream << IndentText(depth);
    stream << "<" << m_name << ">";
    switch (m_type)
    {
        case TypeInt:
            stream << m_int;
            break;
        case TypeFloat:
            stream << m_float;
            break;
        case TypeChar:
            stream << m_char;
            break;
        case TypeString:
            for (char c : m_string)
            {
                // Angle brackets become entities so the text cannot open or close a tag.
                if (c == '<')
                    stream << "&lt;";
                else if (c == '>')
                    stream << "&gt;";
                else
                    stream << c;
            }
            break;
        case TypeBool:
            stream << (m_bool ? "true" : "false");
            break;
        default:
            break;
    }
    stream << "</" << m_name << ">\n";
}

void DirectoryData::DebugPrint(int depth) const
{
    // The name is left-aligned to 16 columns so the values line up.
    AppDebugOut("%s+---%-16s : ", IndentText(depth).c_str(), m_name.c_str());
    switch (m_type)
    {
        case TypeUnknown:
            AppDebugOut("[UNASSIGNED]\n");
            break;
        case TypeInt:
            AppDebugOut("%d\n", m_int);
            break;
        case TypeFloat:
            AppDebugOut("%f\n", m_float);
            break;
        case TypeChar:
            // The char is shown as its signed number, so byte 0xFF prints as val=-1.
            AppDebugOut("(val=%d)\n", static_cast<signed char>(m_char));
            break;
        case TypeString:
            AppDebugOut("'%s'\n", m_string.c_str());
            break;
        case TypeBool:
            AppDebugOut("[%s]\n", m_bool ? "true" : "false");
            break;
        case TypeVoid:
            AppDebugOut("Raw Data, Length %d bytes : ", m_voidLength);
            AppDebugOutDataShort(m_void, m_voidLength);
            AppDebugOut("\n");
            break;
        default:
            break;
    }
}

// ---- Directories -------------------------------------------------------------

void Directory::Write(std::ostream& stream) const
{
    // The layout is '<', the name, the item count and items, the child count and children, then
    // '>'.
    WriteByte(stream, '<');
    WriteDynamicString(stream, m_name);
    // The count comes from NumUsed while the loop walks every slot and skips empty ones. Read
    // expects exactly that many items, so the two must agree.
    WritePackedInt(stream, m_items.NumUsed());
    for (int i = 0; i < NumDataSlots(); ++i)
    {
        if (const DirectoryData* data = GetDataAt(i))
            data->Write(stream);
    }
    WritePackedInt(stream, m_children.NumUsed());
    for (int i = 0; i < NumDirectorySlots(); ++i)
    {
        if (const Directory* child = GetDirectoryAt(i))
            child->Write(stream);
    }
    WriteByte(stream, '>');
}

std::string Directory::Write() const
{
    std::ostringstream stream;
    Write(stream);
    return stream.str();
}

bool Directory::Read(std::istream& stream, int depth)
{
    // Nesting is bounded by kMaxDepth, so deeply nested data cannot recurse without end.
    if (depth > kMaxDepth || ReadByte(stream) != '<')
        return false;
    SetName(ReadDynamicString(stream));
    int numItems = ReadPackedInt(stream);
    if (static_cast<unsigned int>(numItems) > kMaxItemsPerDirectory)
        return false;
    for (int i = 0; i < numItems; ++i)
    {
        DirectoryData* data = new DirectoryData();
        bool read = data->Read(stream);
        // Each item goes to AddData before its result is checked, so the directory owns it even
        // when reading fails.
        AddData(data);
        if (!read)
            return false;
    }
    // Each child costs at least a byte of the data, so a damaged count ends
    // with the data rather than trusting it.
    int numChildren = ReadPackedInt(stream);
    // A negative count, including -1 at end of data, skips the loop.
    for (int i = 0; i < numChildren; ++i)
    {
        Directory* child = new Directory();
        // The child is added before it is read, for the same ownership reason as the items.
        AddDirectory(child);
        if (!child->Read(stream, depth + 1))
            return false;
    }
    return ReadByte(stream) == '>';
}

bool Directory::Read(const std::string& data)
{
    std::istringstream stream(data);
    return Read(stream, 0);
}

bool Directory::ReadFromFile(const std::string& path)
{
    // Binary mode keeps bytes such as 0x0D 0x0A unchanged on platforms that translate line ends.
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream)
        return false;
    return Read(stream, 0);
}

void Directory::WriteXML(std::ostream& stream, int depth) const
{
    stream << IndentText(depth);
    // The directory name is used as the tag as it stands.
    stream << "<" << m_name << ">\n";
    for (int i = 0; i < NumDataSlots(); ++i)
    {
        if (const DirectoryData* data = GetDataAt(i))
            data->WriteXML(stream, depth + 1);
    }
    for (int i = 0; i < NumDirectorySlots(); ++i)
    {
        if (const Directory* child = GetDirectoryAt(i))
            child->WriteXML(stream, depth + 1);
    }
    stream << "</" << m_name << ">\n";
}

void Directory::DebugPrint(int depth) const
{
    AppDebugOut("%s+===%s\n", IndentText(depth).c_str(), m_name.c_str());
    for (int i = 0; i < NumDataSlots(); ++i)
    {
        if (const DirectoryData* data = GetDataAt(i))
            data->DebugPrint(depth + 1);
    }
    for (int i = 0; i < NumDirectorySlots(); ++i)
    {
        if (const Directory* child = GetDirectoryAt(i))
            child->DebugPrint(depth + 1);
    }
}

size_t Directory::GetByteSize() const
{
    // This estimates memory held, not the binary length. Each directory counts its name plus 48,
    // and each item its name, text and raw bytes plus 8. Example: "ab" with one item "x" holding
    // "hi" gives 2+48+1+2+8 = 61.
    constexpr size_t kDirectoryOverhead = 48;
    constexpr size_t kItemOverhead = 8;
    size_t size = m_name.size() + kDirectoryOverhead;
    for (int i = 0; i < NumDataSlots(); ++i)
    {
        if (const DirectoryData* data = GetDataAt(i))
            size += data->GetName().size() + data->GetString().size() + kItemOverhead + data->GetVoidLength();
    }
    for (int i = 0; i < NumDirectorySlots(); ++i)
    {
        if (const Directory* child = GetDirectoryAt(i))
            size += child->GetByteSize();
    }
    return size;
}

bool Directory::TestFileLoadSave()
{
    // The file is created in the working directory.
    constexpr const char* kTestFile = "directory-test";
    Directory written;
    written.CreateData("TestInt", 10);
    written.CreateData("TestBool", true);
    written.CreateData("TestChar", 'c');
    written.CreateData("TestFloat", 5.5f);
    written.CreateData("TestString", "Yeah baby");
    {
        // The block scope flushes and closes the file before it is reopened for reading.
        std::ofstream out(kTestFile, std::ios::out | std::ios::binary | std::ios::trunc);
        written.Write(out);
    }
    std::ifstream in(kTestFile, std::ios::in | std::ios::binary);
    Directory read;
    // Only the success of the read is checked. The values are not compared with what was written.
    return read.Read(in, 0);
}
