#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"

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
