// The native side of "DazazEngine.LineRenderer" and
// "DazazEngine.TrailRenderer": the shared width, colour and tessellation
// settings (written copy-on-write), the line's positions and the trail's
// settings and recorded points.

#include <algorithm>
#include <cmath>

#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LineRendererBindingsDetail
{
// Managed curves and gradients own their native value through their first
// field, after the 16-byte object header.
template <class Native> Native*& NativeValueOf(ScriptingObjectPtr managed)
{
    // Returns a reference to the field itself, so callers can test the pointer for null and then
    // write through it. The managed object must not be null: the address is computed from it
    // unchecked, which is why the setters test the object first.
    return *reinterpret_cast<Native**>(reinterpret_cast<char*>(managed) + 16);
}

// A new managed object of the engine class, constructed (so it owns a
// native value), or null when the class or its native value is missing.
template <class Native> ScriptingObjectPtr NewOwningObject(const char* className, const Native& value)
{
    ScriptingClassPtr klass = FindScriptingClass("DazazEngine.dll", "DazazEngine", className);
    if (klass == nullptr)
        return nullptr;
    // An exception from the managed constructor arrives here as an object and is turned into a
    // null result, not thrown on.
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr object = NewScriptingObjectAndConstruct(klass, &exception);
    // The order matters: the object must be known to exist before its native field is read.
    if (object == nullptr || exception != nullptr || NativeValueOf<Native>(object) == nullptr)
        return nullptr;
    *NativeValueOf<Native>(object) = value;
    // The value was copied into the storage the new object owns, so a script that edits the
    // returned curve or gradient must assign it back to change the renderer.
    return object;
}

// 8 bits per channel and back, as the gradient keeps start and end colours.
ColorRGBA Quantized(const ColorRGBA& c)
{
    // Clamping first keeps the integer within 0 to 255, and adding 0.5 rounds to the nearest step.
    // So 0.5 gives 128 and comes back as about 0.502, and 1.2 gives 255 and comes back as 1.
    auto q = [](float v) { return float(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBA(q(c.r), q(c.g), q(c.b), q(c.a));
}

// A stored width relative to the multiplier; a multiplier of 0 would divide
// by zero, so the width is stored as it is.
float RelativeWidth(float width, float multiplier)
{
    // The getters multiply again: a width of 3 under a multiplier of 2 is stored as 1.5 and reads
    // back as 3. Under a multiplier of 0 the getters return 0 whatever is stored.
    return multiplier != 0.0f ? width / multiplier : width;
}

// T is LineRenderer or TrailRenderer. The shared accessors below need only GetParameters and
// GetWritableParameters from it, and a missing native object raises here.
template <class T> T& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<T>(self);
}

template <class T> float GetStartWidth(ScriptingObjectPtr self)
{
    // Reads go through the const accessor, so looking at a setting does not make a private copy of
    // parameters that are shared.
    const LineParameters& p = Self<T>(self).GetParameters();
    // The start width is the first key's value times the multiplier: 0.5 under a multiplier of 4
    // reads as 2. A curve without keys reads as 0.
    return p.widthCurve.GetKeyCount() > 0 ? p.widthCurve.GetKey(0).value * p.widthMultiplier : 0.0f;
}
template <class T> void SetStartWidth(ScriptingObjectPtr self, float width)
{
    // Making the parameters writable may replace the block the renderer points to, so references
    // obtained earlier through GetParameters must not be used after this.
    LineParameters& p = Self<T>(self).GetWritableParameters();
    const float value = RelativeWidth(width, p.widthMultiplier);
    // A curve without keys gets one to hold the width.
    if (p.widthCurve.GetKeyCount() == 0)
        p.widthCurve.AddKey(Keyframe(0.0f, value));
    else
        p.widthCurve.GetKey(0).value = value;
    // The key is changed in place through a reference, which the curve does not notice. Without
    // this, evaluation could go on using cached values of the old key.
    p.widthCurve.InvalidateCache();
}
template <class T> float GetEndWidth(ScriptingObjectPtr self)
{
    const LineParameters& p = Self<T>(self).GetParameters();
    const int n = p.widthCurve.GetKeyCount();
    // With a single key this is the same key GetStartWidth reads, so both ends report the same
    // width.
    return n > 0 ? p.widthCurve.GetKey(n - 1).value * p.widthMultiplier : 0.0f;
}
template <class T> void SetEndWidth(ScriptingObjectPtr self, float width)
{
    LineParameters& p = Self<T>(self).GetWritableParameters();
    const float value = RelativeWidth(width, p.widthMultiplier);
    const int n = p.widthCurve.GetKeyCount();
    // A single key is taken as the start, so it is not overwritten; the end gets its own key at
    // time 1. With one key of 0.2 at time 0 and a multiplier of 1, setting 0.8 leaves 0.2 at 0 and
    // 0.8 at 1.
    if (n > 1)
        p.widthCurve.GetKey(n - 1).value = value;
    else
        p.widthCurve.AddKey(Keyframe(1.0f, value));
    p.widthCurve.InvalidateCache();
}
template <class T> float GetWidthMultiplier(ScriptingObjectPtr self)
{
    return Self<T>(self).GetParameters().widthMultiplier;
}
// The keys are not rescaled, so the whole ribbon changes width: a start width of 2 under a
// multiplier of 1 reads as 6 once the multiplier is 3.
template <class T> void SetWidthMultiplier(ScriptingObjectPtr self, float value)
{
    Self<T>(self).GetWritableParameters().widthMultiplier = value;
}
// Returns a new managed curve on each call, or null when it cannot be built.
template <class T> ScriptingObjectPtr GetWidthCurve(ScriptingObjectPtr self)
{
    return NewOwningObject<AnimationCurve>("AnimationCurve", Self<T>(self).GetParameters().widthCurve);
}
template <class T> void SetWidthCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    // Resolved before the argument is checked, so a missing renderer is reported ahead of a null
    // curve.
    T& renderer = Self<T>(self);
    // A managed curve can exist without its native value, so both are tested, the object first
    // because the second test reads from it.
    if (curve == nullptr || NativeValueOf<AnimationCurve>(curve) == nullptr)
        RaiseNullException("Setting a NULL widthCurve is not valid");
    const AnimationCurve& source = *NativeValueOf<AnimationCurve>(curve);
    AnimationCurve& target = renderer.GetWritableParameters().widthCurve;
    // The keys are copied, so later edits to the script's curve do not reach the renderer.
    target.Assign(source.GetKeys().begin(), source.GetKeys().end());
    // The behaviour before the first and after the last key is not part of the key list, so it has
    // to be copied separately.
    target.SetPreInfinityInternal(source.GetPreInfinityInternal());
    target.SetPostInfinityInternal(source.GetPostInfinityInternal());
}
template <class T> ScriptingObjectPtr GetColorGradient(ScriptingObjectPtr self)
{
    return NewOwningObject<Gradient>("Gradient", Self<T>(self).GetParameters().colorGradient);
}
template <class T> void SetColorGradient(ScriptingObjectPtr self, ScriptingObjectPtr gradient)
{
    T& renderer = Self<T>(self);
    if (gradient == nullptr || NativeValueOf<Gradient>(gradient) == nullptr)
        RaiseNullException("Setting a NULL colorGradient is not valid");
    // Copied by value: the script's gradient and the renderer's stay independent afterwards.
    renderer.GetWritableParameters().colorGradient = *NativeValueOf<Gradient>(gradient);
}
template <class T> int GetNumCornerVertices(ScriptingObjectPtr self)
{
    return Self<T>(self).GetParameters().numCornerVertices;
}
template <class T> void SetNumCornerVertices(ScriptingObjectPtr self, int value)
{
    Self<T>(self).GetWritableParameters().numCornerVertices = value;
}
template <class T> int GetNumCapVertices(ScriptingObjectPtr self)
{
    return Self<T>(self).GetParameters().numCapVertices;
}
template <class T> void SetNumCapVertices(ScriptingObjectPtr self, int value)
{
    Self<T>(self).GetWritableParameters().numCapVertices = value;
}
template <class T> int GetTextureMode(ScriptingObjectPtr self)
{
    return Self<T>(self).GetParameters().textureMode;
}
template <class T> void SetTextureMode(ScriptingObjectPtr self, int value)
{
    Self<T>(self).GetWritableParameters().textureMode = value;
}
template <class T> int GetAlignment(ScriptingObjectPtr self)
{
    return Self<T>(self).GetParameters().alignment;
}
template <class T> void SetAlignment(ScriptingObjectPtr self, int value)
{
    Self<T>(self).GetWritableParameters().alignment = value;
}
template <class T> void GetStartColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    // Slot 0 holds both the first colour key, in r, g and b, and the first alpha key, in a, so one
    // read gives the full start colour. The gradient is not evaluated at 0, so the keys' times
    // play no part.
    const Gradient& g = Self<T>(self).GetParameters().colorGradient;
    *out = Quantized(ColorRGBA(g.keys[0].r, g.keys[0].g, g.keys[0].b, g.keys[0].a));
}
template <class T> void SetStartColor(ScriptingObjectPtr self, ColorRGBA* color)
{
    Gradient& g = Self<T>(self).GetWritableParameters().colorGradient;
    // Overwrites colour and alpha together, since both first keys share the slot. Key times and
    // key counts stay as they are.
    g.keys[0] = Quantized(*color);
}
template <class T> void GetEndColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    // The end is evaluated at time 1, not read from a slot, because the last colour key and the
    // last alpha key may lie in different slots. The result has byte channels, hence the division
    // by 255: 128 becomes about 0.502.
    const GradientColor32 c = Gradient::EvaluateColor32(Self<T>(self).GetParameters().colorGradient, 1.0f);
    *out = ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
