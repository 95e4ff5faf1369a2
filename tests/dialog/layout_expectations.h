#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"

// A component a window finds in its layout by name, and the type it needs.
struct Expected
{
    std::string name;
    int type;
};

// How much of the layout a list of expected components covers.
enum class Listed
{
    Some,     // the layout may hold more
    All,      // nothing else, each name once, in any order
    InOrder,  // nothing else, in the layout's own order
};

// A test's own checks of a loaded layout.
using LayoutCheck = std::function<void(const DialogBlueprint&)>;

// The layout's first component of that name, or null.
inline const DialogComponentBlueprint* FindInLayout(const DialogBlueprint& layout, const std::string& name)
{
    for (int i = 0; i < layout.m_components.Size(); ++i)
        if (layout.m_components[i]->m_name == name)
            return layout.m_components[i];
    return nullptr;
}

// The shipped layout names the window and holds the components of their
// types; then the test's own checks run on it. Types are compared by name so
// a failure reads "Button" rather than a number.
inline void ExpectLayout(const char* file, const char* window, const std::vector<Expected>& components,
                         Listed listed = Listed::Some, const LayoutCheck& more = nullptr)
{
    SCOPED_TRACE(file);
    DialogBlueprint layout;
    ASSERT_TRUE(layout.LoadBlueprint(file));
    EXPECT_EQ(layout.m_name, window);
    if (listed == Listed::Some)
    {
        for (const Expected& expected : components)
        {
            const DialogComponentBlueprint* found = FindInLayout(layout, expected.name);
            ASSERT_NE(found, nullptr) << expected.name;
            EXPECT_EQ(DialogComponent::GetTypeName(found->m_type), DialogComponent::GetTypeName(expected.type))
                << expected.name;
        }
    }
    else
    {
        std::vector<std::pair<std::string, std::string>> found, wanted;
        for (int i = 0; i < layout.m_components.Size(); ++i)
            found.emplace_back(layout.m_components[i]->m_name,
                               DialogComponent::GetTypeName(layout.m_components[i]->m_type));
        for (const Expected& expected : components)
            wanted.emplace_back(expected.name, DialogComponent::GetTypeName(expected.type));
        if (listed == Listed::All)
        {
            std::sort(found.begin(), found.end());
            std::sort(wanted.begin(), wanted.end());
        }
        EXPECT_EQ(found, wanted);
    }
    if (more)
        more(layout);
}
