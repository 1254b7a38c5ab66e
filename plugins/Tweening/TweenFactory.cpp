/*
 * Sets up the library's defaults, creates tweens and sequences, and runs operations on groups of
 * tweens. Set-up happens once, guarded by initialized: arguments of the caller win over the stored
 * settings asset, which wins over the static values in force. The To family and the punch and
 * shake builders all end in CreateTyped and can return null. The group operations hand an
 * operation, a filter and its keys to TweenScheduler and return the count it gives back.
 * ClearEverything drops the tweens and, when asked, restores the settings so that set-up can run
 * again.
 */
#include "plugins/Tweening/TweenFactory.h"

#include <cmath>
#include <string>

#include "Runtime/core/log/StoredValueCheck.h"
#include "managed/engine/Application.h"
#include "managed/engine/Random.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenMath.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSettingsAsset.h"
#include "plugins/Tweening/TweenSetup.h"

namespace Tweening
{
using DazazEngine::Vector3;

TweenDriver* TweenFactory::Initialize()
{
    // A null pointer stands for an option the caller did not give, which InitializeFrom then takes
    // from the asset if there is one.
    return InitializeWith(nullptr, nullptr, nullptr);
}

TweenDriver* TweenFactory::Initialize(bool poolable, bool useSafeMode, LogMode mode)
{
    return InitializeWith(&poolable, &useSafeMode, &mode);
}

// A stored enumeration value from 0 to last, else fallback.
template <typename E> static E StoredEnum(const StoredValueSite& site, const char* field, E value, E last, E fallback)
{
    // The check works on the numeric value, so last must be the enumerator with the highest number
    // that may be stored.
    return static_cast<E>(StoredValueCheck::Check(site, field, static_cast<int>(value),
                                                  StoredValueContract::Between(0.0, static_cast<double>(last)),
                                                  static_cast<int>(fallback)));
}

static TweenSettingsAsset* LoadTweenSettingsAsset()
{
    DazazEngine::Object* loaded =
        DazazEngine::Resources::ResourcesLoadAny(System::String::New(TweenSettingsAsset::kAssetName));
    // The lookup goes by name alone and could find an asset of another type, which the static_cast
    // below would misread.
    if (loaded == nullptr ||
        !ro2ded::IsInstance(reinterpret_cast<Ro2DedObject*>(loaded), ro2ded::ClassOf<TweenSettingsAsset>()))
        return nullptr;
    return static_cast<TweenSettingsAsset*>(loaded);
}

TweenDriver* TweenFactory::InitializeWith(const bool* poolable, const bool* useSafeMode, const LogMode* mode)
{
    // Once set up, the call returns the existing driver and ignores its arguments. They count
    // again only after ClearEverything with resetSettings has lowered the flag.
    if (initialized)
        return driver;
    // Outside play mode and during shutdown the caller gets null, and the flag stays down, so a
    // later call can still set up.
    if (!DazazEngine::Application::get_isPlaying() || quitting)
        return nullptr;
    return InitializeFrom(LoadTweenSettingsAsset(), poolable, useSafeMode, mode);
}

TweenDriver* TweenFactory::AutoInitialize()
{
    // Tests neither play mode nor quitting; EnsureInitialized does so before it calls this.
    return InitializeFrom(LoadTweenSettingsAsset(), nullptr, nullptr, nullptr);
}

TweenDriver* TweenFactory::InitializeFrom(TweenSettingsAsset* asset, const bool* poolable, const bool* useSafeMode,
                                          const LogMode* mode)
{
    // Raised before the rest, so that a nested call to Initialize or EnsureInitialized made during
    // set-up returns at once instead of starting a second one.
    initialized = true;
    if (poolable != nullptr)
        defaultPoolable = *poolable;
    if (useSafeMode != nullptr)
        safeMode = *useSafeMode;
    if (mode != nullptr)
        SetLogMode(*mode);
    TweenDriver::Install();
    // A managed reference can be non-null while its engine object is gone. Both must be there, as
    // the site below dereferences the native pointer.
    if (asset != nullptr && DazazEngine::Object::ObjectToBool(asset))
    {
        // The asset is stored data: a value outside its field's range keeps
        // the setting in force, with a line naming the asset and the field.
        const StoredValueSite site(*static_cast<const ::Object*>(asset->GetCachedPtr()));
        // An argument given by the caller was applied above and must not be overwritten by the
        // asset; the same test guards the log mode and the pooling default.
        if (useSafeMode == nullptr)
            safeMode = asset->safeMode;
        if (mode == nullptr)
            SetLogMode(StoredEnum(site, "logMode", asset->logMode, LogMode::OnlyErrors, logMode));
        if (poolable == nullptr)
            defaultPoolable = asset->defaultPoolable;
        timeScale = StoredValueCheck::Finite(site, "timeScale", asset->timeScale, timeScale);
        smoothedDelta = asset->smoothedDelta;
        peakReportEnabled = asset->peakReportEnabled;
        gizmosEnabled = asset->gizmosEnabled;
        defaultAutoPlay =
            StoredEnum(site, "defaultAutoPlay", asset->defaultAutoPlay, AutoPlayMode::All, defaultAutoPlay);
        defaultUpdateChannel = StoredEnum(site, "defaultUpdateChannel", asset->defaultUpdateChannel,
                                          UpdateChannel::Fixed, defaultUpdateChannel);
        defaultIgnoresTimeScale = asset->defaultIgnoresTimeScale;
        defaultEase = StoredEnum(site, "defaultEase", asset->defaultEase, EaseKind::Custom, defaultEase);
        defaultEaseStrength =
            StoredValueCheck::Finite(site, "defaultEaseStrength", asset->defaultEaseStrength, defaultEaseStrength);
        defaultEaseWavePeriod = StoredValueCheck::Finite(site, "defaultEaseWavePeriod", asset->defaultEaseWavePeriod,
                                                         defaultEaseWavePeriod);
        defaultKillOnComplete = asset->defaultKillOnComplete;
        defaultLoopMode =
            StoredEnum(site, "defaultLoopMode", asset->defaultLoopMode, LoopMode::Cumulative, defaultLoopMode);
    }
    // Comes after the asset has been read, so both the level tested and the settings printed are
    // the final ones.
    if (TweenDebug::verbosity >= 2)
    {
        static const char* const kModeNames[] = {"Standard", "Detailed", "OnlyErrors"};
        // A mode passed in by the caller has not been range-checked, so the index is tested before
        // it reaches the name table.
        const int32_t m = static_cast<int32_t>(logMode);
        TweenDebug::Info(std::string("initialized (safe mode: ") + (safeMode ? "True" : "False") + ", tweens are " +
                         (defaultPoolable ? "pooled" : "not pooled") +
                         ", log mode: " + (m >= 0 && m <= 2 ? kModeNames[m] : "OnlyErrors") + ")");
    }
    return driver;
}

void TweenFactory::EnsureInitialized()
{
    // When this returns early no driver is made, yet CreateSequence carries on and uses the static
    // defaults as they stand.
    if (initialized || quitting || !DazazEngine::Application::get_isPlaying())
        return;
    AutoInitialize();
}

void TweenFactory::SetLogMode(LogMode mode)
{
    // The two must change together: logMode is the setting that is printed and serves as fallback
    // for the asset, while the level in TweenDebug is what callers test before they log. Writing
    // logMode alone would leave the old level in force.
    logMode = mode;
    TweenDebug::SetLogMode(mode);
}

void TweenFactory::ConfigureCapacity(int32_t valueTweens, int32_t sequences)
{
    TweenScheduler::ConfigureCapacity(valueTweens, sequences);
}

void TweenFactory::ClearEverything(bool resetSettings)
{
    TweenScheduler::Purge();
    PluginRegistry::Purge();
    // Without the reset only tweens and plugins are purged; the settings, the driver and the
    // initialized flag stay as they are.
    if (!resetSettings)
        return;
    // Lets the next Initialize or EnsureInitialized run set-up again and read the asset anew.
    initialized = false;
    // Safe mode stays on, as static initialisation leaves it: without it a
    // throwing handler or writer would escape into the player loop.
    safeMode = true;
    peakReportEnabled = false;
    gizmosEnabled = true;
    timeScale = 1.0f;
    smoothedDelta = false;
    // Goes through the setter so that the verbosity in TweenDebug falls to 0 as well.
    SetLogMode(LogMode::OnlyErrors);
    defaultEase = EaseKind::OutQuad;
    defaultEaseStrength = 1.70158f;
    defaultEaseWavePeriod = 0.0f;
    defaultUpdateChannel = UpdateChannel::Frame;
    defaultIgnoresTimeScale = false;
    defaultAutoPlay = AutoPlayMode::All;
    defaultLoopMode = LoopMode::FromStart;
    defaultKillOnComplete = true;
    defaultPoolable = false;
    peakValueTweens = 0;
    peakSequences = 0;
    // Done last: peakReportEnabled is already false, so the OnDestroy of the departing driver
    // prints no report of the peaks just zeroed.
    TweenDriver::Uninstall();
}

void TweenFactory::ClearPools()
{
    TweenScheduler::EmptyPools();
}

int32_t TweenFactory::ValidateAll()
{
    return TweenScheduler::DropInvalid();
}

// Each row below names the value type that is read and written, the type the end value is stored
// in, and the options type. The first two mostly agree; the Quaternion row is the exception, as it
// takes its end as a Vector3.
#define TWEEN_FACTORY_TO(V, S, O)                                                                                      \
    TypedTween<V, S, O>* TweenFactory::To(ValueReader<V>* getter, ValueWriter<V>* setter, S end, float duration)       \
    {                                                                                                                  \
        return CreateTyped<V, S, O>(getter, setter, end, duration);                                                    \
    }
TWEEN_FACTORY_TO(float, float, FloatOptions)
TWEEN_FACTORY_TO(double, double, EmptyOptions)
TWEEN_FACTORY_TO(int32_t, int32_t, EmptyOptions)
TWEEN_FACTORY_TO(uint32_t, uint32_t, UnsignedOptions)
TWEEN_FACTORY_TO(int64_t, int64_t, EmptyOptions)
TWEEN_FACTORY_TO(uint64_t, uint64_t, EmptyOptions)
TWEEN_FACTORY_TO(System::String*, System::String*, TextOptions)
TWEEN_FACTORY_TO(DazazEngine::Vector2, DazazEngine::Vector2, VectorOptions)
TWEEN_FACTORY_TO(DazazEngine::Vector3, DazazEngine::Vector3, VectorOptions)
TWEEN_FACTORY_TO(DazazEngine::Vector4, DazazEngine::Vector4, VectorOptions)
TWEEN_FACTORY_TO(DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions)
TWEEN_FACTORY_TO(DazazEngine::Color, DazazEngine::Color, ColorOptions)
TWEEN_FACTORY_TO(DazazEngine::Rect, DazazEngine::Rect, RectOptions)
TWEEN_FACTORY_TO(DazazEngine::RectOffset*, DazazEngine::RectOffset*, EmptyOptions)
TWEEN_FACTORY_TO(ColorPair, ColorPair, ColorOptions)
#undef TWEEN_FACTORY_TO

TypedTween<DazazEngine::Quaternion, DazazEngine::Quaternion, EmptyOptions>*
TweenFactory::ToWithPlugin(TweenPlugin<Quaternion, Quaternion, EmptyOptions>* plugin, ValueReader<Quaternion>* getter,
                           ValueWriter<Quaternion>* setter, Quaternion end, float duration)
{
    // A null plugin raises here, at the caller's mistake, before a tween is created; the path
    // overload below does the same.
    return CreateTyped<Quaternion, Quaternion, EmptyOptions>(getter, setter, end, duration, ro2ded::NullCheck(plugin));
}

TypedTween<Vector3, TweenPath*, PathOptions>*
TweenFactory::ToWithPlugin(TweenPlugin<Vector3, TweenPath*, PathOptions>* plugin, ValueReader<Vector3>* getter,
                           ValueWriter<Vector3>* setter, TweenPath* end, float duration)
{
    return CreateTyped<Vector3, TweenPath*, PathOptions>(getter, setter, end, duration, ro2ded::NullCheck(plugin));
}

TypedTween<Vector3, Vector3, VectorOptions>* TweenFactory::ToSingleAxis(ValueReader<Vector3>* getter,
                                                                        ValueWriter<Vector3>* setter, float end,
                                                                        float duration, AxisMask axis)
{
    // The end value goes into all three components, so whichever axis the mask selects finds it
    // there. The mask lives in the tween's options and can be set only once the tween exists.
    auto* t = To(getter, setter, Vector3{end, end, end}, duration);
    if (t != nullptr)
        t->options.axes = axis;
    return t;
}

TypedTween<DazazEngine::Color, DazazEngine::Color, ColorOptions>*
TweenFactory::ToColorAlpha(ValueReader<Color>* getter, ValueWriter<Color>* setter, float endAlpha, float duration)
{
    // Only the alpha is the caller's; the other channels are filled with zeros, and alphaOnly
    // marks the tween accordingly.
    auto* t = To(getter, setter, Color{0.0f, 0.0f, 0.0f, endAlpha}, duration);
    if (t != nullptr)
        t->options.alphaOnly = true;
    return t;
}

TypedTween<float, float, FloatOptions>* TweenFactory::ToFreeFloat(ValueWriter<float>* setter, float start, float end,
                                                                  float duration)
{
    // The value lives in a one-element managed array shared by both callbacks.
    System::ArrayOf<float>* value = System::ArrayOf<float>::New(1);
    // Written before the tween is built, so that the first read through the getter already yields
    // the start value.
    value->At(0) = start;
    auto* getter = ValueReader<float>::FromLambda([value]() { return value->At(0); });
    auto* writer = ValueWriter<float>::FromLambda(
        [value, setter](float v)
        {
            // Stored before the caller's setter runs, so the getter returns the new value even if
            // the setter raises. A null setter raises at the first write, not when the tween is
            // created.
            value->At(0) = v;
            ro2ded::NullCheck(setter)->Invoke(v);
        });
    auto* t = To(getter, writer, end, duration);
    if (t != nullptr)
        t->fromAllowed = false;
    return t;
}

TypedTween<Vector3, PointArray*, PointListOptions>* TweenFactory::ToWaypoints(ValueReader<Vector3>* getter,
                                                                              ValueWriter<Vector3>* setter,
                                                                              PointArray* points,
                                                                              System::ArrayOf<float>* durations)
{
    ro2ded::NullCheck(points);
    ro2ded::NullCheck(durations);
    // Each point needs a duration of its own, so unequal lengths are refused with a logged error
    // and a null result, which the punch and shake builders pass on.
    if (points->get_Length() != durations->get_Length())
    {
        TweenDebug::LogError("waypoints and their durations differ in number");
        return nullptr;
    }
    const int32_t count = points->get_Length();
    // The tween gets copies, so the caller may change or reuse its arrays without altering a tween
    // that is under way.
    PointArray* pointsCopy = PointArray::New(count);
    System::ArrayOf<float>* durationsCopy = System::ArrayOf<float>::New(count);
    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        pointsCopy->At(i) = points->At(i);
        durationsCopy->At(i) = durations->At(i);
        total += durations->At(i);
    }
    // The tween's own duration is the sum of the segments: 0.2, 0.3 and 0.5 give 1.0. The single
    // lengths follow in the options.
    auto* t = CreateTyped<Vector3, PointArray*, PointListOptions>(getter, setter, pointsCopy, total);
    if (t == nullptr)
        return nullptr;
    t->fromAllowed = false;
    t->options.durations = durationsCopy;
    return t;
}

