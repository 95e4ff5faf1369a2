/*
 * Holds the phrases of loaded language files in a map keyed without regard to case, and answers
 * lookups from it. A lookup falls back to the key itself. Load reads each line as a key token
 * followed by the rest of the line as the phrase, cleans the phrase and stores it. The global
 * pointer, set elsewhere, serves LookupGlobalPhrase.
 */
#include "text/language_table.h"

#include <memory>
#include <set>

#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/lstring_reader.h"

LanguageTable* g_languageTable = nullptr;

LString LookupGlobalPhrase(const std::string& key)
{
    if (!g_languageTable)
        return MakeLString("??? LANGUAGE ???");
    return g_languageTable->LookupPhrase(key);
}

namespace
{

// A literal backslash and "n" in a phrase stand for a line break.
void ExpandLineBreaks(LString& phrase)
{
    LString expanded;
    expanded.reserve(phrase.size());
    for (size_t i = 0; i < phrase.size(); ++i)
    {
        // The four characters a, backslash, n, b become three: a, a line break, b. A backslash as
        // the last character has no partner and stays as it is.
        if (phrase[i] == U'\\' && i + 1 < phrase.size() && phrase[i + 1] == U'n')
        {
            expanded += U'\n';
            ++i;
        }
        else
        {
            expanded += phrase[i];
        }
    }
    phrase.swap(expanded);
}

void StripLineEnd(LString& phrase)
{
    while (!phrase.empty() && (phrase.back() == U'\r' || phrase.back() == U'\n'))
        phrase.pop_back();
}

} // namespace

void LanguageTable::Load(const std::string& name, bool everyPhraseOk)
{
    // A missing file system or an unopened file only logs, so phrases from earlier loads stay in
    // place.
    std::unique_ptr<LStringReader> reader(g_fileSystem ? g_fileSystem->GetLStringReader(name) : nullptr);
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("Couldn't open unicode language file %s\n", name.c_str());
        return;
    }

    std::set<std::string, CaseInsensitiveLess> seen;
    while (reader->ReadLine())
    {
        if (!reader->TokenAvailable())
            continue;
        std::string key = reader->GetNextTokenAsASCII();
        // A key with nothing after it is skipped before the duplicate check, so it does not block
        // a later line with the same key.
        if (!reader->TokenAvailable())
            continue;
        // The set ignores case, so "Title" followed by "TITLE" counts as a duplicate and the
        // second is dropped.
        if (!seen.insert(key).second)
        {
            AppDebugOut("Warning : found duplicate key '%s' in language file %s\n", key.c_str(), name.c_str());
            continue;
        }

        LString phrase = reader->GetRestOfLine();
        if (everyPhraseOk)
        {
            phrase = U"ok";
        }
        else
        {
            StripLineEnd(phrase);
            ExpandLineBreaks(phrase);
        }
        // Assigning through the map keeps the spelling of the key first loaded.
        m_phrases[key] = phrase;
    }
    // The count covers the whole table, phrases from earlier files included.
    AppDebugOut("Loaded in %d strings\n", static_cast<int>(m_phrases.size()));
}

LString LanguageTable::LookupPhrase(const std::string& key) const
{
    if (!key.empty())
    {
        auto found = m_phrases.find(key);
        if (found != m_phrases.end())
            return found->second;
    }
    // An empty key ends up here too and gives an empty string.
    return MakeLString(key);
}

bool LanguageTable::DoesPhraseExist(const std::string& key) const
{
    return !key.empty() && m_phrases.count(key) != 0;
}

void LanguageTable::Clear()
{
    m_phrases.clear();
}
