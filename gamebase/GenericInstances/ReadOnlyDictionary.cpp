/*
 * Creates the exception for refused changes to a read-only dictionary but leaves the raising to
 * the caller.
 */
#include "gamebase/GenericInstances/ReadOnlyDictionary.h"

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace read_only_dictionary_detail
{
System::NotSupportedException* ReadOnlyException()
{
    return ro2ded::New<System::NotSupportedException>(System::String::New("This dictionary is read-only."));
}
} // namespace read_only_dictionary_detail
