#pragma once

class MemoryFileSystem;

// The process-wide memory file system under "mem:/". It exists from the first
// acquire until shutdown and is mounted on the root only while acquired:
// the first acquire mounts it, the release that brings the count to 0
// unmounts it. Its nodes survive unmounting. Thread-safe.
MemoryFileSystem& AcquireMemoryFileSystem();
void ReleaseMemoryFileSystem();
