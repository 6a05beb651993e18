/*
 * Exercises lookup, caching and background loading of built-in files against a small tree written
 * to a temporary folder. Each test asks for a path without its extension. The kind picks the
 * extensions to try, and a loader registered for the type turns the file found into a handle that
 * is cached and shared. Counters and recorded thread ids show whether a loader ran, how often and
 * on which thread. The fixtures build on each other: one adds a byte bound, another replaces the
 * loader with one that can be held at a gate, so that the order of the queue can be fixed before
 * the worker goes on.
 */
#include "platform/store/resources.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::store {
namespace {

namespace fs = std::filesystem;

// A built-in resource as another module would load it: which file it came from.
struct Picture {
  // Relative to the root, so that expectations don't depend on where the temporary folder lies.
  fs::path file;
};

class ResourcesTest : public ::testing::Test {
 protected:
  // Writes the tree that the tests look things up in. Some names exist twice with different
  // extensions (icons_applepay, memes/a) so that the order of extensions matters. Each file's text
  // holds its own name, which tells a test which file was read.
  void SetUp() override {
    for (const char* file : {"Sound/icons_applepay.ogg", "Sound/icons_applepay.wav", "Sound/beep.mp3",
                             "language.xml", "table/Text.txt", "memeData_online.json", "memes/b.png",
                             "memes/a.jpg", "memes/a.png", "memes/sub/c.jpg", "memes/readme.txt", "outside.txt"}) {
      // outside.txt goes beside the root, not under it, so "../outside" names a file that exists
      // and can only be refused for leaving the root.
      fs::path path = (file == std::string("outside.txt") ? dir_.path() : root()) / file;
      ASSERT_TRUE(files::createDirectories(path.parent_path()).ok());
      ASSERT_TRUE(files::writeText(path, std::string("content of ") + file).ok());
    }
    resources_.setLoader<Picture>(Kind::Picture, [this](const fs::path& file) {
      ++loads_;
      return std::make_shared<Picture>(Picture{file.lexically_relative(root())});
    });
  }

  fs::path root() const { return dir_ / "assets"; }

  // Declared before resources_, whose initializer reads it.
  testing::TempDir dir_;
  Resources resources_{dir_ / "assets"};
  // How many times the loader of SetUp ran; a load answered from the cache leaves it unchanged.
  int loads_ = 0;
};

struct ResolveCase {
  const char* path;
  Kind kind;
  const char* expected;  // relative to the root; null: not found
};

// Where two files share a name the earlier extension wins: ogg before wav, png before jpg. The
// kind limits the search, so "Sound/beep" is found as a clip but not as text. Folders, the empty
// path and paths with ".." give nothing, even where "memes/../language" would lead back to a file
// inside the root.
TEST_F(ResourcesTest, ResolveFindsTheFileByKindInExtensionOrder) {
  const ResolveCase cases[] = {
      {"Sound/icons_applepay", Kind::Clip, "Sound/icons_applepay.ogg"},
      {"Sound/beep", Kind::Clip, "Sound/beep.mp3"},
      {"Sound/beep", Kind::Text, nullptr},
      {"language", Kind::Text, "language.xml"},
      {"table/Text", Kind::Text, "table/Text.txt"},
      {"memeData_online", Kind::Text, "memeData_online.json"},
      {"memes/a", Kind::Picture, "memes/a.png"},
      {"memes/sub/c", Kind::Picture, "memes/sub/c.jpg"},
      {"memes/missing", Kind::Picture, nullptr},
      {"Sound", Kind::Clip, nullptr},
      {"", Kind::Text, nullptr},
      {"../outside", Kind::Text, nullptr},
      {"memes/../language", Kind::Text, nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<fs::path> found = resources_.resolve(c.path, c.kind);
    if (c.expected) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, root() / c.expected);
    } else {
      // The streamed value is evaluated only when the expectation fails, which is when found holds
      // a path.
      EXPECT_FALSE(found.has_value()) << *found;
    }
  }
  // An absolute path is refused although language.xml is there under the root.
  std::optional<fs::path> absolute = resources_.resolve((root() / "language").string(), Kind::Text);
  EXPECT_FALSE(absolute.has_value());
}

