// Submesh instructions and the generated-mesh records: alternating pairs,
// the structure comparison (materials by instance id, skeleton and the
// separator flag ignored) and the material array kept between frames.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"

namespace submesh_record_tests
{
using namespace mesh_fill_support;

// Checks the records that decide whether a generated mesh can keep its structure from one frame to
// the next. Instruction builds a submesh entry and Record a mesh record whose mesh is listed for
// clean-up. The usual path is to fill an instruction set, ask StructureDiffers, store the set with
// Set, then edit one field and ask again. Other tests cover the alternating pairs, the reused
// material array, the search in instruction lists and disposal.
class SubmeshRecordTest : public SkeletalMaterialTest
{
protected:
    // Sets the range, material and counts; skeleton, forceSeparate and firstVertexIndex keep their
    // defaults. triangleCount holds indices for quads, six for every four vertices: 4 gives 6 and
    // 8 gives 12.
    SubmeshInstruction Instruction(int32_t start, int32_t end, DazazEngine::Material* material, int32_t vertices)
    {
        SubmeshInstruction instruction;
        instruction.startSlot = start;
        instruction.endSlot = end;
        instruction.material = material;
        instruction.vertexCount = vertices;
        instruction.triangleCount = vertices / 4 * 6;
        return instruction;
    }
    // Listing the mesh in m_Made means that a test using this helper does not have to dispose the
    // record.
    GeneratorMesh* Record()
    {
        GeneratorMesh* record = Keep(ro2ded::New<GeneratorMesh>());
        m_Made.push_back(record->mesh);
        return record;
    }
};

TEST_F(SubmeshRecordTest, PairsAlternateStartingWithTheFirst)
{
    AlternatingMeshPair* meshes = Keep(ro2ded::New<AlternatingMeshPair>());
    m_Made.push_back(meshes->first);
    m_Made.push_back(meshes->second);
    EXPECT_NE(meshes->first, meshes->second);
    // The first call returns first and each call switches sides. The mesh handed out a frame ago
    // is therefore not the one being written now.
    EXPECT_EQ(meshes->first, meshes->GetNext());
    EXPECT_EQ(meshes->second, meshes->GetNext());
    EXPECT_EQ(meshes->first, meshes->GetNext());
    EXPECT_EQ(20, meshes->first->get_hideFlags());
    EXPECT_STREQ("Skeleton Mesh", meshes->first->get_name()->ToUtf8().c_str());

    GeneratorMeshPair* records = Keep(ro2ded::New<GeneratorMeshPair>());
    m_Made.push_back(records->first->mesh);
    m_Made.push_back(records->second->mesh);
    EXPECT_EQ(records->first, records->GetNext());
    EXPECT_EQ(records->second, records->GetNext());
    EXPECT_EQ(records->first, records->GetNext());
}

TEST_F(SubmeshRecordTest, StructureComparesCountsAttachmentsAndMaterialIds)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    GeneratorMesh* record = Record();
    MeshInstructionSet* set = Keep(ro2ded::New<MeshInstructionSet>());
    EXPECT_EQ(-1, set->vertexCount);
    // A fresh record matches an empty set.
    EXPECT_FALSE(record->StructureDiffers(set));

    RegionAttachment* first = Region("first", 2, 2);
    set->attachments->Add(first);
    set->submeshInstructions->Add(Instruction(0, 1, a, 4));
    // The set now has one attachment and one submesh while the record still has none, so the
    // counts alone make them differ.
    EXPECT_TRUE(record->StructureDiffers(set));
    auto* vertices = System::ArrayOf<DazazEngine::Vector3>::New(4);
    auto* uvs = System::ArrayOf<DazazEngine::Vector2>::New(4);
    auto* colors = System::ArrayOf<DazazEngine::Color32>::New(4);
    // A marker in one vertex; reading its y back below shows that Set passed the vertices on to
    // the mesh.
    vertices->Data()[2] = DazazEngine::Vector3{1, 2, 3};
    // Fills the mesh and also stores what the later comparisons are made against.
    record->Set(vertices, uvs, colors, set);
    EXPECT_EQ(4, record->mesh->get_vertexCount());
    EXPECT_FLOAT_EQ(2.0f, record->mesh->MeshGetVertices()->Data()[2].y);
    EXPECT_FALSE(record->StructureDiffers(set));

    // Skeleton and the separator flag are not compared.
    set->submeshInstructions->Items->Data()[0].forceSeparate = true;
    // Edits go through Items->Data() to change the entry stored in the list in place and not a
    // copy of it.
    set->submeshInstructions->Items->Data()[0].skeleton = SlotsSkeleton(1);
    EXPECT_FALSE(record->StructureDiffers(set));

    // Another material with equal counts differs; so does another attachment.
    set->submeshInstructions->Items->Data()[0].material = b;
    EXPECT_TRUE(record->StructureDiffers(set));
    // Each edit is undone before the next, so every check sees exactly one difference.
    set->submeshInstructions->Items->Data()[0].material = a;
    set->attachments->Items->Data()[0] = Region("other", 2, 2);
    EXPECT_TRUE(record->StructureDiffers(set));
    set->attachments->Items->Data()[0] = first;
    // The counts are unchanged here; only the place where the submesh starts in the vertex buffer
    // has moved.
    set->submeshInstructions->Items->Data()[0].firstVertexIndex = 4;
    EXPECT_TRUE(record->StructureDiffers(set));
    set->submeshInstructions->Items->Data()[0].firstVertexIndex = 0;
    // The record holds copies: editing the set after Set leaves them.
    EXPECT_FALSE(record->StructureDiffers(set));
    // A missing material must compare like any other value: it differs from a, and it matches once
    // the record has been set with it.
    set->submeshInstructions->Items->Data()[0].material = nullptr;
    EXPECT_TRUE(record->StructureDiffers(set));
    record->Set(vertices, uvs, colors, set);
    EXPECT_FALSE(record->StructureDiffers(set));
}

