#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tosser/fast_list.h"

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

    // The fields are ordered to leave no padding: a big prison holds
    // millions of items.
    std::string m_name = "???";
    void* m_data = nullptr;  // the owner's field
    int m_type = 0;
    bool m_readOnly = false;

    // The field's value when it was registered.
    bool m_hasDefault = false;
    bool m_defaultBool = false;
    int m_defaultInt = 0;
    float m_defaultFloat = 0.0f;
    std::string m_defaultString;

    int m_min = -1;
    int m_max = -1;

    // Name tables belong to the program; the counts bound every index into
    // them, whatever range the editor was given.
    const char* const* m_enumNames = nullptr;
    const DataRegistryConversion* m_conversions = nullptr;
    const char* const* m_bitmaskNames = nullptr;
    int m_numEnumNames = 0;
    int m_numBitmaskNames = 0;
};

// Binds named fields of one object to the items of a Directory, so the
// object can write itself to and read itself from a save or data file.
class DataRegistry
{
public:
    DataRegistry() = default;
    ~DataRegistry() = default;
    DataRegistry(const DataRegistry&) = delete;
    DataRegistry& operator=(const DataRegistry&) = delete;

    void RegisterCategory(const std::string& category);
    void RegisterData(const std::string& name, int* field, bool readOnly = false);
    void RegisterData(const std::string& name, float* field, bool readOnly = false);
    void RegisterData(const std::string& name, char* field, bool readOnly = false);
    void RegisterData(const std::string& name, bool* field, bool readOnly = false);
    void RegisterData(const std::string& name, std::string* field, bool readOnly = false);
    // As the two Float items name + ".x" and name + ".y".
    void RegisterData(const std::string& name, Vector2* field, bool readOnly = false);
    // The common step of the typed forms; it takes no default.
    DataRegistryItem* RegisterData(const std::string& name, int type, void* field, bool readOnly);

    void ProvideRange(const std::string& name, int min, int max);
    void ProvideEnum(const std::string& name, int count, const char* const* names);
    void ProvideBitmask(const std::string& name, int count, const char* const* names);
    void ProvideConversions(const std::string& name, const DataRegistryConversion* table);

    void Write(Directory* directory, bool onlyChanged) const;
    void Read(Directory* directory);
    void ParseDirectoryData(DirectoryData* item);
    int ParseEnum(DataRegistryItem* item, const std::string& text) const;
    int ParseBitmask(DataRegistryItem* item, const std::string& text) const;
    void CopyData(const DataRegistry* other);

    DataRegistryItem* GetItem(const std::string& name) const;
    std::string GetData(const std::string& name) const;
    // In registration order, for the editor.
    const FastList<DataRegistryItem*>& GetItems() const { return m_items; }
    void DebugPrint() const;

private:
    // Items live in blocks of several: a registry costs a few allocations
    // rather than one for every field, which counts when a big prison's
    // hundred thousand objects are made, read and freed. A block stays under
    // a kilobyte: the allocator keeps such sizes in lists of one size each,
    // while it sorts larger ones by size, which slows down badly on a heap as
    // big as a large prison's. Most registries (a need, a conviction, a
    // relative) fit in one block.
    static constexpr int ItemsPerBlock = 7;
    std::vector<std::unique_ptr<DataRegistryItem[]>> m_blocks;
    FastList<DataRegistryItem*> m_items;
    // The same items sorted by name: objects are read key by key from large
    // saves, so a lookup must not walk the whole list.
    std::vector<DataRegistryItem*> m_index;
};
