/*
 * Declares two sibling renderer types, each derived directly from Renderer, and the two enums that
 * their texture and alignment settings use. LineRenderer lets its caller set the number of
 * positions and write them, while TrailRenderer only lets them be read or cleared and adds time,
 * vertex distance and autodestruct settings. Neither struct declares a data member, so whatever a
 * setter changes is kept outside these types. The enums and the structs are described to the
 * runtime through DefineClass functions, one for each builder type.
 */
#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/ValueTypes.h"

// The script face of the strip renderers: a line through explicit
// positions and a trail behind a moving object. Both share the width,
// colour and tessellation settings; every property is one internal call,
// colours and positions cross through locals.
namespace DazazEngine
{
// How u runs along a strip.
enum class LineTextureMode : int32_t
{
    // The numbers are written out, so reordering the names changes nothing, while renumbering
    // changes the meaning of any value already held as an integer.
    Stretch = 0,
    Tile = 1,
    DistributePerSegment = 2,
    RepeatPerSegment = 3
};
// An enum cannot have member functions, so its registration is a free function chosen by the
// builder's template argument; the structs carry theirs as static members.
void DefineClass(ro2ded::ClassBuilder<LineTextureMode>& c);

// What a strip faces: the camera, or its transform's Z axis.
enum class LineAlignment : int32_t
{
    View = 0,
    Local = 1
};
void DefineClass(ro2ded::ClassBuilder<LineAlignment>& c);

struct LineRenderer : Renderer
{
    float get_startWidth();
    void set_startWidth(float value);
    float get_endWidth();
    void set_endWidth(float value);
    float get_widthMultiplier();
    void set_widthMultiplier(float value);
    AnimationCurve* get_widthCurve();
    void set_widthCurve(AnimationCurve* value);
    Gradient* get_colorGradient();
    void set_colorGradient(Gradient* value);
    int32_t get_numCornerVertices();
    void set_numCornerVertices(int32_t value);
    int32_t get_numCapVertices();
    void set_numCapVertices(int32_t value);
    LineTextureMode get_textureMode();
    void set_textureMode(LineTextureMode value);
    LineAlignment get_alignment();
    void set_alignment(LineAlignment value);
    Color LineRendererGetStartColor();
    void LineRendererSetStartColor(Color value);
    Color LineRendererGetEndColor();
    void LineRendererSetEndColor(Color value);

    int32_t get_positionCount();
    void set_positionCount(int32_t value);
    void set_numPositions(int32_t value);
    void LineRendererSetPosition(int32_t index, Vector3 position);
    // The point comes back by value: changing the returned Vector3 does not move the line until it
    // is written back with LineRendererSetPosition.
    Vector3 LineRendererGetPosition(int32_t index);
    void SetPositions(System::ArrayOf<Vector3>* positions);
    int32_t GetPositions(System::ArrayOf<Vector3>* positions);
    bool get_useWorldSpace();
    void set_useWorldSpace(bool value);
    bool get_loop();
    void set_loop(bool value);
    // Older convenience members.
    void LineRendererSetColors(Color start, Color end);
    void LineRendererSetVertexCount(int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<LineRenderer>& c);
};

// Repeats the shared settings member by member instead of inheriting them, so a changed signature
// among them has to be changed in LineRenderer as well.
struct TrailRenderer : Renderer
{
    float get_startWidth();
    void set_startWidth(float value);
    float get_endWidth();
    void set_endWidth(float value);
    float get_widthMultiplier();
    void set_widthMultiplier(float value);
    AnimationCurve* get_widthCurve();
    void set_widthCurve(AnimationCurve* value);
    Gradient* get_colorGradient();
    void set_colorGradient(Gradient* value);
    int32_t get_numCornerVertices();
    void set_numCornerVertices(int32_t value);
    int32_t get_numCapVertices();
    void set_numCapVertices(int32_t value);
    LineTextureMode get_textureMode();
    void set_textureMode(LineTextureMode value);
    LineAlignment get_alignment();
    void set_alignment(LineAlignment value);
    Color TrailRendererGetStartColor();
    void TrailRendererSetStartColor(Color value);
    Color TrailRendererGetEndColor();
    void TrailRendererSetEndColor(Color value);

    float get_time();
    void set_time(float value);
    float get_minVertexDistance();
    void set_minVertexDistance(float value);
    bool get_autodestruct();
    void set_autodestruct(bool value);
    void Clear();
    // Read-only here, unlike the count in LineRenderer.
    int32_t get_positionCount();
    Vector3 TrailRendererGetPosition(int32_t index);
    int32_t GetPositions(System::ArrayOf<Vector3>* positions);

    static void DefineClass(ro2ded::ClassBuilder<TrailRenderer>& c);
};
} // namespace DazazEngine
