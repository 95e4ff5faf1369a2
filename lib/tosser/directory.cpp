/*
 * Implements the Directory tree: naming, children and typed items held in NamedSlots,
 * "/"-separated path lookups, and writing and reading values. Vectors, matrices and lists become
 * child directories whose "tID" item names the layout; readers check that item and log rather than
 * fail. List readers cap the "Size" they are given by the entries actually present. Runs of
 * entries are carved from a per-thread block taken from EntryBlockPool::Shared(), so a large save
 * makes few allocations. Path walks split the path into string_views and allocate only when a
 * missing level must be created.
 */
#include "tosser/directory.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <new>

#include "debug/debug_utils.h"
#include "math/matrix33.h"
#include "math/matrix34.h"
#include "math/vector3.h"
#include "tosser/darray.h"
#include "tosser/llist.h"

namespace
{

// Name of the String item that every composite child carries; FindLayout and FindList compare it
// with the layout they expect.
constexpr const char* kLayoutKey = "tID";
// Name of the Int item holding a list's element count, which is written before the elements so
// that a reader can bound its loop.
constexpr const char* kSizeKey = "Size";

// GetDataString returns a reference, so the value it gives on a miss needs static storage that
// outlives the call.
const std::string s_safeString("[SAFESTRING]");

// One step of a "/"-separated path: one leading "/" is skipped, the first
// component runs to the next "/", and the rest is what follows that "/"
// (none when it is the last character).
struct PathStep
{
    std::string_view first;
    std::string_view rest;
};

// Example: "/a/b/c" gives first "a" and rest "b/c"; "a/" gives first "a" and an empty rest; "//a"
// gives an empty first, which the path walkers treat as fatal.
PathStep SplitPath(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// The limit of the path functions of the file utilities, kept so that a
// path means the same in both.
void CheckComponentLength(std::string_view component)
{
    size_t dirSize = component.size();
    // A component of 1024 characters or more fails the assertion.
    AppAssert(dirSize < 1024);
}

// Where this thread makes runs of entries: the block in use, which it holds
// while it has room and no new gather has begun, and each run holds until
// its entries are gone. Blocks come from the pool that keeps a save's memory
// for the next.
class RunMemory
{
public:
    RunMemory() = default;
    RunMemory(const RunMemory&) = delete;
    RunMemory& operator=(const RunMemory&) = delete;
    // t_runMemory is thread_local, so this runs when the thread exits and drops its hold on the
    // last block.
    ~RunMemory()
    {
        if (m_memory)
            m_memory->Release();
    }

    // Room for `bytes`, where any entry may start.
    char* Place(size_t bytes, SharedEntryMemory** memory)
    {
        constexpr size_t kAlign = alignof(std::max_align_t);
        // Rounds up to a multiple of max_align_t so that the next run also starts aligned; with an
        // alignment of 16, 40 bytes become 48.
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        EntryBlockPool& pool = EntryBlockPool::Shared();
        // A new block is taken when none is held, when the pool's gather count has changed since
        // this block was taken, or when the rounded request does not fit in what is left.
        if (!m_memory || m_gather != pool.NumGathers() || bytes > m_memory->Size() - m_used)
        {
            // Drops this thread's hold on the old block; runs already placed in it received that
            // block through `memory` when they were made.
            if (m_memory)
                m_memory->Release();
            m_gather = pool.NumGathers();
            m_memory = pool.Take(bytes);
            // Placement restarts at the front of the fresh block.
            m_used = 0;
        }
        char* room = m_memory->Entries() + m_used;
        m_used += bytes;
        *memory = m_memory;
        return room;
    }

private:
    SharedEntryMemory* m_memory = nullptr;
    size_t m_used = 0;
    // The pool's gather count when the block was taken.
    unsigned m_gather = 0;
};

// One cursor per thread, so Place never shares m_memory or m_used with another thread.
thread_local RunMemory t_runMemory;

// Makes `count` fresh entries as one run and hands them to the slots, with
// room after them for as many slots: a directory of a save then costs no
// allocation of its own.
template <class T>
T* AddRun(NamedSlots<T>& slots, int count)
{
    // The slot pointers are placed right after the entries, at first + count, so that address must
    // be aligned for T*.
    static_assert(sizeof(T) % alignof(T*) == 0);
    const size_t entries = sizeof(T) * static_cast<size_t>(count);
    SharedEntryMemory* memory = nullptr;
    // With count 3, a 64-byte T and 8-byte pointers, this asks for 192 + 24 = 216 bytes: entries
    // at offsets 0 to 191, pointer room at 192. Place rounds the request to 224 when the alignment
    // is 16.
    T* first = reinterpret_cast<T*>(t_runMemory.Place(entries + sizeof(T*) * static_cast<size_t>(count), &memory));
    for (int i = 0; i < count; ++i)
        new (first + i) T();
    slots.AddShared(first, count, memory, reinterpret_cast<T**>(first + count));
    return first;
}

} // namespace

// Example: index 7 gives "[i 7]"; the string is built by appending.
std::string Directory::ElementName(int index)
{
    // Every list element of a save is named here: no printf.
    std::string name = "[i ";
    name += std::to_string(index);
    name += ']';
    return name;
}

int Directory::ParseElementName(const std::string& name)
{
    constexpr std::string_view kPrefix = "[i ";
    // The shortest valid name, "[i 0]", is five characters: the prefix, at least one digit and
    // ']'.
    if (name.size() < kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0 || name.back() != ']')
        return -1;
    const char* begin = name.data() + kPrefix.size();
    const char* end = name.data() + name.size() - 1;
    int index = -1;
    // Parses only between the prefix and the closing ']'; a stop short of end means other
    // characters follow the digits.
    auto [stop, error] = std::from_chars(begin, end, index);
    // The round trip through ElementName rejects forms that from_chars still accepts. Example: "[i
    // 07]" parses to 7, but ElementName(7) is "[i 7]", so -1 is returned.
    if (error != std::errc() || stop != end || index < 0 || ElementName(index) != name)
        return -1;
    return index;
}

Directory::Directory() : m_name(kNewDirectoryName)
{
}

// Delegating first gives the copy the "NewDirectory" name and empty slots; CopyData then appends
// every item and a deep copy of each child.
Directory::Directory(const Directory* source) : Directory()
{
    AppAssert(source);
    SetName(source->m_name);
    CopyData(source, false, true);
}

Directory::~Directory() = default;

void Directory::SetName(const std::string& name)
{
    // Returning early when the name is unchanged also skips the Rename call on the owner's slots.
    if (name.empty() || name == m_name)
        return;
    // When owned, the rename goes through the owner's slots with this directory; this method does
    // not set m_name itself on that path.
    if (m_ownerSlots)
        m_ownerSlots->Rename(this, name);
    else
        m_name = name;
}

void Directory::EmptyAndDelete()
{
    m_items.DeleteAll();
    m_children.DeleteAll();
    // Goes through SetName, so an owned directory's slots see the reset name too.
    SetName(kNewDirectoryName);
}

// ---- Children ----------------------------------------------------------------

int Directory::AddDirectory(Directory* dir)
{
    AppAssert(dir);
    return m_children.Add(dir);
}

Directory* Directory::AddDirectory(const std::string& name)
{
    // The child is named before it is adopted, so its name is already in place when the slots take
    // it.
    Directory* child = new Directory();
    child->SetName(name);
    AddDirectory(child);
    return child;
}

Directory* Directory::AddDirectoryRun(int count)
{
    // Only one run per directory's children: the assertion fails if shared entries are already
    // held.
    AppAssert(count > 0 && !m_children.HoldsSharedEntries());
    return AddRun(m_children, count);
}

// Example: "a/b" finds or makes "a" under this directory, then finds or makes "b" under "a", and
// returns "b".
Directory* Directory::AddDirectoryR(const std::string& dirName)
{
    AppAssert(!dirName.empty());
    Directory* node = this;
    std::string_view path = dirName;
    while (true)
    {
        PathStep step = SplitPath(path);
        // An empty component, as in "a//b", "/" or "//a", is fatal even in release builds.
        AppReleaseAssert(!step.first.empty(), "Failed to get first SubDir from %s", dirName.c_str());
        CheckComponentLength(step.first);
        // With duplicate names, GetChild finds the first in slot order, so the path continues
        // under that one.
        Directory* child = node->GetChild(step.first);
        if (!child)
            child = node->AddDirectory(std::string(step.first));
        if (step.rest.empty())
            return child;
        node = child;
        path = step.rest;
    }
}

Directory* Directory::GetDirectory(const std::string& dirName) const
{
    AppAssert(!dirName.empty());
    const Directory* node = this;
    std::string_view path = dirName;
    while (true)
    {
        PathStep step = SplitPath(path);
        AppReleaseAssert(!step.first.empty(), "Error getting directory %s", dirName.c_str());
        CheckComponentLength(step.first);
        Directory* child = node->GetChild(step.first);
        // Only the first child of a name is followed, even when a later
        // one holds the rest of the path.
        if (!child || step.rest.empty())
            return child;
        node = child;
        path = step.rest;
    }
}

void Directory::RemoveDirectory(const std::string& name)
{
    m_children.RemoveAll(name);
}

// ---- Items -------------------------------------------------------------------

void Directory::AddData(DirectoryData* data)
{
    AppAssert(data);
    m_items.Add(data);
}

DirectoryData* Directory::AddDataRun(int count)
{
    // The directory must have no item slots at all, not merely no used ones.
    AppAssert(count > 0 && NumDataSlots() == 0);
    return AddRun(m_items, count);
}

DirectoryData* Directory::GetData(const std::string& name) const
{
    return m_items.Find(name);
}

DirectoryData* Directory::GetOrCreateData(const std::string& name)
{
    if (DirectoryData* data = GetData(name))
        return data;
    DirectoryData* data = new DirectoryData();
    data->SetName(name);
    AddData(data);
    return data;
}

bool Directory::HasData(const std::string& name, int type) const
{
    // With any type, the name is also tried as a directory path, so HasData("a/b") is true when
    // that descendant exists.
    if (type == -1 && GetDirectory(name))
        return true;
    const DirectoryData* data = GetData(name);
    // Only the first item of the name is checked: if the first "x" is a Float and a later "x" is
    // an Int, asking for Int gives false.
    return data && (type == -1 || data->GetType() == type);
}

void Directory::RemoveData(const std::string& name)
{
    m_items.RemoveAll(name);
}

void Directory::CopyData(const Directory* dir, bool overwrite, bool recursive)
{
    AppAssert(dir);
    // Counted first: a directory may copy itself.
    int numItems = dir->NumDataSlots();
    int numChildren = dir->NumDirectorySlots();
    for (int i = 0; i < numItems; ++i)
    {
        const DirectoryData* source = dir->GetDataAt(i);
        if (!source)
            continue;
        // Without overwrite, every source item becomes a new item, so names already present end up
        // duplicated.
        DirectoryData* target = overwrite ? GetData(source->GetName()) : nullptr;
        if (!target)
        {
            target = new DirectoryData();
            AddData(target);
        }
        target->SetData(source);
    }
    if (!recursive)
        return;
    for (int i = 0; i < numChildren; ++i)
    {
        if (const Directory* child = dir->GetDirectoryAt(i))
            AddDirectory(new Directory(child));
    }
}

// ---- Creating values ---------------------------------------------------------

DirectoryData* Directory::CreateItem(const std::string& dataName)
{
    AppAssert(!dataName.empty());
    // Finds the first item of the name, or makes a named one; each scalar CreateData then
    // overwrites its value in place.
    return GetOrCreateData(dataName);
}

void Directory::CreateData(const std::string& dataName, int value)
{
    CreateItem(dataName)->SetData(value);
}

void Directory::CreateData(const std::string& dataName, float value)
{
    CreateItem(dataName)->SetData(value);
}

void Directory::CreateData(const std::string& dataName, char value)
{
    CreateItem(dataName)->SetData(value);
}

void Directory::CreateData(const std::string& dataName, unsigned char value)
{
    // Stored as a Char item; GetDataUChar casts the value back.
    CreateItem(dataName)->SetData(static_cast<char>(value));
}

void Directory::CreateData(const std::string& dataName, const std::string& value)
{
    CreateItem(dataName)->SetData(value);
}

void Directory::CreateData(const std::string& dataName, const char* value)
{
    CreateItem(dataName)->SetData(value);
}

void Directory::CreateData(const std::string& dataName, const void* bytes, int length)
{
    CreateItem(dataName)->SetData(bytes, length);
}

void Directory::CreateData(const std::string& dataName, bool value)
{
    AppAssert(!dataName.empty());
    // Unlike the scalar forms, every existing item of the name goes, whatever its type, before one
    // Bool item is appended.
    RemoveData(dataName);
    DirectoryData* data = new DirectoryData();
    data->SetName(dataName);
    data->SetData(value);
    AddData(data);
}

Directory* Directory::CreateLayout(const std::string& dataName, const char* layout)
{
    Directory* child = AddDirectory(dataName);
    // The layout string is stored as the child's "tID" String item.
    child->CreateData(kLayoutKey, layout);
    return child;
}

namespace
{

void RefuseDuplicate(bool exists, const std::string& dataName, const std::string& location)
{
    AppReleaseAssert(!exists, "Attempted to create duplicate data %s at location\n%s", dataName.c_str(),
                     location.c_str());
}

} // namespace

void Directory::CreateData(const std::string& dataName, const Vector3& value)
{
    RefuseDuplicate(GetChild(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "Vector3");
    child->CreateData("x", value.x);
    child->CreateData("y", value.y);
    child->CreateData("z", value.z);
}

void Directory::CreateData(const std::string& dataName, const Matrix33& value)
{
    RefuseDuplicate(GetChild(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "Matrix33");
    // Each row is itself a Vector3 child with its own "tID" and x, y, z items, so a Matrix33 takes
    // four directories.
    child->CreateData("f", value.f);
    child->CreateData("u", value.u);
    child->CreateData("r", value.r);
}

void Directory::CreateData(const std::string& dataName, const Matrix34& value)
{
    RefuseDuplicate(GetChild(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "Matrix34");
    child->CreateData("f", value.f);
    child->CreateData("u", value.u);
    child->CreateData("r", value.r);
    child->CreateData("pos", value.pos);
}

void Directory::CreateData(const std::string& dataName, const LList<int>& value)
{
    RefuseDuplicate(GetData(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "LList<int>");
    // Size is written before the elements so that readers can cap their loops with BoundListSize.
    child->CreateData(kSizeKey, value.Size());
    for (int i = 0; i < value.Size(); ++i)
        child->CreateData(ElementName(i), value[i]);
}

void Directory::CreateData(const std::string& dataName, const LList<Vector3>& value)
{
    RefuseDuplicate(GetData(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "LList<Vector3>");
    child->CreateData(kSizeKey, value.Size());
    for (int i = 0; i < value.Size(); ++i)
        child->CreateData(ElementName(i), value[i]);
}

void Directory::CreateData(const std::string& dataName, const LList<Directory*>& value)
{
    RefuseDuplicate(GetData(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "LList<Directory *>");
    child->CreateData(kSizeKey, value.Size());
    for (int i = 0; i < value.Size(); ++i)
    {
        Directory* obj = value[i];
        AppAssert(obj);
        // Element i becomes a child named "[i i]" that adopts obj as its only child; the reader
        // takes that child's slot 0.
        child->AddDirectory(ElementName(i))->AddDirectory(obj);
    }
}

void Directory::CreateData(const std::string& dataName, const DArray<int>& value)
{
    RefuseDuplicate(GetData(dataName) != nullptr, dataName, m_name);
    Directory* child = CreateLayout(dataName, "DArray<int>");
    // Size is the array's full slot count, free slots included, and only used slots are written.
    // Example: size 5 with slots 0 and 3 used writes Size 5, "[i 0]" and "[i 3]".
    child->CreateData(kSizeKey, value.Size());
    for (int i = 0; i < value.Size(); ++i)
    {
        if (value.ValidIndex(i))
            child->CreateData(ElementName(i), value[i]);
    }
}

// ---- Reading values ----------------------------------------------------------

namespace
{

// The first item of that name when it has that type; otherwise null, logged
// with the getter's own line.
const DirectoryData* FindTyped(const Directory* dir, const std::string& name, int type, const char* missingFormat)
{
    const DirectoryData* data = dir->GetData(name);
    // A name that exists but holds another type is logged with the same line as a missing one.
    if (data && data->GetType() == type)
        return data;
    AppDebugOut(missingFormat, name.c_str());
    return nullptr;
}

} // namespace

int Directory::GetDataInt(const std::string& name) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeInt, "Int Data not found : %s\n");
    // A stored -1 cannot be told apart from a miss except by the log line.
    return data ? data->GetInt() : -1;
}

float Directory::GetDataFloat(const std::string& name) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeFloat, "Float Data not found : %s\n");
    return data ? data->GetFloat() : -1.0f;
}

const std::string& Directory::GetDataString(const std::string& name) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeString, "String Data not found : %s\n");
    return data ? data->GetString() : s_safeString;
}

bool Directory::GetDataBool(const std::string& name) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeBool, "Bool Data not found : %s\n");
    return data ? data->GetBool() : false;
}