template <class T> void SetEndColor(ScriptingObjectPtr self, ColorRGBA* color)
{
    Gradient& g = Self<T>(self).GetWritableParameters().colorGradient;
    // A gradient of one key gets its second at the end.
    g.ValidateColorKeys();
    // Both validations must run before the counts are used as indices below, since they may change
    // them.
    g.ValidateAlphaKeys();
    const ColorRGBA c = Quantized(*color);
    // The colour and alpha key counts are independent, so the two last keys are written
    // separately. With 2 colour keys and 3 alpha keys, the colour goes to slot 1 and the alpha to
    // slot 2; writing the whole of slot 1 would also change the middle alpha key.
    ColorRGBA& colorKey = g.keys[g.numColorKeys - 1];
    colorKey.r = c.r;
    colorKey.g = c.g;
    colorKey.b = c.b;
    g.keys[g.numAlphaKeys - 1].a = c.a;
}

// An array the position calls take: null is refused.
int PositionsLength(ScriptingArrayPtr positions)
{
    // An empty array is accepted and yields 0; callers then pass a null pointer with that length
    // and take no element address.
    if (positions == nullptr)
        RaiseArgumentException("positions is null");
    return GetScriptingArrayLength(positions);
}

int GetPositionCount(ScriptingObjectPtr self)
{
    return Self<LineRenderer>(self).GetPositionCount();
}
void SetPositionCount(ScriptingObjectPtr self, int count)
{
    Self<LineRenderer>(self).SetPositionCount(count);
}
void SetPosition(ScriptingObjectPtr self, int index, Vector3f* position)
{
    Self<LineRenderer>(self).SetPosition(index, *position);
}
void GetPosition(ScriptingObjectPtr self, int index, Vector3f* out)
{
    *out = Self<LineRenderer>(self).GetPosition(index);
}
// A point that is not finite, among those copied, refuses the whole array:
// the line keeps its points, as SetPosition does.
void SetPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    LineRenderer& line = Self<LineRenderer>(self);
    const int length = PositionsLength(positions);
    const Vector3f* points = length > 0 ? ScriptingArrayElements<Vector3f>(positions) : nullptr;
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // Only points the line has room for are checked: with 10 points given to a line of 4, a NaN at
    // index 7 does not matter. The position count must therefore be set before the positions.
    const int copied = std::min(length, line.GetPositionCount());
    for (int i = 0; i < copied; ++i)
    {
        // The contract check below reads three floats starting at p.x, so it relies on x, y and z
        // lying next to each other.
        const Vector3f& p = points[i];
        // The finite test comes first, so the indexed name is formatted only for a bad point and
        // the usual path builds no strings. The contract check has the last word: the array is
        // refused only if it returns false.
        if ((!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) &&
            !KeepsContract(FormatString("LineRenderer.SetPositions(positions[%d])", i).c_str(), &p.x, 3, finite,
                           line.GetInstanceID()))
            return;
    }
    // Reached only after the whole range has been checked, so a bad point in the middle does not
    // leave the line half updated.
    line.SetPositions(points, length);
}
int GetPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    LineRenderer& line = Self<LineRenderer>(self);
    const int length = PositionsLength(positions);
    // The managed array is filled in place. Its length goes along as the limit of what may be
    // written, and the line's result is returned to the script.
    return line.GetPositions(length > 0 ? ScriptingArrayElements<Vector3f>(positions) : nullptr, length);
}
bool GetUseWorldSpace(ScriptingObjectPtr self)
{
    return Self<LineRenderer>(self).GetUseWorldSpace();
}
void SetUseWorldSpace(ScriptingObjectPtr self, bool value)
{
    Self<LineRenderer>(self).SetUseWorldSpace(value);
}
bool GetLoop(ScriptingObjectPtr self)
{
    return Self<LineRenderer>(self).GetLoop();
}
void SetLoop(ScriptingObjectPtr self, bool value)
{
    Self<LineRenderer>(self).SetLoop(value);
}

