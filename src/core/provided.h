// Provided<I>: the live implementation of a cross-subsystem interface I. The component that implements
// I offers itself while it lives (offer / withdraw); callers reach it through I's accessor, which falls
// back to I's no-op defaults while nothing is offered. Main thread only.
#pragma once

namespace mb::core {

template <class I>
class Provided {
 public:
  static I* current() { return current_; }
  static void offer(I* implementation) { current_ = implementation; }
  // Only the implementation on offer withdraws it, so a duplicate's death leaves the live one in place.
  static void withdraw(const I* implementation) {
    if (current_ == implementation) current_ = nullptr;
  }

 private:
  static inline I* current_ = nullptr;
};

}  // namespace mb::core
