#pragma once

#include <map>
#include <string>

#include "text/lstring.h"
#include "text/string_utils.h"

// Every text the player reads comes from a key in a language file. Keys are
// compared without regard to the case of ASCII letters; a key with no phrase
// shows as itself, so a missing translation never hides a text.
class LanguageTable
{
public:
    // Adds or replaces the file's phrases: a later file overrides an earlier
    // one, while within one file the first definition of a key wins. With
    // everyPhraseOk each phrase read becomes "ok", to spot untranslated texts.
    void Load(const std::string& name, bool everyPhraseOk);

    // A copy of the phrase, or the key itself (non-ASCII bytes as "?"). Each
    // call gives its own string: two lookups in one expression never share one.
    LString LookupPhrase(const std::string& key) const;
    bool DoesPhraseExist(const std::string& key) const;
    void Clear();

private:
    std::map<std::string, LString, CaseInsensitiveLess> m_phrases;
};

extern LanguageTable* g_languageTable;

// The phrase from the global table, or "??? LANGUAGE ???" before any table
// exists, so early texts say so rather than showing keys.
LString LookupGlobalPhrase(const std::string& key);
