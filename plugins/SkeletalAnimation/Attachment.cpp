/*
 * Holds the attachment base's null-name check and describes the base and the kind enum to the
 * runtime's class builder, so both can be found by name.
 */
#include "plugins/SkeletalAnimation/Attachment.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void DefineClass(ro2ded::ClassBuilder<AttachmentKind>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentKind")
        .Value("Region", AttachmentKind::Region)
        .Value("BoundingBox", AttachmentKind::BoundingBox)
        .Value("Mesh", AttachmentKind::Mesh)
        .Value("LinkedMesh", AttachmentKind::LinkedMesh)
        .Value("Path", AttachmentKind::Path);
}

Attachment::Attachment(System::String* name_)
{
    // Only null is refused; an empty name passes.
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    name = name_;
}

void Attachment::DefineClass(ro2ded::ClassBuilder<Attachment>& c)
{
    // Registered as abstract, with the ToString slot overridden so that an attachment's text form
    // is its name.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Attachment")
        .Abstract()
        .Field("name", &Attachment::name, ro2ded::kFieldPrivate)
        .Method("get_Name", &Attachment::get_Name)
        .Override(System::Object::ToStringSlot, &Attachment::ToStringImpl);
}
} // namespace SkeletalAnimation
