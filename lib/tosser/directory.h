#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "tosser/directory_data.h"
#include "tosser/named_slots.h"

class TextReader;
class Vector3;
class Matrix33;
class Matrix34;
template <class T> class LList;
template <class T> class DArray;

// The engine's named tree of typed values: saves, preferences and most data
// files are Directory trees in the plain-text form. A directory owns its
// items and children. Names compare exactly and need not be unique; a lookup
// finds the first in slot order. Vectors, matrices and lists are stored as
// child directories holding a String item "tID" that names the layout.
class Directory
{
public:
    // Reading refuses trees nested deeper than this: every walk of a tree
    // recurses, and no file of ours comes near it.
    static constexpr int kMaxDepth = 256;

    // Lists are saved as a "Size" item and elements named "[i %d]".
    static std::string ElementName(int index);
    // The index of a name exactly as ElementName writes it, or -1.
    static int ParseElementName(const std::string& name);

    Directory();
    // A deep copy.
    explicit Directory(const Directory* source);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    const std::string& GetName() const { return m_name; }
    // An empty name is ignored, so a directory always has one.
    void SetName(const std::string& name);
    // Back to a fresh "NewDirectory" with no items, children or slots.
    void EmptyAndDelete();

    // ---- Children --------------------------------------------------------

    // Adopts the directory as the next child; returns its slot.
    int AddDirectory(Directory* dir);
    // A new child, never an existing one of that name.
    Directory* AddDirectory(const std::string& name);
    // Adds `count` new children named "NewDirectory" next to each other, and
    // returns the first. Their memory is shared with other runs made on this
    // thread: a big prison's save makes a million directories, and one
    // allocation each held the frame. A directory takes one run of children.
    Directory* AddDirectoryRun(int count);
    // Finds or makes each level of a "/"-separated path.
    Directory* AddDirectoryR(const std::string& dirName);
    // The descendant at a "/"-separated path, or null. Only the first child
    // of each name is followed.
    Directory* GetDirectory(const std::string& dirName) const;
    // Deletes every child of that name (a plain name, not a path).
    void RemoveDirectory(const std::string& name);

    // Walks in slot order: a slot may be free (null).
    int NumDirectorySlots() const { return m_children.NumSlots(); }
    Directory* GetDirectoryAt(int slot) const { return m_children.At(slot); }
    int NumDataSlots() const { return m_items.NumSlots(); }
    DirectoryData* GetDataAt(int slot) const { return m_items.At(slot); }

    // ---- Items -----------------------------------------------------------

    // Adopts the item as the next item.
    void AddData(DirectoryData* data);
    // As AddDirectoryRun, for `count` new items named "NewData"; only into a
    // directory that holds no items yet.
    DirectoryData* AddDataRun(int count);
    DirectoryData* GetData(const std::string& name) const;
    DirectoryData* GetOrCreateData(const std::string& name);
    // A type of -1 means any, and then a child directory of that name (or
    // path) counts too.
    bool HasData(const std::string& name, int type = -1) const;
    void RemoveData(const std::string& name);
    // Copies the items, and with `recursive` deep copies of the children.
    // With `overwrite` an existing item of the same name is overwritten
    // rather than a second one added. Children are never merged.
    void CopyData(const Directory* dir, bool overwrite, bool recursive);

    // Each overwrites the first item of that name in place, whatever its type.
    void CreateData(const std::string& dataName, int value);
    void CreateData(const std::string& dataName, float value);
    void CreateData(const std::string& dataName, char value);
    void CreateData(const std::string& dataName, unsigned char value);
    void CreateData(const std::string& dataName, const std::string& value);
    void CreateData(const std::string& dataName, const char* value);
    void CreateData(const std::string& dataName, const void* bytes, int length);
    // Removes every item of that name, then adds one at the next slot.
    void CreateData(const std::string& dataName, bool value);
    // The composite forms add a new child directory. A vector or matrix of a
    // name a child already has, or a list of a name an item already has, is
    // a fatal error.
    void CreateData(const std::string& dataName, const Vector3& value);
    void CreateData(const std::string& dataName, const Matrix33& value);
    void CreateData(const std::string& dataName, const Matrix34& value);
    void CreateData(const std::string& dataName, const LList<int>& value);
    void CreateData(const std::string& dataName, const LList<Vector3>& value);
    // The tree adopts the element directories.
    void CreateData(const std::string& dataName, const LList<Directory*>& value);
    void CreateData(const std::string& dataName, const DArray<int>& value);

