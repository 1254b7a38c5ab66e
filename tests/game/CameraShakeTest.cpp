// The camera's shake when the first crate lands, judged from where the
// quay's near edge (its side towards the camera, against the sky below it)
// shows in two columns of the frames: still before the landing, moved in the
// frames after it, back in its place once the shake is over, and the same in
// a run made at another time (the shadows-off run).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kShakeFrames = kCameraShakeFrames;

// The evening sky behind the quay: clearly blue.
bool IsSkyPixel(const std::uint8_t* p)
{
    return p[2] > p[0] + 40 && p[2] > p[1] + 20;
}

struct EdgeColumn
{
    int x = 0;
    double row = 0;
};

// Two columns of the quay's near edge, left and right of the crate on the
// quay, and where the camera at rest draws the edge in them.
std::vector<EdgeColumn> EdgeColumns(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    std::vector<EdgeColumn> columns;
    for (double u : {-0.3, 0.3})
    {
        // The quay's plane mesh spans -5 to 5 in its own x and z.
        const Vec3 edge = scene.ToWorld("Quay", {5.0 * u, 0, -5.0});
        double x = 0, y = 0;
        EXPECT_TRUE(scene.ToScreen(edge, frame.width, frame.height, x, y));
        columns.push_back({int(x), y});
    }
    return columns;
}

// The first row below which the column shows sky, searched near the row the
// edge is expected at; -1 when there is none.
int EdgeRow(const Image& frame, const EdgeColumn& column)
{
    for (int y = int(column.row) - 60; y < int(column.row) + 60; ++y)
        if (y > 0 && y < frame.height && IsSkyPixel(frame.At(column.x, y)) && !IsSkyPixel(frame.At(column.x, y - 1)))
            return y;
    return -1;
}

TEST(HarbourCamera, TheCameraShakesWhenTheFirstCrateLandsAndSettlesBack)
{
    const PlayerRun& run = FirstRun();
    const int shake = CameraShakeFrame(run);
    ASSERT_GT(shake, 5) << run.Console();
    ASSERT_LT(shake + kShakeFrames + 30, run.FrameCount());
    const std::vector<EdgeColumn> columns = EdgeColumns(run.Frame(1));
    for (const EdgeColumn& column : columns)
    {
        SCOPED_TRACE(column.x);
        const int rest = EdgeRow(run.Frame(2), column);
        ASSERT_GE(rest, 0);
        EXPECT_NEAR(column.row, rest, 3.0);
        // Still until the landing (a written frame may trail the script's).
        for (int frame = 2; frame < shake - 1; ++frame)
            EXPECT_EQ(rest, EdgeRow(run.Frame(frame), column)) << "frame " << frame;
        int moved = 0;
        for (int frame = shake - 1; frame <= shake + kShakeFrames; ++frame)
            moved = std::max(moved, std::abs(EdgeRow(run.Frame(frame), column) - rest));
        std::printf("the quay's edge at x %d: row %d at rest, up to %d pixels off in the shake\n", column.x, rest,
                    moved);
        EXPECT_GE(moved, 4);
        EXPECT_LT(moved, 60);
        for (int frame = shake + kShakeFrames + 2; frame < shake + kShakeFrames + 30; ++frame)
            EXPECT_EQ(rest, EdgeRow(run.Frame(frame), column)) << "frame " << frame;
    }
}

// The shake's random offsets start from the same seed in every run on the
// virtual clock: a run made later shakes the same.
TEST(HarbourCamera, TheShakeIsTheSameInARunMadeLater)
{
    const PlayerRun& later = ShadowsOffRun();
    const int shake = CameraShakeFrame(FirstRun());
    ASSERT_GT(shake, 5);
    ASSERT_EQ(shake, CameraShakeFrame(later));
    ASSERT_LT(shake + kShakeFrames, later.FrameCount());
    for (const EdgeColumn& column : EdgeColumns(FirstRun().Frame(1)))
        for (int frame = shake - 1; frame <= shake + kShakeFrames; ++frame)
            EXPECT_EQ(EdgeRow(FirstRun().Frame(frame), column), EdgeRow(later.Frame(frame), column))
                << "frame " << frame << ", column " << column.x;
}
} // namespace
} // namespace game_e2e