float GetTime(ScriptingObjectPtr self)
{
    return Self<TrailRenderer>(self).GetTime();
}
void SetTime(ScriptingObjectPtr self, float value)
{
    Self<TrailRenderer>(self).SetTime(value);
}
float GetMinVertexDistance(ScriptingObjectPtr self)
{
    return Self<TrailRenderer>(self).GetMinVertexDistance();
}
void SetMinVertexDistance(ScriptingObjectPtr self, float value)
{
    Self<TrailRenderer>(self).SetMinVertexDistance(value);
}
bool GetAutodestruct(ScriptingObjectPtr self)
{
    return Self<TrailRenderer>(self).GetAutodestruct();
}
void SetAutodestruct(ScriptingObjectPtr self, bool value)
{
    Self<TrailRenderer>(self).SetAutodestruct(value);
}
void ClearTrail(ScriptingObjectPtr self)
{
    Self<TrailRenderer>(self).Clear();
}
// This is the size of the ring, so it can be larger than the number of live points when expired
// slots have not been reused. Scripts that size an array from it get room for every slot.
int GetTrailPositionCount(ScriptingObjectPtr self)
{
    return Self<TrailRenderer>(self).GetPositionCount();
}
// Index 0 is the oldest slot, not the newest point. In a ring of 5 whose oldest slot is 3, index 4
// reads slot (3 + 4) mod 5 = 2.
void GetTrailPosition(ScriptingObjectPtr self, int index, Vector3f* out)
{
    *out = Self<TrailRenderer>(self).GetPosition(index);
}
int GetTrailPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    TrailRenderer& trail = Self<TrailRenderer>(self);
    const int length = PositionsLength(positions);
    return trail.GetPositions(length > 0 ? ScriptingArrayElements<Vector3f>(positions) : nullptr, length);
}

