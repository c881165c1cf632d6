#include "core/fluid_pkg_variable.h"

#include "core/revision_branches.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"

namespace vexor {

VEXOR_DEFINE_BLOCK_ALLOCATOR(FluidPkgVariable, 250)

bool FluidPkgVariable::Store(BinaryFile& file, Viewable* context) {
  ChunkHeader chunk;
  if (!chunk.Create(file, TRUNKBase, kStoreRevision)) return false;
  if (!ProcessVariable::Store(file, context)) return false;
  return chunk.Close();
}

bool FluidPkgVariable::Recall(BinaryFile& file, Viewable* context) {
  ChunkHeader chunk;
  if (!chunk.Open(file, TRUNKBase, kStoreRevision)) return false;
  if (!ProcessVariable::Recall(file, context)) return false;
  return chunk.Close();
}

}  // namespace vexor
