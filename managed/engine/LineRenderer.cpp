/*
 * Carries the script properties of LineRenderer and TrailRenderer to the engine through one call
 * object per engine method, and registers both classes and the two enumerations they share. The
 * appearance settings are written out once for each class, because the calls differ in object type
 * and signature. A script places a line's points itself, but can only read or clear a trail's.
 * Numbers, enumerations and object pointers pass by value; Color and Vector3 pass by address, so
 * their getters fill a local and return it. No setting is stored on this side.
 */
#include "managed/engine/LineRenderer.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LineRendererCalls
{
// The call objects of both classes live in this one namespace, so the line and trail prefixes are
// needed: without them lineGetStartWidth and trailGetStartWidth would be two definitions of one
// name.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Positions = System::ArrayOf<Vector3>;

// Widths, colours and points a script sets must be finite: they reach the
// line geometry, its bounds and the colours' 8-bit form.
Call<float(LineRenderer*)> lineGetStartWidth("DazazEngine.LineRenderer::get_startWidth()");
// A checked call takes a contract as its second string. "[finite]" rules out NaN and the
// infinities but says nothing about sign or size, so -1 meets it as well as 0.5 does.
ro2ded::CheckedInternalCall<void(LineRenderer*, float)>
    lineSetStartWidth("DazazEngine.LineRenderer::set_startWidth(System.Single)", "[finite]");
// Getters carry no contract: their value comes from the engine, and the contracts are there for
// what a script passes in.
Call<float(LineRenderer*)> lineGetEndWidth("DazazEngine.LineRenderer::get_endWidth()");
ro2ded::CheckedInternalCall<void(LineRenderer*, float)>
    lineSetEndWidth("DazazEngine.LineRenderer::set_endWidth(System.Single)", "[finite]");
Call<float(LineRenderer*)> lineGetWidthMultiplier("DazazEngine.LineRenderer::get_widthMultiplier()");
ro2ded::CheckedInternalCall<void(LineRenderer*, float)>
    lineSetWidthMultiplier("DazazEngine.LineRenderer::set_widthMultiplier(System.Single)", "[finite]");
// The curve is a managed object, so the call can return its pointer directly. A Color is a
// structure and needs the by-address form used further down.
Call<AnimationCurve*(LineRenderer*)> lineGetWidthCurve("DazazEngine.LineRenderer::get_widthCurve()");
Call<void(LineRenderer*, AnimationCurve*)>
    lineSetWidthCurve("DazazEngine.LineRenderer::set_widthCurve(DazazEngine.AnimationCurve)");
Call<Gradient*(LineRenderer*)> lineGetColorGradient("DazazEngine.LineRenderer::get_colorGradient()");
Call<void(LineRenderer*, Gradient*)>
    lineSetColorGradient("DazazEngine.LineRenderer::set_colorGradient(DazazEngine.Gradient)");
// Corner and cap counts are integers, which cannot be NaN or infinite, so "[finite]" would have
// nothing to catch and their setters are plain calls.
Call<int32_t(LineRenderer*)> lineGetNumCornerVertices("DazazEngine.LineRenderer::get_numCornerVertices()");
Call<void(LineRenderer*, int32_t)>
    lineSetNumCornerVertices("DazazEngine.LineRenderer::set_numCornerVertices(System.Int32)");
Call<int32_t(LineRenderer*)> lineGetNumCapVertices("DazazEngine.LineRenderer::get_numCapVertices()");
Call<void(LineRenderer*, int32_t)> lineSetNumCapVertices("DazazEngine.LineRenderer::set_numCapVertices(System.Int32)");
Call<LineTextureMode(LineRenderer*)> lineGetTextureMode("DazazEngine.LineRenderer::get_textureMode()");
// A mode or alignment outside its enumeration would be drawn as another.
ro2ded::CheckedInternalCall<void(LineRenderer*, LineTextureMode)>
    lineSetTextureMode("DazazEngine.LineRenderer::set_textureMode(DazazEngine.LineTextureMode)",
                       "[enum DazazEngine.LineTextureMode]");
// The contract of the setter names the enumeration by its managed name, so that text has to agree
// with the name registered in the enumeration's DefineClass.
Call<LineAlignment(LineRenderer*)> lineGetAlignment("DazazEngine.LineRenderer::get_alignment()");
ro2ded::CheckedInternalCall<void(LineRenderer*, LineAlignment)>
    lineSetAlignment("DazazEngine.LineRenderer::set_alignment(DazazEngine.LineAlignment)",
                     "[enum DazazEngine.LineAlignment]");
// The ampersand in the signature marks a structure passed by address. The getter's result comes
// back through that pointer, which is why the function type returns void.
Call<void(LineRenderer*, Color*)>
    lineGetStartColor("DazazEngine.LineRenderer::INTERNAL_get_startColor(DazazEngine.Color&)");
// The contract applies to the colour behind the pointer, not to the pointer: a colour with a NaN
// component is refused.
ro2ded::CheckedInternalCall<void(LineRenderer*, Color*)>
    lineSetStartColor("DazazEngine.LineRenderer::INTERNAL_set_startColor(DazazEngine.Color&)", "[finite]");
Call<void(LineRenderer*, Color*)>
    lineGetEndColor("DazazEngine.LineRenderer::INTERNAL_get_endColor(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(LineRenderer*, Color*)>
    lineSetEndColor("DazazEngine.LineRenderer::INTERNAL_set_endColor(DazazEngine.Color&)", "[finite]");
// From here the trail repeats the line's eleven appearance properties with the same contracts.
// When a contract changes for one class, change it for the other too, or the same value will be
// taken by one renderer and refused by the other.
Call<float(TrailRenderer*)> trailGetStartWidth("DazazEngine.TrailRenderer::get_startWidth()");
ro2ded::CheckedInternalCall<void(TrailRenderer*, float)>
    trailSetStartWidth("DazazEngine.TrailRenderer::set_startWidth(System.Single)", "[finite]");
Call<float(TrailRenderer*)> trailGetEndWidth("DazazEngine.TrailRenderer::get_endWidth()");
ro2ded::CheckedInternalCall<void(TrailRenderer*, float)>
    trailSetEndWidth("DazazEngine.TrailRenderer::set_endWidth(System.Single)", "[finite]");
Call<float(TrailRenderer*)> trailGetWidthMultiplier("DazazEngine.TrailRenderer::get_widthMultiplier()");
ro2ded::CheckedInternalCall<void(TrailRenderer*, float)>
    trailSetWidthMultiplier("DazazEngine.TrailRenderer::set_widthMultiplier(System.Single)", "[finite]");
Call<AnimationCurve*(TrailRenderer*)> trailGetWidthCurve("DazazEngine.TrailRenderer::get_widthCurve()");
Call<void(TrailRenderer*, AnimationCurve*)>
    trailSetWidthCurve("DazazEngine.TrailRenderer::set_widthCurve(DazazEngine.AnimationCurve)");
Call<Gradient*(TrailRenderer*)> trailGetColorGradient("DazazEngine.TrailRenderer::get_colorGradient()");
Call<void(TrailRenderer*, Gradient*)>
    trailSetColorGradient("DazazEngine.TrailRenderer::set_colorGradient(DazazEngine.Gradient)");
Call<int32_t(TrailRenderer*)> trailGetNumCornerVertices("DazazEngine.TrailRenderer::get_numCornerVertices()");
Call<void(TrailRenderer*, int32_t)>
    trailSetNumCornerVertices("DazazEngine.TrailRenderer::set_numCornerVertices(System.Int32)");
Call<int32_t(TrailRenderer*)> trailGetNumCapVertices("DazazEngine.TrailRenderer::get_numCapVertices()");
Call<void(TrailRenderer*, int32_t)>
    trailSetNumCapVertices("DazazEngine.TrailRenderer::set_numCapVertices(System.Int32)");
Call<LineTextureMode(TrailRenderer*)> trailGetTextureMode("DazazEngine.TrailRenderer::get_textureMode()");
// A mode or alignment outside its enumeration would be drawn as another.
ro2ded::CheckedInternalCall<void(TrailRenderer*, LineTextureMode)>
    trailSetTextureMode("DazazEngine.TrailRenderer::set_textureMode(DazazEngine.LineTextureMode)",
                        "[enum DazazEngine.LineTextureMode]");
Call<LineAlignment(TrailRenderer*)> trailGetAlignment("DazazEngine.TrailRenderer::get_alignment()");
ro2ded::CheckedInternalCall<void(TrailRenderer*, LineAlignment)>
    trailSetAlignment("DazazEngine.TrailRenderer::set_alignment(DazazEngine.LineAlignment)",
                      "[enum DazazEngine.LineAlignment]");
Call<void(TrailRenderer*, Color*)>
    trailGetStartColor("DazazEngine.TrailRenderer::INTERNAL_get_startColor(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(TrailRenderer*, Color*)>
    trailSetStartColor("DazazEngine.TrailRenderer::INTERNAL_set_startColor(DazazEngine.Color&)", "[finite]");
Call<void(TrailRenderer*, Color*)>
    trailGetEndColor("DazazEngine.TrailRenderer::INTERNAL_get_endColor(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(TrailRenderer*, Color*)>
    trailSetEndColor("DazazEngine.TrailRenderer::INTERNAL_set_endColor(DazazEngine.Color&)", "[finite]");
// The pairing ends here. The calls that follow belong to one class alone or differ between the
// two: points, space and loop for the line, then lifetime, spacing and clearing for the trail.
Call<int32_t(LineRenderer*)> lineGetPositionCount("DazazEngine.LineRenderer::get_positionCount()");
Call<void(LineRenderer*, int32_t)> lineSetPositionCount("DazazEngine.LineRenderer::set_positionCount(System.Int32)");
// A second engine method for the line's point count. set_positionCount uses the call above,
// set_numPositions and SetVertexCount use this one, so a contract added to one of the calls would
// not cover the other.
Call<void(LineRenderer*, int32_t)> lineSetNumPositions("DazazEngine.LineRenderer::set_numPositions(System.Int32)");
// One bracket for each argument after the component: "[any]" goes with the index and "[finite]"
// with the position. Index 3 with a NaN coordinate is refused because of the position; the index
// is not judged by this contract.
ro2ded::CheckedInternalCall<void(LineRenderer*, int32_t, Vector3*)> lineSetPosition(
    "DazazEngine.LineRenderer::INTERNAL_CALL_SetPosition(DazazEngine.LineRenderer,System.Int32,DazazEngine.Vector3&)",
    "[any] [finite]");
// INTERNAL_CALL_ signatures list the component as their first parameter, while the INTERNAL_get_
// and INTERNAL_set_ ones leave it out. The C++ function type starts with the component in both
// cases, so the difference shows only in the string. The position is an output here and needs no
// contract.
Call<void(LineRenderer*, int32_t, Vector3*)> lineGetPosition(
    "DazazEngine.LineRenderer::INTERNAL_CALL_GetPosition(DazazEngine.LineRenderer,System.Int32,DazazEngine.Vector3&)");
Call<void(LineRenderer*, Positions*)> lineSetPositions("DazazEngine.LineRenderer::SetPositions(DazazEngine.Vector3[])");
// Takes the caller's array instead of returning a new one, so the script has to allocate it first.
// The integer is the engine's own result, passed back unchanged.
Call<int32_t(LineRenderer*, Positions*)>
    lineGetPositions("DazazEngine.LineRenderer::GetPositions(DazazEngine.Vector3[])");
// Both values of a bool are valid, so the two switches below need no contract on their setters.
Call<bool(LineRenderer*)> lineGetUseWorldSpace("DazazEngine.LineRenderer::get_useWorldSpace()");
Call<void(LineRenderer*, bool)> lineSetUseWorldSpace("DazazEngine.LineRenderer::set_useWorldSpace(System.Boolean)");
Call<bool(LineRenderer*)> lineGetLoop("DazazEngine.LineRenderer::get_loop()");
Call<void(LineRenderer*, bool)> lineSetLoop("DazazEngine.LineRenderer::set_loop(System.Boolean)");

Call<float(TrailRenderer*)> trailGetTime("DazazEngine.TrailRenderer::get_time()");
// A lifetime that is not finite keeps every point for ever (the ring grows
// with each move); a distance that is not finite records nothing.
ro2ded::CheckedInternalCall<void(TrailRenderer*, float)>
    trailSetTime("DazazEngine.TrailRenderer::set_time(System.Single)", "[finite]");
Call<float(TrailRenderer*)> trailGetMinVertexDistance("DazazEngine.TrailRenderer::get_minVertexDistance()");
// Infinity can never be exceeded and NaN fails every ordering comparison, so neither could work as
// a minimum distance. Zero is finite and meets the contract.
ro2ded::CheckedInternalCall<void(TrailRenderer*, float)>
    trailSetMinVertexDistance("DazazEngine.TrailRenderer::set_minVertexDistance(System.Single)", "[finite]");
Call<bool(TrailRenderer*)> trailGetAutodestruct("DazazEngine.TrailRenderer::get_autodestruct()");
Call<void(TrailRenderer*, bool)> trailSetAutodestruct("DazazEngine.TrailRenderer::set_autodestruct(System.Boolean)");
Call<void(TrailRenderer*)> trailClear("DazazEngine.TrailRenderer::Clear()");
// The trail has a count getter but no setter: its points are recorded as it moves, not placed by a
// script.
Call<int32_t(TrailRenderer*)> trailGetPositionCount("DazazEngine.TrailRenderer::get_positionCount()");
// The two literals join into one signature, so the break after the comma must not gain a space. As
// with the line, the component is named first because this is an INTERNAL_CALL_ method.
Call<void(TrailRenderer*, int32_t, Vector3*)>
    trailGetPosition("DazazEngine.TrailRenderer::INTERNAL_CALL_GetPosition(DazazEngine.TrailRenderer,System.Int32,"
                     "DazazEngine.Vector3&)");
Call<int32_t(TrailRenderer*, Positions*)>
    trailGetPositions("DazazEngine.TrailRenderer::GetPositions(DazazEngine.Vector3[])");
} // namespace LineRendererCalls

// An enumeration cannot have member functions, so its registration is a free function, chosen by
// overload from the builder's type; the two renderers use a static member instead.
void DefineClass(ro2ded::ClassBuilder<LineTextureMode>& c)
{
    // Scripts see the strings, while the numbers come from the C++ enumerators. A new mode
    // therefore has to be added both to the enumeration and here.
    c.Name(kEngineAssembly, kEngineNamespace, "LineTextureMode")
        .Value("Stretch", LineTextureMode::Stretch)
        .Value("Tile", LineTextureMode::Tile)
        .Value("DistributePerSegment", LineTextureMode::DistributePerSegment)
        .Value("RepeatPerSegment", LineTextureMode::RepeatPerSegment);
}

void DefineClass(ro2ded::ClassBuilder<LineAlignment>& c)
{
    // The setters' contracts refer to this type as DazazEngine.LineAlignment, so renaming it here
    // means changing those strings for both the line and the trail.
    c.Name(kEngineAssembly, kEngineNamespace, "LineAlignment")
        .Value("View", LineAlignment::View)
        .Value("Local", LineAlignment::Local);
}

// clang-format off
float LineRenderer::get_startWidth() { return LineRendererCalls::lineGetStartWidth(this); }
// set_startWidth(0.5f) hands this and 0.5 to lineSetStartWidth. The contract belongs to that call
// object, not to this body, so C++ code that uses the accessor is held to the same rule as a
// script.
void LineRenderer::set_startWidth(float value) { LineRendererCalls::lineSetStartWidth(this, value); }
float LineRenderer::get_endWidth() { return LineRendererCalls::lineGetEndWidth(this); }
void LineRenderer::set_endWidth(float value) { LineRendererCalls::lineSetEndWidth(this, value); }
float LineRenderer::get_widthMultiplier() { return LineRendererCalls::lineGetWidthMultiplier(this); }
void LineRenderer::set_widthMultiplier(float value) { LineRendererCalls::lineSetWidthMultiplier(this, value); }
AnimationCurve* LineRenderer::get_widthCurve() { return LineRendererCalls::lineGetWidthCurve(this); }
// The pointer is forwarded as it is: this body neither copies the curve nor looks at its keys.
void LineRenderer::set_widthCurve(AnimationCurve* value) { LineRendererCalls::lineSetWidthCurve(this, value); }
Gradient* LineRenderer::get_colorGradient() { return LineRendererCalls::lineGetColorGradient(this); }
void LineRenderer::set_colorGradient(Gradient* value) { LineRendererCalls::lineSetColorGradient(this, value); }
int32_t LineRenderer::get_numCornerVertices() { return LineRendererCalls::lineGetNumCornerVertices(this); }
void LineRenderer::set_numCornerVertices(int32_t value) { LineRendererCalls::lineSetNumCornerVertices(this, value); }
int32_t LineRenderer::get_numCapVertices() { return LineRendererCalls::lineGetNumCapVertices(this); }
void LineRenderer::set_numCapVertices(int32_t value) { LineRendererCalls::lineSetNumCapVertices(this, value); }
LineTextureMode LineRenderer::get_textureMode() { return LineRendererCalls::lineGetTextureMode(this); }
void LineRenderer::set_textureMode(LineTextureMode value) { LineRendererCalls::lineSetTextureMode(this, value); }
LineAlignment LineRenderer::get_alignment() { return LineRendererCalls::lineGetAlignment(this); }
void LineRenderer::set_alignment(LineAlignment value) { LineRendererCalls::lineSetAlignment(this, value); }
// The trail's bodies use LineRendererCalls as well; the trail prefix, not the namespace, selects
// the engine class. A line call put here by mistake would not compile, because it expects a
// LineRenderer pointer.
float TrailRenderer::get_startWidth() { return LineRendererCalls::trailGetStartWidth(this); }
void TrailRenderer::set_startWidth(float value) { LineRendererCalls::trailSetStartWidth(this, value); }
float TrailRenderer::get_endWidth() { return LineRendererCalls::trailGetEndWidth(this); }
void TrailRenderer::set_endWidth(float value) { LineRendererCalls::trailSetEndWidth(this, value); }
float TrailRenderer::get_widthMultiplier() { return LineRendererCalls::trailGetWidthMultiplier(this); }
void TrailRenderer::set_widthMultiplier(float value) { LineRendererCalls::trailSetWidthMultiplier(this, value); }
AnimationCurve* TrailRenderer::get_widthCurve() { return LineRendererCalls::trailGetWidthCurve(this); }
void TrailRenderer::set_widthCurve(AnimationCurve* value) { LineRendererCalls::trailSetWidthCurve(this, value); }
Gradient* TrailRenderer::get_colorGradient() { return LineRendererCalls::trailGetColorGradient(this); }
void TrailRenderer::set_colorGradient(Gradient* value) { LineRendererCalls::trailSetColorGradient(this, value); }
int32_t TrailRenderer::get_numCornerVertices() { return LineRendererCalls::trailGetNumCornerVertices(this); }
void TrailRenderer::set_numCornerVertices(int32_t value) { LineRendererCalls::trailSetNumCornerVertices(this, value); }
int32_t TrailRenderer::get_numCapVertices() { return LineRendererCalls::trailGetNumCapVertices(this); }
void TrailRenderer::set_numCapVertices(int32_t value) { LineRendererCalls::trailSetNumCapVertices(this, value); }
LineTextureMode TrailRenderer::get_textureMode() { return LineRendererCalls::trailGetTextureMode(this); }
void TrailRenderer::set_textureMode(LineTextureMode value) { LineRendererCalls::trailSetTextureMode(this, value); }
LineAlignment TrailRenderer::get_alignment() { return LineRendererCalls::trailGetAlignment(this); }
void TrailRenderer::set_alignment(LineAlignment value) { LineRendererCalls::trailSetAlignment(this, value); }
int32_t LineRenderer::get_positionCount() { return LineRendererCalls::lineGetPositionCount(this); }
void LineRenderer::set_positionCount(int32_t value) { LineRendererCalls::lineSetPositionCount(this, value); }
// Goes to the engine's set_numPositions, not to set_positionCount, and has no getter of its own;
// the count is read back through get_positionCount.
void LineRenderer::set_numPositions(int32_t value) { LineRendererCalls::lineSetNumPositions(this, value); }
void LineRenderer::SetPositions(System::ArrayOf<Vector3>* positions) { LineRendererCalls::lineSetPositions(this, positions); }
int32_t LineRenderer::GetPositions(System::ArrayOf<Vector3>* positions) { return LineRendererCalls::lineGetPositions(this, positions); }
bool LineRenderer::get_useWorldSpace() { return LineRendererCalls::lineGetUseWorldSpace(this); }
void LineRenderer::set_useWorldSpace(bool value) { LineRendererCalls::lineSetUseWorldSpace(this, value); }
bool LineRenderer::get_loop() { return LineRendererCalls::lineGetLoop(this); }
void LineRenderer::set_loop(bool value) { LineRendererCalls::lineSetLoop(this, value); }
// Another name for set_numPositions: it uses the same call object, so the engine has no separate
// vertex-count method to keep in step.
void LineRenderer::LineRendererSetVertexCount(int32_t count) { LineRendererCalls::lineSetNumPositions(this, count); }

float TrailRenderer::get_time() { return LineRendererCalls::trailGetTime(this); }
// Infinity is refused by the call's contract, so a script that wants points kept for a very long
// time has to give a large finite number.
void TrailRenderer::set_time(float value) { LineRendererCalls::trailSetTime(this, value); }
float TrailRenderer::get_minVertexDistance() { return LineRendererCalls::trailGetMinVertexDistance(this); }
void TrailRenderer::set_minVertexDistance(float value) { LineRendererCalls::trailSetMinVertexDistance(this, value); }
bool TrailRenderer::get_autodestruct() { return LineRendererCalls::trailGetAutodestruct(this); }
void TrailRenderer::set_autodestruct(bool value) { LineRendererCalls::trailSetAutodestruct(this, value); }
void TrailRenderer::Clear() { LineRendererCalls::trailClear(this); }
int32_t TrailRenderer::get_positionCount() { return LineRendererCalls::trailGetPositionCount(this); }
// As with the line, the caller supplies the array and gets the engine's integer back; no array is
// created here.
int32_t TrailRenderer::GetPositions(System::ArrayOf<Vector3>* positions) { return LineRendererCalls::trailGetPositions(this, positions); }
// clang-format on

Color LineRenderer::LineRendererGetStartColor()
{
    // Value-initialised because the call returns nothing itself: if it writes nothing, the caller
    // still gets a defined colour and not leftover stack contents.
    Color result{};
    LineRendererCalls::lineGetStartColor(this, &result);
    return result;
}

void LineRenderer::LineRendererSetStartColor(Color value)
{
    // The value is already a private copy, so its address can be passed on without a further
    // local, and the caller's colour cannot change. The address ends with this method.
    LineRendererCalls::lineSetStartColor(this, &value);
}

Color LineRenderer::LineRendererGetEndColor()
{
    Color result{};
    LineRendererCalls::lineGetEndColor(this, &result);
    return result;
}

void LineRenderer::LineRendererSetEndColor(Color value)
{
    LineRendererCalls::lineSetEndColor(this, &value);
}

Color TrailRenderer::TrailRendererGetStartColor()
{
    // The same steps as for the line, but through the trail's call object; the two classes share
    // no accessor code here, so a change to one has to be repeated in the other.
    Color result{};
    LineRendererCalls::trailGetStartColor(this, &result);
    return result;
}

void TrailRenderer::TrailRendererSetStartColor(Color value)
{
    LineRendererCalls::trailSetStartColor(this, &value);
}

Color TrailRenderer::TrailRendererGetEndColor()
{
    Color result{};
    LineRendererCalls::trailGetEndColor(this, &result);
    return result;
}

void TrailRenderer::TrailRendererSetEndColor(Color value)
{
    LineRendererCalls::trailSetEndColor(this, &value);
}

void LineRenderer::LineRendererSetPosition(int32_t index, Vector3 position)
{
    // The index goes by value and the position by address, as the signature's System.Int32 and
    // DazazEngine.Vector3& require.
    LineRendererCalls::lineSetPosition(this, index, &position);
}

Vector3 LineRenderer::LineRendererGetPosition(int32_t index)
{
    // No bounds test is made on the index here. A call that writes nothing gives back the
    // value-initialised vector, with no separate sign that no point was read, so compare the index
    // with get_positionCount first.
    Vector3 result{};
    LineRendererCalls::lineGetPosition(this, index, &result);
    return result;
}

void LineRenderer::LineRendererSetColors(Color start, Color end)
{
    // SetColors has no engine method of its own; it is two separate checked calls, start first. If
    // the end colour is refused, for example for a NaN component, the start colour has already
    // been sent.
    LineRendererSetStartColor(start);
    LineRendererSetEndColor(end);
}

Vector3 TrailRenderer::TrailRendererGetPosition(int32_t index)
{
    // Points leave the trail as their lifetime runs out, so an index based on an earlier
    // get_positionCount may no longer name the same point. Read the count and the positions close
    // together.
    Vector3 result{};
    LineRendererCalls::trailGetPosition(this, index, &result);
    return result;
}

void LineRenderer::DefineClass(ro2ded::ClassBuilder<LineRenderer>& c)
{
    // Each string is the name scripts bind to, paired by hand with a C++ method: get_startColor is
    // LineRendererGetStartColor. Swapping two methods of the same type, such as get_startWidth and
    // get_endWidth, would still compile, so compare the name and the pointer on each row when
    // editing.
    c.Name(kEngineAssembly, kEngineNamespace, "LineRenderer")
        .Parent<Renderer>()
        .Sealed()
        .Constructor<>()
        .Method("get_startWidth", &LineRenderer::get_startWidth)
        .Method("set_startWidth", &LineRenderer::set_startWidth)
        .Method("get_endWidth", &LineRenderer::get_endWidth)
        .Method("set_endWidth", &LineRenderer::set_endWidth)
        .Method("get_widthMultiplier", &LineRenderer::get_widthMultiplier)
        .Method("set_widthMultiplier", &LineRenderer::set_widthMultiplier)
        .Method("get_widthCurve", &LineRenderer::get_widthCurve)
        .Method("set_widthCurve", &LineRenderer::set_widthCurve)
        .Method("get_colorGradient", &LineRenderer::get_colorGradient)
        .Method("set_colorGradient", &LineRenderer::set_colorGradient)
        .Method("get_numCornerVertices", &LineRenderer::get_numCornerVertices)
        .Method("set_numCornerVertices", &LineRenderer::set_numCornerVertices)
        .Method("get_numCapVertices", &LineRenderer::get_numCapVertices)
        .Method("set_numCapVertices", &LineRenderer::set_numCapVertices)
        .Method("get_textureMode", &LineRenderer::get_textureMode)
        .Method("set_textureMode", &LineRenderer::set_textureMode)
        .Method("get_alignment", &LineRenderer::get_alignment)
        .Method("set_alignment", &LineRenderer::set_alignment)
        .Method("get_startColor", &LineRenderer::LineRendererGetStartColor)
        .Method("set_startColor", &LineRenderer::LineRendererSetStartColor)
        .Method("get_endColor", &LineRenderer::LineRendererGetEndColor)
        .Method("set_endColor", &LineRenderer::LineRendererSetEndColor)
        .Method("get_positionCount", &LineRenderer::get_positionCount)
        .Method("set_positionCount", &LineRenderer::set_positionCount)
        .Method("set_numPositions", &LineRenderer::set_numPositions)
        .Method("SetPosition", &LineRenderer::LineRendererSetPosition)
        .Method("GetPosition", &LineRenderer::LineRendererGetPosition)
        .Method("SetPositions", &LineRenderer::SetPositions)
        .Method("GetPositions", &LineRenderer::GetPositions)
        .Method("get_useWorldSpace", &LineRenderer::get_useWorldSpace)
        .Method("set_useWorldSpace", &LineRenderer::set_useWorldSpace)
        .Method("get_loop", &LineRenderer::get_loop)
        .Method("set_loop", &LineRenderer::set_loop)
        .Method("SetColors", &LineRenderer::LineRendererSetColors)
        .Method("SetVertexCount", &LineRenderer::LineRendererSetVertexCount);
}

void TrailRenderer::DefineClass(ro2ded::ClassBuilder<TrailRenderer>& c)
{
    // Registers the shared appearance accessors under the same managed names as the line's, then
    // the trail's own. There is no SetPosition, SetPositions or count setter, and also no
    // SetColors shortcut: a script sets the trail's start and end colours one at a time.
    c.Name(kEngineAssembly, kEngineNamespace, "TrailRenderer")
        .Parent<Renderer>()
        .Sealed()
        .Constructor<>()
        .Method("get_startWidth", &TrailRenderer::get_startWidth)
        .Method("set_startWidth", &TrailRenderer::set_startWidth)
        .Method("get_endWidth", &TrailRenderer::get_endWidth)
        .Method("set_endWidth", &TrailRenderer::set_endWidth)
        .Method("get_widthMultiplier", &TrailRenderer::get_widthMultiplier)
        .Method("set_widthMultiplier", &TrailRenderer::set_widthMultiplier)
        .Method("get_widthCurve", &TrailRenderer::get_widthCurve)
        .Method("set_widthCurve", &TrailRenderer::set_widthCurve)
        .Method("get_colorGradient", &TrailRenderer::get_colorGradient)
        .Method("set_colorGradient", &TrailRenderer::set_colorGradient)
        .Method("get_numCornerVertices", &TrailRenderer::get_numCornerVertices)
        .Method("set_numCornerVertices", &TrailRenderer::set_numCornerVertices)
        .Method("get_numCapVertices", &TrailRenderer::get_numCapVertices)
        .Method("set_numCapVertices", &TrailRenderer::set_numCapVertices)
        .Method("get_textureMode", &TrailRenderer::get_textureMode)
        .Method("set_textureMode", &TrailRenderer::set_textureMode)
        .Method("get_alignment", &TrailRenderer::get_alignment)
        .Method("set_alignment", &TrailRenderer::set_alignment)
        .Method("get_startColor", &TrailRenderer::TrailRendererGetStartColor)
        .Method("set_startColor", &TrailRenderer::TrailRendererSetStartColor)
        .Method("get_endColor", &TrailRenderer::TrailRendererGetEndColor)
        .Method("set_endColor", &TrailRenderer::TrailRendererSetEndColor)
        .Method("get_time", &TrailRenderer::get_time)
        .Method("set_time", &TrailRenderer::set_time)
        .Method("get_minVertexDistance", &TrailRenderer::get_minVertexDistance)
        .Method("set_minVertexDistance", &TrailRenderer::set_minVertexDistance)
        .Method("get_autodestruct", &TrailRenderer::get_autodestruct)
        .Method("set_autodestruct", &TrailRenderer::set_autodestruct)
        .Method("Clear", &TrailRenderer::Clear)
        .Method("get_positionCount", &TrailRenderer::get_positionCount)
        .Method("GetPosition", &TrailRenderer::TrailRendererGetPosition)
        .Method("GetPositions", &TrailRenderer::GetPositions);
}

} // namespace DazazEngine
