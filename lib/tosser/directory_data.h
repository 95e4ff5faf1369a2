#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

class Directory;
template <class T> class NamedSlots;

// One named, typed value of a Directory. Setting a value sets the type and
// that one slot; the other slots keep what they held.
class DirectoryData
{
public:
    // These numbers are written into the binary form.
    enum
    {
        TypeUnknown,
        TypeInt,
        TypeFloat,
        TypeChar,
        TypeString,
        TypeBool,
        TypeVoid,
        NumTypes
    };

    DirectoryData();
    ~DirectoryData();
    DirectoryData(const DirectoryData&) = delete;
    DirectoryData& operator=(const DirectoryData&) = delete;

    const std::string& GetName() const { return m_name; }
    // Unlike Directory::SetName, an empty name is stored too.
    void SetName(const std::string& name);

    int GetType() const { return m_type; }
    int GetInt() const { return m_int; }
    float GetFloat() const { return m_float; }
    char GetChar() const { return m_char; }
    // The text slot. An item read from plain text keeps the text it was
    // read from here whatever type it was given, so that a string field
    // gets "007" back rather than the integer 7.
    const std::string& GetString() const { return m_string; }
    bool GetBool() const { return m_bool; }
    const unsigned char* GetVoid() const { return m_void; }
    int GetVoidLength() const { return m_voidLength; }

    void SetData(int value);
    void SetData(float value);
    void SetData(char value);
    void SetData(bool value);
    void SetData(const std::string& value);
    // Without it a string literal would pick the bool form.
    void SetData(const char* value);
    // Keeps its own copy of the bytes.
    void SetData(const void* bytes, int length);
    // A Float written as the shortest text that reads back as exactly this
    // double: for values a float cannot hold, such as a long game's clock.
    // The text is then in GetString().
    void SetExactNumber(double value);
    bool HasExactText() const { return m_exactText; }
    // Becomes a copy of another item, name included.
    void SetData(const DirectoryData* data);

    // Double, so that integers beyond 2^24 convert exactly.
    double ToNumber() const;
    std::string ToString() const;
    static const char* GetTypeName(int type);

    // The binary form: name, type byte, value.
    void Write(std::ostream& stream) const;
    bool Read(std::istream& stream);
    void WriteXML(std::ostream& stream, int depth) const;
    void DebugPrint(int depth) const;

private:
    friend class Directory;
    friend class DirectoryPlainTextParser;
    template <class T> friend class NamedSlots;

    // An item as the plain-text reader makes it: a String until typed.
    DirectoryData(std::string_view name, std::string_view text) : m_name(name), m_type(TypeString), m_string(text) {}
    // The reader moves items it has made but not yet handed over.
    DirectoryData(DirectoryData&& other) noexcept;
    void ReleaseVoid();

    // Ordered for size, a large save holding millions of these, and so that
    // a name with its type and number share a cache line.
    std::string m_name;
    int m_int = 0;
    float m_float = 0.0f;
    unsigned char m_type = TypeUnknown;
    char m_char = '?';
    bool m_bool = false;
    // m_string holds the exact text of a Float (SetExactNumber).
    bool m_exactText = false;
    int m_voidLength = 0;
    std::string m_string;
    unsigned char* m_void = nullptr;
    // The items of the directory that owns this one, told about renames.
    NamedSlots<DirectoryData>* m_ownerSlots = nullptr;
};
