#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

// Lays the children of its object out along a closed path drawn by curves and
// scrolls them along it: dragging moves them, releasing tweens the nearest
// one to the front slot (the centre point), a click or an index tweens that
// one there.
struct UICarouselView : DazazEngine::MonoBehaviour
{
    struct FrontChangedCallback : ro2ded::DelegateType<FrontChangedCallback, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<FrontChangedCallback>& c);
    };
    struct FrontSettledCallback : ro2ded::DelegateType<FrontSettledCallback, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<FrontSettledCallback>& c);
    };

    // 100 units of offset move every child once round the path.
    static constexpr float kTurn = 100.0f;
    static constexpr float kDefaultCentre = 0.75f;
    static constexpr float kBringDuration = 1.0f;
    static constexpr float kSnapDuration = 0.5f;
    static constexpr float kFrontAreaScale = 1.3f;
    static constexpr const char* kCentreObjectName = "CarouselCentre";

    DazazEngine::AnimationCurve* curveX = DefaultCurve();
    DazazEngine::AnimationCurve* curveY = DefaultCurve();
    DazazEngine::AnimationCurve* curveSpacing = DefaultCurve();
    float radius = 100.0f;
    DazazEngine::Vector2 itemSize{100.0f, 100.0f};
    float dragSensitivity = 0.02f;
    FrontChangedCallback* onFrontChanged = nullptr;
    FrontSettledCallback* onFrontSettled = nullptr;

    float offset = 0.0f;
    System::Collections::Generic::List<DazazEngine::Transform*>* items = nullptr;
    System::Collections::Generic::Dictionary<DazazEngine::Transform*, float>* pathPositions = nullptr;
    float centrePoint = 0.0f;
    DazazEngine::Bounds frontArea{};
    DazazEngine::Transform* frontChild = nullptr;
    float rootScale = 0.0f;

    // Runs with every new offset; for subclasses.
    static inline ro2ded::VirtualSlot<void(float)> OnOffsetChangedSlot;
    void OnOffsetChanged(float value) { OnOffsetChangedSlot(this, value); }

    float get_offset() { return offset; }
    void set_offset(float value);
    float get_pageFraction();

    void Start() { Init(kDefaultCentre); }
    void Update() { Refresh(); }
    void Init(float centerPoint);
    void Refresh();
    void SetCenterPoint(float x);
    void BringToFront(DazazEngine::Transform* item);
    void BringIndexToFront(int32_t index);
    void SnapToNearest();
    void Press(bool pressed);
    void Drag(float delta);
    void ClearCallbacks();
    float OffsetInDirection(int32_t direction, float position);
    // The offset change that brings a child at this path position to the
    // centre point the shorter way round.
    float ShortestOffsetTo(float position);

    static DazazEngine::AnimationCurve* DefaultCurve();
    static void DefineClass(ro2ded::ClassBuilder<UICarouselView>& c);

private:
    void OnOffsetChangedImpl(float) {}
    float GetRootScale();
    void TweenOffsetTo(float target, float duration);
    void OnTweenComplete();
};

// On a child of a carousel: a click brings the child to the front.
struct UICarouselCenterOnClick : DazazEngine::MonoBehaviour
{
    void OnClick();

    static void DefineClass(ro2ded::ClassBuilder<UICarouselCenterOnClick>& c);
};
