#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/TextAsset.h"

// Records the application messages it receives; may cancel quitting.
class ApplicationProbe : public Dazaz::Component
{
    REGISTER_CLASS(ApplicationProbe, Component);

public:
    ApplicationProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    static void InitializeClass();

    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();

    static inline std::vector<std::string> events;
    static inline bool cancelQuit = false;
};

// A text asset that notes, when it is loaded, whether the object `watched`
// was in memory before it.
class LoadOrderProbe : public TextAsset
{
    REGISTER_CLASS(LoadOrderProbe, TextAsset);
    DECLARE_OBJECT_SERIALIZE()

public:
    LoadOrderProbe(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // A layout of its own, told apart from a text asset's by the reader.
    SInt32 m_Mark = 0;
    static inline InstanceID watched = kInstanceIDNone;
    static inline std::vector<bool> watchedWasLoaded;
};