char Directory::GetDataChar(const std::string& name) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeChar, "Char Data not found : %s\n");
    return data ? data->GetChar() : '?';
}

unsigned char Directory::GetDataUChar(const std::string& name) const
{
    // Goes through the char getter, so a miss gives '?' cast to unsigned char.
    return static_cast<unsigned char>(GetDataChar(name));
}

const unsigned char* Directory::GetDataVoid(const std::string& name, int* length) const
{
    const DirectoryData* data = FindTyped(this, name, DirectoryData::TypeVoid, "Void data not found : %s\n");
    // The length is written even on a miss, so the caller never reads an unset value.
    if (length)
        *length = data ? data->GetVoidLength() : 0;
    return data ? data->GetVoid() : nullptr;
}

double Directory::GetDataNumber(const std::string& name) const
{
    const DirectoryData* data = GetData(name);
    if (!data)
    {
        AppDebugOut("Number Data not found : %s\n", name.c_str());
        return -1.0;
    }
    // Unlike the typed getters, any type is accepted and converted by ToNumber.
    return data->ToNumber();
}

// ---- Composite values --------------------------------------------------------

namespace
{

// The child holding a composite value, or null (logged) when it is missing;
// a "tID" other than the layout is logged and the child used all the same.
const Directory* FindLayout(const Directory* dir, const std::string& name, const char* layout,
                            const char* missingFormat, const char* wrongFormat)
{
    // GetDirectory takes a path, so composite names may be paths.
    const Directory* child = dir->GetDirectory(name);
    if (!child)
    {
        AppDebugOut(missingFormat, name.c_str());
        return nullptr;
    }
    // A missing "tID" reads as "[SAFESTRING]", logged by GetDataString, so it also counts as a
    // mismatch here.
    if (child->GetDataString(kLayoutKey) != layout)
        AppDebugOut(wrongFormat, name.c_str());
    return child;
}

// The child holding a list or array, with its "Size", or null (logged) when
// it is missing.
const Directory* FindList(const Directory* dir, const std::string& name, const char* layout,
                          const char* missingFormat, int* size)
{
    const Directory* list = dir->GetDirectory(name);
    if (!list)
    {
        AppDebugOut(missingFormat, name.c_str());
        return nullptr;
    }
    const std::string& tid = list->GetDataString(kLayoutKey);
    *size = list->GetDataInt(kSizeKey);
    // A mismatch is only logged; the list is still returned, and the caller bounds or checks the
    // size.
    if (tid != layout || *size == -1)
        AppDebugOut("Found object %s but it doesn't appear to be a %s\n", name.c_str(), layout);
    return list;
}

// A damaged "Size" must not send a reader round a loop of billions: a list
// has no more elements than entries.
int BoundListSize(const std::string& name, int size, int present)
{
    // Example: a claimed Size of 1000000 with 3 entries gives 3; a negative size, including a
    // missing Size's -1, gives 0.
    if (size > present)
    {
        AppDebugOut("Directory WARNING : list %s claims %d elements but holds %d\n", name.c_str(), size, present);
        return present;
    }
    return size < 0 ? 0 : size;
}

} // namespace