// At least two segments; the durations grow with the index and then add up
// to the whole duration.
static System::ArrayOf<float>* ShakeSegmentDurations(int32_t n, float duration, bool growing)
{
    System::ArrayOf<float>* d = System::ArrayOf<float>::New(n);
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        // Growing durations are first taken as shares of the whole: for 4 segments and 1 s they
        // are 0.25, 0.5, 0.75 and 1, with a sum of 2.5. The scale of 0.4 below turns them into
        // 0.1, 0.2, 0.3 and 0.4, which add up to 1 s again.
        d->At(i) =
            growing ? static_cast<float>(i + 1) / static_cast<float>(n) * duration : duration / static_cast<float>(n);
        sum += d->At(i);
    }
    // A zero duration makes the sum zero; the segments then stay zero instead of becoming NaN from
    // a division by zero.
    const float scale = sum != 0.0f ? duration / sum : 0.0f;
    for (int32_t i = 0; i < n; ++i)
        d->At(i) *= scale;
    return d;
}

// The vibrato is the number of segments per second: 10 over 0.55 s gives 5.5, cut to 5. Products
// up to 2, negative, infinite and NaN ones give 2, and the count stops at one million. The
// builders divide by the result and write to index n - 1, so it must never be zero.
static int32_t ShakeSegmentCount(int32_t vibrato, float duration)
{
    const float raw = static_cast<float>(vibrato) * duration;
    // Truncated toward zero; never converts a value an int cannot hold.
    const int32_t n = std::isfinite(raw) && raw > 2.0f ? (raw < 1.0e6f ? static_cast<int32_t>(raw) : 1000000) : 2;
    return n <= 2 ? 2 : n;
}

