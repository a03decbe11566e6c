#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class QxmFileStream;
class QxmPath;

// One value of a log entry: a copy of the datum taken when the value is made.
struct LisquantLogValue {
  enum Kind {
    kNone = 0,
    kInt = 1,
    kFloat = 2,
    kDouble = 3,
    kTimeInfo = 4,
    kBool = 5,
    kBuffer = 6,
    kText = 7,
    kEvents = 8,
    kCategory = 9
  };
  enum { kTextSize = 64 }; // a value's text holds at most 63 characters

  double doubleValue = 0.0;
  int32_t kind = kNone;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  uint8_t boolValue = 0;
  char text[kTextSize] = {};
};

// One call: its number, name, direction and values. The arguments are written before the
// entry is published; the results once, before their count, which is stored with release
// order (a reader loads it with acquire and reads that many).
struct LisquantLogEntry {
  enum { kNameSize = 64, kMaxArguments = 3, kMaxResults = 2 };

  int32_t number = 0;
  int32_t direction = 0;
  int32_t argumentCount = 0;
  std::atomic<int32_t> resultCount{0};
  char name[kNameSize] = {};
  LisquantLogValue arguments[kMaxArguments];
  LisquantLogValue results[kMaxResults];

  LisquantLogEntry() = default;
  LisquantLogEntry(const LisquantLogEntry& other) { *this = other; }
  LisquantLogEntry& operator=(const LisquantLogEntry& other);
};

// What the log fills: the editor's log list (CListViewEx) in the Windows builds.
class LisquantLogView {
public:
  virtual ~LisquantLogView() {}
  virtual void clear() = 0;
  virtual void addEntry(int32_t direction, const char* text, int32_t number) = 0;
  virtual void setDirty(bool dirty) = 0;
};

// Source of the internal data file's bytes; `remaining` bounds every length read.
class LisquantByteSource {
public:
  virtual ~LisquantByteSource() {}
  virtual bool read(void* data, std::size_t size) = 0;
  virtual uint64_t remaining() = 0;
};

// The monitor's call log: one entry per call, numbered in order, shared by the host's
// audio thread and its user-interface thread.
//
// Bound: at most kCapacity (1,048,576) entries, kept in chunks of kChunkEntries (4096) made
// ahead of use by reserve(); an entry takes about 520 bytes. append never allocates: it
// takes the next prepared slot. When every prepared slot is taken (the log holds
// kCapacity entries, a chunk could not be had, or the audio thread outran the preparation)
// the call is not recorded: append answers a ticket that records nothing, the log counts
// the call (notRecorded) and the list shows that count on a last line. clear empties the
// log, keeps its chunks and records again from number 0.
//
// Threads: append, markComplete and setResult may run on any thread at the same time; each
// is O(1) and allocation-free (one compare-and-swap loop on the counter, one on the slot;
// a slot still being written by a call of a cleared log is waited for). reserve may run on
// any thread but the audio thread (it allocates); two at once do not wait for each other.
// clear, refreshView, the walk of the entries (first/next), nameOf, openStream, load and
// destruction run on the user-interface thread only. A result for an entry appended before
// a clear never lands on an entry of the cleared log's successor: a ticket names its entry
// by the clear it was made after as well as by its number.
class LisquantLog {
public:
  enum { kLineSize = 256 }; // a line holds at most 255 characters
  enum Options : uint32_t {
    kShowArguments = 0x1,
    kShowResults = 0x2,
    kShowDirection = 0x4,
    kFiltering = 0x8
  };
  // Entries read from the internal data file at most; the file is not written by the system.
  enum { kMaxLoadedEntries = 100000 };
  enum : uint32_t {
    kChunkEntries = 4096,
    kMaxChunks = 256,
    kCapacity = kChunkEntries * kMaxChunks,
    kReadyAhead = 2 * kChunkEntries // slots reserve keeps prepared beyond the last entry
  };

  // What append answers: the entry's number and its identity, for markComplete and
  // setResult. A ticket of a call that was not recorded has id 0.
  struct Ticket {
    uint64_t id = 0;
    int32_t number = -1;
    bool recorded() const { return id != 0; }
  };

  LisquantLog();
  ~LisquantLog();
  LisquantLog(const LisquantLog&) = delete;
  LisquantLog& operator=(const LisquantLog&) = delete;

  Ticket append(const char* name, int32_t direction, int32_t kind1 = 0, const void* data1 = nullptr,
                int32_t kind2 = 0, const void* data2 = nullptr, int32_t kind3 = 0,
                const void* data3 = nullptr);
  void markComplete(const Ticket& ticket);
  // True when the entry was found (its results are attached once; a completed entry keeps
  // what it has).
  bool setResult(const Ticket& ticket, int32_t kind1, const void* data1, int32_t kind2 = 0,
                 const void* data2 = nullptr);
  void clear();
  // Prepares slots up to kReadyAhead beyond the last entry (never on the audio thread).
  void reserve();
  // Calls not recorded since the log was made or last cleared.
  int64_t notRecorded() const { return notRecorded_.load(std::memory_order_relaxed); }
  void markChanged() { changed_.store(true); }
  bool isChanged() const { return changed_.load(); }

  static void formatValue(const LisquantLogValue& value, char* text, std::size_t size);
  static bool isHidden(const char* name, uint32_t options);
  // The entry's line into `line` (kLineSize bytes); false when filtering hides it.
  static bool formatEntry(const LisquantLogEntry& entry, uint32_t options, char* line);
  bool refreshView(uint32_t options, LisquantLogView* view);

  // The hideable names and their bits, in bit order (0x10 to 0x8000).
  static const char* hiddenName(int32_t index);
  static uint32_t hiddenBit(int32_t index);
  enum { kHideableNames = 12 };

  // mode 0: the internal data file "LisquantInternalData" in the folder above the
  // plug-in's module (`path` ignored); mode 1: an export file at `path`.
  bool openStream(const QxmPath* path, int32_t mode);
  bool load();
  bool loadFrom(LisquantByteSource& source);
  QxmFileStream* exportStream() const { return exportFile_; }
  void closeExportStream();

  // The entries in log order, complete or not (user-interface thread).
  const LisquantLogEntry* first() const;
  const LisquantLogEntry* next(const LisquantLogEntry* entry) const;
  // Copies the name of the entry with that number; false when there is none.
  bool nameOf(int32_t number, char* destination, std::size_t size) const;
  // The number the next entry gets.
  int32_t counter() const;

private:
  struct Slot;
  enum : uint64_t { kWriting = 0, kOpen = 1, kComplete = 2 };

  Slot& slotAt(uint32_t index) const;
  // The number of the entry at a slot index of an epoch.
  int32_t numberAt(uint32_t epoch, uint32_t index) const;
  // The first entry of the current epoch at or after a slot index; complete entries only
  // when asked.
  const LisquantLogEntry* entryFrom(uint32_t index, bool completeOnly) const;
  void emptyDataFile();

  // The epoch (clears so far) in the high 32 bits, the entries of the epoch in the low ones.
  std::atomic<uint64_t> state_{0};
  std::atomic<uint32_t> prepared_{0};
  std::atomic<int32_t> loadBase_{0};
  std::atomic<int64_t> notRecorded_{0};
  std::atomic<bool> changed_{false};
  std::atomic<bool> growing_{false};
  Slot* chunks_[kMaxChunks] = {};
  std::vector<LisquantLogEntry> loaded_;
  QxmFileStream* dataFile_ = nullptr;
  QxmFileStream* exportFile_ = nullptr;
};
