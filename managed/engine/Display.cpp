/*
 * Serves script requests about displays by passing a display's native pointer to engine calls that
 * are bound by their managed signatures. The static list, the main display and the update event
 * are shared state, set up by the class constructor; the methods run EnsureStatics before they do
 * anything else. The engine replaces the list through RecreateDisplayList and then calls
 * FireDisplaysUpdated, so that handlers already see the new displays. The definitions at the end
 * bind the C++ members to the names scripts use.
 */
#include "managed/engine/Display.h"

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace DisplayCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent string literals join at compile time, so DISPLAY_CALL("X()") becomes
// "DazazEngine.Display::X()". The macro is undefined again after the last binding.
#define DISPLAY_CALL(name) "DazazEngine.Display::" name
// The C++ signature has to mirror the managed one in the string: void* for System.IntPtr, and
// int32_t* for System.Int32&, a by-reference result.
Call<void(void*, int32_t*, int32_t*)>
    systemExt(DISPLAY_CALL("GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)"));
Call<void(void*, int32_t*, int32_t*)>
    renderingExt(DISPLAY_CALL("GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)"));
Call<void(void*, RenderBuffer*, RenderBuffer*)> renderingBuffers(
    DISPLAY_CALL("GetRenderingBuffersImpl(System.IntPtr,DazazEngine.RenderBuffer&,DazazEngine.RenderBuffer&)"));
Call<void(void*, int32_t, int32_t)>
    setRenderingResolution(DISPLAY_CALL("SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)"));
Call<void(void*, int32_t, int32_t, int32_t)>
    activate(DISPLAY_CALL("ActivateDisplayImpl(System.IntPtr,System.Int32,System.Int32,System.Int32)"));
Call<void(void*, int32_t, int32_t, int32_t, int32_t)>
    setParams(DISPLAY_CALL("SetParamsImpl(System.IntPtr,System.Int32,System.Int32,System.Int32,System.Int32)"));
// The one binding here that takes no display pointer: it is given a position and returns a display
// index, with the relative coordinates written through the two pointers.
Call<int32_t(int32_t, int32_t, int32_t*, int32_t*)>
    relativeMouseAt(DISPLAY_CALL("RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)"));
// This name ends in Imp where its neighbours end in Impl; the string is what names the engine
// call, so the spelling must stay.
Call<bool(void*)> active(DISPLAY_CALL("GetActiveImp(System.IntPtr)"));
#undef DISPLAY_CALL

// Each width and height getter asks for the pair and keeps one half.
int32_t Half(Call<void(void*, int32_t*, int32_t*)>& call, void* display, bool second)
{
    // Zeroed first, so a call that writes nothing yields 0. For a 1920 by 1080 display, second =
    // false gives 1920 and second = true gives 1080.
    int32_t width = 0, height = 0;
    call(display, &width, &height);
    return second ? height : width;
}
// The buffer counterpart of Half: the engine fills both structs in one call and one of them is
// returned by value.
RenderBuffer Buffer(void* display, bool depth)
{
    RenderBuffer color{}, depthBuffer{};
    renderingBuffers(display, &color, &depthBuffer);
    return depth ? depthBuffer : color;
}
} // namespace DisplayCalls

void Display::DisplaysUpdatedHandler::DefineClass(ro2ded::ClassBuilder<DisplaysUpdatedHandler>& c)
{
    // Nested in Display, so its managed name belongs to that class; MulticastDelegate as parent
    // lets several handlers share one event field.
    c.NestedIn<Display>("DisplaysUpdatedHandler").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &DisplaysUpdatedHandler::Invoke);
}

// Builds a one-element list whose only display has no native pointer, and makes that same object
// the main display. Scripts can thus read a main display before the engine has delivered its first
// list.
void Display::DisplayStaticConstruct()
{
    displays = System::ArrayOf<Display*>::New(1);
    displays->Data()[0] = ro2ded::New<Display>();
    _mainDisplay = displays->Data()[0];
    // Cleared here too, so that whenever this constructor runs, the event starts without handlers.
    onDisplaysUpdated = nullptr;
}