TEST_F(ResourcesTest, LoadTextReadsTheWholeFile) {
  EXPECT_EQ(resources_.loadText("table/Text"), "content of table/Text.txt");
  EXPECT_EQ(resources_.loadText("missing"), std::nullopt);
}

// The count goes 1 for "memes/a", still 1 when it is asked for again, 2 for "memes/b" and still 2
// for the missing path, since a path that doesn't resolve never reaches the loader.
TEST_F(ResourcesTest, LoadGivesTheSameHandleForAPathAlreadyLoaded) {
  std::shared_ptr<Picture> first = resources_.load<Picture>("memes/a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->file, "memes/a.png");
  EXPECT_EQ(resources_.load<Picture>("memes/a"), first);
  EXPECT_EQ(loads_, 1);

  EXPECT_NE(resources_.load<Picture>("memes/b"), first);
  EXPECT_EQ(loads_, 2);

  EXPECT_EQ(resources_.load<Picture>("memes/missing"), nullptr);
  EXPECT_EQ(loads_, 2);

  // first is still held here, so the object loaded next can't reuse its address and the comparison
  // of pointers is sound.
  resources_.clearCache();
  std::shared_ptr<Picture> again = resources_.load<Picture>("memes/a");
  EXPECT_NE(again, first);
  EXPECT_EQ(loads_, 3);
}

// Without a loader both load and loadAll come back empty instead of failing. With a loader that
// returns null, the next load of the same path calls it again.
TEST_F(ResourcesTest, TypesWithoutALoaderOrWithAFailingOneGiveNull) {
  struct Unregistered {};
  EXPECT_EQ(resources_.load<Unregistered>("memes/a"), nullptr);
  EXPECT_TRUE(resources_.loadAll<Unregistered>("memes").empty());

  struct Broken {};
  int calls = 0;
  resources_.setLoader<Broken>(Kind::Text, [&calls](const fs::path&) {
    ++calls;
    return std::shared_ptr<Broken>();
  });
  EXPECT_EQ(resources_.load<Broken>("language"), nullptr);
  EXPECT_EQ(resources_.load<Broken>("language"), nullptr);
  EXPECT_EQ(calls, 2);  // a failure is not cached
}

// The search goes into subfolders, leaves out other kinds such as readme.txt, and gives three
// pictures in the order a, b, sub/c. It shares the cache with load both ways: the handle loaded
// before is reused, and one loaded here is what load returns later.
TEST_F(ResourcesTest, LoadAllTakesTheKindUnderAFolderSortedByPath) {
  std::shared_ptr<Picture> loadedBefore = resources_.load<Picture>("memes/b");
  std::vector<std::shared_ptr<Picture>> all = resources_.loadAll<Picture>("memes");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->file, "memes/a.png");  // a.jpg and a.png are one resource
  EXPECT_EQ(all[1], loadedBefore);
  EXPECT_EQ(all[2]->file, "memes/sub/c.jpg");
  EXPECT_EQ(resources_.load<Picture>("memes/sub/c"), all[2]);

  // The empty path means the whole root here, while resolve finds nothing for it.
  EXPECT_EQ(resources_.loadAll<Picture>("").size(), 3u);
  EXPECT_TRUE(resources_.loadAll<Picture>("Sound").empty());
  EXPECT_TRUE(resources_.loadAll<Picture>("no/such/folder").empty());
  EXPECT_EQ(resources_.list("", Kind::Text),
            (std::vector<std::string>{"language", "memeData_online", "memes/readme", "table/Text"}));
}