Vector3 Directory::GetDataVector3(const std::string& name) const
{
    const Directory* child = FindLayout(this, name, "Vector3", "Failed to find Vector3 named %s\n",
                                        "Data '%s' appears not to be a Vector3\n");
    if (!child)
        return g_zeroVector;
    return Vector3(child->GetDataFloat("x"), child->GetDataFloat("y"), child->GetDataFloat("z"));
}

Matrix33 Directory::GetDataMatrix33(const std::string& name) const
{
    const Directory* child = FindLayout(this, name, "Matrix33", "Failed to find Matrix33 named %s\n",
                                        "Data '%s' appears not to be a Matrix33\n");
    if (!child)
        return g_identityMatrix33;
    Matrix33 result;
    result.f = child->GetDataVector3("f");
    result.u = child->GetDataVector3("u");
    result.r = child->GetDataVector3("r");
    return result;
}

Matrix34 Directory::GetDataMatrix34(const std::string& name) const
{
    const Directory* child = FindLayout(this, name, "Matrix34", "Failed to find Matrix34 named %s\n",
                                        "Data '%s' appears not to be a Matrix34\n");
    if (!child)
        return g_identityMatrix34;
    Matrix34 result;
    result.f = child->GetDataVector3("f");
    result.u = child->GetDataVector3("u");
    result.r = child->GetDataVector3("r");
    result.pos = child->GetDataVector3("pos");
    return result;
}

