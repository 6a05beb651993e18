// A multicast event: any number of subscribers, raised synchronously on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mb {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id subscribe(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void unsubscribe(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void clear() { handlers_.clear(); }
  bool hasSubscribers() const { return !handlers_.empty(); }

  // Handlers may subscribe or unsubscribe while the event is raised; they see the next raise.
  void operator()(Args... args) const {
    auto snapshot = handlers_;
    for (auto& e : snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Id lastId_ = 0;
};

}  // namespace mb