// Bounded: pictures count 100 bytes each, three fit.
class BoundedResourcesTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    ASSERT_TRUE(files::createDirectories(root() / "pages").ok());
    for (const char* name : {"a", "b", "c", "d", "e"})
      ASSERT_TRUE(files::writeText(root() / "pages" / (std::string(name) + ".png"), name).ok());
    // The second argument gives the size of one picture. A fixed 100 keeps the sums plain: three
    // make exactly 300, which is still within the bound.
    resources_.setBound<Picture>(300, [](const Picture&) { return std::size_t(100); });
  }
};

// After a, b, c and a again, the order from oldest is b, c, a, so d pushes out b. Then e pushes
// out c, and loading b anew pushes out a. The last load of a makes the seventh: a, b, c, d, e, b,
// a.
TEST_F(BoundedResourcesTest, TheLeastRecentlyUsedLeaveTheCachePastTheBound) {
  std::shared_ptr<Picture> a = resources_.load<Picture>("pages/a");
  resources_.load<Picture>("pages/b");
  resources_.load<Picture>("pages/c");
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 300u);
  resources_.load<Picture>("pages/a");  // used again: b is now the oldest
  resources_.load<Picture>("pages/d");
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 300u);
  EXPECT_TRUE(resources_.isCached<Picture>("pages/a"));
  EXPECT_FALSE(resources_.isCached<Picture>("pages/b"));
  EXPECT_TRUE(resources_.isCached<Picture>("pages/c"));
  EXPECT_TRUE(resources_.isCached<Picture>("pages/d"));

  resources_.load<Picture>("pages/e");
  resources_.load<Picture>("pages/b");
  EXPECT_FALSE(resources_.isCached<Picture>("pages/a"));
  EXPECT_EQ(a->file, "pages/a.png");  // the held handle stays whole
  // Leaving the cache breaks the sharing: a new load makes a second object while the old handle is
  // still in use.
  EXPECT_NE(resources_.load<Picture>("pages/a"), a);
  EXPECT_EQ(loads_, 7);
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 300u);
}

// After the five loads c, d and e fill the 300 bytes, and the pinned picture comes on top without
// being counted.
TEST_F(BoundedResourcesTest, PinnedOnesStayAndAreNotCounted) {
  std::shared_ptr<Picture> pinned = resources_.loadPinned<Picture>("memes/a");
  for (const char* path : {"pages/a", "pages/b", "pages/c", "pages/d", "pages/e"}) resources_.load<Picture>(path);
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 300u);
  EXPECT_EQ(resources_.load<Picture>("memes/a"), pinned);

  // a was pushed out earlier, so this load brings it back in place of c. Pinning it then leaves d
  // and e counted, 200 bytes.
  resources_.load<Picture>("pages/a");
  resources_.loadPinned<Picture>("pages/a");  // pinned once cached: it leaves the count
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 200u);
  // Setting a bound again drops the unpinned pictures: the count falls to 0 although one of 100
  // bytes would fit. The pinned one stays.
  resources_.setBound<Picture>(100, [](const Picture&) { return std::size_t(100); });
  EXPECT_TRUE(resources_.isCached<Picture>("pages/a"));
  EXPECT_FALSE(resources_.isCached<Picture>("pages/e"));
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 0u);
}

// The newest entry is kept even when it alone exceeds the bound, so the count can stand above it:
// 100 bytes against 50.
TEST_F(BoundedResourcesTest, OneResourceLargerThanTheBoundStaysUntilTheNext) {
  resources_.setBound<Picture>(50, [](const Picture&) { return std::size_t(100); });
  std::shared_ptr<Picture> a = resources_.load<Picture>("pages/a");
  EXPECT_TRUE(resources_.isCached<Picture>("pages/a"));
  resources_.load<Picture>("pages/b");
  EXPECT_FALSE(resources_.isCached<Picture>("pages/a"));
  EXPECT_EQ(resources_.cachedBytes<Picture>(), 100u);
}

