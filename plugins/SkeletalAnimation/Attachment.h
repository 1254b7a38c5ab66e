#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
// The kinds a skeleton file declares, in file order (binary kind byte).
enum class AttachmentKind : int32_t
{
    Region = 0,
    BoundingBox = 1,
    Mesh = 2,
    LinkedMesh = 3,
    Path = 4,
};
void DefineClass(ro2ded::ClassBuilder<AttachmentKind>& c);

// The common base of every attachment kind: a name.
struct Attachment : System::Object
{
    System::String* name = nullptr;

    explicit Attachment(System::String* name);

    System::String* get_Name() { return name; }
    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<Attachment>& c);
};
} // namespace SkeletalAnimation
