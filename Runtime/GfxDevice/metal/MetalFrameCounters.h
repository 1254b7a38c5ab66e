#pragma once

namespace mtl
{
class Device;
class Buffer;
} // namespace mtl

// The Metal device's frame numbers: MetalFrameNumber starts at 1 and steps
// when a frame's command buffer begins; MetalCompletedFrameNumber (from 0) is
// stored by the completion handler of each frame's command buffer on the
// platform's thread. Read without locks.
int MetalFrameNumber();
int MetalCompletedFrameNumber();
// Answers the new frame number.
int AdvanceMetalFrameNumber();
void SetMetalCompletedFrameNumber(int frame);
// Back to 1 and 0 (device creation and tests).
void ResetMetalFrameNumbers();

// The framework device the back end makes its objects with; null while no
// Metal device exists.
mtl::Device* GetMetalDeviceObject();
void SetMetalDeviceObject(mtl::Device* device);

// A new shared-storage buffer of the device object (with 'bytes' copied in
// when given); the caller owns it. Null on failure or without a device.
mtl::Buffer* CreateMetalBuffer(const void* bytes, unsigned long length);
