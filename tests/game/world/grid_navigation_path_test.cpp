#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "world/grid_navigation_path.h"

namespace
{

// A run of path operations: a positive number appends that many waypoints,
// a negative one drops that many from the front, 0 clears; a number above
// 1000 reserves (that number - 1000) in all first.
struct PathCase
{
    std::string name;
    std::vector<int> steps;
};

// The path must hold exactly what a plain list given the same appends and
// drops holds, whether its waypoints sit in the route, in the block, or in
// a block kept from an earlier use.
TEST(GridNavigationPathTest, HoldsWhatAPlainListHoldsThroughAppendsAndDrops)
{
    const PathCase cases[] = {
        {"short path stays inline", {3, -1, 1, -3}},
        {"grows out of the inline part", {3, 4, -2, 9}},
        {"drops then fills to the end: moved back, not grown", {4, -3, 3, -1, 2}},
        {"grows while waypoints were passed", {4, -3, 40, -20, 30}},
        {"reserved block then appends", {1030, 30, -29, 5}},
        {"reserve smaller than held keeps all", {20, 1005, -2, 3}},
        {"cleared path reuses its block", {50, 0, 2, -1, 60, 0, 3}},
        {"walked to the end and appended again", {9, -9, 2, 7}},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridNavigationPath path;
        std::deque<Vector2> plain;
        float next = 0.0f;
        for (int step : c.steps)
        {
            if (step > 1000)
            {
                path.Reserve(step - 1000);
            }
            else if (step > 0)
            {
                for (int i = 0; i < step; ++i, next += 1.0f)
                {
                    path.Append(Vector2(next, -next));
                    plain.emplace_back(next, -next);
                }
            }
            else if (step < 0)
            {
                path.DropFront(-step);
                plain.erase(plain.begin(), plain.begin() + (-step));
            }
            else
            {
                path.Clear();
                plain.clear();
            }
            ASSERT_EQ(path.Size(), static_cast<int>(plain.size()));
            for (int i = 0; i < path.Size(); ++i)
            {
                EXPECT_EQ(path[i].m_pos.x, plain[i].x) << "waypoint " << i;
                EXPECT_EQ(path[i].m_pos.y, plain[i].y) << "waypoint " << i;
                EXPECT_EQ(path[i].m_door, -1);
            }
        }
    }
}

}  // namespace
