#include "Runtime/Player/tests/PlayerTestClasses.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"

IMPLEMENT_REGISTER_CLASS(ApplicationProbe, 9871, kClassFlagNone);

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
    if (cancelQuit)
    {
        if (InputManager* input = GetInputManager())
            input->CancelQuit();
    }
}
