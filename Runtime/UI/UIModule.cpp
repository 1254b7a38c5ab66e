/*
 * The namespace-scope registration object hands RegisterUIModule to the init and cleanup registry
 * during static initialisation; when called, that function hangs the three hooks into the
 * ModuleCallbacks record.
 */
#include "Runtime/UI/UIModule.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/ModuleCallbacks.h"

namespace UI
{
void UIModuleNoOp() {}
void InitializeUIModule() {}
void CleanupUIModule() {}
} // namespace UI

namespace
{
void RegisterUIModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->unused.Register(&UI::UIModuleNoOp);
    callbacks->initialize.Register(&UI::InitializeUIModule);
    callbacks->cleanup.Register(&UI::CleanupUIModule);
}
const InitCleanupRegistration kModuleRegistration(&RegisterUIModule, nullptr, 0);
} // namespace