TypedTween<Vector3, PointArray*, PointListOptions>* TweenFactory::CreatePunch(ValueReader<Vector3>* getter,
                                                                              ValueWriter<Vector3>* setter,
                                                                              Vector3 direction, float duration,
                                                                              int32_t vibrato, float elasticity)
{
    // Elasticity is the share of the strength used for the swings against the direction: at 0
    // those points are zero vectors, at 1 they swing back as far as the current strength allows.
    if (elasticity > 1.0f)
        elasticity = 1.0f;
    else if (elasticity < 0.0f)
        elasticity = 0.0f;
    float strength = direction.Vector3Length();
    const int32_t n = ShakeSegmentCount(vibrato, duration);
    // The strength falls by one equal step per point. A direction of length 10 with 5 segments
    // loses 2 each time, and with elasticity 0.5 the points lie at 10, -4, 6, -2 and 0 along the
    // direction.
    const float decay = strength / static_cast<float>(n);
    System::ArrayOf<float>* durations = ShakeSegmentDurations(n, duration, true);
    PointArray* points = PointArray::New(n);
    for (int32_t i = 0; i < n - 1; ++i)
    {
        if (i == 0)
            points->At(i) = direction;
        else if (i % 2 != 0)
            points->At(i) = Vector3::Vector3ClampLength(-direction, strength * elasticity);
        else
            points->At(i) = Vector3::Vector3ClampLength(direction, strength);
        strength -= decay;
    }
    // The loop stops one short so that the last point can be the zero vector: the movement ends
    // with no displacement left.
    points->At(n - 1) = Vector3::Vector3Zero();
    auto* t = ToWaypoints(getter, setter, points, durations);
    // Creation may have failed, so the mark for the special start-up is set only on a tween that
    // exists.
    if (t != nullptr)
        t->startupSpecial = StartupSpecial::Punch;
    return t;
}

