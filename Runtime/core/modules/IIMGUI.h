#pragma once

// The service of the immediate-mode GUI module for code that must not depend
// on it (serialization, scripting and the immediate-mode GUI). The module
// installs its IMGUIModule at start-up and clears the slot at shutdown; users
// ask the getter every time and skip the call when it answers null (module
// absent). The operations are added here by the module that implements them.
class IIMGUI
{
public:
    virtual ~IIMGUI() {}

    // The developer console (the on-screen log of errors).
    virtual void ClearDeveloperConsole() {}
    virtual bool GetDeveloperConsoleVisible() const { return false; }
    virtual void SetDeveloperConsoleVisible(int visible) { (void)visible; }
};

// Null while the module is absent.
IIMGUI* GetIMGUIModule();
void SetIMGUIModule(IIMGUI* module);
