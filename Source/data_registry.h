#pragma once

#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class DataRegistry;
class Directory;
class DirectoryData;
class Vector2;

// (old name, new name) pairs for enum names that were renamed, ended by a pair
// with an empty (or null) name.
typedef const char* const DataRegistryConversion[2];

// One field of an object bound to a key. Types use the Directory's numbers
// (DirectoryData::TypeInt ...); categories only head rows in the editor.
class DataRegistryItem
{
public:
    static constexpr int TypeCategory = 999;

    DataRegistryItem() = default;
    DataRegistryItem(const DataRegistryItem&) = delete;
    DataRegistryItem& operator=(const DataRegistryItem&) = delete;

    bool IsCategory() const { return m_type == TypeCategory; }
    bool IsDefaultValue() const;
    std::string DataToString() const;
    std::string TypeToString() const;
    void CopyData(const DataRegistryItem* item);

    // The enum name of a value, or null when the value has none.
    const char* EnumName(int value) const;
    // The name a bit is written and read by, or null: the bits the editor's
    // range leaves out go by number.
    const char* BitmaskName(int bit) const;

    // Kept for the program's life and shared by every registry: a big prison
    // registers the same few hundred names millions of times.
    const std::string& Name() const { return *m_name; }
    // The text field's value when it was registered.
    const std::string& DefaultString() const { return *m_defaultString; }

    // Items hold no memory of their own, so that a registry frees its items
    // as whole blocks. The fields are ordered to leave no padding.
    const std::string* m_name = nullptr;
    const std::string* m_defaultString = nullptr;
    void* m_data = nullptr;  // the owner's field

    // Name tables belong to the program; the counts bound every index into
    // them, whatever range the editor was given.
    const char* const* m_enumNames = nullptr;
    const DataRegistryConversion* m_conversions = nullptr;
    const char* const* m_bitmaskNames = nullptr;
    int m_numEnumNames = 0;
    int m_numBitmaskNames = 0;

    int m_type = 0;
    int m_min = -1;
    int m_max = -1;

    // The field's value when it was registered.
    int m_defaultInt = 0;
    float m_defaultFloat = 0.0f;
    bool m_hasDefault = false;
    bool m_defaultBool = false;
    bool m_readOnly = false;
};

static_assert(std::is_trivially_destructible_v<DataRegistryItem>);

// Told as any registry is destroyed, as its owner is: what binds controls
// to a registry's fields lets go of them then, before anything can write
// them again. Told on the thread that destroys the registry; it must neither
// add nor remove watchers nor destroy registries while told.
class DataRegistryWatcher
{
public:
    virtual void RegistryDestroyed(const DataRegistry* registry) = 0;

protected:
    ~DataRegistryWatcher() = default;
};

// Binds named fields of one object to the items of a Directory, so the
// object can write itself to and read itself from a save or data file.
class DataRegistry
{
public:
    DataRegistry() = default;
    ~DataRegistry();
    DataRegistry(const DataRegistry&) = delete;
    DataRegistry& operator=(const DataRegistry&) = delete;

    void RegisterCategory(std::string_view category);
    void RegisterData(std::string_view name, int* field, bool readOnly = false);
    void RegisterData(std::string_view name, float* field, bool readOnly = false);
    void RegisterData(std::string_view name, char* field, bool readOnly = false);
    void RegisterData(std::string_view name, bool* field, bool readOnly = false);
    void RegisterData(std::string_view name, std::string* field, bool readOnly = false);
    // As the two Float items name + ".x" and name + ".y".
    void RegisterData(std::string_view name, Vector2* field, bool readOnly = false);
    // The common step of the typed forms; it takes no default.
    DataRegistryItem* RegisterData(std::string_view name, int type, void* field, bool readOnly);

    void ProvideRange(std::string_view name, int min, int max);
    void ProvideEnum(std::string_view name, int count, const char* const* names);
    void ProvideBitmask(std::string_view name, int count, const char* const* names);
    void ProvideConversions(std::string_view name, const DataRegistryConversion* table);

    void Write(Directory* directory, bool onlyChanged) const;
    // Start loading what Write reads, for a writer of many registries in
    // turn: the items beyond the block held inline (which comes with the
    // owner), then, once those have come, the fields they are bound to.
    void PrefetchItems() const;
    void PrefetchFields() const;
    // How many items Write makes: a bitmask written by bits makes one per set bit.
    int NumItemsToWrite(bool onlyChanged) const;
    void Read(Directory* directory);
    void ParseDirectoryData(DirectoryData* item);
    int ParseEnum(DataRegistryItem* item, const std::string& text) const;
    int ParseBitmask(DataRegistryItem* item, const std::string& text) const;
    void CopyData(const DataRegistry* other);

    DataRegistryItem* GetItem(std::string_view name) const;
    std::string GetData(std::string_view name) const;
    // In registration order, for the editor.
    int NumItems() const { return m_numItems; }
    DataRegistryItem* GetItemAt(int index) const;
    void DebugPrint() const;

    static void AddWatcher(DataRegistryWatcher* watcher);
    static void RemoveWatcher(DataRegistryWatcher* watcher);

private:
    void TellWatchers() const;

    // A big prison makes, reads and frees a hundred thousand registries, so
    // a registry costs few allocations: most (a need, a conviction, a
    // relative) fit in the block held inline, and larger ones add blocks
    // under a kilobyte, sizes the allocator keeps in lists of one size each.
    static constexpr int ItemsInFirstBlock = 7;
    static constexpr int ItemsPerFurtherBlock = 12;
    mutable DataRegistryItem m_firstBlock[ItemsInFirstBlock];
    std::vector<std::unique_ptr<DataRegistryItem[]>> m_moreBlocks;
    int m_numItems = 0;
    // Every item sorted by name, once there are more than the first block
    // holds: objects are read key by key from large saves, so a lookup must
    // not walk the whole list.
    std::vector<DataRegistryItem*> m_index;
    // Default texts other than the empty one, which all items share.
    std::forward_list<std::string> m_stringDefaults;
};

// Writes the values of a plain record that differ from a fresh record's. A
// registry takes the values it is bound to as the defaults it leaves out, so
// it is bound to a fresh record (Record::Bind), which then takes the values.
template <class Record>
void WriteChangedValues(const Record& record, Directory* directory)
{
    Record values;
    DataRegistry registry;
    values.Bind(registry);
    values = record;
    registry.Write(directory, true);
}

// Saves the many records of one kind a big prison holds (cells, needs)
// through one registry bound to a scratch record: a registry per record
// costs far more. The record names its fields (Record::Bind) and copies them
// (Record::CopySavedFields); the registry is bound to a fresh scratch record,
// so it leaves out a fresh record's values.
template <class Record>
class ScratchRecordRegistry
{
public:
    static void Write(const Record& record, Directory* directory) { Take(record).Write(directory, true); }
    // Whether Write writes any key.
    static bool WritesAny(const Record& record) { return Take(record).NumItemsToWrite(true) > 0; }
    static void Read(Record& record, Directory* directory)
    {
        Take(record).Read(directory);
        Record::CopySavedFields(Scratch(), record);
    }

private:
    static Record& Scratch()
    {
        static Record s_scratch;
        return s_scratch;
    }

    // The registry is bound before the first record is copied in.
    static DataRegistry& Take(const Record& record)
    {
        static DataRegistry s_registry;
        static const bool s_bound = (Scratch().Bind(s_registry), true);
        (void)s_bound;
        Record::CopySavedFields(record, Scratch());
        return s_registry;
    }
};