static TypedTween<Vector3, PointArray*, PointListOptions>*
BuildShake(ValueReader<Vector3>* getter, ValueWriter<Vector3>* setter, float duration, Vector3 strength,
           int32_t vibrato, float randomness, bool ignoreZ, bool vectorBased, bool fadeOut)
{
    // In vector mode the length of the strength sets the swing and its components limit the single
    // axes. Otherwise only x is read, as the one strength for the whole shake.
    float magnitude = vectorBased ? strength.Vector3Length() : strength.x;
    const int32_t n = ShakeSegmentCount(vibrato, duration);
    const float decay = magnitude / static_cast<float>(n);
    // With fadeOut the segments grow longer while the swings get smaller; without it, lengths and
    // swings stay even.
    System::ArrayOf<float>* durations = ShakeSegmentDurations(n, duration, fadeOut);
    // The random first angle makes shakes with equal arguments run differently.
    float angle = DazazEngine::Random::Range(0.0f, 360.0f);
    PointArray* points = PointArray::New(n);
    const Vector3 up = Vector3::Vector3Up();
    for (int32_t i = 0; i < n - 1; ++i)
    {
        // Each point lies roughly opposite the one before. From angle 30 with randomness 90, the
        // next angle falls between -240 and -60; with randomness 0 it is -150, exactly opposite,
        // and the shake runs to and fro along one line.
        if (i > 0)
            angle = angle - 180.0f + DazazEngine::Random::Range(-randomness, randomness);
        if (vectorBased)
        {
            const DazazEngine::Quaternion turn =
                DazazEngine::Quaternion::QuaternionAngleAxis(DazazEngine::Random::Range(-randomness, randomness), up);
            Vector3 v = turn * TweenMath::VectorFromAngle(angle, magnitude);
            // Each component is taken from the vector after it has been cut to that axis's
            // strength, so an axis with strength 0 gets no movement. The order counts, as each
            // later line works on a vector the earlier ones have changed.
            v.x = Vector3::Vector3ClampLength(v, strength.x).x;
            v.y = Vector3::Vector3ClampLength(v, strength.y).y;
            v.z = Vector3::Vector3ClampLength(v, strength.z).z;
            points->At(i) = v;
            if (fadeOut)
                magnitude -= decay;
            // The axis limits shrink along with the magnitude. A strength of (3, 4, 0) has length
            // 5; with 5 segments and fadeOut the magnitude drops to 4 after the first point and
            // the limits become (2.4, 3.2, 0). Without fadeOut the magnitude equals the length and
            // nothing changes.
            strength = Vector3::Vector3ClampLength(strength, magnitude);
        }
        else
        {
            Vector3 v = TweenMath::VectorFromAngle(angle, magnitude);
            // Turning about the up axis mixes x and z; ignoreZ leaves the vector as the angle gave
            // it.
            if (!ignoreZ)
                v = DazazEngine::Quaternion::QuaternionAngleAxis(DazazEngine::Random::Range(-randomness, randomness),
                                                                 up) *
                    v;
            points->At(i) = v;
            if (fadeOut)
                magnitude -= decay;
        }
    }
    points->At(n - 1) = Vector3::Vector3Zero();
    auto* t = TweenFactory::ToWaypoints(getter, setter, points, durations);
    if (t != nullptr)
        t->startupSpecial = StartupSpecial::Shake;
    return t;
}

