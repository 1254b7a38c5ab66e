// The GUIStyle rows of the managed-field handler tables: a managed style
// field moves as its native record's stored form, and every style a read
// filled runs its managed "InternalOnAfterDeserialize".

#include "Runtime/IMGUI/GUIClassCache.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/Serialization/NativeBackedFieldHandlers.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"

namespace GUIStyleFieldHandlersDetail
{
// A missing method does nothing; an exception is logged by the invocation.
void CallAfterDeserialize(ScriptingObjectPtr style)
{
    ScriptingClassPtr klass = GetGUIClassCache().guiStyle;
    // The class is tested before the lookup, so a missing class and a missing method both arrive
    // as an empty method, and the single test below covers the two cases.
    ScriptingMethodPtr method =
        klass != nullptr ? FindScriptingMethodByName(klass, "InternalOnAfterDeserialize", 0) : ScriptingMethodPtr{};
    if (method.method == nullptr)
        return;
    ManagedInvocation invocation;
    invocation.InitWithTarget(style, method);
    invocation.Invoke(nullptr);
}

// Binds the native record, its stored view and the after-read call into one type, so the backend
// cases below can't differ in how they treat a style.
typedef ManagedFieldHandlersDetail::NativeBackedRow<GUIStyle, SerializedGUIStyle, &CallAfterDeserialize, true>
    GUIStyleRow;
} // namespace GUIStyleFieldHandlersDetail

// Picks the row by backend. The transfer class is a template argument, so each binary, type tree
// and remap backend needs a case of its own. When this returns false, the row is left as the
// caller passed it.
bool FillGUIStyleFieldHandler(UInt8 backend, SerializationTypeHandler& row)
{
    using namespace ManagedFieldHandlersDetail;
    using GUIStyleFieldHandlersDetail::GUIStyleRow;
    ScriptingClassPtr klass = GetGUIClassCache().guiStyle;
    if (klass == nullptr)
        return false;
    switch (backend)
    {
    case kBinaryReadBackend:
        row = NativeBackedEngineRow<BinaryReadTransfer, GUIStyleRow>(klass);
        return true;
    case kSwappedBinaryReadBackend:
        row = NativeBackedEngineRow<SwappedBinaryReadTransfer, GUIStyleRow>(klass);
        return true;
    case kBinaryWriteBackend:
        row = NativeBackedEngineRow<BinaryWriteTransfer, GUIStyleRow>(klass);
        return true;
    case kTypeTreeReadBackend:
        row = NativeBackedEngineRow<TypeTreeReadTransfer, GUIStyleRow>(klass);
        return true;
    case kTypeTreeBuildBackend:
        row = NativeBackedEngineRow<TypeTreeBuildTransfer, GUIStyleRow>(klass);
        return true;
    case kPPtrRemapBackend:
        row = NativeBackedEngineRow<PPtrRemapTransfer, GUIStyleRow>(klass);
        return true;
    case kJSONReadBackend:
    case kJSONWriteBackend:
        // Both JSON directions share one builder; the flag is true for kJSONWriteBackend and false
        // for kJSONReadBackend.
        row = NativeBackedJsonRow<GUIStyleRow>(klass, backend == kJSONWriteBackend);
        return true;
    default:
        return false;
    }
}

// Null while the cache holds no GUIStyle class, the same condition under which
// FillGUIStyleFieldHandler returns false.
RuntimeClass* IMGUIModule::GetGUIStyleClass()
{
    return GetGUIClassCache().guiStyle;
}

bool IMGUIModule::GetGUIStyleFieldHandler(UInt8 backend, SerializationTypeHandler& row)
{
    return FillGUIStyleFieldHandler(backend, row);
}