    // Each looks at the first item of that name only; a missing one or one of
    // another type logs a line and gives -1, -1.0, "[SAFESTRING]", false or
    // "?".
    int GetDataInt(const std::string& name) const;
    float GetDataFloat(const std::string& name) const;
    const std::string& GetDataString(const std::string& name) const;
    bool GetDataBool(const std::string& name) const;
    char GetDataChar(const std::string& name) const;
    unsigned char GetDataUChar(const std::string& name) const;
    // The item's bytes and their count; null and a length of 0 on a miss.
    const unsigned char* GetDataVoid(const std::string& name, int* length) const;
    // Any type as a number; -1.0 only when no item of that name exists.
    double GetDataNumber(const std::string& name) const;

    // The composite getters take a path. A missing vector is the zero
    // vector, a missing matrix the identity; the list getters append to the
    // caller's list (the directories stay the tree's).
    Vector3 GetDataVector3(const std::string& name) const;
    Matrix33 GetDataMatrix33(const std::string& name) const;
    Matrix34 GetDataMatrix34(const std::string& name) const;
    void GetDataLList(const std::string& dataName, LList<int>* llist) const;
    void GetDataLList(const std::string& dataName, LList<Vector3>* llist) const;
    void GetDataLList(const std::string& dataName, LList<Directory*>* llist) const;
    void GetDataDArray(const std::string& dataName, DArray<int>* darray) const;

    // ---- Plain-text form ---------------------------------------------------

    // A negative depth writes only the contents (a whole file); with
    // oneItemPerLine every directory is written one item to a line.
    void WritePlainText(std::ostream& stream, int depth, bool oneItemPerLine) const;
    static void WritePlainTextString(std::ostream& stream, const std::string& text);
    // Reads into this directory, after what it already holds. False, with a
    // line in the log, when the text is damaged: cut short, unbalanced,
    // nested too deep or missing a name or value. What could be read stays.
    bool ReadPlaintext(TextReader* reader);
    static std::string ReadPlainTextString(const std::string& text);

    // ---- Binary and XML forms, debug dump ----------------------------------

    void Write(std::ostream& stream) const;
    std::string Write() const;
    bool Read(std::istream& stream, int depth);
    bool Read(const std::string& data);
    bool ReadFromFile(const std::string& path);

    static void WritePackedInt(std::ostream& stream, int value);
    // -1 at the end of the data.
    static int ReadPackedInt(std::istream& stream);
    static void WriteDynamicString(std::ostream& stream, const std::string& text);
    static std::string ReadDynamicString(std::istream& stream);
    static void WriteVoidData(std::ostream& stream, const unsigned char* bytes, int length);
    // A new[] block, or null (length 0) when the data runs out before it.
    static unsigned char* ReadVoidData(std::istream& stream, int* length);

    void WriteXML(std::ostream& stream, int depth) const;
    void DebugPrint(int depth) const;
    size_t GetByteSize() const;
    // Writes and reads back a small tree through the file "directory-test".
    static bool TestFileLoadSave();

private:
    template <class T> friend class NamedSlots;
    friend class DirectoryPlainTextParser;
    friend class DirectoryPlainTextWriter;

    // A directory not yet named; the plain-text reader knows a whole file's
    // root by it.
    static constexpr const char* kNewDirectoryName = "NewDirectory";

    // Lookups that take a path split it into views; no allocation.
    Directory* GetChild(std::string_view name) const { return m_children.Find(name); }
    DirectoryData* CreateItem(const std::string& dataName);
    Directory* CreateLayout(const std::string& dataName, const char* layout);

    std::string m_name;
    NamedSlots<Directory> m_children;
    NamedSlots<DirectoryData> m_items;
    // The children of the directory that owns this one, told about renames.
    NamedSlots<Directory>* m_ownerSlots = nullptr;
};

// The type a plain-text value token is read as: 1 Integer, 2 Float,
// 4 String or 5 Bool.
int DetermineDataType(const char* text);