// Making the handle only checks that the path resolves for the type's kind and that a loader
// exists. The handle tests true before anything is loaded, and the first get runs the loader once.
// An empty handle gives null from get.
TEST_F(ResourcesTest, ALazyHandleLoadsWhenUsed) {
  Lazy<Picture> lazy = resources_.lazy<Picture>("memes/b");
  ASSERT_TRUE(lazy);
  EXPECT_EQ(lazy.path(), "memes/b");
  EXPECT_FALSE(lazy.ready());
  EXPECT_EQ(loads_, 0);
  std::shared_ptr<Picture> loaded = lazy.get();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->file, "memes/b.png");
  EXPECT_TRUE(lazy.ready());
  EXPECT_EQ(lazy.get(), loaded);
  EXPECT_EQ(loads_, 1);

  EXPECT_FALSE(resources_.lazy<Picture>("memes/missing"));
  EXPECT_FALSE(resources_.lazy<Picture>("language"));  // not a picture
  EXPECT_EQ(resources_.lazy<Picture>("memes/missing").get(), nullptr);
  struct Unregistered {};
  EXPECT_FALSE(resources_.lazy<Unregistered>("memes/a"));
}

// Loads on the worker record their thread; the main thread is this one.
class PrefetchTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    // Replaces the loader of the base fixture, so loads_ isn't touched from the worker. The entry
    // is recorded before the wait at the gate, which is how untilALoadBegan can see a load that is
    // still held.
    resources_.setLoader<Picture>(Kind::Picture, [this](const fs::path& file) {
      {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
        order_.push_back(file.stem().string());
      }
      if (gated_) gate_.wait();
      return std::make_shared<Picture>(Picture{file.lexically_relative(root())});
    });
  }
  // The loader uses members of this class, which are destroyed before resources_ in the base
  // class, so the worker must be done first. A test that sets gated_ has to open the gate before
  // it ends, or this waits forever.
  void TearDown() override { resources_.waitForPrefetches(); }
  // Blocks until the worker has begun on its first load.
  void untilALoadBegan() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (!order_.empty()) return;
      }
      std::this_thread::yield();
    }
  }

  // Guards threads_ and order_ while the worker runs; the tests read them without it after
  // waitForPrefetches.
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
  std::vector<std::string> order_;
  // Read by the worker without the lock, so set it before the first prefetch.
  bool gated_ = false;
  std::promise<void> open_;
  std::shared_future<void> gate_ = open_.get_future().share();
};

// While a is held, b, c and b again are queued. The second request moves b to the front instead of
// adding it twice, so b loads before c.
TEST_F(PrefetchTest, TheWorkerLoadsNewestFirstOffTheCallingThread) {
  gated_ = true;
  resources_.prefetch<Picture>("memes/a");  // the worker starts on it and waits at the gate
  untilALoadBegan();
  for (const char* path : {"memes/b", "memes/sub/c", "memes/b"}) resources_.prefetch<Picture>(path);
  open_.set_value();
  resources_.waitForPrefetches();
  EXPECT_EQ(order_, (std::vector<std::string>{"a", "b", "c"}));
  for (std::thread::id id : threads_) EXPECT_NE(id, std::this_thread::get_id());
  for (const char* path : {"memes/a", "memes/b", "memes/sub/c"}) EXPECT_TRUE(resources_.isCached<Picture>(path));

  resources_.prefetch<Picture>("memes/a");  // cached: nothing to do
  resources_.prefetch<Picture>("memes/missing");
  resources_.waitForPrefetches();
  EXPECT_EQ(order_.size(), 3u);
}

// The single entry in order_ shows that load didn't run the loader a second time but took the
// worker's result.
TEST_F(PrefetchTest, ALoadOfAPathTheWorkerIsLoadingWaitsForItsResult) {
  gated_ = true;
  resources_.prefetch<Picture>("memes/b");
  untilALoadBegan();
  // The main thread is about to block in load, so another thread has to open the gate, and only
  // once waitingLoads shows that the load is waiting.
  std::thread opener([this] {
    while (resources_.waitingLoads() == 0) std::this_thread::yield();
    open_.set_value();
  });
  std::shared_ptr<Picture> loaded = resources_.load<Picture>("memes/b");
  opener.join();
  resources_.waitForPrefetches();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded, resources_.load<Picture>("memes/b"));
  EXPECT_EQ(order_, (std::vector<std::string>{"b"}));
  EXPECT_NE(threads_.at(0), std::this_thread::get_id());
}

