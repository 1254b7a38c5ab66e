/*
 * Raises the errors of ItemArrayList and its enumerator from plain functions, which the template
 * calls once a range, disposal or count check has failed; none of them returns.
 */
#include "gamebase/GenericInstances/ItemArrayList.h"

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace item_array_list_detail
{
void RaiseRangeExceedsList()
{
    ro2ded::RaiseArgumentException("The index and count exceed the list.");
}

void RaiseDisposedEnumerator()
{
    ro2ded::Raise(ro2ded::New<System::ObjectDisposedException>(
        System::String::New("Cannot access a disposed object. Object name: 'ItemArrayList`1+Enumerator'.")));
}

void RaiseCountOutsideItems()
{
    ro2ded::RaiseIndexOutOfRangeException("The list's count lies outside its item array.");
}
} // namespace item_array_list_detail
