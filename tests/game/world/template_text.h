#pragma once

#include <sstream>
#include <string>

#include "data_registry.h"
#include "tosser/directory.h"

// Every key of a material library template, defaults included, as text: two
// templates are alike when their texts are.
template <class Template>
std::string Describe(const Template& source)
{
    Template copy = source;
    DataRegistry registry;
    copy.RegisterData(registry);
    Directory directory;
    registry.Write(&directory, false);
    std::ostringstream text;
    directory.WritePlainText(text, -1, true);
    return text.str();
}