void Directory::GetDataLList(const std::string& dataName, LList<int>* llist) const
{
    AppAssert(!dataName.empty());
    AppAssert(llist);
    int size = 0;
    const Directory* list = FindList(this, dataName, "LList<int>", "Failed to find LList %s\n", &size);
    if (!list)
        return;
    // Int elements are items, so the bound counts used item slots.
    size = BoundListSize(dataName, size, list->m_items.NumUsed());
    for (int i = 0; i < size; ++i)
        llist->PutDataAtEnd(list->GetDataInt(ElementName(i)));
}

void Directory::GetDataLList(const std::string& dataName, LList<Vector3>* llist) const
{
    AppAssert(!dataName.empty());
    AppAssert(llist);
    int size = 0;
    const Directory* list = FindList(this, dataName, "LList<Vector3>", "Failed to find LList %s\n", &size);
    if (!list)
        return;
    size = BoundListSize(dataName, size, list->m_children.NumUsed());
    for (int i = 0; i < size; ++i)
        llist->PutDataAtEnd(list->GetDataVector3(ElementName(i)));
}

void Directory::GetDataLList(const std::string& dataName, LList<Directory*>* llist) const
{
    AppAssert(!dataName.empty());
    AppAssert(llist);
    int size = 0;
    const Directory* list = FindList(this, dataName, "LList<Directory *>", "Failed to find LList named %s\n", &size);
    if (!list)
        return;
    size = BoundListSize(dataName, size, list->m_children.NumUsed());
    for (int i = 0; i < size; ++i)
    {
        const Directory* element = list->GetChild(ElementName(i));
        // A missing element is logged and skipped, so the caller's list comes out shorter, not
        // padded.
        if (!element)
            AppDebugOut("Error loading LList %s : index %d is missing\n", dataName.c_str(), i);
        else if (Directory* held = element->GetDirectoryAt(0))
            llist->PutDataAtEnd(held);
        else
            AppDebugOut("Error loading LList %s : could not find directory in index %d\n", dataName.c_str(), i);
    }
}

