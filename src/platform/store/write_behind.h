// WriteBehind: files replaced atomically (files::replaceAtomically), and other writes (the preference
// store's transactions), off the caller's thread, so a tap never waits on the disk. Writes happen one at
// a time in the order they were asked for; a file asked for again while its write is the last one
// waiting is written once, with the newest text (never merged past another write, so whatever a kill
// leaves on disk is what some prefix of the requests wrote). The text itself is made on the worker too
// (a producer function over a snapshot the caller took). flush() returns once everything
// asked for is on disk; the app flushes at quit, and a write a kill cut short leaves a temp file that
// start-up removes.
//
// Until start() the writes run at once on the caller's thread (tests, tools); the app starts the worker.
// With the worker, a write asked for starts at the next deliver() (once a frame, after the frame's input)
// or flush(): asking never wakes the worker, so a tap's bookkeeping does not hand the processor to it
// before the tap's sound is on its way. Completions run on the main thread: at once, or, with the
// worker, at a later deliver().
//
//   store::writeBehind().replace(path, [snapshot] { return snapshot->Dump(); },
//                                [](const store::Status& s) { if (!s) log::error(s.error()); });
//
// Threading: every member on the main thread; producers run on the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/result.h"

namespace mb::store {

class WriteBehind {
 public:
  using Produce = std::function<std::string()>;
  using Done = std::function<void(const Status&)>;

  WriteBehind() = default;
  ~WriteBehind();  // flushes and stops the worker
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  void start();
  // Flushes, then writes run at once on the caller's thread again.
  void stop();
  bool running() const { return worker_.joinable(); }

  void replace(std::filesystem::path path, Produce produce, Done done = {});
  // Any other write, in the same order; never merged with another.
  void run(std::function<Status()> task, Done done = {});
  // Waits for every write asked for, then runs their completions.
  void flush();
  // Runs the completions of the writes done since the last call, and starts the worker on the writes
  // waiting.
  void deliver();

 private:
  struct Job {
    std::filesystem::path path;  // empty for a task
    Produce produce;
    std::function<Status()> task;
    std::vector<Done> done;  // one per request the job stands for
  };
  struct Finished {
    Status status;
    std::vector<Done> done;
  };
  static Status write(const Job& job);
  void work();
  void enqueue(Job job);

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::vector<Finished> finished_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

// The process-wide instance; it lives until the process ends, so stores may flush it in their
// destructors whenever those run.
WriteBehind& writeBehind();

}  // namespace mb::store