TypedTween<Vector3, PointArray*, PointListOptions>*
TweenFactory::CreateShake(ValueReader<Vector3>* getter, ValueWriter<Vector3>* setter, float duration, float strength,
                          int32_t vibrato, float randomness, bool ignoreZ, bool fadeOut)
{
    // BuildShake reads only the x component when vectorBased is false; the other two just fill the
    // vector.
    return BuildShake(getter, setter, duration, Vector3{strength, strength, strength}, vibrato, randomness, ignoreZ,
                      false, fadeOut);
}

TypedTween<Vector3, PointArray*, PointListOptions>*
TweenFactory::CreateShake(ValueReader<Vector3>* getter, ValueWriter<Vector3>* setter, float duration, Vector3 strength,
                          int32_t vibrato, float randomness, bool fadeOut)
{
    // The vector branch does not read ignoreZ, hence the plain false: a caller who wants no z
    // movement passes a strength with z = 0.
    return BuildShake(getter, setter, duration, strength, vibrato, randomness, false, true, fadeOut);
}

TweenSequence* TweenFactory::CreateSequence()
{
    // Must come before ApplyDefaults, so that the first sequence of a session already takes its
    // defaults from the settings asset.
    EnsureInitialized();
    TweenSequence* sequence = TweenScheduler::AcquireSequence();
    TweenSequence::ApplyDefaults(sequence);
    return sequence;
}

