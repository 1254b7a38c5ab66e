/*
 * Registers a record of a number and a text, and three callback delegate types, under the names
 * given here.
 */
#include "game/Utilities/CallbackTypes.h"

void ProgressRecord::DefineClass(ro2ded::ClassBuilder<ProgressRecord>& c)
{
    // The two-argument constructor is the one registered; the C++ default constructor has no entry
    // here.
    c.Name("Assembly-CSharp.dll", "", "ProgressRecord")
        .Field("value", &ProgressRecord::value, ro2ded::kFieldPublic)
        .Field("text", &ProgressRecord::text, ro2ded::kFieldPublic)
        .Constructor<int32_t, System::String*>();
}

void PathObjectCallback::DefineClass(ro2ded::ClassBuilder<PathObjectCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "PathObjectCallback");
}

void ProgressCallback::DefineClass(ro2ded::ClassBuilder<ProgressCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ProgressCallback");
}

void PageChangedCallback::DefineClass(ro2ded::ClassBuilder<PageChangedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "PageChangedCallback");
}
