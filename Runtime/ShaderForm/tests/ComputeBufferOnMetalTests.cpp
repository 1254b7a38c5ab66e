#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "tests/support/LogCapture.h"

namespace compute_buffer_on_metal_tests
{
using ComputeBufferOnMetal = MetalDeviceTest;

// A counter set on a counted buffer and copied into another's data reads
// back there; an offset past the destination is refused with a line.
TEST_F(ComputeBufferOnMetal, ACounterSetAndCopiedIntoAnotherBufferReadsBackThere)
{
    ComputeBuffer counted(4, 4, 2);
    ComputeBuffer plain(4, 4, 0);
    ASSERT_TRUE(counted.HasCounter());
    const UInt32 zeros[4] = {};
    plain.SetData(zeros, sizeof zeros);
    counted.SetCounterValue(5);
    ComputeBuffer::CopyCount(&counted, &plain, 4);
    UInt32 data[4] = {9, 9, 9, 9};
    plain.GetData(data, sizeof data);
    EXPECT_EQ(0u, data[0]);
    EXPECT_EQ(5u, data[1]);
    EXPECT_EQ(0u, data[2]);

    LogCapture log;
    ComputeBuffer::CopyCount(&counted, &plain, 13);
    EXPECT_EQ(1, log.CountMessages("outside the destination buffer", kLogTypeError));
    // A buffer without a counter copies nothing.
    ComputeBuffer::CopyCount(&plain, &plain, 0);
    plain.GetData(data, sizeof data);
    EXPECT_EQ(0u, data[0]);
}
} // namespace compute_buffer_on_metal_tests
