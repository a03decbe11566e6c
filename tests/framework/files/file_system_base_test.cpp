// The operations every file system inherits: the copy, the entry count, the copy between two
// file systems and the extraction, run over a small file system held in memory.
#include "CmTime.h"
#include "FFileIterator.h"
#include "FFileSystem.h"
#include "FMemoryStream.h"
#include "FPath.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {
// Files by full path text; a created stream takes at most `capacity` bytes and its content
// becomes the file when it is closed.
class MemoryFileSystem : public FFileSystem {
public:
  CmObject* clone() const override { return nullptr; }

  // Hands out a private copy of the content, rewound so that reading starts at the first byte.
  // Such a stream is not entered in `created`, so closing it leaves the stored file alone.
  FStream* openStream(FPath* path, int32, int32*) override {
    auto found = files.find(keyOf(path));
    if (found == files.end()) return nullptr;
    auto* stream = new FMemoryStream;
    stream->write(found->second.data(), static_cast<int64>(found->second.size()));
    stream->rewind();
    return stream;
  }
  // The file appears as empty at once and gets its content at the close. The capacity is copied
  // into the stream, so a later change to the field affects only streams created after it.
  FStream* createStream(FPath* path, int32, int32*) override {
    auto* stream = new LimitedStream(capacity);
    created[stream] = keyOf(path);
    files[keyOf(path)] = "";
    return stream;
  }
  bool closeStream(FStream* stream) override {
    auto found = created.find(stream);
    // Only streams from createStream are in the map, which makes the cast to a memory stream
    // valid. The content is taken before the release, as that may destroy the stream, and the
    // entry is erased so that a later stream at the same address is not mistaken for it.
    if (found != created.end()) {
      auto* memory = static_cast<FMemoryStream*>(stream);
      files[found->second] = std::string(memory->getData(), static_cast<size_t>(memory->getSize()));
      created.erase(found);
    }
    stream->release();
    return true;
  }
  bool exists(FPath* path) override { return files.count(keyOf(path)) != 0; }
  bool deleteFile(FPath* path) override { return files.erase(keyOf(path)) != 0; }
  int64 getFileSize(FPath* path) override {
    auto found = files.find(keyOf(path));
    return found == files.end() ? 0 : static_cast<int64>(found->second.size());
  }
  FFileIterator* newIterator(FPath* folder) override;

  static std::string keyOf(FPath* path) { return path->getFullPath().text(); }

  std::map<std::string, std::string> files;
  int64 capacity = 1 << 30;

private:
  class LimitedStream : public FMemoryStream {
  public:
    explicit LimitedStream(int64 capacity) : capacity_(capacity) {}
    int64 write(const void* buffer, int64 size) override {
      // The part beyond the capacity is dropped and the short count reports it. With a capacity of
      // 70000 and 65000 bytes held, a write of 35000 takes 5000.
      const int64 room = capacity_ - getSize();
      return FMemoryStream::write(buffer, size < room ? size : room);
    }
    using FMemoryStream::write;

  private:
    int64 capacity_;
  };
  std::map<FStream*, std::string> created;
};

// Lists the files directly in a folder, then its sub-folders (entries named in `folders`).
class MemoryIterator : public FFileIterator {
public:
  // Collects the entries once from the file map, so files added or deleted later do not show. They
  // follow the map's sorted keys, and a folder stands where its first file would.
  MemoryIterator(MemoryFileSystem& fileSystem, FPath* folder) : FFileIterator(folder) {
    std::string prefix = MemoryFileSystem::keyOf(folder);
    // The closing backslash keeps the folder \top from matching a file such as \topper.
    if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
    for (const auto& file : fileSystem.files) {
      const std::string& key = file.first;
      if (key.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = key.substr(prefix.size());
      const size_t slash = rest.find('\\');
      if (slash == std::string::npos) {
        entries_.push_back(new FPath(key.c_str(), FPath::kFile));
      } else {
        // For \top\sub\c the rest is sub\c and the folder becomes \top\sub\. Folders exist only
        // through the files below them, so several files can name the same one and it must be
        // listed once.
        const std::string sub = prefix + rest.substr(0, slash + 1);
        bool known = false;
        for (FPath* entry : entries_) known = known || MemoryFileSystem::keyOf(entry) + "\\" == sub;
        if (!known) entries_.push_back(new FPath(sub.c_str(), FPath::kFolder));
      }
    }
  }
  ~MemoryIterator() override {
    // The iterator owns its entries, so a path from next is valid only as long as the iterator.
    for (FPath* entry : entries_) entry->release();
  }
  CmObject* clone() const override { return nullptr; }
  FPath* next() override { return at_ < entries_.size() ? entries_[at_++] : nullptr; }
  void rewind() override { at_ = 0; }

private:
  std::vector<FPath*> entries_;
  size_t at_ = 0;
};

// Defined here because it needs the complete MemoryIterator. The caller owns the result.
FFileIterator* MemoryFileSystem::newIterator(FPath* folder) {
  return new MemoryIterator(*this, folder);
}

FPath memoryFile(const char* text) { return FPath(text, FPath::kFile); }
} // namespace

