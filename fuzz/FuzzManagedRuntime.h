#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "fuzz/FuzzConsole.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Array.h"

// Targets over managed readers: the managed runtime started once with the
// console silent and every linked internal call registered (managed value
// types such as Quaternion reach their natives through them), and the input
// as a managed byte array.
namespace fuzz_managed_runtime
{
inline void Start()
{
    fuzz_console::Silence();
    RegisterAllInternalCalls();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
}

// Null for inputs past 1 MiB, which only slow the run down.
inline System::ArrayOf<uint8_t>* InputBytes(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return nullptr;
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        memcpy(bytes->Data(), data, size);
    return bytes;
}
} // namespace fuzz_managed_runtime
