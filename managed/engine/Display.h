#pragma once

#include <cstdint>

#include "managed/engine/RenderBuffer.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

// One managed object per physical display, and the static list of them. The
// engine hands the native display pointers over at start-up and after every
// change (RecreateDisplayList, then FireDisplaysUpdated).
namespace DazazEngine
{
struct Display : System::Object
{
    struct DisplaysUpdatedHandler : ro2ded::DelegateType<DisplaysUpdatedHandler, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<DisplaysUpdatedHandler>& c);
    };

    // 0 for the placeholder display that stands until the engine's first list.
    System::IntPtr nativeDisplay;

    static inline System::ArrayOf<Display*>* displays = nullptr;
    static inline Display* _mainDisplay = nullptr;
    static inline DisplaysUpdatedHandler* onDisplaysUpdated = nullptr;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void DisplayStaticConstruct();
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &DisplayStaticConstruct); }

    Display() = default;
    explicit Display(System::IntPtr display) : nativeDisplay(display) {}

    int32_t DisplayGetRenderingWidth();
    int32_t DisplayGetRenderingHeight();
    int32_t DisplayGetSystemWidth();
    int32_t DisplayGetSystemHeight();
    RenderBuffer DisplayGetColorBuffer();
    RenderBuffer DisplayGetDepthBuffer();
    bool DisplayGetActive();
    void DisplayActivate();
    void DisplayActivateWith(int32_t width, int32_t height, int32_t refreshRate);
    void DisplaySetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void DisplaySetRenderingResolution(int32_t width, int32_t height);

    static Vector3 DisplayRelativeMouseAt(Vector3 inputMouseCoordinates);
    static Display* DisplayGetMain();
    static void DisplayAddDisplaysUpdated(DisplaysUpdatedHandler* handler);
    static void DisplayRemoveDisplaysUpdated(DisplaysUpdatedHandler* handler);
    // Called by the engine.
    static void RecreateDisplayList(System::ArrayOf<System::IntPtr>* nativeDisplays);
    static void FireDisplaysUpdated();

    static void DefineClass(ro2ded::ClassBuilder<Display>& c);
};
} // namespace DazazEngine
