// Request-path resolution of the content server: what it serves and what it refuses.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content_root.h"
#include "support/testing.h"

namespace mb::content {
namespace {

namespace fs = std::filesystem;

// Parent folders are made on demand. The stream is a temporary, so the file is flushed and closed
// when the statement ends, before any test reads it.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// root/ with a sound, a config and links in and out; outside/ next to it holds a secret.
class ContentRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_ / "root" / "sounds" / "boing.mp3", "mp3");
    writeFile(dir_ / "root" / "config.json", "{}");
    writeFile(dir_ / "outside" / "secret.txt", "secret");
    // Symlinks are created without a look at their targets, which is what allows "dangling". The
    // relative target of link_in is taken from the folder holding the link, so it means
    // root/sounds/boing.mp3.
    fs::create_symlink(dir_ / "outside" / "secret.txt", dir_ / "root" / "link_out");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "root" / "dir_out");
    fs::create_symlink("sounds/boing.mp3", dir_ / "root" / "link_in");
    fs::create_symlink(dir_ / "nowhere" / "gone.mp3", dir_ / "root" / "dangling");
    root_ = ContentRoot::open(dir_ / "root");
    // A fatal failure in SetUp skips the test body, so the tests may dereference root_ unchecked.
    ASSERT_TRUE(root_.has_value());
  }

  mb::testing::TempDir dir_;
  std::optional<ContentRoot> root_;
};

struct Case {
  const char* path;
  Resolution expected;
};

class ContentRootCases : public ContentRootTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ContentRootCases, Resolves) {
  const Case& c = GetParam();
  // The length is taken up to the first NUL, so a path holding one cannot be a Case here; it has a
  // test of its own.
  Resolved resolved = root_->resolve(std::string(c.path, std::char_traits<char>::length(c.path)));
  EXPECT_EQ(resolved.status, c.expected) << c.path;
  if (resolved.status == Resolution::File) {
    // The File cases all name a file in sounds/, two levels below the root. A case for a file
    // directly in the root would fail this check although it resolved correctly.
    EXPECT_EQ(resolved.file.parent_path().parent_path(), root_->path()) << c.path;
  } else {
    // Any other status must come with an empty path, so that a caller has no file to open by
    // mistake.
    EXPECT_TRUE(resolved.file.empty());
  }
}

// NotFound covers what stays within the root but is no file to serve: a missing name, a folder, a
// dangling link. Forbidden covers the form of the path or where it leads. "/sounds/../config.json"
// would end inside the root and is refused all the same for its "..". A doubled slash passes in
// the middle, but not at the start.
INSTANTIATE_TEST_SUITE_P(
    Paths, ContentRootCases,
    ::testing::Values(Case{"/sounds/boing.mp3", Resolution::File}, Case{"/sounds/./boing.mp3", Resolution::File},
                      Case{"/sounds//boing.mp3", Resolution::File}, Case{"/sounds/missing.mp3", Resolution::NotFound},
                      Case{"/sounds", Resolution::NotFound}, Case{"/", Resolution::NotFound},
                      Case{"/dangling", Resolution::NotFound}, Case{"/../outside/secret.txt", Resolution::Forbidden},
                      Case{"/sounds/../../outside/secret.txt", Resolution::Forbidden},
                      Case{"/sounds/../config.json", Resolution::Forbidden}, Case{"/..", Resolution::Forbidden},
                      Case{"//etc/passwd", Resolution::Forbidden}, Case{"etc/passwd", Resolution::Forbidden},
                      Case{"", Resolution::Forbidden}, Case{"/..\\outside\\secret.txt", Resolution::Forbidden},
                      Case{"/link_out", Resolution::Forbidden}, Case{"/dir_out/secret.txt", Resolution::Forbidden}));

// The result is the link's target, not the link itself, and it is compared below root_->path(),
// the root as ContentRoot holds it.
TEST_F(ContentRootTest, ALinkInsideTheRootResolvesToItsTarget) {
  Resolved resolved = root_->resolve("/link_in");
  ASSERT_EQ(resolved.status, Resolution::File);
  EXPECT_EQ(resolved.file, root_->path() / "sounds" / "boing.mp3");
}

TEST_F(ContentRootTest, APathWithANulByteIsRefused) {
  // The explicit length of 17 is 12 for "/config.json", 1 for the NUL and 4 for ".png". Without it
  // the string would end at the NUL and name a file that exists.
  EXPECT_EQ(root_->resolve(std::string("/config.json\0.png", 17)).status, Resolution::Forbidden);
}

TEST(ContentRootOpen, RefusesAFolderThatDoesNotExist) {
  mb::testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(ContentRoot::open(dir / "missing", &error).has_value());
  // The message must name the folder, so whoever started the server can see which path was wrong.
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(ContentType, FollowsTheExtension) {
  EXPECT_EQ(contentTypeFor("a/b.mp3"), "audio/mpeg");
  EXPECT_EQ(contentTypeFor("config.json"), "application/json");
  // Upper-case extensions count too, and a name without one falls back to plain bytes.
  EXPECT_EQ(contentTypeFor("ad.PNG"), "image/png");
  EXPECT_EQ(contentTypeFor("blob"), "application/octet-stream");
}

}  // namespace
}  // namespace mb::content
