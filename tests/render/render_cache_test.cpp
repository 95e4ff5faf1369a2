/*
 * Exercises the RenderCache tree: caches are reached by slash-separated paths or by number, items
 * inside them by kind plus name or number, and destroying works on a whole tree or on one branch.
 * A number becomes a name of the form "i N" for both caches and items. The file ends with the
 * global root's Initialise and Shutdown and with the warnings DisplayList and Shader give when
 * used before they are set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/display_list.h"
#include "render/render_cache.h"
#include "render/render_cache_item.h"
#include "render/shader.h"
#include "render/vertex_array.h"

namespace {

int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    // Counts every occurrence, searching again one character past each match.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST(RenderCacheTest, PathsMakeNestedCachesOnce)
{
    RenderCache root("Root");
    bool created = true;
    // One path makes a, b and c at once and returns the deepest, named by the last component.
    RenderCache* deep = root.GetCache("a/b/c", &created);
    EXPECT_TRUE(created);  // left as it was: only a one-component path reports
    EXPECT_EQ(deep->GetName(), "c");
    // A leading slash reaches the same cache, and created may be null when the caller does not
    // need it.
    EXPECT_EQ(root.GetCache("/a/b/c", nullptr), deep);

    root.GetCache("a", &created);
    EXPECT_FALSE(created);
    root.GetCache("fresh", &created);
    EXPECT_TRUE(created);

    // A number names its cache "i 3", and asking again finds that cache instead of making another.
    RenderCache* slot = root.GetCache(3, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(slot->GetName(), "i 3");
    EXPECT_EQ(root.GetCache(3, &created), slot);
    EXPECT_FALSE(created);
}

TEST(RenderCacheTest, ItemsAreFoundByKindAndName)
{
    RenderCache root("Root");
    RenderCacheItem* list = root.GetItem(TypeDisplayList, "x");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(root.GetItem(TypeDisplayList, "x"), list);
    EXPECT_EQ(list->GetTypeName(), "DisplayList");
    EXPECT_EQ(list->m_type, TypeDisplayList);

    // The same name under another kind is a separate item.
    RenderCacheItem* shader = root.GetItem(TypeShader, "x");
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader, list);
    EXPECT_EQ(shader->GetTypeName(), "ShaderOpenGL");

    RenderCacheItem* vertexes = root.GetItem(TypeVertexArray, 5);
    ASSERT_NE(vertexes, nullptr);
    EXPECT_EQ(vertexes->m_name, "i 5");
    EXPECT_EQ(root.GetItem(TypeVertexArray, 5), vertexes);
    // A different kind asked of the slot replaces (and frees) the old item.
    RenderCacheItem* replaced = root.GetItem(TypeDisplayList, 5);
    EXPECT_EQ(replaced->GetTypeName(), "DisplayList");

    // After it is destroyed, asking for the item makes a new one.
    root.DestroyItem(TypeDisplayList, "x");
    EXPECT_NE(root.GetItem(TypeDisplayList, "x"), nullptr);
}

TEST(RenderCacheTest, KindsThatCannotBeMadeStoreNothing)
{
    RenderCache root("Root");
    // None of these kinds can be made, whether asked for by name or by number.
    for (int type : {int(TypeNoItem), int(TypeOffscreenBuffer), 9})
    {
        EXPECT_EQ(root.GetItem(type, "none"), nullptr) << type;
        EXPECT_EQ(root.GetItem(type, 2), nullptr) << type;
    }
    // Nothing was stored, so a real item can take the slot and the name.
    EXPECT_EQ(root.GetItem(TypeShader, 2)->m_name, "i 2");
}

TEST(RenderCacheTest, DestroyingLogsEachCacheBeforeItsChildren)
{
    RenderCache root("Root");
    root.GetCache("a/b", nullptr);
    root.GetCache("c", nullptr);
    root.GetCache("a", nullptr)->GetItem(TypeDisplayList, "inner");
    testing::internal::CaptureStderr();
    // An empty path destroys the root's whole tree: Root, a, b and c give four log lines, each
    // cache before the ones under it.
    root.DestroyCache("");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LT(log.find("Destroying Cache 'Root'"), log.find("Destroying Cache 'a'"));
    EXPECT_LT(log.find("Destroying Cache 'a'"), log.find("Destroying Cache 'b'"));
    EXPECT_EQ(CountLines(log, "Destroying Cache"), 4);

    bool created = false;
    // The root object stays usable but its children are gone, so a is made afresh.
    root.GetCache("a", &created);
    EXPECT_TRUE(created);
}

TEST(RenderCacheTest, DestroyingAPathRemovesOnlyThatBranch)
{
    RenderCache root("Root");
    RenderCache* kept = root.GetCache("a/keep", nullptr);
    root.GetCache("a/gone/deeper", nullptr);
    // Destroying a/gone takes deeper with it and leaves its sibling keep; a path that does not
    // exist changes nothing.
    root.DestroyCache("a/gone");
    root.DestroyCache("missing/path");
    bool created = false;
    EXPECT_EQ(root.GetCache("a/keep", nullptr), kept);
    root.GetCache("a", nullptr)->GetCache("gone", &created);
    EXPECT_TRUE(created);
}

TEST(RenderCacheTest, GlobalRootCanBeMadeAgain)
{
    RenderCache::Initialise();
    RenderCache* first = g_renderCache;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Root");
    testing::internal::CaptureStderr();
    // A second Initialise only logs that the root already exists.
    RenderCache::Initialise();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
    RenderCache::Shutdown();
    EXPECT_EQ(g_renderCache, nullptr);
}

TEST(DisplayListTest, DetailsAndUnrecordedPlay)
{
    DisplayList list;
    // Without polygons the details are a single space.
    EXPECT_EQ(list.GetDetails(), " ");
    list.m_numPolygons = 12;
    EXPECT_EQ(list.GetDetails(), "12 Polygons");
    testing::internal::CaptureStderr();
    // Playing a list that was never recorded only warns.
    list.Play();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wasn't yet ready"), std::string::npos);
}

TEST(ShaderTest, ActivatingBeforeCompileOnlyWarns)
{
    Shader* shader = Shader::New();
    testing::internal::CaptureStderr();
    shader->Activate();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("isn't properly set up"), std::string::npos);
    EXPECT_FALSE(shader->m_valid);
    delete shader;
}

}  // namespace
