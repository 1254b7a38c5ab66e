#pragma once

// The service of the realtime GI module for code that must not depend on it
// (lighting and textures). The module installs its EnlightenRuntimeManager at
// start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them.
class IEnlighten
{
public:
    virtual ~IEnlighten() {}
};

// Null while the module is absent.
IEnlighten* GetEnlightenModule();
void SetEnlightenModule(IEnlighten* module);
