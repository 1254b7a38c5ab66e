#pragma once

#include <cstdint>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/ListNode.h"

class Behaviour;
struct RuntimeClass;
struct GUIControlIDList;
struct SerializationTypeHandler;
namespace ro2ded
{
struct MethodInfo;
}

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

    // Script behaviours with OnGUI: the value the module keeps for a script
    // class (stored by each behaviour of that class), and the listing of a
    // behaviour's GUI node; the module calls the behaviour's DoGUI for every
    // listed behaviour during GUI events.
    virtual UInt32 GetGUIClassInfo(RuntimeClass* scriptClass)
    {
        (void)scriptClass;
        return 0;
    }
    virtual void AddGUIBehaviour(ListNode<Behaviour>& node) { (void)node; }
    // Runs one behaviour's OnGUI (method with its companion word) for the
    // display's current event; answers whether the event ended up used.
    virtual bool DoGUI(int display, GUIControlIDList& ids, int layoutFlag, int skinMode,
                       const ro2ded::MethodInfo* method, intptr_t companion, int instanceID)
    {
        (void)display, (void)ids, (void)layoutFlag, (void)skinMode, (void)method, (void)companion, (void)instanceID;
        return false;
    }

    // The managed GUIStyle class; null when its assembly is not loaded.
    virtual RuntimeClass* GetGUIStyleClass() { return nullptr; }
    // The GUIStyle row of the managed-field handler table of a transfer
    // backend (SerializationCommands.h), filled into row; false when the
    // backend has none.
    virtual bool GetGUIStyleFieldHandler(UInt8 backend, SerializationTypeHandler& row)
    {
        (void)backend, (void)row;
        return false;
    }
};

// Null while the module is absent.
IIMGUI* GetIMGUIModule();
void SetIMGUIModule(IIMGUI* module);
