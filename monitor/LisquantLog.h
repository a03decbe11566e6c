#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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

  LisquantLogValue* next = nullptr;
  int32_t kind = kNone;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  double doubleValue = 0.0;
  uint8_t boolValue = 0;
  char text[kTextSize] = {};
};

// One call: its number, name, direction and values. The arguments are set before the entry
// is linked; the results are published once, with release order, and the complete flag
// after them.
struct LisquantLogEntry {
  enum { kNameSize = 64 };

  int32_t number = 0;
  char name[kNameSize] = {};
  int32_t direction = 0;
  LisquantLogValue* arguments = nullptr;
  std::atomic<LisquantLogValue*> results{nullptr};
  std::atomic<LisquantLogEntry*> next{nullptr};
  std::atomic<bool> complete{false};

  ~LisquantLogEntry();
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
// Threads: append, markComplete and setResult may run on any thread at the same time and
// never wait: entries are linked with an atomic exchange of the tail, values are published
// with release order. clear, refreshView, the walk of the entries (first/next), setFilter's
// name lookup, openStream, load and destruction run on the user-interface thread only.
// clear detaches the entries and frees them at once when no append or result call is
// running, else at the next clear or with the log (a call that was running may still hold
// them). A result call for an entry made before a clear finds no entry.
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

  LisquantLog();
  ~LisquantLog();
  LisquantLog(const LisquantLog&) = delete;
  LisquantLog& operator=(const LisquantLog&) = delete;

  int32_t append(const char* name, int32_t direction, int32_t kind1 = 0,
                 const void* data1 = nullptr, int32_t kind2 = 0, const void* data2 = nullptr,
                 int32_t kind3 = 0, const void* data3 = nullptr);
  void markComplete(int32_t number);
  bool setResult(int32_t number, int32_t kind1, const void* data1, int32_t kind2 = 0,
                 const void* data2 = nullptr);
  void clear();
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

  // The entries in log order (user-interface thread).
  const LisquantLogEntry* first() const;
  static const LisquantLogEntry* next(const LisquantLogEntry* entry);
  // Copies the name of the entry with that number; false when there is none.
  bool nameOf(int32_t number, char* destination, std::size_t size) const;
  int32_t counter() const { return nextNumber_.load(); }

private:
  struct Chain;
  LisquantLogEntry* find(Chain* chain, int32_t number) const;
  void link(LisquantLogEntry* entry);
  void emptyDataFile();
  static void freeChain(Chain* chain);

  std::atomic<int32_t> nextNumber_{0};
  std::atomic<bool> changed_{false};
  std::atomic<Chain*> current_;
  std::atomic<int32_t> inFlight_{0};
  Chain* retired_ = nullptr;
  QxmFileStream* dataFile_ = nullptr;
  QxmFileStream* exportFile_ = nullptr;
};
