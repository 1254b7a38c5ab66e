/*
 * Registers the path's notification delegates and the director interface with the runtime's class
 * system. The delegates need only a name here, as their signatures come from the DelegateType
 * bases in the header. The interface has no bodies: each method name is tied to a slot, the
 * header's inline wrappers call through that slot, and the implementing class fills it.
 */
#include "game/Motion/CameraPathDirector.h"

#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathTrack.h"
#include "platform/ro2ded/ClassBuilder.h"

void CameraPathChanged::DefineClass(ro2ded::ClassBuilder<CameraPathChanged>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathChanged");
}

void CameraPathMarkerChanged::DefineClass(ro2ded::ClassBuilder<CameraPathMarkerChanged>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathMarkerChanged");
}

void CameraPathMarkerReplaced::DefineClass(ro2ded::ClassBuilder<CameraPathMarkerReplaced>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathMarkerReplaced");
}

void CameraPathTrimmed::DefineClass(ro2ded::ClassBuilder<CameraPathTrimmed>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathTrimmed");
}

// A new director method needs three matching pieces: a slot and a wrapper in the header, and an
// entry here. The entry must name the same slot the wrapper calls, or a call by name and a call
// from C++ would reach different methods.
void CameraPathDirector::DefineClass(ro2ded::ClassBuilder<CameraPathDirector>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathDirector")
        .Interface()
        .AbstractMethod("GetDirectorName", GetDirectorNameSlot)
        .AbstractMethod("GetLoop", GetLoopSlot)
        .AbstractMethod("IsChained", IsChainedSlot)
        .AbstractMethod("GetChainedTrack", GetChainedTrackSlot)
        .AbstractMethod("GetPointCount", GetPointCountSlot)
        .AbstractMethod("GetMarker", GetMarkerSlot)
        .AbstractMethod("GetNearestMarker", GetNearestMarkerSlot)
        .AbstractMethod("GetPathPosition", GetPathPositionSlot)
        .AbstractMethod("GetPathDirection", GetPathDirectionSlot)
        .AbstractMethod("GetPositionBetween", GetPositionBetweenSlot)
        .AbstractMethod("UsesArcLength", UsesArcLengthSlot)
        .AbstractMethod("ToArcLength", ToArcLengthSlot)
        .AbstractMethod("RecomputeFraction", RecomputeFractionSlot)
        .AbstractMethod("AddHandler", AddHandlerSlot)
        .AbstractMethod("RemoveHandler", RemoveHandlerSlot);
}
