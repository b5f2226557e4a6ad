/*
 * Keeps blocks in a map keyed by handles that count up from 1 and are never reused, so 0 names no
 * block. Lock counts are kept per block, and Free erases a block whatever its count.
 */
#include "dialogs/heap_global_blocks.h"

namespace veltrane {

GlobalHandle HeapGlobalBlocks::Alloc(uint32_t /*flags*/, size_t bytes) {
  GlobalHandle handle = next_handle_++;
  blocks_[handle].bytes.assign(bytes, 0);
  return handle;
}

void* HeapGlobalBlocks::Lock(GlobalHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return nullptr;
  ++it->second.lock_count;
  return it->second.bytes.data();
}

bool HeapGlobalBlocks::Unlock(GlobalHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end() || it->second.lock_count == 0) return false;
  // True only if locks remain after this one: a count of 2 goes to 1 and gives true, and a count
  // of 1 goes to 0 and gives false.
  return --it->second.lock_count > 0;
}

GlobalHandle HeapGlobalBlocks::Free(GlobalHandle block) {
  return blocks_.erase(block) == 1 ? 0 : block;
}

int HeapGlobalBlocks::lock_count(GlobalHandle block) const {
  auto it = blocks_.find(block);
  return it == blocks_.end() ? 0 : it->second.lock_count;
}

}  // namespace veltrane
