/*
 * Registers the UI assembly under its name with a function that builds its class records: generic
 * instances first, then the event system, then the core classes. It also holds the error and
 * warning helpers that the UI templates call, which keeps logging out of their headers.
 */
#include "managed/engine/UI/UIGenericInstances.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/Debug.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/UICoreClasses.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace indexed_set_detail
{
void RaiseInsertNotSupported()
{
    ro2ded::RaiseNotSupportedException("An indexed set keeps no order: items cannot be inserted at a position.");
}
} // namespace indexed_set_detail

namespace object_pool_detail
{
void LogDoubleRelease()
{
    Debug::DebugLogError(
        System::String::New("Trying to release an object that has already been released to the pool."));
}
} // namespace object_pool_detail

namespace tween_runner_detail
{
void WarnNoContainer()
{
    Debug::DebugLogWarningWithContext(
        System::String::New("A tween runner has no coroutine container: call Init with the host first."), nullptr);
}
} // namespace tween_runner_detail

void DefineGenericInstances()
{
#define DAZAZ_DEFINE_UI_INSTANCE(Alias) ro2ded::DefineClasses<Instances::Alias>();
    // The X-macro expands to one DefineClasses call per alias, so a new line in the header's list
    // is enough to get a record.
    DAZAZ_UI_GENERIC_INSTANCES(DAZAZ_DEFINE_UI_INSTANCE)
#undef DAZAZ_DEFINE_UI_INSTANCE
}

namespace ui_generic_instances
{
void DefineUIAssembly()
{
    DefineGenericInstances();
    EventSystems::DefineEventSystemClasses();
    DefineUICoreClasses();
}

void RegisterUIAssembly(void*)
{
    ro2ded::RegisterAssembly("DazazEngine.UI.dll", &DefineUIAssembly);
}

// Constructed during static initialisation, so RegisterUIAssembly is hooked up without being
// called by name.
const InitCleanupRegistration kRegistration(&RegisterUIAssembly, nullptr, 0);
} // namespace ui_generic_instances
} // namespace DazazEngine::UI