TEST(FFileSystem, BaseOperationsAnswerTheirDefaults) {
  MemoryFileSystem any;
  // The qualified calls below bypass virtual dispatch and run the base versions, even where
  // MemoryFileSystem overrides them.
  FFileSystem& base = any;
  FPath p = memoryFile("\\x");
  FString name("n");
  CmTime modified, created;
  // The operations this file system leaves to the base.
  EXPECT_FALSE(base.FFileSystem::rename(&p, "y"));
  EXPECT_FALSE(base.FFileSystem::move(&p, &p, false));
  EXPECT_FALSE(base.FFileSystem::makeFolder(&p));
  EXPECT_EQ(base.FFileSystem::selectFolder("t", &p), nullptr);
  EXPECT_EQ(base.FFileSystem::selectExistingFolder("t", &p), nullptr);
  EXPECT_FALSE(base.FFileSystem::setCurrentFolder(&p));
  EXPECT_FALSE(base.FFileSystem::getVolumeName(&p, name));
  EXPECT_FALSE(base.FFileSystem::deleteFolder(&p, true));
  // This one and makeValidName answer true by default; the other operations tried here give false,
  // 0 or null.
  EXPECT_TRUE(base.FFileSystem::getFileTimes(&p, modified, created));
  EXPECT_EQ(base.FFileSystem::getStreamSize(nullptr), 0);
  EXPECT_EQ(base.FFileSystem::queryStream(nullptr), 0);
  EXPECT_TRUE(base.FFileSystem::makeValidName(name, '_'));
  EXPECT_EQ(base.FFileSystem::newIterator(&p), nullptr);
  EXPECT_TRUE(base.isTypeOf("FFileSystem"));
}

TEST(FFileSystem, ACopyThatTheDestinationTakesOnlyInPartIsDeleted) {
  MemoryFileSystem memory;
  memory.files["\\big"] = std::string(100000, 'b');
  memory.capacity = 70000;
  FPath big = memoryFile("\\big"), copy = memoryFile("\\copy");
  // Only 70000 of the 100000 bytes fit, so the copy must notice the short write, remove the
  // partial file and answer null.
  EXPECT_EQ(memory.copyFile(&big, &copy, nullptr, nullptr), nullptr);
  EXPECT_FALSE(memory.exists(&copy));
  memory.capacity = 1 << 30;
  EXPECT_EQ(memory.copyFile(&big, &copy, nullptr, nullptr), &copy);
  EXPECT_EQ(memory.files["\\copy"], memory.files["\\big"]);
}

TEST(FFileSystem, CountEntriesCountsFilesAndOnRequestFolders) {
  MemoryFileSystem memory;
  memory.files["\\top\\a"] = "a";
  memory.files["\\top\\b"] = "b";
  memory.files["\\top\\sub\\c"] = "c";
  FPath top("\\top\\", FPath::kFolder);
  struct Case {
    bool folders, recursive;
    int32 count;
  };
  // The folder holds a, b and sub, and sub holds c: 2 files at the top, 3 entries with the folder,
  // 3 files in the whole tree, 4 entries altogether.
  for (const Case& c :
       {Case{false, false, 2}, Case{true, false, 3}, Case{false, true, 3}, Case{true, true, 4}}) {
    SCOPED_TRACE(testing::Message() << c.folders << c.recursive);
    EXPECT_EQ(memory.countEntries(&top, c.folders, c.recursive), c.count);
  }
}

TEST(FFileSystem, CopyBetweenFileSystemsAndExtractAll) {
  MemoryFileSystem from, to;
  from.files["\\pack\\one"] = "1";
  from.files["\\pack\\two"] = "22";
  to.files["\\pack\\one"] = "old";
  FPath one = memoryFile("\\pack\\one");
  // The false before the last argument forbids replacing an existing file, so "old" has to
  // survive; with true the same call replaces it.
  EXPECT_FALSE(CopyFileBetweenFileSystems(&from, &one, &to, &one, nullptr, false, nullptr));
  EXPECT_EQ(to.files["\\pack\\one"], "old");
  EXPECT_TRUE(CopyFileBetweenFileSystems(&from, &one, &to, &one, nullptr, true, nullptr));
  EXPECT_EQ(to.files["\\pack\\one"], "1");
  FPath missing = memoryFile("\\pack\\none");
  // A missing source must not leave an empty destination behind.
  EXPECT_FALSE(CopyFileBetweenFileSystems(&from, &missing, &to, &missing, nullptr, true, nullptr));
  EXPECT_FALSE(to.exists(&missing));

  FPath pack("\\pack\\", FPath::kFolder);
  MemoryFileSystem into;
  EXPECT_TRUE(ExtractAllFiles(&from, &pack, &into, nullptr));
  // Extraction keeps the full paths, so the two maps are equal in names and content.
  EXPECT_EQ(into.files, from.files);
  // The first entry that does not fit stops the extraction.
  MemoryFileSystem small;
  // "one" is listed first and its single byte fits. "two" needs 2 bytes, so it fails and must not
  // remain as a 1-byte file.
  small.capacity = 1;
  EXPECT_FALSE(ExtractAllFiles(&from, &pack, &small, nullptr));
  EXPECT_EQ(small.files.count("\\pack\\two"), 0u);
}
