#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"

// A component a window finds in its layout by name, and the type it needs.
struct Expected
{
    std::string name;
    int type;
};

// The layout's first component of that name, or null.
inline const DialogComponentBlueprint* FindInLayout(const DialogBlueprint& layout, const std::string& name)
{
    for (int i = 0; i < layout.m_components.Size(); ++i)
        if (layout.m_components[i]->m_name == name)
            return layout.m_components[i];
    return nullptr;
}

// The shipped layout names the window and holds each component of its type.
inline void ExpectLayout(const char* file, const char* window, const std::vector<Expected>& components)
{
    SCOPED_TRACE(file);
    DialogBlueprint layout;
    ASSERT_TRUE(layout.LoadBlueprint(file));
    EXPECT_EQ(layout.m_name, window);
    for (const Expected& expected : components)
    {
        const DialogComponentBlueprint* found = FindInLayout(layout, expected.name);
        ASSERT_NE(found, nullptr) << expected.name;
        EXPECT_EQ(found->m_type, expected.type) << expected.name;
    }
}
