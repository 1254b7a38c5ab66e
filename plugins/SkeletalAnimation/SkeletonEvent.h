/*
 * Keeps animation events as two records: a setup with a name and default values, and an occurrence
 * that adds a time and points back to its setup. Both carry their own int, float and string, and
 * the accessors read just the record they are called on, so a later change to the setup's defaults
 * doesn't show in an occurrence.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
// The named setup of a user event, with the default values of its keys.
struct SkeletonEventData : System::Object
{
    System::String* name = nullptr;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    System::String* stringValue = nullptr;

    // The name is given here, and the class offers a getter but no setter for it.
    explicit SkeletonEventData(System::String* name);

    System::String* get_Name() { return name; }
    int32_t get_Int() { return intValue; }
    void set_Int(int32_t value) { intValue = value; }
    float get_Float() { return floatValue; }
    void set_Float(float value) { floatValue = value; }
    System::String* get_String() { return stringValue; }
    void set_String(System::String* value) { stringValue = value; }
    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<SkeletonEventData>& c);
};

// One keyed occurrence of an event within a clip, with its own values.
struct SkeletonEvent : System::Object
{
    SkeletonEventData* data = nullptr;
    float time = 0.0f;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    System::String* stringValue = nullptr;

    SkeletonEvent(float time, SkeletonEventData* data);

    SkeletonEventData* get_Data() { return data; }
    float get_Time() { return time; }
    int32_t get_Int() { return intValue; }
    void set_Int(int32_t value) { intValue = value; }
    float get_Float() { return floatValue; }
    void set_Float(float value) { floatValue = value; }
    System::String* get_String() { return stringValue; }
    void set_String(System::String* value) { stringValue = value; }
    // An occurrence has no name of its own, so its text is the setup's; data has to be set before
    // this is called.
    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<SkeletonEvent>& c);
};
} // namespace SkeletalAnimation
