// Curve evaluation and 4x4 matrix multiply/inverse. Each group has a plain
// reference implementation measured in the same run, so results read as
// ratios independent of the machine.
//   ./build/bench/bench_math --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

namespace
{
// Times animation curve sampling and 4x4 matrix products and inverses beside simple versions
// written here. Curves, sample times and matrices are all generated before the timed loops, from
// fixed formulas or a fixed seed, so the benchmarks in a group work on equal input. Each result
// goes through DoNotOptimize, without which the compiler could remove the work. Items are single
// evaluations, products or inverses, so rates can be compared even where sample counts differ.
AnimationCurve MakeCurve(int keyCount)
{
    AnimationCurve curve;
    for (int i = 0; i < keyCount; ++i)
    {
        // Keys lie a quarter second apart from zero: 4 keys end at 0.75 and 64 keys at 15.75. The
        // last key's time therefore also serves as the duration.
        const float t = float(i) * 0.25f;
        curve.AddKey(Keyframe(t, std::sin(t * 3.0f), std::cos(t), std::cos(t)));
    }
    return curve;
}

// Reference: bisection and the Hermite basis on every call, no cache.
float ReferenceEvaluate(const AnimationCurve& curve, float t)
{
    // Needs at least one key, since the first and last are read without a check.
    const KeyframeTpl<float>* keys = curve.GetKeys().begin();
    const int n = curve.GetKeyCount();
    // These two exits also protect the search below: past them t lies strictly between the first
    // and last key, so both hi[-1] and hi[0] exist.
    if (t <= keys[0].time)
        return keys[0].value;
    if (t >= keys[n - 1].time)
        return keys[n - 1].value;
    // Finds the first key later than t. For t = 0.3 that is the key at 0.5, so a is the key at
    // 0.25 and s is 0.2. As a.time <= t < b.time, dx can't be zero.
    const KeyframeTpl<float>* hi =
        std::upper_bound(keys, keys + n, t, [](float v, const KeyframeTpl<float>& k) { return v < k.time; });
    const KeyframeTpl<float>& a = hi[-1];
    const KeyframeTpl<float>& b = hi[0];
    const float dx = b.time - a.time;
    const float s = (t - a.time) / dx;
    // At s = 0 only a.value remains and at s = 1 only b.value. Slopes are per unit of time while s
    // runs from 0 to 1, hence their factor dx.
    const float s2 = s * s, s3 = s2 * s;
    return a.value * (2 * s3 - 3 * s2 + 1) + dx * a.outSlope * (s3 - 2 * s2 + s) + dx * b.inSlope * (s3 - s2) +
           b.value * (3 * s2 - 2 * s3);
}

// Small steps through the curve, as an animation samples it frame by frame.
std::vector<float> SequentialTimes(float duration)
{
    std::vector<float> times;
    // The end is left out. The short curve gets about 45 samples and the long one about 945,
    // roughly 15 per segment, so successive samples mostly stay between the same two keys.
    for (float t = 0.0f; t < duration; t += 1.0f / 60.0f)
        times.push_back(t);
    return times;
}

// Takes 1024 pseudo-random times in [0, duration), the same on each run. Successive samples seldom
// share a segment on the 64-key curve, which has 63, but often do on the 4-key curve, which has
// three; the two rows thus show different rates of reuse.
std::vector<float> ScatteredTimes(float duration)
{
    std::vector<float> times;
    unsigned state = 12345u;
    for (int i = 0; i < 1024; ++i)
    {
        state = state * 1664525u + 1013904223u;
        times.push_back(float(state >> 8) / float(1u << 24) * duration);
    }
    return times;
}

// Baseline for the sequential rows; the reference searches anew for every sample, however near the
// last one was.
void BM_CurveReferenceSequential(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve(int(state.range(0)));
    const std::vector<float> times = SequentialTimes(curve.GetRange().second);
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(ReferenceEvaluate(curve, t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

void BM_CurveEvaluateSequential(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve(int(state.range(0)));
    const std::vector<float> times = SequentialTimes(curve.GetRange().second);
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

// All samples lie inside the key range, so clamping never alters a time and the difference from
// Evaluate is in the cost of the call itself.
void BM_CurveEvaluateClampSequential(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve(int(state.range(0)));
    const std::vector<float> times = SequentialTimes(curve.GetRange().second);
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.EvaluateClamp(t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

void BM_CurveReferenceScattered(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve(int(state.range(0)));
    const std::vector<float> times = ScatteredTimes(curve.GetRange().second);
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(ReferenceEvaluate(curve, t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

// Read against the scattered reference: jumping between segments leaves little for a cache to
// reuse.
void BM_CurveEvaluateScattered(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve(int(state.range(0)));
    const std::vector<float> times = ScatteredTimes(curve.GetRange().second);
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

// Repeat wrap far outside the keys: the cache covers the current repetition.
void BM_CurveEvaluateRepeat(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(int(state.range(0)));
    // Set before any evaluation; the curve is not const here for this reason.
    curve.SetPostInfinity(2);
    const float duration = curve.GetRange().second;
    std::vector<float> times = SequentialTimes(duration);
    // Shifts the samples ten durations on: the 4-key curve is read from 7.5 to 8.25, which wraps
    // back to its 0 to 0.75.
    for (float& t : times)
        t += 10.0f * duration;
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}

// The argument is the key count that each benchmark passes to MakeCurve through state.range(0).
BENCHMARK(BM_CurveReferenceSequential)->Arg(4)->Arg(64);
BENCHMARK(BM_CurveEvaluateSequential)->Arg(4)->Arg(64);
BENCHMARK(BM_CurveEvaluateClampSequential)->Arg(4)->Arg(64);
BENCHMARK(BM_CurveReferenceScattered)->Arg(4)->Arg(64);
BENCHMARK(BM_CurveEvaluateScattered)->Arg(4)->Arg(64);
BENCHMARK(BM_CurveEvaluateRepeat)->Arg(4)->Arg(64);

// Builds 64 translate-rotate-scale matrices, so each has the last row 0 0 0 1 that the affine
// routines can count on. The scales multiply to 1 + 0.01 * f, between 1 and 1.63, so no matrix is
// singular and the inverses stay well conditioned in scale.
std::vector<Matrix4x4f> MakeMatrices()
{
    std::vector<Matrix4x4f> matrices(64);
    for (size_t i = 0; i < matrices.size(); ++i)
    {
        const float f = float(i);
        matrices[i].SetTRS(Vector3f(f, -f, 0.5f * f), EulerToQuaternion(Vector3f(0.1f * f, 0.2f, -0.3f * f)),
                           Vector3f(1.0f + 0.01f * f, 2.0f, 0.5f));
    }
    return matrices;
}

// Reference: the textbook triple loop over row and column accessors.
void ReferenceMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The output must be a separate matrix: elements of a and b are still being read after the
    // first ones of out are written.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(r, k) * b.Get(k, c);
            out.Get(r, c) = sum;
        }
}

// Reference: inverse through the adjugate in double precision.
void ReferenceInvert(const Matrix4x4f& m, Matrix4x4f& out)
{
    // All elements are copied first, so out may be the same matrix as m. Storage is by column: row
    // r, column c is s[r + 4 * c].
    double s[16];
    for (int i = 0; i < 16; ++i)
        s[i] = m.m_Data[i];
    // Determinant of the 3x3 left after dropping one row and one column. The remaining elements
    // are gathered column by column, so x[0], x[3] and x[6] form the first remaining row, along
    // which it is expanded.
    auto minor3 = [&](int skipRow, int skipCol)
    {
        double x[9];
        int k = 0;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (r != skipRow && c != skipCol)
                    x[k++] = s[r + 4 * c];
        return x[0] * (x[4] * x[8] - x[7] * x[5]) - x[3] * (x[1] * x[8] - x[7] * x[2]) +
               x[6] * (x[1] * x[5] - x[4] * x[2]);
    };
    double cof[16];
    double det = 0.0;
    // Signs alternate like a chessboard, negative where r + c is odd.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cof[r + 4 * c] = (((r + c) & 1) ? -1.0 : 1.0) * minor3(r, c);
    // Expands the determinant along row 0, reusing the cofactors already found.
    for (int c = 0; c < 4; ++c)
        det += s[4 * c] * cof[4 * c];
    // Writing to (c, r) transposes the cofactors into the adjugate. The division is unguarded, so
    // the input must have a nonzero determinant, as those from MakeMatrices do.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(c, r) = float(cof[r + 4 * c] / det);
}

// Multiplies each matrix by the next, giving 63 products per pass over 64 matrices; that is why
// the item count uses size() - 1.
void BM_MatrixMultiplyReference(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (size_t i = 0; i + 1 < m.size(); ++i)
        {
            ReferenceMultiply(m[i], m[i + 1], out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size() - 1));
}

void BM_MatrixMultiply(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (size_t i = 0; i + 1 < m.size(); ++i)
        {
            MultiplyMatrices4x4(m[i], m[i + 1], out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size() - 1));
}

// Takes the same pairs as the full product, so the gap between the two rows is the gain from the
// 3x4 form.
void BM_MatrixMultiply3x4(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (size_t i = 0; i + 1 < m.size(); ++i)
        {
            MultiplyMatrices3x4(m[i], m[i + 1], out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size() - 1));
}

// Inverts all 64 matrices in each pass, so here the item count is the full size.
void BM_MatrixInvertReference(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (const Matrix4x4f& a : m)
        {
            ReferenceInvert(a, out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size()));
}

// Both the return value and the matrix are passed to DoNotOptimize, so neither part of the result
// can be discarded.
void BM_MatrixInvert(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (const Matrix4x4f& a : m)
        {
            benchmark::DoNotOptimize(Matrix4x4f::Invert(a, out));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size()));
}

// Runs on the same matrices as the general inverse, so the two rows compare directly.
void BM_MatrixInvertAffine(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices();
    Matrix4x4f out;
    for (auto _ : state)
        for (const Matrix4x4f& a : m)
        {
            benchmark::DoNotOptimize(a.InvertAffine(out));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size()));
}

BENCHMARK(BM_MatrixMultiplyReference);
BENCHMARK(BM_MatrixMultiply);
BENCHMARK(BM_MatrixMultiply3x4);
BENCHMARK(BM_MatrixInvertReference);
BENCHMARK(BM_MatrixInvert);
BENCHMARK(BM_MatrixInvertAffine);
} // namespace
