#pragma once

#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// The names the immediate-mode GUI gives its controls, for keyboard focus by
// name: a control carries at most one name and a name at most one control.
class NamedControlRegistry
{
public:
    struct Control
    {
        SInt32 controlID = 0;
        // -1 outside windows.
        SInt32 windowID = -1;
    };

    // Takes the control's old name away, then gives it name (taking the name
    // from any other control).
    void SetName(const core::string& name, SInt32 controlID, SInt32 windowID);
    // The control's name; empty when it has none.
    core::string GetName(SInt32 controlID) const;
    // The control of a name, or null.
    const Control* Find(const core::string& name) const;

private:
    // Ordered by byte comparison of the names.
    std::map<core::string, Control> m_Controls;
};
