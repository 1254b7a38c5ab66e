#pragma once

// A GUID field: type "GUID" with the four words "data[0]" to "data[3]".
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/serialize/SerializeTraits.h"

template <> struct SerializeTraits<GUID>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction> static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