// Count-killed mode: the flag asks Finish to count only the tweens it kills.
int32_t TweenFactory::FinishAll(bool withHandlers)
{
    // The number argument carries withHandlers as 1 or 0, since ApplyOperation has a single flag
    // and Finish uses it for the counting mode.
    return TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::All, nullptr, false,
                                          withHandlers ? 1.0f : 0.0f);
}

int32_t TweenFactory::Finish(System::Object* x, bool withHandlers)
{
    // Tag and target are null on a tween that has none, so a null key is refused here and not
    // passed on for comparison.
    if (x == nullptr)
        return 0;
    return TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::TagOrTarget, x, false,
                                          withHandlers ? 1.0f : 0.0f);
}

int32_t TweenFactory::FinishAllCountKilled()
{
    return TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::All, nullptr, true, 0.0f);
}

int32_t TweenFactory::FinishAllExceptCountKilled(System::ArrayOf<System::Object*>* except)
{
    return TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::AllExceptTagsOrTargets, nullptr, true,
                                          0.0f, nullptr, except);
}

int32_t TweenFactory::FinishCountKilled(System::Object* x)
{
    if (x == nullptr)
        return 0;
    return TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::TagOrTarget, x, true, 0.0f);
}

int32_t TweenFactory::KillAll(bool finishFirst)
{
    // Finishing counts only the tweens it kills, and the release counts those that are left, so
    // none is counted twice. If finishing kills three of five tweens, the result is 3 + 2 = 5.
    int32_t count = finishFirst ? FinishAllCountKilled() : 0;
    return count + TweenScheduler::ReleaseAll();
}

