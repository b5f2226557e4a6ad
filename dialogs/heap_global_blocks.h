// Global memory blocks kept on the process heap, for dialog hosts on
// systems that have no global memory of their own.
#ifndef VELTRANE_DIALOGS_HEAP_GLOBAL_BLOCKS_H_
#define VELTRANE_DIALOGS_HEAP_GLOBAL_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/dialog_host.h"

namespace veltrane {

// The four block operations with the outcomes of their Windows namesakes.
// Every block starts zeroed, whatever the flags.
class HeapGlobalBlocks {
 public:
  GlobalHandle Alloc(uint32_t flags, size_t bytes);
  // nullptr for a handle that names no block.
  void* Lock(GlobalHandle block);
  // True while earlier locks remain.
  bool Unlock(GlobalHandle block);
  // 0 on success, else the handle.
  GlobalHandle Free(GlobalHandle block);

  // Blocks allocated and not yet freed.
  size_t live_blocks() const { return blocks_.size(); }
  // The lock count of a block; 0 for an unknown handle.
  int lock_count(GlobalHandle block) const;

 private:
  struct Block {
    std::vector<unsigned char> bytes;
    int lock_count = 0;
  };
  std::map<GlobalHandle, Block> blocks_;
  GlobalHandle next_handle_ = 1;
};

}  // namespace veltrane

#endif  // VELTRANE_DIALOGS_HEAP_GLOBAL_BLOCKS_H_
