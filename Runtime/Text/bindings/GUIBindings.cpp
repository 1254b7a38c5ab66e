// The native side of "DazazEngine.GUILayer", "DazazEngine.GUIElement" and
// "DazazEngine.GUITexture": hit tests against the element set and the
// texture element's texture and colour.

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUITexture.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/Misc/ScriptingRectOffsets.h"

namespace GUIBindings_cpp
{
// The layer searches its own element set, so no camera is passed. The hit travels back as an
// instance id, and a miss as kInstanceIDNone, which keeps the null element from being
// dereferenced.
ScriptingObjectPtr GUILayerHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* element = GetNativeOrRaise<GUILayer>(self).HitTest(*screenPosition);
    return GetScriptingWrapperForInstanceID(element != nullptr ? element->GetInstanceID() : kInstanceIDNone);
}

// The rectangle an element is placed in: the camera's pixel rectangle on the
// screen, or the whole screen without a camera.
Rectf ReferenceRect(ScriptingObjectPtr camera)
{
    // A missing camera is a normal case here, so the lookup yields null instead of raising as it
    // does for self.
    if (Camera* native = GetNativeOrNull<Camera>(camera))
        return native->GetScreenViewportRect();
    ScreenManager* screen = GetScreenManager();
    // Without a screen manager the rectangle is empty and sits at the origin, so callers still get
    // a defined value.
    if (screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
}

// Only x and y of the position count; z is dropped. GUIElementGetScreenRect uses the same
// ReferenceRect, so for one camera the hit test and the reported rectangle start from the same
// area.
bool GUIElementHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition, ScriptingObjectPtr camera)
{
    GUIElement& element = GetNativeOrRaise<GUIElement>(self);
    return element.HitTest(Vector2f(screenPosition->x, screenPosition->y), ReferenceRect(camera));
}

ScriptingObjectPtr GUITextureGetTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(GetNativeOrRaise<GUITexture>(self).GetTexture());
}

// A null texture is passed on to SetTexture as null; the raising lookup applies to self alone.
void GUITextureSetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    GetNativeOrRaise<GUITexture>(self).SetTexture(GetNativeOrNull<Texture>(texture));
}

void GUITextureGetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    *out = GetNativeOrRaise<GUITexture>(self).GetColor();
}

void GUITextureSetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrRaise<GUITexture>(self).SetColor(*value);
}

void GUIElementGetScreenRect(ScriptingObjectPtr self, ScriptingObjectPtr camera, Rectf* result)
{
    *result = GetNativeOrRaise<GUIElement>(self).GetScreenRect(ReferenceRect(camera));
}

void GUITextureGetPixelInset(ScriptingObjectPtr self, Rectf* out)
{
    *out = GetNativeOrRaise<GUITexture>(self).m_PixelInset;
}
// Assigns the member directly, without going through a setter.
void GUITextureSetPixelInset(ScriptingObjectPtr self, const Rectf* value)
{
    GetNativeOrRaise<GUITexture>(self).m_PixelInset = *value;
}