// Two more than the limit are queued behind the held load, so 0 and 1 drop out. What runs is the
// held one plus a full queue, beginning with the highest number.
TEST_F(PrefetchTest, QueuedPrefetchesPastTheLimitDropTheOldest) {
  ASSERT_TRUE(files::createDirectories(root() / "many").ok());
  for (std::size_t i = 0; i < Resources::kMaxQueuedPrefetches + 2; ++i)
    ASSERT_TRUE(files::writeText(root() / "many" / (std::to_string(i) + ".png"), "x").ok());
  gated_ = true;
  resources_.prefetch<Picture>("memes/a");
  untilALoadBegan();
  for (std::size_t i = 0; i < Resources::kMaxQueuedPrefetches + 2; ++i)
    resources_.prefetch<Picture>("many/" + std::to_string(i));
  open_.set_value();
  resources_.waitForPrefetches();
  ASSERT_EQ(order_.size(), Resources::kMaxQueuedPrefetches + 1);
  EXPECT_EQ(order_[1], std::to_string(Resources::kMaxQueuedPrefetches + 1));
  EXPECT_FALSE(resources_.isCached<Picture>("many/0"));
  EXPECT_FALSE(resources_.isCached<Picture>("many/1"));
  EXPECT_TRUE(resources_.isCached<Picture>("many/2"));
}

// Tasks share the prefetches' queue: newest first, or behind all for later, one per name, on the worker.
TEST_F(PrefetchTest, TasksAndLoadsForLaterRunOnTheWorkerInTheQueuesOrderOncePerName) {
  gated_ = true;
  resources_.prefetch<Picture>("memes/a");
  untilALoadBegan();
  auto task = [this](std::string name) {
    return [this, name] {
      std::lock_guard lock(mutex_);
      threads_.push_back(std::this_thread::get_id());
      order_.push_back(name);
    };
  };
  // From here the queue goes: c; one, c; b, one, c; b, one, c, later; two, b, one, c, later.
  // Asking for "one" again replaces its task and moves it to the front.
  resources_.prefetch<Picture>("memes/sub/c", Turn::Last);
  resources_.prefetchTask("one", task("one"));
  resources_.prefetch<Picture>("memes/b");
  resources_.prefetchTask("later", task("later"), Turn::Last);
  resources_.prefetchTask("two", task("two"));
  resources_.prefetchTask("one", task("one again"));
  open_.set_value();
  resources_.waitForPrefetches();
  EXPECT_EQ(order_, (std::vector<std::string>{"a", "one again", "two", "b", "c", "later"}));
  for (std::thread::id id : threads_) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(PrefetchTest, APrefetchAfterTheWorkerStoppedStartsItAgain) {
  resources_.prefetch<Picture>("memes/a");
  resources_.stopWorker();
  resources_.prefetch<Picture>("memes/b");
  resources_.waitForPrefetches();
  EXPECT_TRUE(resources_.isCached<Picture>("memes/b"));
}

TEST(Resources, DefaultRootIsTheSourceAssetsFolder) {
  EXPECT_EQ(Resources().root(), testing::sourceDir() / "assets");
  EXPECT_EQ(resources().root(), testing::sourceDir() / "assets");
}

// useResources returns what was installed before, null meaning that the process's own were
// serving. The installed object is a local that is held by pointer, so it has to be taken away
// before it goes out of scope.
TEST(Resources, TheInstalledOnesServeUntilTakenAway) {
  testing::TempDir dir;
  Resources own(dir.path());
  Resources& processOwn = resources();
  EXPECT_EQ(useResources(&own), nullptr);
  EXPECT_EQ(resources().root(), dir.path());
  EXPECT_EQ(useResources(nullptr), &own);
  EXPECT_EQ(&resources(), &processOwn);
}

}  // namespace
}  // namespace mb::store