TEST_F(SubmeshRecordTest, MaterialsArrayIsReusedWhenItsLengthMatches)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    MeshInstructionSet* set = Keep(ro2ded::New<MeshInstructionSet>());
    set->submeshInstructions->Add(Instruction(0, 1, a, 4));
    set->submeshInstructions->Add(Instruction(1, 2, b, 4));
    // An array of length 0 cannot hold two materials, so the call returns a new one. Callers have
    // to keep the returned array and not the one they passed in.
    auto* materials = set->UpdateMaterials(System::ArrayOf<DazazEngine::Material*>::New(0));
    ASSERT_EQ(2, materials->get_Length());
    EXPECT_EQ(a, materials->Data()[0]);
    EXPECT_EQ(b, materials->Data()[1]);
    set->submeshInstructions->Items->Data()[1].material = a;
    // The length already fits, so the same array comes back with its contents rewritten. Frames
    // with a steady number of submeshes need no new array.
    EXPECT_EQ(materials, set->UpdateMaterials(materials));
    EXPECT_EQ(a, materials->Data()[1]);
    // The end slot is exclusive: slots 1 to 2 count as one.
    EXPECT_EQ(1, set->submeshInstructions->Items->Data()[1].get_SlotCount());
}

// A list of instructions searches by field values: an instruction built in
// storage whose padding holds other bytes is still found, a field that
// differs is not, and a slot freed by removal reads back as the default.
TEST_F(SubmeshRecordTest, InstructionListsSearchByFieldValues)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    auto* instructions = Keep(ro2ded::New<ItemArrayList<SubmeshInstruction>>());
    instructions->Add(Instruction(0, 1, a, 4));
    instructions->Add(Instruction(1, 3, b, 8));

    // The bytes after the last field: zero in the list, others in the probe.
    const auto fillPadding = [](SubmeshInstruction* instruction, unsigned char byte)
    {
        // Relies on forceSeparate being the last field. A field added after it would be
        // overwritten by the memset below and the test would no longer vary padding alone.
        const size_t from = offsetof(SubmeshInstruction, forceSeparate) + sizeof(bool);
        memset(reinterpret_cast<unsigned char*>(instruction) + from, byte, sizeof(SubmeshInstruction) - from);
    };
    fillPadding(&instructions->Items->Data()[1], 0x00);
    SubmeshInstruction probeStorage = Instruction(1, 3, b, 8);
    SubmeshInstruction* probe = &probeStorage;
    // The probe now equals entry 1 in every field but not in every byte, so a search that compared
    // raw memory would miss it.
    fillPadding(probe, 0xA5);
    EXPECT_EQ(1, instructions->IndexOf(*probe));
    EXPECT_TRUE(instructions->Contains(*probe));
    // One changed field is enough for the search to fail, here on an entry that was found just
    // before.
    probe->firstVertexIndex = 4;
    EXPECT_EQ(-1, instructions->IndexOf(*probe));

    instructions->RemoveAt(1);
    // Index 1 is now past the list's count, so it is read from the backing array. Clearing it
    // matters because leftover pointers there would keep the skeleton and material alive.
    const SubmeshInstruction& freed = instructions->Items->Data()[1];
    EXPECT_EQ(nullptr, freed.skeleton);
    EXPECT_EQ(nullptr, freed.material);
    EXPECT_EQ(0, freed.startSlot + freed.endSlot + freed.triangleCount + freed.vertexCount + freed.firstVertexIndex);
    EXPECT_FALSE(freed.forceSeparate);
}

TEST_F(SubmeshRecordTest, RangeRecordsCompareTheListsTheyAreGiven)
{
    RangeGeneratorMesh* record = Keep(ro2ded::New<RangeGeneratorMesh>());
    m_Made.push_back(record->mesh);
    auto* attachments = Keep(ro2ded::New<ItemArrayList<Attachment*>>());
    auto* instructions = Keep(ro2ded::New<ItemArrayList<SubmeshInstruction>>());
    // A null attachment still counts as an entry, so the lists differ from the empty record by
    // their length.
    attachments->Add(nullptr);
    EXPECT_TRUE(record->StructureDiffers(attachments, instructions));
    record->Set(System::ArrayOf<DazazEngine::Vector3>::New(0), System::ArrayOf<DazazEngine::Vector2>::New(0),
                System::ArrayOf<DazazEngine::Color32>::New(0), attachments, instructions);
    EXPECT_FALSE(record->StructureDiffers(attachments, instructions));
    // Adding to the same list object after Set makes the record differ, which shows that it keeps
    // its own copy and not a reference to the list.
    instructions->Add(Instruction(0, 1, nullptr, 0));
    EXPECT_TRUE(record->StructureDiffers(attachments, instructions));
}

TEST_F(SubmeshRecordTest, DisposeDestroysTheMeshOnce)
{
    // Made without the Record helper, because that would list the mesh for clean-up and Dispose is
    // meant to destroy it here.
    GeneratorMesh* record = Keep(ro2ded::New<GeneratorMesh>());
    record->Dispose();
    // Gives the destruction a frame to complete before the mesh is tested.
    m_World.Frame();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(record->mesh));
    // A second Dispose on a record whose mesh is already gone must pass quietly.
    record->Dispose();
}
} // namespace submesh_record_tests
