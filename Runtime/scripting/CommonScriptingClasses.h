/*
 * Gathers handles to core library types and a few of their methods in one flat record, so engine
 * code can read a field instead of looking a type up by name. The record only stores handles and
 * has no lookup logic of its own.
 */
#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The core library's classes and methods the engine uses everywhere, filled
// by every scripting-manager awake.
struct CommonScriptingClasses
{
    ScriptingImagePtr engineImage = nullptr; // the image of DazazEngine.Object's class
    ScriptingClassPtr enumClass = nullptr;
    ScriptingClassPtr iEnumerator = nullptr;
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr valueType = nullptr;
    ScriptingClassPtr attribute = nullptr;
    ScriptingClassPtr intPtr = nullptr;
    ScriptingClassPtr uInt16 = nullptr;
    ScriptingClassPtr uInt32 = nullptr;
    ScriptingClassPtr uInt64 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int32 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr attributeUsageAttribute = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr sByte = nullptr;
    ScriptingClassPtr byteClass = nullptr;
    ScriptingClassPtr charClass = nullptr;
    ScriptingClassPtr string = nullptr;
    ScriptingClassPtr floatClass = nullptr;
    // The array type has a class of its own, separate from its element's floatClass.
    ScriptingClassPtr floatArray = nullptr; // float[]
    ScriptingClassPtr doubleClass = nullptr;
    // Method handles have no initializer here, so a plainly declared record relies on the default
    // state of ScriptingMethodPtr itself.
    ScriptingMethodPtr iEnumerator_MoveNext;
    ScriptingMethodPtr iEnumerator_get_Current;
    ScriptingMethodPtr iDisposable_Dispose;
};