// A managed RectOffset's record sits in its field "m_Ptr".
::RectOffset** RectOffsetSlot(ScriptingObjectPtr offset)
{
    // Looked up on the first call and kept for the life of the process. That includes a failure:
    // if the class or the field is not found then, -1 stays and each later call returns null.
    static const int32_t fieldOffset = []
    {
        ScriptingClassPtr klass = GetCoreScriptingClasses().rectOffset;
        if (klass == nullptr)
            return -1;
        dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
        GetScriptingClassFields(klass, fields);
        for (ScriptingFieldPtr field : fields)
            if (std::strcmp(field->name, "m_Ptr") == 0)
                return field->offset;
        return -1;
    }();
    // Folds a null object and an unknown field into one null result, so callers need a single
    // check. Offset 0 counts as found; only negative values mean failure.
    if (offset == nullptr || fieldOffset < 0)
        return nullptr;
    // The offset counts bytes from the start of the managed object, hence the char pointer. The
    // result points at the field itself, so storing through it changes which record the object
    // holds.
    return reinterpret_cast<::RectOffset**>(reinterpret_cast<char*>(offset) + fieldOffset);
}
// A new RectOffset of its own holding a copy of the border.
ScriptingObjectPtr GUITextureGetBorder(ScriptingObjectPtr self)
{
    const GUITexture& texture = GetNativeOrRaise<GUITexture>(self);
    ScriptingClassPtr klass = GetCoreScriptingClasses().rectOffset;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr offset = NewScriptingObject(klass);
    ::RectOffset** slot = RectOffsetSlot(offset);
    // Checked before the record is allocated, so giving up here leaves no record without a holder.
    if (slot == nullptr)
        return nullptr;
    ::RectOffset* record = NewWithLabel<::RectOffset>(kMemDefault);
    // The values are copied, so a script that edits the returned object changes the texture only
    // after handing it back through set_border.
    record->left = texture.m_LeftBorder;
    record->right = texture.m_RightBorder;
    record->top = texture.m_TopBorder;
    record->bottom = texture.m_BottomBorder;
    *slot = record;
    // Listed like the records the class makes itself: freed at shut-down if
    // its holder outlives the last collection.
    OwnedScriptingRectOffsets::Track(record, slot);
    return offset;
}
// Copies the four numbers out and leaves the record with the RectOffset that holds it; the texture
// keeps no pointer to it.
void GUITextureSetBorder(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    GUITexture& texture = GetNativeOrRaise<GUITexture>(self);
    ::RectOffset** slot = RectOffsetSlot(value);
    // Two cases end here: no slot at all, and a slot whose object holds no record. The slot has to
    // be tested first, as the second test reads through it.
    if (slot == nullptr || *slot == nullptr)
        RaiseNullException("GetRef");
    texture.m_LeftBorder = (*slot)->left;
    texture.m_RightBorder = (*slot)->right;
    texture.m_TopBorder = (*slot)->top;
    texture.m_BottomBorder = (*slot)->bottom;
}

const ScriptingInternalCall kGUILayerCalls[] = {
    {"DazazEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayerHitTest},
};
// The group refers to a table with static storage, which stays valid as long as the process runs.
const InternalCallGroup kGUILayerGroup("DazazEngine.GUILayer", kGUILayerCalls);

const ScriptingInternalCall kGUIElementCalls[] = {
    {"DazazEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElementHitTest},
    {"DazazEngine.GUIElement::INTERNAL_CALL_GetScreenRect", &GUIElementGetScreenRect},
};
const InternalCallGroup kGUIElementGroup("DazazEngine.GUIElement", kGUIElementCalls);

// Entries with INTERNAL_ in their name exchange colours and rectangles through pointers; the plain
// get_ and set_ entries pass object references.
const ScriptingInternalCall kGUITextureCalls[] = {
    {"DazazEngine.GUITexture::get_texture", &GUITextureGetTexture},
    {"DazazEngine.GUITexture::set_texture", &GUITextureSetTexture},
    {"DazazEngine.GUITexture::INTERNAL_get_color", &GUITextureGetColor},
    {"DazazEngine.GUITexture::INTERNAL_set_color", &GUITextureSetColor},
    {"DazazEngine.GUITexture::INTERNAL_get_pixelInset", &GUITextureGetPixelInset},
    {"DazazEngine.GUITexture::INTERNAL_set_pixelInset", &GUITextureSetPixelInset},
    {"DazazEngine.GUITexture::get_border", &GUITextureGetBorder},
    {"DazazEngine.GUITexture::set_border", &GUITextureSetBorder},
};
const InternalCallGroup kGUITextureGroup("DazazEngine.GUITexture", kGUITextureCalls);
} // namespace GUIBindings_cpp
