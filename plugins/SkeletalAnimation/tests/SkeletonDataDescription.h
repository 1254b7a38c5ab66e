/*
 * Turns a loaded skeleton into one long string, so that two readings of the same content can be
 * compared with a single equality check. Of walks the data in a fixed order: header, bones, slots,
 * constraints, default skin, skins with their attachments, events, then clips with their
 * timelines. The private helpers append to one shared stream, and each attachment or timeline is
 * sorted by its runtime class to pick the fields to write. The stream is not emptied between
 * calls, so each skeleton needs its own DataDescription object. Floats print with the stream's
 * default six significant digits, so smaller differences do not show.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassRegistry.h"

#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"

namespace skeletal_test_support
{
// A text of everything a skeleton file sets in setup data and clips, so two
// readings compare as one string (and a difference shows where it is).
class DataDescription
{
public:
    // Takes fully linked data: slots must have their bone, constraints their target and deform
    // timelines their attachment, since those pointers are followed without a check. Only the
    // optional links, such as a bone's parent or the default skin, are tested for null. Enum
    // values are cast to int so that they print as plain numbers.
    std::string Of(SkeletalAnimation::SkeletonData* data)
    {
        using namespace SkeletalAnimation;
        out << "header " << Text(data->headerTag) << " " << Text(data->versionText) << " " << data->width << " "
            << data->height << " " << data->auxNumber << " " << Text(data->auxText) << "\n";
        // A bone without a parent gets a bare dash. Text puts quotes around real names, so a
        // parent that is actually called - would print as '-' and the two cases stay apart.
        for (BoneData* bone : Items(data->bones))
            out << "bone " << bone->index << " " << Text(bone->name) << " "
                << (bone->parent ? Text(bone->parent->name) : "-") << " " << bone->length << " " << bone->x << " "
                << bone->y << " " << bone->rotation << " " << bone->scaleX << " " << bone->scaleY << " " << bone->shearX
                << " " << bone->shearY << " " << static_cast<int>(bone->transformMode) << "\n";
        for (SlotData* slot : Items(data->slots))
            out << "slot " << slot->index << " " << Text(slot->name) << " " << Text(slot->boneData->name) << " "
                << slot->r << " " << slot->g << " " << slot->b << " " << slot->a << " " << Text(slot->attachmentName)
                << " " << static_cast<int>(slot->blendMode) << "\n";
        // The target is written by name and not by address, because two separate readings build
        // different objects and pointers would never match.
        for (IkConstraintData* ik : Items(data->ikConstraints))
            out << "ik " << Text(ik->name) << " " << ik->order << " " << Bones(ik->bones) << " "
                << Text(ik->target->name) << " " << ik->bendSign << " " << ik->weight << "\n";
        for (TransformConstraintData* t : Items(data->transformConstraints))
            out << "transform " << Text(t->name) << " " << t->order << " " << Bones(t->bones) << " "
                << Text(t->target->name) << " " << t->offsetRotation << " " << t->offsetX << " " << t->offsetY << " "
                << t->offsetScaleX << " " << t->offsetScaleY << " " << t->offsetShearY << " " << t->rotateWeight << " "
                << t->translateWeight << " " << t->scaleWeight << " " << t->shearWeight << "\n";
        for (PathConstraintData* p : Items(data->pathConstraints))
            out << "path " << Text(p->name) << " " << p->order << " " << Bones(p->bones) << " " << Text(p->target->name)
                << " " << static_cast<int>(p->positionMode) << " " << static_cast<int>(p->spacingMode) << " "
                << static_cast<int>(p->rotateMode) << " " << p->offsetRotation << " " << p->position << " "
                << p->spacing << " " << p->rotateWeight << " " << p->translateWeight << "\n";
        // Only the name is written here; the contents of the default skin appear below if it is
        // also in the list of skins.
        out << "default " << (data->defaultSkin ? Text(data->defaultSkin->name) : "-") << "\n";
        for (Skin* skin : Items(data->skins))
        {
            out << "skin " << Text(skin->name) << "\n";
            // Entries are written in the order the container yields them, with no sorting. The
            // same attachments yielded in another order therefore give a different text.
            for (auto entry : *skin->attachments)
            {
                out << "  " << entry.get_Key().slotIndex << " " << Text(entry.get_Key().name) << " ";
                // Calls the member function below, not the type of the same name: inside the class
                // the member is found before the name brought in by the using directive.
                Attachment(entry.get_Value());
                out << "\n";
            }
        }
        for (SkeletonEventData* event : Items(data->events))
            out << "event " << Text(event->name) << " " << event->intValue << " " << event->floatValue << " "
                << Text(event->stringValue) << "\n";
        for (SkeletonClip* clip : Items(data->animations))
        {
            out << "clip " << Text(clip->name) << " " << clip->duration << "\n";
            // The type name Timeline has to stay usable here, which is why the helper is called
            // Timeline_. A member named Timeline would hide the type in the whole class.
            for (Timeline* timeline : Items(clip->timelines))
            {
                out << "  ";
                Timeline_(timeline);
                out << "\n";
            }
        }
        return out.str();
    }

private:
    std::ostringstream out;

    // Null and empty stay distinct: null gives a marker without quotes, while an empty string
    // gives two quotes with nothing between them.
    static std::string Text(System::String* text) { return text == nullptr ? "<null>" : "'" + text->ToUtf8() + "'"; }
    // Copies Count entries and not the whole backing array, which may be longer than the part in
    // use. The copy holds the elements as they are, so for pointers the objects themselves are
    // shared.
    template <typename T> static std::vector<T> Items(ItemArrayList<T>* list)
    {
        return std::vector<T>(list->Items->Data(), list->Items->Data() + list->Count);
    }
    // Joins the bone names in list order with a comma after each one, the last included: hip and
    // arm give hip,arm, and an empty list gives an empty string. A changed bone order therefore
    // shows as a difference.
    static std::string Bones(ItemArrayList<SkeletalAnimation::BoneData*>* bones)
    {
        std::string names;
        for (auto* bone : Items(bones))
            names += bone->name->ToUtf8() + ",";
        return names;
    }
    // Writes a null array as [null] and an empty one as [], so a reader that leaves an array out
    // differs from one that makes it with length zero. The values 1, 2 and 3 give [1,2,3].
    template <typename T> void Array(System::ArrayOf<T>* values)
    {
        if (values == nullptr)
        {
            out << "[null]";
            return;
        }
        out << "[";
        for (int32_t i = 0; i < values->get_Length(); ++i)
            out << (i ? "," : "") << values->Data()[i];
        out << "]";
    }
    // Shared by meshes, paths and boxes. The bones array is written before the vertices because it
    // decides how they are read: weighted vertices carry a weight with each position, plain ones
    // do not.
    void Vertices(SkeletalAnimation::VertexAttachment* v)
    {
        out << " world " << v->worldVerticesLength << " bones ";
        Array(v->bones);
        out << " vertices ";
        Array(v->vertices);
    }
    // Tries the concrete classes in turn and writes the fields of the first that fits. A class
    // that fits none of them leaves only its name in the text. The attachment must not be null, as
    // its name is read first.
    void Attachment(SkeletalAnimation::Attachment* attachment)
    {
        using namespace SkeletalAnimation;
        out << Text(attachment->name);
        if (auto* region = ro2ded::As<RegionAttachment>(attachment))
        {
            out << " region " << Text(region->path) << " " << region->x << " " << region->y << " " << region->scaleX
                << " " << region->scaleY << " " << region->rotation << " " << region->width << " " << region->height
                << " " << region->r << " " << region->g << " " << region->b << " " << region->a << " offsets ";
            Array(region->vertexOffsets);
        }
        else if (auto* mesh = ro2ded::As<MeshAttachment>(attachment))
        {
            // The parent mesh is given by name alone. Its own content is not repeated here, so a
            // linked mesh is compared by what it holds itself and by which parent it points to.
            out << " mesh " << Text(mesh->path) << " " << mesh->r << " " << mesh->g << " " << mesh->b << " " << mesh->a
                << " " << mesh->width << " " << mesh->height << " hull " << mesh->hullLength << " parent "
                << (mesh->parentMesh ? Text(mesh->parentMesh->name) : "-") << " inherit " << mesh->inheritDeform
                << " uvs ";
            Array(mesh->regionUvs);
            out << " triangles ";
            Array(mesh->triangles);
            out << " edges ";
            Array(mesh->edges);
            Vertices(mesh);
        }
        else if (auto* path = ro2ded::As<PathAttachment>(attachment))
        {
            out << " path " << path->closed << " " << path->constantSpeed << " lengths ";
            Array(path->lengths);
            Vertices(path);
        }
        else if (auto* box = ro2ded::As<BoundingBoxAttachment>(attachment))
        {
            out << " box";
            Vertices(box);
        }
    }
    void Curves(SkeletalAnimation::CurveTimeline* timeline)
    {
        out << " curves ";
        Array(timeline->curves);
    }
    // Writes the class name first, so two timelines that go through the same branch, or through
    // none, can still be told apart. The branches then add the slot, bone or constraint index
    // where there is one, the key times and values, and the curves for the kinds that have them.
    void Timeline_(SkeletalAnimation::Timeline* timeline)
    {
        using namespace SkeletalAnimation;
        out << ro2ded::GetClassFullName(ro2ded::GetObjectClass(timeline)) << " ";
        if (auto* t = ro2ded::As<ColorTimeline>(timeline))
        {
            out << t->slotIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<AttachmentTimeline>(timeline))
        {
            out << t->slotIndex << " ";
            Array(t->frames);
            // A key may hold no name. Keys for quad and then null print the quoted name followed
            // by the null marker, so clearing a slot is not mistaken for an empty name.
            for (int32_t i = 0; i < t->attachmentNames->get_Length(); ++i)
                out << " " << Text(t->attachmentNames->Data()[i]);
        }
        else if (auto* t = ro2ded::As<RotateTimeline>(timeline))
        {
            out << t->boneIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<TranslateTimeline>(timeline))
        {
            out << t->boneIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<IkConstraintTimeline>(timeline))
        {
            out << t->constraintIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<TransformConstraintTimeline>(timeline))
        {
            out << t->constraintIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<PathConstraintPositionTimeline>(timeline))
        {
            out << t->constraintIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<PathConstraintMixTimeline>(timeline))
        {
            out << t->constraintIndex << " ";
            Array(t->frames);
            Curves(t);
        }
        else if (auto* t = ro2ded::As<DeformTimeline>(timeline))
        {
            out << t->slotIndex << " " << Text(t->attachment->name) << " ";
            Array(t->frames);
            // There is one vertex array for each key, written in key order, so a difference points
            // at the key it belongs to.
            for (int32_t i = 0; i < t->frameVertices->get_Length(); ++i)
            {
                out << " ";
                Array(t->frameVertices->Data()[i]);
            }
            Curves(t);
        }
        else if (auto* t = ro2ded::As<DrawOrderTimeline>(timeline))
        {
            Array(t->frames);
            for (int32_t i = 0; i < t->drawOrders->get_Length(); ++i)
            {
                out << " ";
                // A key's row may be null, and Array then writes [null] instead of reading through
                // it. That stays different from a row that lists the slots.
                Array(t->drawOrders->Data()[i]);
            }
        }
        else if (auto* t = ro2ded::As<EventTimeline>(timeline))
        {
            Array(t->frames);
            for (int32_t i = 0; i < t->events->get_Length(); ++i)
            {
                // Writes the values held by the key itself, not those of the event definition,
                // which Of lists separately. An event quiet at time 3 with int 7, float 0 and
                // string s reads 'quiet'/3/7/0/'s'.
                SkeletonEvent* e = t->events->Data()[i];
                out << " " << Text(e->data->name) << "/" << e->time << "/" << e->intValue << "/" << e->floatValue << "/"
                    << Text(e->stringValue);
            }
        }
    }
};
} // namespace skeletal_test_support