int32_t Display::DisplayGetRenderingWidth()
{
    // Runs the class constructor on first use, even though this getter reads only the object's own
    // pointer.
    EnsureStatics();
    return DisplayCalls::Half(DisplayCalls::renderingExt, nativeDisplay.m_value, false);
}
int32_t Display::DisplayGetRenderingHeight()
{
    EnsureStatics();
    return DisplayCalls::Half(DisplayCalls::renderingExt, nativeDisplay.m_value, true);
}
int32_t Display::DisplayGetSystemWidth()
{
    EnsureStatics();
    return DisplayCalls::Half(DisplayCalls::systemExt, nativeDisplay.m_value, false);
}
int32_t Display::DisplayGetSystemHeight()
{
    EnsureStatics();
    return DisplayCalls::Half(DisplayCalls::systemExt, nativeDisplay.m_value, true);
}
RenderBuffer Display::DisplayGetColorBuffer()
{
    EnsureStatics();
    return DisplayCalls::Buffer(nativeDisplay.m_value, false);
}
RenderBuffer Display::DisplayGetDepthBuffer()
{
    EnsureStatics();
    return DisplayCalls::Buffer(nativeDisplay.m_value, true);
}
bool Display::DisplayGetActive()
{
    EnsureStatics();
    return DisplayCalls::active(nativeDisplay.m_value);
}
void Display::DisplayActivate()
{
    EnsureStatics();
    // The same engine call as DisplayActivateWith(0, 0, 60): width and height 0, refresh rate 60.
    DisplayCalls::activate(nativeDisplay.m_value, 0, 0, 60);
}
void Display::DisplayActivateWith(int32_t width, int32_t height, int32_t refreshRate)
{
    EnsureStatics();
    DisplayCalls::activate(nativeDisplay.m_value, width, height, refreshRate);
}
void Display::DisplaySetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    EnsureStatics();
    // The size goes first and the position second, in the order the binding declares.
    DisplayCalls::setParams(nativeDisplay.m_value, width, height, x, y);
}
void Display::DisplaySetRenderingResolution(int32_t width, int32_t height)
{
    EnsureStatics();
    DisplayCalls::setRenderingResolution(nativeDisplay.m_value, width, height);
}

Vector3 Display::DisplayRelativeMouseAt(Vector3 inputMouseCoordinates)
{
    EnsureStatics();
    // Truncated toward zero (a script's NaN or out-of-range value saturates);
    // z plays no part.
    int32_t relativeX = 0, relativeY = 0;
    // An input of (100.9, -3.7, 5) is sent as 100 and -3, and the 5 is dropped.
    const int32_t index = DisplayCalls::relativeMouseAt(
        SaturateToInt32(inputMouseCoordinates.x), SaturateToInt32(inputMouseCoordinates.y), &relativeX, &relativeY);
    // The display index travels in z: relative position (400, 300) on display 1 comes back as
    // (400, 300, 1).
    return Vector3{float(relativeX), float(relativeY), float(index)};
}
Display* Display::DisplayGetMain()
{
    EnsureStatics();
    // The first element of the current list, or the placeholder until the engine has sent one.
    return _mainDisplay;
}
void Display::DisplayAddDisplaysUpdated(DisplaysUpdatedHandler* handler)
{
    EnsureStatics();
    // The last argument selects the direction: true adds the handler, false in the remove method
    // takes it out.
    ChangeStaticEvent(onDisplaysUpdated, handler, true);
}
void Display::DisplayRemoveDisplaysUpdated(DisplaysUpdatedHandler* handler)
{
    EnsureStatics();
    ChangeStaticEvent(onDisplaysUpdated, handler, false);
}

