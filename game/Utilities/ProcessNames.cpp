/*
 * Gives scripts an answer without asking the system for processes: null when the platform is
 * Android, otherwise a new array of length zero.
 */
#include "game/Utilities/ProcessNames.h"

#include "managed/engine/Application.h"

System::ArrayOf<System::String*>* ProcessNames::GetRunningProcessNames()
{
    if (DazazEngine::Application::get_platform() == kAndroid)
        return nullptr;
    return System::ArrayOf<System::String*>::New(0);
}

void ProcessNames::DefineClass(ro2ded::ClassBuilder<ProcessNames>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ProcessNames")
        .Method("GetRunningProcessNames", &ProcessNames::GetRunningProcessNames);
}