void Directory::GetDataDArray(const std::string& dataName, DArray<int>* darray) const
{
    AppAssert(!dataName.empty());
    AppAssert(darray);
    // A damaged save must not end the game: a missing array is logged and
    // the caller keeps its own.
    int size = 0;
    const Directory* array = FindList(this, dataName, "DArray<int>", "Failed to find DArray named %s\n", &size);
    // A missing array or Size leaves the caller's array untouched. SetSize refuses more than
    // MaxSlots slots; otherwise slots below size keep their contents and those at or beyond it are
    // dropped.
    if (!array || size < 0 || !darray->SetSize(size))
        return;
    // Walks the entries that are there rather than every index up to "Size",
    // which may be mostly free slots. As with a lookup by name, only the
    // first entry of each index counts.
    for (int slot = 0; slot < array->NumDataSlots(); ++slot)
    {
        const DirectoryData* entry = array->GetDataAt(slot);
        if (!entry || entry->GetType() != DirectoryData::TypeInt)
            continue;
        // ParseElementName accepts only names exactly as ElementName writes them, so "[i 07]" is
        // ignored.
        int index = ParseElementName(entry->GetName());
        // Indices at or beyond size are skipped, so PutDataAtSlot never grows the array past the
        // saved Size. The GetData check keeps only the first entry of each name.
        if (index >= 0 && index < size && array->GetData(entry->GetName()) == entry)
            darray->PutDataAtSlot(entry->GetInt(), index);
    }
}
