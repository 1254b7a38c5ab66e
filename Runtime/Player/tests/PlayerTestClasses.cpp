/*
 * Two probe classes write what the engine does to them into static lists, which all instances
 * share and which outlive them. A test sets the static switches first and reads the lists
 * afterwards.
 */
#include "Runtime/Player/tests/PlayerTestClasses.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(ApplicationProbe, 9871, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(LoadOrderProbe, 9872, kClassFlagNone);

void ApplicationProbe::InitializeClass()
{
    RegisterMessageHandler<&ApplicationProbe::OnApplicationFocus>(kOnApplicationFocus);
    RegisterMessageHandler<&ApplicationProbe::OnApplicationQuit>(kOnApplicationQuit);
}

void ApplicationProbe::OnApplicationFocus(bool focused)
{
    events.push_back(focused ? "focus 1" : "focus 0");
}

void ApplicationProbe::OnApplicationQuit()
{
    events.push_back("quit");
    // The entry is already written, so a cancelled quit still shows up as "quit".
    if (cancelQuit)
    {
        if (InputManager* input = GetInputManager())
            input->CancelQuit();
    }
}

void LoadOrderProbe::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    InstanceIDMap* map = GetInstanceIDMap();
    // One entry is added per load, after the base class has finished its own; a missing map counts
    // as not loaded.
    watchedWasLoaded.push_back(map != nullptr && map->FindObject(watched) != nullptr);
}

template <class TransferFunction> void LoadOrderProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Mark);
}

IMPLEMENT_OBJECT_SERIALIZE(LoadOrderProbe)
