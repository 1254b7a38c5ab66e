#pragma once

// The canvas module's entries in the engine's module lifecycle: like every
// engine module it hangs three hooks into the ModuleCallbacks record (the
// unused one, start-up, clean-up). Its own set-up happens at class
// initialisation of the canvas, so all three do nothing.
namespace UI
{
void UIModuleNoOp();
void InitializeUIModule();
void CleanupUIModule();
} // namespace UI