int32_t TweenFactory::KillAll(bool finishFirst, System::ArrayOf<System::Object*>* except)
{
    // A null list means no exceptions and takes the simpler path that releases everything.
    if (except == nullptr)
        return KillAll(finishFirst);
    // The same exceptions go to both steps; otherwise a tween meant to be spared could be
    // finished, and killed by that, before the kill step skips it.
    int32_t count = finishFirst ? FinishAllExceptCountKilled(except) : 0;
    return count + TweenScheduler::ApplyOperation(TweenOperation::Kill, TweenFilter::AllExceptTagsOrTargets, nullptr,
                                                  false, 0.0f, nullptr, except);
}

int32_t TweenFactory::Kill(System::Object* x, bool finishFirst)
{
    if (x == nullptr)
        return 0;
    int32_t count = finishFirst ? FinishCountKilled(x) : 0;
    return count + TweenScheduler::ApplyOperation(TweenOperation::Kill, TweenFilter::TagOrTarget, x, false, 0.0f);
}

// What flag and number mean depends on the operation: Seek takes the time as number and whether to
// play as flag, while Replay and GoToStart use the flag for the start delay. The others leave both
// at their defaults.
static int32_t FactoryApplyToAll(TweenOperation operation, bool flag = false, float number = 0.0f)
{
    return TweenScheduler::ApplyOperation(operation, TweenFilter::All, nullptr, flag, number);
}

static int32_t FactoryApplyToOne(TweenOperation operation, System::Object* x, bool flag = false, float number = 0.0f)
{
    if (x == nullptr)
        return 0;
    return TweenScheduler::ApplyOperation(operation, TweenFilter::TagOrTarget, x, flag, number);
}

static int32_t FactoryApplyToBoth(TweenOperation operation, System::Object* target, System::Object* tag,
                                  bool flag = false)
{
    // Both keys are required: with either one null nothing is touched and the count is 0.
    if (target == nullptr || tag == nullptr)
        return 0;
    // The tag travels as the main key and the target as the extra one, the reverse of this
    // helper's parameter order; both are plain object pointers, so the compiler would not notice a
    // swap.
    return TweenScheduler::ApplyOperation(operation, TweenFilter::TagAndTarget, tag, flag, 0.0f, target);
}

