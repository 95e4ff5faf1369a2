/*
 * Binds named fields of an object to the items of a Directory so that the object can be written to
 * and read from a save. Fields are registered first, each as a DataRegistryItem kept in an inline
 * block or in further fixed-size blocks. Once there are more items than the inline block holds, a
 * name-sorted index is kept for lookups. Range, enum, bitmask and conversion details are attached
 * by name after registration, and Write and Read rely on them to choose between names and numbers.
 * Item names are kept once for the whole program and shared across threads, and registered
 * watchers are told whenever a registry is destroyed.
 */
#include "data_registry.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "debug/debug_utils.h"
#include "math/vector2.h"
#include "tosser/directory.h"
#include "tosser/prefetch.h"

namespace {

// The number of bits Write and ParseBitmask walk in a mask, and the cap on how many bitmask names
// are counted.
constexpr int kBitsPerMask = 32;

// Null and "" both count as no name: such a name ends a conversion table and leaves a bit without
// a name.
bool IsEmptyName(const char* name)
{
    return !name || !name[0];
}

// Truncates toward zero; NaN and values beyond an int are refused rather than
// converted, which would be undefined.
bool DoubleToInt(double value, int* out)
{
    // Written as a negated conjunction so that NaN, which fails every comparison, is refused. Both
    // bounds are exact in a double, so 2147483647.9 passes and truncates to INT_MAX, while
    // 2147483648.0 is refused.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Whole numbers are parsed as integers so that they never lose digits; other
// text ("2.9", "1.50000e+06") goes through a double. Text that is no number
// at all reads as 0.
bool TextToInt(const std::string& text, int* out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so any ERANGE left over from earlier must be cleared
    // first.
    errno = 0;
    long long whole = strtoll(start, &end, 10);
    // The text counts as an integer only if strtoll used all of it. For example, "42" becomes 42,
    // while "2.9" and "12 " fall through to strtod and become 2 and 12. Text such as "abc" or ""
    // gives 0 from strtod and succeeds as 0.
    if (end != start && *end == '\0')
    {
        // "3000000000" parses as a long long but is above INT_MAX, so it is refused rather than
        // wrapped.
        if (errno == ERANGE || whole < INT_MIN || whole > INT_MAX)
            return false;
        *out = static_cast<int>(whole);
        return true;
    }
    return DoubleToInt(strtod(start, nullptr), out);
}

// An Int is taken as it is and text is parsed. Any other type goes through its number form and the
// same truncating range check.
bool DataToInt(const DirectoryData* data, int* out)
{
    switch (data->GetType())
    {
        case DirectoryData::TypeInt:
            *out = data->GetInt();
            return true;
        case DirectoryData::TypeString:
            return TextToInt(data->GetString(), out);
        default:
            return DoubleToInt(data->ToNumber(), out);
    }
}

bool DataToFloat(const DirectoryData* data, float* out)
{
    // Only magnitudes above FLT_MAX are refused. Anything smaller is narrowed to float with
    // rounding.
    double value = data->ToNumber();
    if (value > FLT_MAX || value < -FLT_MAX)
        return false;
    *out = static_cast<float>(value);
    return true;
}

void LogOutOfRange(const DataRegistryItem* item, const DirectoryData* data)
{
    // Called when a value cannot be converted; the field then keeps its previous value.
    AppDebugOut("DataRegistry Warning : Value %g of '%s' does not fit the field\n", data->ToNumber(),
                item->Name().c_str());
}

// Makes the items a registry writes. Into a directory that held no items
// every key is new, registered names being unique, so the items are made
// straight away, as one run: a lookup per key, and an allocation per item,
// were most of the time a big prison's save held the frame.
class ItemWriter
{
public:
    // `count` is how many items will be added.
    ItemWriter(Directory* directory, int count) : m_directory(directory), m_fresh(directory->NumDataSlots() == 0)
    {
        // A directory with no data slots gets all `count` items as one run, which Add hands out in
        // order. With a count of 0 both pointers stay null, so the destructor's check still holds.
        if (m_fresh && count > 0)
        {
            m_next = directory->AddDataRun(count);
            m_end = m_next + count;
        }
    }
    // Every item of the run was given its key.
    ~ItemWriter() { AppAssert(m_next == m_end); }
    // A copy would hand out the same run a second time.
    ItemWriter(const ItemWriter&) = delete;
    ItemWriter& operator=(const ItemWriter&) = delete;

    // The first item of that name, made if there is none.
    DirectoryData* Item(const std::string& key) { return m_fresh ? Add(key) : m_directory->GetOrCreateData(key); }
    // A fresh directory holds nothing under any key, so there is nothing to remove.
    void Remove(const std::string& key)
    {
        if (!m_fresh)
            m_directory->RemoveData(key);
    }
    // In a fresh directory each call takes the next item of the run. The number of Add and Item
    // calls must therefore match the count given to the constructor exactly, or the assertion
    // fails.
    DirectoryData* Add(const std::string& key)
    {
        if (m_fresh)
        {
            AppAssert(m_next < m_end);
            DirectoryData* data = m_next++;
            data->SetName(key);
            return data;
        }
        // A directory that already held items gets each new item as a separate allocation,
        // appended after what is there.
        auto* data = new DirectoryData;
        data->SetName(key);
        m_directory->AddData(data);
        return data;
    }

private:
    Directory* m_directory;
    bool m_fresh;
    // The next unused item of the run and one past its end; both stay null unless the directory
    // was fresh.
    DirectoryData* m_next = nullptr;
    DirectoryData* m_end = nullptr;
};

// Enum names take precedence: an Int given both tables is treated as an enum, never as a mask.
bool IsBitmask(const DataRegistryItem* item)
{
    return item->m_type == DirectoryData::TypeInt && item->m_bitmaskNames && !item->m_enumNames;
}

// The comparator lower_bound uses to search m_index by a name.
bool NameLess(const DataRegistryItem* item, std::string_view name)
{
    return item->Name() < name;
}

bool ItemNameLess(const DataRegistryItem* a, const DataRegistryItem* b)
{
    return a->Name() < b->Name();
}

// Names live as long as the program and are shared by the registries of
// every thread.
struct KeptNames
{
    std::mutex lock;
    // An unordered_set keeps each element at the same address through rehashing, so the pointers
    // handed out stay valid.
    std::unordered_set<std::string> names;
};

// The program's one copy of a name. Each thread remembers the names it has
// asked for, so that only a name new to the thread takes the lock.
const std::string* KeptName(std::string_view name)
{
    // The key views the kept string itself (see the emplace below), so the key never dangles.
    thread_local std::unordered_map<std::string_view, const std::string*> known;
    auto seen = known.find(name);
    if (seen != known.end())
        return seen->second;
    // Never freed: a static registry's items may be read while the program ends.
    static KeptNames* kept = new KeptNames;
    const std::string* copy = nullptr;
    {
        std::lock_guard<std::mutex> guard(kept->lock);
        // If the name is already held, emplace returns the existing element, so every thread gets
        // the same pointer for the same name.
        copy = &*kept->names.emplace(name).first;
    }
    known.emplace(*copy, copy);
    return copy;
}

const std::string* EmptyText()
{
    // The one empty default text, shared by every string item registered empty.
    static const std::string* empty = new std::string;
    return empty;
}

// Never freed either: static registries are destroyed as the program ends.
struct Watchers
{
    std::mutex lock;
    std::vector<DataRegistryWatcher*> list;
};

Watchers& AllWatchers()
{
    static Watchers* watchers = new Watchers;
    return *watchers;
}

// Read without the lock by every registry's end, which nearly always finds
// no watcher at all.
std::atomic<int> s_numWatchers{0};

}  // namespace

// ---- DataRegistry's watchers ----------------------------------------------

DataRegistry::~DataRegistry()
{
    // The count mirrors the list's size and is stored under the lock. This acquire load pairs with
    // those release stores, so the usual case of no watchers takes no lock.
    if (s_numWatchers.load(std::memory_order_acquire) > 0)
        TellWatchers();
}

void DataRegistry::AddWatcher(DataRegistryWatcher* watcher)
{
    Watchers& watchers = AllWatchers();
    std::lock_guard<std::mutex> guard(watchers.lock);
    watchers.list.push_back(watcher);
    // Stored after the list changes so that destructors on other threads see the new count.
    s_numWatchers.store(static_cast<int>(watchers.list.size()), std::memory_order_release);
}

void DataRegistry::RemoveWatcher(DataRegistryWatcher* watcher)
{
    Watchers& watchers = AllWatchers();
    std::lock_guard<std::mutex> guard(watchers.lock);
    // std::erase removes every entry equal to the watcher, so a watcher added twice is removed in
    // one call.
    std::erase(watchers.list, watcher);
    s_numWatchers.store(static_cast<int>(watchers.list.size()), std::memory_order_release);
}

void DataRegistry::TellWatchers() const
{
    Watchers& watchers = AllWatchers();
    // The lock is held while each watcher runs. A watcher that added or removed watchers, or
    // destroyed a registry, would lock this same mutex again.
    std::lock_guard<std::mutex> guard(watchers.lock);
    for (DataRegistryWatcher* watcher : watchers.list)
        watcher->RegistryDestroyed(this);
}

// ---- DataRegistryItem ----------------------------------------------------

bool DataRegistryItem::IsDefaultValue() const
{
    // Items registered without a default (Char fields, categories) never count as default, so a
    // changes-only write does not leave them out.
    if (!m_hasDefault)
        return false;
    switch (m_type)
    {
        case DirectoryData::TypeInt:
            return *static_cast<const int*>(m_data) == m_defaultInt;
        case DirectoryData::TypeFloat:
            return *static_cast<const float*>(m_data) == m_defaultFloat;
        case DirectoryData::TypeString:
            return *static_cast<const std::string*>(m_data) == DefaultString();
        case DirectoryData::TypeBool:
            return *static_cast<const bool*>(m_data) == m_defaultBool;
        default:
            return false;
    }
}

const char* DataRegistryItem::EnumName(int value) const
{
    // The name count bounds the lookup, not the editor's range; WrittenName applies the range
    // separately.
    if (!m_enumNames || value < 0 || value >= m_numEnumNames)
        return nullptr;
    return m_enumNames[value];
}

const char* DataRegistryItem::BitmaskName(int bit) const
{
    // The bit must be below both m_max and the name count. For example, ProvideBitmask(name, 5,
    // names) followed by ProvideRange(name, 0, 3) leaves bits 3 and 4 nameless, so they are
    // written as numbers.
    if (!m_bitmaskNames || bit < 0 || bit >= std::min(m_max, m_numBitmaskNames) || IsEmptyName(m_bitmaskNames[bit]))
        return nullptr;
    return m_bitmaskNames[bit];
}

// An Int with an enum name comes out as that name whatever the range. A Float keeps two decimals,
// so 3.14159 becomes "3.14". Types with no case give "".
std::string DataRegistryItem::DataToString() const
{
    char buffer[64];
    switch (m_type)
    {
        case DirectoryData::TypeInt:
        {
            int value = *static_cast<const int*>(m_data);
            if (const char* name = EnumName(value))
                return name;
            snprintf(buffer, sizeof(buffer), "%d", value);
            return buffer;
        }
        case DirectoryData::TypeFloat:
            snprintf(buffer, sizeof(buffer), "%2.2f", *static_cast<const float*>(m_data));
            return buffer;
        case DirectoryData::TypeString:
            return *static_cast<const std::string*>(m_data);
        case DirectoryData::TypeBool:
            return *static_cast<const bool*>(m_data) ? "true" : "false";
        default:
            return "";
    }
}

std::string DataRegistryItem::TypeToString() const
{
    if (IsCategory())
        return "Category";
    return DirectoryData::GetTypeName(m_type);
}

void DataRegistryItem::CopyData(const DataRegistryItem* item)
{
    // Both items must hold the same type, because m_data is cast by this item's type alone.
    // DataRegistry::CopyData checks this before calling.
    AppAssert(m_type == item->m_type);
    switch (m_type)
    {
        case DirectoryData::TypeInt:
            *static_cast<int*>(m_data) = *static_cast<const int*>(item->m_data);
            break;
        case DirectoryData::TypeFloat:
            *static_cast<float*>(m_data) = *static_cast<const float*>(item->m_data);
            break;
        case DirectoryData::TypeString:
            *static_cast<std::string*>(m_data) = *static_cast<const std::string*>(item->m_data);
            break;
        case DirectoryData::TypeBool:
            *static_cast<bool*>(m_data) = *static_cast<const bool*>(item->m_data);
            break;
        default:
            break;
    }
}

// ---- Registration --------------------------------------------------------

void DataRegistry::RegisterCategory(std::string_view category)
{
    // RegisterData checks the name again and fails on a duplicate.
    AppAssert(GetItem(category) == NULL);
    RegisterData(category, DataRegistryItem::TypeCategory, nullptr, true);
}

DataRegistryItem* DataRegistry::RegisterData(std::string_view name, int type, void* field, bool readOnly)
{
    // Once there is an index, one search finds both whether the name is
    // taken and where it goes.
    auto at = std::lower_bound(m_index.begin(), m_index.end(), name, NameLess);
    // Without an index (at most ItemsInFirstBlock items), the name is searched linearly. With one,
    // `at` tells both whether the name is taken and where it is inserted below.
    bool taken = m_index.empty() ? GetItem(name) != nullptr : at != m_index.end() && (*at)->Name() == name;
    AppReleaseAssert(!taken, "Assertion failed : '%s'\n\n%s\nline number %d", "GetItem(name) == NULL", __FILE__,
                     __LINE__);
    // Blocks are added only when needed. Items 0 to 6 fill the inline block. The 8th registration
    // (further == 0) adds a block for items 7 to 18, and the 20th (further == 12) adds the next.
    int further = m_numItems - ItemsInFirstBlock;
    if (further >= 0 && further % ItemsPerFurtherBlock == 0)
        m_moreBlocks.push_back(std::make_unique<DataRegistryItem[]>(ItemsPerFurtherBlock));
    // The count is raised first because GetItemAt asserts that the index is below m_numItems.
    // Items never move, since blocks are only added, so index entries and returned item pointers
    // stay valid.
    DataRegistryItem* item = GetItemAt(m_numItems++);
    item->m_name = KeptName(name);
    item->m_type = type;
    item->m_data = field;
    item->m_readOnly = readOnly;

    // Small registries are searched in place; past the first block every
    // item goes into the sorted index.
    if (m_numItems == ItemsInFirstBlock + 1)
    {
        m_index.reserve(ItemsInFirstBlock + ItemsPerFurtherBlock);
        for (int i = 0; i < m_numItems; ++i)
            m_index.push_back(GetItemAt(i));
        std::sort(m_index.begin(), m_index.end(), ItemNameLess);
    }
    else if (m_numItems > ItemsInFirstBlock)
        m_index.insert(at, item);
    return item;
}

void DataRegistry::RegisterData(std::string_view name, int* field, bool readOnly)
{
    // The default is whatever the field holds now, so the owner must set defaults before
    // registering.
    DataRegistryItem* item = RegisterData(name, DirectoryData::TypeInt, field, readOnly);
    item->m_hasDefault = true;
    item->m_defaultInt = *field;
}

void DataRegistry::RegisterData(std::string_view name, float* field, bool readOnly)
{
    DataRegistryItem* item = RegisterData(name, DirectoryData::TypeFloat, field, readOnly);
    item->m_hasDefault = true;
    item->m_defaultFloat = *field;
}

void DataRegistry::RegisterData(std::string_view name, char* field, bool readOnly)
{
    // A Char has no text form, so it is never compared with a default.
    RegisterData(name, DirectoryData::TypeChar, field, readOnly);
}

void DataRegistry::RegisterData(std::string_view name, bool* field, bool readOnly)
{
    DataRegistryItem* item = RegisterData(name, DirectoryData::TypeBool, field, readOnly);
    item->m_hasDefault = true;
    item->m_defaultBool = *field;
}

void DataRegistry::RegisterData(std::string_view name, std::string* field, bool readOnly)
{
    DataRegistryItem* item = RegisterData(name, DirectoryData::TypeString, field, readOnly);
    item->m_hasDefault = true;
    // forward_list elements keep their addresses as others are pushed, so m_defaultString stays
    // valid for the registry's life.
    if (field->empty())
    {
        item->m_defaultString = EmptyText();
    }
    else
    {
        m_stringDefaults.push_front(*field);
        item->m_defaultString = &m_stringDefaults.front();
    }
}

void DataRegistry::RegisterData(std::string_view name, Vector2* field, bool readOnly)
{
    std::string key(name);
    // Only the ".x" and ".y" items exist, so GetItem with the bare name finds nothing.
    RegisterData(key + ".x", &field->x, readOnly);
    RegisterData(key + ".y", &field->y, readOnly);
}

void DataRegistry::ProvideRange(std::string_view name, int min, int max)
{
    // Names that have not yet been registered are silently ignored, so this must follow
    // registration. A later ProvideEnum or ProvideBitmask overwrites the range.
    if (DataRegistryItem* item = GetItem(name))
    {
        item->m_min = min;
        item->m_max = max;
    }
}

void DataRegistry::ProvideEnum(std::string_view name, int count, const char* const* names)
{
    DataRegistryItem* item = GetItem(name);
    if (!item || item->m_type != DirectoryData::TypeInt)
        return;
    // The range covers indexes 0 to count-1; a negative count leaves no names.
    item->m_min = 0;
    item->m_max = count - 1;
    item->m_enumNames = names;
    item->m_numEnumNames = std::max(count, 0);
}

void DataRegistry::ProvideBitmask(std::string_view name, int count, const char* const* names)
{
    DataRegistryItem* item = GetItem(name);
    if (!item || item->m_type != DirectoryData::TypeInt)
        return;
    item->m_min = 0;
    // m_max is the count itself, because BitmaskName requires bit < m_max. A count of 40 counts
    // only 32 names.
    item->m_max = count;
    item->m_bitmaskNames = names;
    item->m_numBitmaskNames = std::clamp(count, 0, kBitsPerMask);
}

void DataRegistry::ProvideConversions(std::string_view name, const DataRegistryConversion* table)
{
    DataRegistryItem* item = GetItem(name);
    // Ignored unless ProvideEnum has already given the item its names.
    if (!item || item->m_type != DirectoryData::TypeInt || !item->m_enumNames)
        return;
    item->m_conversions = table;
}

// ---- Writing -------------------------------------------------------------

namespace {

// The name an Int field's value is written by, or null. The editor's range
// can narrow the names.
const char* WrittenName(const DataRegistryItem* item, int value)
{
    // The editor's range can narrow the names. For example, with five names and range 0..2, the
    // value 4 is written as the number 4.
    return value >= item->m_min && value <= item->m_max ? item->EnumName(value) : nullptr;
}

// Calls f with each of the first `count` items in registration order,
// walking the blocks rather than finding each item by its index.
template <class F>
void WalkItems(const DataRegistryItem* firstBlock, int inFirstBlock,
               const std::vector<std::unique_ptr<DataRegistryItem[]>>& moreBlocks, int perBlock, int count, F f)
{
    // For example, with count 10 the walk calls f on the 7 inline items, moves to moreBlocks[0],
    // calls f on 3 more, and then count goes negative and the loop ends.
    const DataRegistryItem* block = firstBlock;
    int inBlock = inFirstBlock;
    for (size_t next = 0; count > 0; ++next)
    {
        for (int i = 0; i < std::min(count, inBlock); ++i)
            f(&block[i]);
        count -= inBlock;
        // This guard is needed when the count ends exactly at the end of the last block.
        if (next < moreBlocks.size())
            block = moreBlocks[next].get();
        inBlock = perBlock;
    }
}

// How many items Write makes for the field.
int ItemsWritten(const DataRegistryItem* item, bool onlyChanged)
{
    // This must agree exactly with the Add and Item calls Write makes, because ItemWriter's run is
    // sized from it.
    if (onlyChanged && item->IsDefaultValue())
        return 0;
    switch (item->m_type)
    {
        case DirectoryData::TypeInt:
        {
            int value = *static_cast<const int*>(item->m_data);
            if (WrittenName(item, value) || !IsBitmask(item))
                return 1;
            // One item per set bit. For example, 0b1010 gives 2 and -1 gives 32. An empty mask
            // still gives 1, for the 0 that Write adds.
            return std::max(std::popcount(static_cast<unsigned int>(value)), 1);
        }
        case DirectoryData::TypeFloat:
        case DirectoryData::TypeString:
        case DirectoryData::TypeBool:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int DataRegistry::NumItemsToWrite(bool onlyChanged) const
{
    int count = 0;
    WalkItems(m_firstBlock, ItemsInFirstBlock, m_moreBlocks, ItemsPerFurtherBlock, m_numItems,
              [&](const DataRegistryItem* item) { count += ItemsWritten(item, onlyChanged); });
    return count;
}

void DataRegistry::PrefetchItems() const
{
    // The inline block is skipped here because it arrives with the registry itself.
    for (const auto& block : m_moreBlocks)
        PrefetchBytes(block.get(), ItemsPerFurtherBlock * sizeof(DataRegistryItem));
}

void DataRegistry::PrefetchFields() const
{
    WalkItems(m_firstBlock, ItemsInFirstBlock, m_moreBlocks, ItemsPerFurtherBlock, m_numItems,
              [](const DataRegistryItem* item) { __builtin_prefetch(item->m_data); });
}

void DataRegistry::Write(Directory* directory, bool onlyChanged) const
{
    // The fields to write are found in one walk: in a big prison's save,
    // reading each field is most of what its registries cost. Not
    // re-entered: a registry's write calls no other.
    thread_local std::vector<const DataRegistryItem*> toWrite;
    toWrite.clear();
    int count = 0;
    WalkItems(m_firstBlock, ItemsInFirstBlock, m_moreBlocks, ItemsPerFurtherBlock, m_numItems,
              [&](const DataRegistryItem* item) {
                  if (item->IsCategory() || (onlyChanged && item->IsDefaultValue()))
                      return;
                  toWrite.push_back(item);
                  // Passed false because default values were already filtered out just above.
                  count += ItemsWritten(item, false);
              });
    ItemWriter writer(directory, count);
    for (const DataRegistryItem* item : toWrite)
    {
        const std::string& key = item->Name();
        switch (item->m_type)
        {
            case DirectoryData::TypeInt:
            {
                int value = *static_cast<const int*>(item->m_data);
                // An enum value inside the range is written by its name.
                if (const char* name = WrittenName(item, value))
                {
                    writer.Item(key)->SetData(std::string(name));
                }
                else if (IsBitmask(item))
                {
                    // One item per set bit. Bits without a name, and an empty
                    // mask, go as numbers: an empty mask that wrote nothing
                    // would read back as the constructor's bits.
                    writer.Remove(key);
                    unsigned int bits = static_cast<unsigned int>(value);
                    for (int bit = 0; bit < kBitsPerMask; ++bit)
                    {
                        unsigned int mask = 1u << bit;
                        if (!(bits & mask))
                            continue;
                        // For example, value 5 with names {"A","B","C"} writes the items "A" and
                        // "C". Value 8 has no name for bit 3, so it writes the number 8.
                        DirectoryData* data = writer.Add(key);
                        if (const char* bitName = item->BitmaskName(bit))
                            data->SetData(std::string(bitName));
                        else
                            data->SetData(static_cast<int>(mask));
                    }
                    if (bits == 0)
                        writer.Add(key)->SetData(0);
                }
                else
                {
                    // A plain Int, or an enum value outside its range or without a name.
                    writer.Item(key)->SetData(value);
                }
                break;
            }
            case DirectoryData::TypeFloat:
                // Item reuses the first item of that name in a directory that already held items.
                writer.Item(key)->SetData(*static_cast<const float*>(item->m_data));
                break;
            case DirectoryData::TypeString:
                writer.Item(key)->SetData(*static_cast<const std::string*>(item->m_data));
                break;
            case DirectoryData::TypeBool:
                // Written as Directory::CreateData writes a Bool: in place of
                // every item of that name.
                writer.Remove(key);
                writer.Add(key)->SetData(*static_cast<const bool*>(item->m_data));
                break;
            default:
                AppDebugOut("DataRegistry ERROR : Unsupported data type found during Write (Type %d)\n",
                            item->m_type);
                break;
        }
    }
}

// ---- Reading -------------------------------------------------------------

void DataRegistry::Read(Directory* directory)
{
    if (!directory)
        return;

    // A bitmask named in the directory takes the directory's bits alone, so
    // bits the player cleared do not come back from the constructor.
    for (int slot = 0; slot < directory->NumDataSlots(); ++slot)
    {
        DirectoryData* data = directory->GetDataAt(slot);
        if (!data)
            continue;
        DataRegistryItem* item = GetItem(data->GetName());
        if (item && IsBitmask(item))
            *static_cast<int*>(item->m_data) = 0;
    }

    // The second pass runs only after every named mask has been cleared, so OR-ing never mixes
    // with constructor bits.
    for (int slot = 0; slot < directory->NumDataSlots(); ++slot)
    {
        if (DirectoryData* data = directory->GetDataAt(slot))
            ParseDirectoryData(data);
    }
}

void DataRegistry::ParseDirectoryData(DirectoryData* data)
{
    DataRegistryItem* item = GetItem(data->GetName());
    if (!item)
        return;

    bool isString = data->GetType() == DirectoryData::TypeString;
    switch (item->m_type)
    {
        case DirectoryData::TypeInt:
        {
            int* field = static_cast<int*>(item->m_data);
            if (isString && item->m_enumNames)
            {
                // An unmatched name gives -1 and leaves the field unchanged.
                int value = ParseEnum(item, data->GetString());
                if (value >= 0)
                    *field = value;
            }
            else if (isString && item->m_bitmaskNames)
            {
                // ParseBitmask returns a single set bit, which can never equal -1, so -1 safely
                // marks a failure.
                int bit = ParseBitmask(item, data->GetString());
                if (bit != -1)
                    *field |= bit;
            }
            else
            {
                // For a mask, numbers are OR-ed in, so numeric bits combine with named ones from
                // the same key. Text that is no number reads as 0, which an ordinary Int field
                // then takes.
                int value = 0;
                if (!DataToInt(data, &value))
                    LogOutOfRange(item, data);
                else if (IsBitmask(item))
                    *field |= value;
                else
                    *field = value;
            }
            break;
        }
        case DirectoryData::TypeFloat:
        {
            float value = 0.0f;
            // A value above FLT_MAX is only logged.
            if (DataToFloat(data, &value))
                *static_cast<float*>(item->m_data) = value;
            else
                LogOutOfRange(item, data);
            break;
        }
        case DirectoryData::TypeString:
            // Text read from a file keeps its own spelling whatever type the
            // reader gave it: "007" and "123" are names, not numbers. A number
            // made in memory has no text and leaves the field alone.
            if (isString || !data->GetString().empty())
                *static_cast<std::string*>(item->m_data) = data->GetString();
            break;
        case DirectoryData::TypeBool:
            *static_cast<bool*>(item->m_data) = data->GetType() == DirectoryData::TypeBool && data->GetBool();
            break;
        default:
            AppDebugOut("DataRegistry ERROR : Unsupported data type found during Read (Type %d)\n", item->m_type);
            break;
    }
}

int DataRegistry::ParseEnum(DataRegistryItem* item, const std::string& text) const
{
    const char* match = text.c_str();
    if (item->m_conversions)
    {
        // The table ends at the first pair with either side empty. The first old name that matches
        // is replaced by its new name.
        for (const DataRegistryConversion* pair = item->m_conversions;
             !IsEmptyName((*pair)[0]) && !IsEmptyName((*pair)[1]); ++pair)
        {
            if (text == (*pair)[0])
            {
                match = (*pair)[1];
                break;
            }
        }
    }
    // ProvideRange can narrow what is accepted. For example, with five names and range 0..2, "D"
    // fails to match and returns -1 after a warning.
    const int last = std::min(item->m_max, item->m_numEnumNames - 1);
    for (int i = 0; i <= last; ++i)
    {
        if (item->m_enumNames[i] && strcmp(item->m_enumNames[i], match) == 0)
            return i;
    }
    AppDebugOut("DataRegistry Warning : Failed to match enum value '%s'\n", text.c_str());
    return -1;
}

int DataRegistry::ParseBitmask(DataRegistryItem* item, const std::string& text) const
{
    // Only named bits match, so a bit left nameless by the range or the name count is never found
    // by text.
    for (int i = 0; i < kBitsPerMask; ++i)
    {
        const char* name = item->BitmaskName(i);
        if (name && text == name)
            return static_cast<int>(1u << i);
    }
    AppDebugOut("DataRegistry Warning : Failed to match bitmask value '%s'\n", text.c_str());
    return -1;
}

// ---- Queries -------------------------------------------------------------

void DataRegistry::CopyData(const DataRegistry* other)
{
    if (!other)
        return;
    // Items are matched by name, so the two registries may have registered in different orders.
    // Missing names and type mismatches are skipped.
    for (int i = 0; i < other->m_numItems; ++i)
    {
        const DataRegistryItem* source = other->GetItemAt(i);
        DataRegistryItem* item = GetItem(source->Name());
        if (item && item->m_type == source->m_type)
            item->CopyData(source);
    }
}

DataRegistryItem* DataRegistry::GetItemAt(int index) const
{
    // For example, index 20 gives further 13, which is block 1, slot 1.
    AppAssert(index >= 0 && index < m_numItems);
    if (index < ItemsInFirstBlock)
        return &m_firstBlock[index];
    int further = index - ItemsInFirstBlock;
    return &m_moreBlocks[further / ItemsPerFurtherBlock][further % ItemsPerFurtherBlock];
}

DataRegistryItem* DataRegistry::GetItem(std::string_view name) const
{
    // At most seven items are searched in place. Past that, the name-sorted index is binary
    // searched.
    if (m_numItems <= ItemsInFirstBlock)
    {
        for (int i = 0; i < m_numItems; ++i)
        {
            if (m_firstBlock[i].Name() == name)
                return &m_firstBlock[i];
        }
        return nullptr;
    }
    auto it = std::lower_bound(m_index.begin(), m_index.end(), name, NameLess);
    if (it == m_index.end() || (*it)->Name() != name)
        return nullptr;
    return *it;
}

std::string DataRegistry::GetData(std::string_view name) const
{
    const DataRegistryItem* item = GetItem(name);
    // An unknown name gives empty text, the same as an empty string field.
    return item ? item->DataToString() : std::string();
}

void DataRegistry::DebugPrint() const
{
    AppDebugOut("BEGIN DataRegistry DUMP:\n");
    for (int i = 0; i < m_numItems; ++i)
    {
        const DataRegistryItem* item = GetItemAt(i);
        const char* key = item->Name().c_str();
        // Each case reads m_data by the item's own type. Categories print their name alone, and
        // any other type is logged as unsupported.
        switch (item->m_type)
        {
            case DirectoryData::TypeInt:
                AppDebugOut("\t %s [int] %d\n", key, *static_cast<const int*>(item->m_data));
                break;
            case DirectoryData::TypeFloat:
                AppDebugOut("\t %s [float] %2.2f\n", key, *static_cast<const float*>(item->m_data));
                break;
            case DirectoryData::TypeString:
                AppDebugOut("\t %s [string] %s\n", key, static_cast<const std::string*>(item->m_data)->c_str());
                break;
            case DirectoryData::TypeBool:
                AppDebugOut("\t %s [bool] %d\n", key, *static_cast<const bool*>(item->m_data) ? 1 : 0);
                break;
            case DataRegistryItem::TypeCategory:
                AppDebugOut("\t %s\n", key);
                break;
            default:
                AppDebugOut("DataRegistry ERROR : Unsupported data type found during DebugPrint (Type %d)\n",
                            item->m_type);
                break;
        }
    }
    AppDebugOut("END DataRegistry DUMP:\n");
}