// Expands to the table entries of the settings both renderers share, so an entry added here
// appears in both tables. CLASS must be a string literal, as it is joined to each method name, and
// T selects the template instance. There is no comma at the end, so the place of use supplies it.
#define SHARED_CALLS(CLASS, T)                                                                                         \
    {CLASS "::get_startWidth", &GetStartWidth<T>}, {CLASS "::set_startWidth", &SetStartWidth<T>},                      \
        {CLASS "::get_endWidth", &GetEndWidth<T>}, {CLASS "::set_endWidth", &SetEndWidth<T>},                          \
        {CLASS "::get_widthMultiplier", &GetWidthMultiplier<T>},                                                       \
        {CLASS "::set_widthMultiplier", &SetWidthMultiplier<T>}, {CLASS "::get_widthCurve", &GetWidthCurve<T>},        \
        {CLASS "::set_widthCurve", &SetWidthCurve<T>}, {CLASS "::get_colorGradient", &GetColorGradient<T>},            \
        {CLASS "::set_colorGradient", &SetColorGradient<T>},                                                           \
        {CLASS "::get_numCornerVertices", &GetNumCornerVertices<T>},                                                   \
        {CLASS "::set_numCornerVertices", &SetNumCornerVertices<T>},                                                   \
        {CLASS "::get_numCapVertices", &GetNumCapVertices<T>}, {CLASS "::set_numCapVertices", &SetNumCapVertices<T>},  \
        {CLASS "::get_textureMode", &GetTextureMode<T>}, {CLASS "::set_textureMode", &SetTextureMode<T>},              \
        {CLASS "::get_alignment", &GetAlignment<T>}, {CLASS "::set_alignment", &SetAlignment<T>},                      \
        {CLASS "::INTERNAL_get_startColor", &GetStartColor<T>},                                                        \
        {CLASS "::INTERNAL_set_startColor", &SetStartColor<T>}, {CLASS "::INTERNAL_get_endColor", &GetEndColor<T>},    \
    {                                                                                                                  \
        CLASS "::INTERNAL_set_endColor", &SetEndColor<T>                                                               \
    }