int32_t TweenFactory::ReverseAll()
{
    return FactoryApplyToAll(TweenOperation::Reverse);
}
int32_t TweenFactory::Reverse(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::Reverse, x);
}
int32_t TweenFactory::SeekAll(float time, bool andPlay)
{
    return FactoryApplyToAll(TweenOperation::Seek, andPlay, time);
}
int32_t TweenFactory::Seek(System::Object* x, float time, bool andPlay)
{
    return FactoryApplyToOne(TweenOperation::Seek, x, andPlay, time);
}
int32_t TweenFactory::PauseAll()
{
    return FactoryApplyToAll(TweenOperation::Pause);
}
int32_t TweenFactory::Pause(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::Pause, x);
}
int32_t TweenFactory::PlayAll()
{
    return FactoryApplyToAll(TweenOperation::Play);
}
int32_t TweenFactory::Play(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::Play, x);
}
int32_t TweenFactory::Play(System::Object* target, System::Object* tag)
{
    return FactoryApplyToBoth(TweenOperation::Play, target, tag);
}
int32_t TweenFactory::RunForwardAll()
{
    return FactoryApplyToAll(TweenOperation::RunForward);
}
int32_t TweenFactory::RunForward(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::RunForward, x);
}
int32_t TweenFactory::RunForward(System::Object* target, System::Object* tag)
{
    return FactoryApplyToBoth(TweenOperation::RunForward, target, tag);
}
int32_t TweenFactory::RunBackwardAll()
{
    return FactoryApplyToAll(TweenOperation::RunBackward);
}
int32_t TweenFactory::RunBackward(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::RunBackward, x);
}
int32_t TweenFactory::RunBackward(System::Object* target, System::Object* tag)
{
    return FactoryApplyToBoth(TweenOperation::RunBackward, target, tag);
}
int32_t TweenFactory::ReplayAll(bool includeDelay)
{
    return FactoryApplyToAll(TweenOperation::Replay, includeDelay);
}
int32_t TweenFactory::Replay(System::Object* x, bool includeDelay)
{
    return FactoryApplyToOne(TweenOperation::Replay, x, includeDelay);
}
int32_t TweenFactory::Replay(System::Object* target, System::Object* tag, bool includeDelay)
{
    return FactoryApplyToBoth(TweenOperation::Replay, target, tag, includeDelay);
}
int32_t TweenFactory::GoToStartAll(bool includeDelay)
{
    return FactoryApplyToAll(TweenOperation::GoToStart, includeDelay);
}
int32_t TweenFactory::GoToStart(System::Object* x, bool includeDelay)
{
    return FactoryApplyToOne(TweenOperation::GoToStart, x, includeDelay);
}
int32_t TweenFactory::ReturnToStartAll()
{
    return FactoryApplyToAll(TweenOperation::ReturnToStart);
}
int32_t TweenFactory::ReturnToStart(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::ReturnToStart, x);
}
int32_t TweenFactory::PauseOrResumeAll()
{
    return FactoryApplyToAll(TweenOperation::PauseOrResume);
}
int32_t TweenFactory::PauseOrResume(System::Object* x)
{
    return FactoryApplyToOne(TweenOperation::PauseOrResume, x);
}

bool TweenFactory::IsRunning(System::Object* x)
{
    // Uses the group machinery as a query: the returned count only has to be above zero. A null x
    // counts as 0 and so gives false.
    return FactoryApplyToOne(TweenOperation::CountRunning, x) > 0;
}

int32_t TweenFactory::CountPlaying()
{
    return TweenScheduler::PlayingCount();
}

System::Collections::Generic::List<TweenBase*>* TweenFactory::ListPlaying()
{
    // One scheduler query serves both lists: true asks for the playing tweens, and ListPaused
    // passes false.
    return TweenScheduler::ListActive(true);
}

System::Collections::Generic::List<TweenBase*>* TweenFactory::ListPaused()
{
    return TweenScheduler::ListActive(false);
}

System::Collections::Generic::List<TweenBase*>* TweenFactory::ListByTag(System::Object* tag, bool playingOnly)
{
    // A null tag yields a null list, not an empty one, so callers must test the result before they
    // walk it.
    if (tag == nullptr)
        return nullptr;
    return TweenScheduler::ListByTag(tag, playingOnly);
}

System::Collections::Generic::List<TweenBase*>* TweenFactory::ListByTarget(System::Object* target, bool playingOnly)
{
    return TweenScheduler::ListByTarget(target, playingOnly);
}
} // namespace Tweening
