// Skeleton::UpdateWorldPose on a 200-bone skeleton against a flat loop in the
// same run that builds each bone's local 2x3 matrix from the same values and
// multiplies it by its parent's (the goal: at least half the loop's rate).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace skeleton_update_bench
{
using namespace SkeletalAnimation;

// Both benchmarks pose the same tree of bones, with parents from ParentOf() and local values from
// LocalValue(). One builds runtime objects and calls UpdateWorldPose, the other fills a flat array
// and does the matrix work inline. Both count one item per bone, so the item rates compare
// directly. Changing how one side is filled means changing the other, or the two no longer do like
// work.
constexpr int kBones = 200;

// Numbers the bones as a binary heap: bones 1 and 2 hang from 0, and bone 199 from 99. A parent's
// index is always lower than its child's, which lets one forward pass find each parent already
// done.
int ParentOf(int i)
{
    return i == 0 ? -1 : (i - 1) / 2;
}

// The remainder is 0 to 10, so values run from 0.5 to 1.5 and a scale is never zero. For i = 3 and
// which = 2, 27 % 11 is 5, giving 1.0.
float LocalValue(int i, int which)
{
    return 0.5f + static_cast<float>((i * 7 + which * 3) % 11) * 0.1f;
}

Skeleton* MakeSkeleton()
{
    // The benchmark library may call the benchmark function several times; the static starts the
    // runtime once, while each call still gets a new skeleton.
    static bool started = ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    benchmark::DoNotOptimize(started);
    DefineSkeletalClasses();
    SkeletonData* data = ro2ded::New<SkeletonData>();
    for (int i = 0; i < kBones; ++i)
    {
        BoneData* parent = i == 0 ? nullptr : data->bones->Items->Data()[ParentOf(i)];
        BoneData* bone = ro2ded::New<BoneData>(i, System::String::New(("bone" + std::to_string(i)).c_str()), parent);
        bone->x = LocalValue(i, 0);
        bone->y = LocalValue(i, 1);
        // In degrees, from 15 to 45.
        bone->rotation = LocalValue(i, 2) * 30.0f;
        bone->scaleX = LocalValue(i, 3);
        bone->scaleY = LocalValue(i, 4);
        data->bones->Add(bone);
    }
    return ro2ded::New<Skeleton>(data);
}

void BM_SkeletonUpdateWorldPose(benchmark::State& state)
{
    Skeleton* skeleton = MakeSkeleton();
    for (auto _ : state)
    {
        skeleton->UpdateWorldPose();
        benchmark::DoNotOptimize(skeleton->bones->Items->Data()[kBones - 1]->worldX);
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_SkeletonUpdateWorldPose);

// The first group is the local input and the second the world result: a and b are the top row of
// the 2x2 part, c and d the bottom row, and worldX and worldY the translation.
struct FlatBone
{
    int parent;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    float a, b, c, d, worldX, worldY;
};

void BM_FlatTransformLoop(benchmark::State& state)
{
    std::vector<FlatBone> bones(kBones);
    for (int i = 0; i < kBones; ++i)
        bones[i] = {ParentOf(i),
                    LocalValue(i, 0),
                    LocalValue(i, 1),
                    LocalValue(i, 2) * 30.0f,
                    LocalValue(i, 3),
                    LocalValue(i, 4),
                    0.0f,
                    0.0f,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0};
    constexpr float degRad = 0.017453292f;
    for (auto _ : state)
    {
        for (FlatBone& bone : bones)
        {
            double rx = static_cast<double>((bone.rotation + bone.shearX) * degRad);
            // The y axis stands 90 degrees on from the x axis. With a rotation of 30 and no shear
            // its angle is 120, so lb is -0.5 * scaleY.
            double ry = static_cast<double>((bone.rotation + 90.0f + bone.shearY) * degRad);
            float la = static_cast<float>(std::cos(rx)) * bone.scaleX;
            float lb = static_cast<float>(std::cos(ry)) * bone.scaleY;
            float lc = static_cast<float>(std::sin(rx)) * bone.scaleX;
            float ld = static_cast<float>(std::sin(ry)) * bone.scaleY;
            // The root has no parent matrix to multiply by, so its local values are its world
            // values.
            if (bone.parent < 0)
            {
                bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld, bone.worldX = bone.x, bone.worldY = bone.y;
                continue;
            }
            // The parent comes earlier in the array, so its world values already belong to this
            // iteration.
            const FlatBone& p = bones[bone.parent];
            bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
            bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
            bone.a = p.a * la + p.b * lc;
            bone.b = p.a * lb + p.b * ld;
            bone.c = p.c * la + p.d * lc;
            bone.d = p.c * lb + p.d * ld;
        }
        benchmark::DoNotOptimize(bones[kBones - 1].worldX);
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_FlatTransformLoop);
} // namespace skeleton_update_bench
