#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

struct UIFont;
struct UILabel;

// One shown text of a FloatingText: when it was shown, how long it stays
// before moving, its current rise and, for numbers, the running total.
struct FloatingTextEntry : System::Object
{
    float time = 0.0f;
    float stay = 0.0f;
    float offset = 0.0f;
    float value = 0.0f;
    UILabel* label = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<FloatingTextEntry>& c);
};

// Texts and numbers rising over a point of the UI: each stays, then rises,
// fades and shrinks along three curves while the visible ones stack without
// overlapping. Numbers of one sign added within a second merge into one
// total. Runs on real time, so it goes on while the game is paused.
struct FloatingText : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<FloatingTextEntry*> EntryList;

    UIFont* font = nullptr;
    int32_t style = 0;
    int32_t fontSize = 20;
    DazazEngine::AnimationCurve* offsetCurve = Curve(0.0f, 0.0f, 3.0f, 40.0f);
    DazazEngine::AnimationCurve* alphaCurve = Curve(1.0f, 1.0f, 3.0f, 0.0f);
    DazazEngine::AnimationCurve* scaleCurve = Curve(0.0f, 0.0f, 0.25f, 1.0f);
    EntryList* active = ro2ded::New<EntryList>();
    EntryList* pool = ro2ded::New<EntryList>();
    int32_t counter = 0;
    DazazEngine::Color gradientTop{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color gradientBottom{1.0f, 1.0f, 1.0f, 1.0f};
    bool applyGradient = true;

    static DazazEngine::AnimationCurve* Curve(float t0, float v0, float t1, float v1);
    // The text a number shows: rounded, halves to even, positives prefixed.
    static System::String* NumberText(float value);

    void Add(System::Object* value, DazazEngine::Color colour, float stay);
    void AddResetting(System::Object* value, DazazEngine::Color colour, float stay, bool resetColours);
    void AddWithGradient(System::Object* value, DazazEngine::Color colour, float stay, bool gradient,
                         DazazEngine::Color top, DazazEngine::Color bottom);
    bool IsVisible() { return active->get_Count() > 0; }
    void Clear();
    void Update();
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<FloatingText>& c);

private:
    void AddValue(System::Object* value, DazazEngine::Color colour, float stay);
    void ResetColours();
    static int32_t ByEndTime(FloatingTextEntry* a, FloatingTextEntry* b);
};