// An empty list is refused before anything changes: the list and the main
// display always name at least one display and agree with each other.
void Display::RecreateDisplayList(System::ArrayOf<System::IntPtr>* nativeDisplays)
{
    EnsureStatics();
    // A null array raises here, before the list or the main display is touched.
    const int32_t count = ro2ded::NullCheck(nativeDisplays)->get_Length();
    if (count == 0)
        ro2ded::RaiseIndexOutOfRangeException();
    // Filled in a local variable first, so if creating a display raises part way, the old list
    // stays in place.
    System::ArrayOf<Display*>* list = System::ArrayOf<Display*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        list->Data()[i] = ro2ded::New<Display>(nativeDisplays->Data()[i]);
    // Both statics change together. Display objects that scripts kept from the old list are not
    // updated; they go on holding their old native pointers.
    displays = list;
    _mainDisplay = list->Data()[0];
}
void Display::FireDisplaysUpdated()
{
    EnsureStatics();
    // Without handlers the event is null and nothing happens.
    if (DisplaysUpdatedHandler* handler = onDisplaysUpdated)
        handler->Invoke();
}

void Display::DefineClass(ro2ded::ClassBuilder<Display>& c)
{
    // The strings are the names scripts bind to, so they are independent of the C++ names.
    // Activate is registered twice, and the member signatures tell the two overloads apart.
    c.Name(kEngineAssembly, kEngineNamespace, "Display")
        .Field("nativeDisplay", &Display::nativeDisplay, ro2ded::kFieldPrivate)
        .StaticField("displays", &Display::displays, ro2ded::kFieldPublic)
        .StaticField("_mainDisplay", &Display::_mainDisplay, ro2ded::kFieldPrivate)
        .StaticField("onDisplaysUpdated", &Display::onDisplaysUpdated, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::IntPtr>()
        .Method("get_renderingWidth", &Display::DisplayGetRenderingWidth)
        .Method("get_renderingHeight", &Display::DisplayGetRenderingHeight)
        .Method("get_systemWidth", &Display::DisplayGetSystemWidth)
        .Method("get_systemHeight", &Display::DisplayGetSystemHeight)
        .Method("get_colorBuffer", &Display::DisplayGetColorBuffer)
        .Method("get_depthBuffer", &Display::DisplayGetDepthBuffer)
        .Method("get_active", &Display::DisplayGetActive)
        .Method("Activate", &Display::DisplayActivate)
        .Method("Activate", &Display::DisplayActivateWith)
        .Method("SetParams", &Display::DisplaySetParams)
        .Method("SetRenderingResolution", &Display::DisplaySetRenderingResolution)
        .Method("RelativeMouseAt", &Display::DisplayRelativeMouseAt)
        .Method("get_main", &Display::DisplayGetMain)
        .Method("add_onDisplaysUpdated", &Display::DisplayAddDisplaysUpdated)
        .Method("remove_onDisplaysUpdated", &Display::DisplayRemoveDisplaysUpdated)
        .Method("RecreateDisplayList", &Display::RecreateDisplayList)
        .Method("FireDisplaysUpdated", &Display::FireDisplaysUpdated);
}

void RenderBuffer::DefineClass(ro2ded::ClassBuilder<RenderBuffer>& c)
{
    // The engine writes these fields directly, through the RenderBuffer pointers that Buffer
    // passes.
    c.Name(kEngineAssembly, kEngineNamespace, "RenderBuffer")
        .Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID, ro2ded::kFieldPrivate)
        .Field("m_BufferPtr", &RenderBuffer::m_BufferPtr, ro2ded::kFieldPrivate)
        .Method("get_loadAction", &RenderBuffer::RenderBufferGetLoadAction)
        .Method("set_loadAction", &RenderBuffer::RenderBufferSetLoadAction)
        .Method("get_storeAction", &RenderBuffer::RenderBufferGetStoreAction)
        .Method("set_storeAction", &RenderBuffer::RenderBufferSetStoreAction)
        .Method("GetNativeRenderBufferPtr", &RenderBuffer::RenderBufferGetNativePointer);
}
} // namespace DazazEngine
