#pragma once

#include "text/language_table.h"

// The game's English texts, installed as the language table for as long as
// they live.
class EnglishTexts : public LanguageTable
{
public:
    EnglishTexts()
    {
        Load("data/language/english.txt", false);
        g_languageTable = this;
    }
    ~EnglishTexts() { g_languageTable = nullptr; }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};