// set_numPositions and set_positionCount are two managed names for the same function, so a change
// to SetPositionCount affects both.
const ScriptingInternalCall kLineRendererCalls[] = {
    SHARED_CALLS("DazazEngine.LineRenderer", LineRenderer),
    {"DazazEngine.LineRenderer::get_positionCount", &GetPositionCount},
    {"DazazEngine.LineRenderer::set_positionCount", &SetPositionCount},
    {"DazazEngine.LineRenderer::set_numPositions", &SetPositionCount},
    {"DazazEngine.LineRenderer::INTERNAL_CALL_SetPosition", &SetPosition},
    {"DazazEngine.LineRenderer::INTERNAL_CALL_GetPosition", &GetPosition},
    {"DazazEngine.LineRenderer::SetPositions", &SetPositions},
    {"DazazEngine.LineRenderer::GetPositions", &GetPositions},
    {"DazazEngine.LineRenderer::get_useWorldSpace", &GetUseWorldSpace},
    {"DazazEngine.LineRenderer::set_useWorldSpace", &SetUseWorldSpace},
    {"DazazEngine.LineRenderer::get_loop", &GetLoop},
    {"DazazEngine.LineRenderer::set_loop", &SetLoop},
};
// Constructing this object hands the table over. The table itself has static lifetime, so it
// outlives any use of it.
const InternalCallGroup kLineRendererGroup("DazazEngine.LineRenderer", kLineRendererCalls);

// The trail offers its recorded points for reading only: there is no entry that sets a position or
// the count, as points come from the object's movement.
const ScriptingInternalCall kTrailRendererCalls[] = {
    SHARED_CALLS("DazazEngine.TrailRenderer", TrailRenderer),
    {"DazazEngine.TrailRenderer::get_time", &GetTime},
    {"DazazEngine.TrailRenderer::set_time", &SetTime},
    {"DazazEngine.TrailRenderer::get_minVertexDistance", &GetMinVertexDistance},
    {"DazazEngine.TrailRenderer::set_minVertexDistance", &SetMinVertexDistance},
    {"DazazEngine.TrailRenderer::get_autodestruct", &GetAutodestruct},
    {"DazazEngine.TrailRenderer::set_autodestruct", &SetAutodestruct},
    {"DazazEngine.TrailRenderer::Clear", &ClearTrail},
    {"DazazEngine.TrailRenderer::get_positionCount", &GetTrailPositionCount},
    {"DazazEngine.TrailRenderer::INTERNAL_CALL_GetPosition", &GetTrailPosition},
    {"DazazEngine.TrailRenderer::GetPositions", &GetTrailPositions},
};
const InternalCallGroup kTrailRendererGroup("DazazEngine.TrailRenderer", kTrailRendererCalls);
#undef SHARED_CALLS
} // namespace LineRendererBindingsDetail
