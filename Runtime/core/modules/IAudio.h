#pragma once

// The service of the audio module for code that must not depend on it (audio,
// file loading, scripting and the core). The module installs its AudioModule
// at start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them.
class IWWWStream;
class Object;

class IAudio
{
public:
    virtual ~IAudio() {}

    // A clip streamed out of a running download. The clip takes the stream
    // over; when none is made (null) the caller keeps it.
    virtual Object* CreateAudioClipFromStream(IWWWStream* stream, const char* url, bool streamed, bool compressed,
                                              int audioType)
    {
        (void)stream, (void)url, (void)streamed, (void)compressed, (void)audioType;
        return nullptr;
    }
};

// Null while the module is absent.
IAudio* GetAudioModule();
void SetAudioModule(IAudio* module);
