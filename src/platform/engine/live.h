// The liveness table: every scene object and component holds one slot of it from construction to
// destruction. A Ref<T> keeps the slot's id and answers "is it still there" with one indexed read,
// without asking the engine or searching the target's object. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mb::engine::live {

struct Id {
  uint32_t index = 0;
  uint32_t generation = 0;  // odd while the slot's owner lives; 0 = nothing
  friend bool operator==(const Id&, const Id&) = default;
};

struct Table {
  std::vector<uint32_t> generations;
  std::vector<uint32_t> free;
};

// Never freed: an object may still be destroyed after static destruction has begun.
inline Table* g_table = nullptr;
// Slots read by alive() so far: a handle's read costs one, however many components its target's object has.
inline uint64_t g_probes = 0;

Id acquire();
void release(Id id);

inline bool alive(Id id) {
  ++g_probes;
  return id.generation != 0 && id.index < g_table->generations.size() && g_table->generations[id.index] == id.generation;
}

// Slots handed out and not yet released (for tests).
std::size_t liveCount();

}  // namespace mb::engine::live
