#pragma once

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The names of the running processes, as far as the platform gives them.
struct ProcessNames : System::Object
{
    static constexpr int32_t kAndroid = 11;

    // Null on Android. This platform lists no other processes to an
    // application: the array is empty.
    static System::ArrayOf<System::String*>* GetRunningProcessNames();

    static void DefineClass(ro2ded::ClassBuilder<ProcessNames>& c);
};
