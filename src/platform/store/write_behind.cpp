/*
 * Queues write jobs for one worker thread and hands their outcomes back to the caller's thread. A
 * job goes from queue_ through write() to finished_, where deliver() picks it up and runs its
 * completions. One mutex guards both containers and the two flags, and is released while a job is
 * written. With no worker running, enqueue() writes and completes the job on the spot.
 */
#include "platform/store/write_behind.h"

#include <algorithm>
#include <exception>

#include "platform/store/files.h"

namespace mb::store {

WriteBehind::~WriteBehind() { stop(); }

void WriteBehind::start() {
  if (running()) return;
  // Cleared before the thread exists, so a worker started again after stop() does not leave at
  // once.
  stopping_ = false;
  worker_ = std::thread([this] { work(); });
}

void WriteBehind::stop() {
  if (!running()) return;
  flush();
  {
    // Set under the lock, or the worker could test the flag, miss the wake and then sleep for
    // good, leaving join() waiting.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

Status WriteBehind::write(const Job& job) {
  if (job.task) return job.task();
  try {
    const std::string text = job.produce();
    Status status = files::createDirectories(job.path.parent_path());
    return status ? files::replaceAtomically(job.path, text) : status;
  } catch (const std::exception& e) {
    return Error{std::string("cannot make the text of ") + job.path.string() + ": " + e.what()};
  }
}

void WriteBehind::replace(std::filesystem::path path, Produce produce, Done done) {
  if (running()) {
    std::lock_guard lock(mutex_);
    // Only the last waiting job may take the new text: after A, B a new A is queued as a third
    // job. A job being written has already left the queue, so it is never altered.
    if (!queue_.empty() && !queue_.back().task && queue_.back().path == path) {
      queue_.back().produce = std::move(produce);
      if (done) queue_.back().done.push_back(std::move(done));
      return;
    }
  }
  Job job{std::move(path), std::move(produce), {}, {}};
  if (done) job.done.push_back(std::move(done));
  enqueue(std::move(job));
}

void WriteBehind::run(std::function<Status()> task, Done done) {
  Job job{{}, {}, std::move(task), {}};
  if (done) job.done.push_back(std::move(done));
  enqueue(std::move(job));
}

void WriteBehind::enqueue(Job job) {
  if (!running()) {
    const Status status = write(job);
    for (Done& done : job.done) done(status);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // No wake here, yet a worker in the middle of a job finds this one on its next round.
    queue_.push_back(std::move(job));
  }
}

void WriteBehind::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so flush() cannot take an empty queue for finished work
    // while the last job is still being written.
    busy_ = true;
    lock.unlock();
    Status status = write(job);
    lock.lock();
    busy_ = false;
    // Stored before idle_ is signalled, so the deliver() at the end of flush() finds this outcome.
    finished_.push_back({std::move(status), std::move(job.done)});
    if (queue_.empty()) idle_.notify_all();
  }
}

void WriteBehind::flush() {
  if (running()) {
    wake_.notify_one();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }
  deliver();
}

void WriteBehind::deliver() {
  std::vector<Finished> finished;
  bool waiting = false;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and run after it is released, so a completion may itself call
    // replace() or run(), which lock the same mutex.
    finished.swap(finished_);
    waiting = !queue_.empty();
  }
  if (waiting) wake_.notify_one();
  for (Finished& f : finished)
    for (Done& done : f.done) done(f.status);
}

WriteBehind& writeBehind() {
  static WriteBehind* const instance = new WriteBehind;  // never destroyed: see the header
  return *instance;
}

}  // namespace mb::store
