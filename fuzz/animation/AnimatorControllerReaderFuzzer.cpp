// Opens random bytes as a serialized file and reads every object in it as an
// animator controller through the reader the file selects (plain,
// byte-swapped or type-tree-checked). What passed the load check is then used
// as an animator would: names and behaviours looked up, the controller's
// memory and workspace built from the constant, a few updates of every
// layer's state machine with changing parameters, a snapshot of the memory,
// and a write that is read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/animation/FuzzAnimationSetup.h"
#include "fuzz/animation/FuzzControllerUse.h"

namespace AnimatorControllerReaderFuzzer
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-controller-" + std::to_string(getpid());
    return path;
}

void WriteAndReadBack(AnimatorController& controller)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(cache);
    controller.TransferWrite(writer);
    if (!writer.GetWriter().CompleteWriting())
        return;
    MemoryCacheReader source(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(source, 0, bytes.size());
    AnimatorController copy(kMemTempAlloc, kCreateObjectDefault);
    copy.TransferRead(reader);
    reader.GetReader().End();
    fuzz_controller_use::Run(copy);
    copy.CleanupBeforeDestroy();
}
} // namespace AnimatorControllerReaderFuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpAnimationFuzzRegistry();
    AnimatorController::InitializeClass();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readControllers = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 8; ++i)
        {
            AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, controller);
            fuzz_controller_use::Run(controller);
            AnimatorControllerReaderFuzzer::WriteAndReadBack(controller);
            controller.CleanupBeforeDestroy();
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, AnimatorControllerReaderFuzzer::ScratchPath(), readControllers);
    return 0;
}
