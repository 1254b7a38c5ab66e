#pragma once

#include "Runtime/core/callbacks/CallbackArray.h"

// The lifecycle hooks of the engine modules. Each module's registration
// function puts one hook into `unused`, one into `initialize` and one into
// `cleanup`, in that order.
struct ModuleCallbacks
{
    CallbackArray initialize;                   // 0: run by the engine initialisation
    CallbackArray unused;                       // 1: a third hook of every module; nothing runs it
    CallbackArray cleanup;                      // 2: run by the runtime clean-up
    CallbackArray1<ModuleCallbacks*> afterInit; // 3: run by InitializeModules with the record
    bool initialized = false;
};

// The record, created on first use (and again after the runtime clean-up freed it).
ModuleCallbacks* GetModuleCallbacks();

// Once per record: registers the modules, runs the init functions registered
// since the last run, then the hooks of array 3 with the record.
void InitializeModules(ModuleCallbacks* callbacks);

// Runs the registration function of every engine module.
void RegisterAllModules();
