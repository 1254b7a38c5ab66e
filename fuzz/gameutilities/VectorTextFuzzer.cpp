// Reads random bytes as the text of a vector from outside data
// (VectorUtil::ParseVector2/3/4): exactly 2, 3 or 4 comma-separated numbers,
// else the fallback with a warning; a part that is no number raises a format
// error. The first byte picks the vector's size; the rest is UTF-8 text.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Utilities/VectorUtil.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    System::String* text = System::String::New(reinterpret_cast<const char*>(data + 1), size - 1);
    volatile float sum = 0;
    try
    {
        switch (data[0] % 3)
        {
        case 0:
        {
            const DazazEngine::Vector2 v = VectorUtil::ParseVector2(text, DazazEngine::Vector2{1, 2});
            sum = v.x + v.y;
            break;
        }
        case 1:
        {
            const DazazEngine::Vector3 v = VectorUtil::ParseVector3(text, DazazEngine::Vector3{1, 2, 3});
            sum = v.x + v.y + v.z;
            break;
        }
        default:
        {
            const DazazEngine::Vector4 v = VectorUtil::ParseVector4(text, DazazEngine::Vector4{1, 2, 3, 4});
            sum = v.x + v.y + v.z + v.w;
            break;
        }
        }
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    (void)sum;
    return 0;
}
