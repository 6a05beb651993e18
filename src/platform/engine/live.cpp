/*
 * Hands out numbered slots and recycles them, telling successive holders of one slot apart by its
 * generation.
 */
#include "platform/engine/live.h"

namespace mb::engine::live {

Id acquire() {
  if (!g_table) g_table = new Table;
  Table& t = *g_table;
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.generations.size());
    t.generations.push_back(0);
  }
  // Generation 0 becomes 1 here, release makes it 2 and the next acquire 3, so odd means held.
  return {index, ++t.generations[index]};
}

void release(Id id) {
  if (!alive(id)) return;
  ++g_table->generations[id.index];
  g_table->free.push_back(id.index);
}

std::size_t liveCount() { return g_table ? g_table->generations.size() - g_table->free.size() : 0; }

}  // namespace mb::engine::live
