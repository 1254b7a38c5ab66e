#pragma once

// The service of the audio module for code that must not depend on it (audio,
// file loading, scripting and the core). The module installs its AudioModule
// at start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them.
class IAudio
{
public:
    virtual ~IAudio() {}
};

// Null while the module is absent.
IAudio* GetAudioModule();
void SetAudioModule(IAudio* module);
