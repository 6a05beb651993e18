// A multicast event: any number of subscribers, raised synchronously on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mb {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id subscribe(Handler handler) {
    handlers_.push_back(std::make_shared<Entry>(Entry{++lastId_, std::move(handler)}));
    return lastId_;
  }
  void unsubscribe(Id id) {
    std::erase_if(handlers_, [id](const auto& e) {
      if (e->id != id) return false;
      e->live = false;
      return true;
    });
  }
  void clear() {
    for (auto& e : handlers_) e->live = false;
    handlers_.clear();
  }
  bool hasSubscribers() const { return !handlers_.empty(); }

  // Handlers added while the event is raised first hear the next raise; a handler removed while it
  // is raised (its owner destroyed by an earlier handler, say) is not called.
  void operator()(Args... args) const {
    auto snapshot = handlers_;
    for (auto& e : snapshot)
      if (e->live) e->handler(args...);
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
    bool live = true;
  };
  std::vector<std::shared_ptr<Entry>> handlers_;
  Id lastId_ = 0;
};

}  // namespace mb
