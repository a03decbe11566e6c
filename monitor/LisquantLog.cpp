#include "LisquantLog.h"

#include "BoundedText.h"

#include "QxmFileStream.h"
#include "QxmNative.h"
#include "qxmeffectx.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kHiddenNames[LisquantLog::kHideableNames] = {"setParameter",
                                                               "getParameter",
                                                               "setParameterAutomated",
                                                               "getParameterDisplay",
                                                               "EDITOR-> getRect",
                                                               "EDITOR-> onWheel",
                                                               "EDITOR-> update",
                                                               "getProgramNameIndexed",
                                                               "getQxmVersion",
                                                               "vendorSpecific",
                                                               "needIdle",
                                                               "EDITOR-> mouse"};

const char* const kCategoryNames[] = QXM_PLUG_CATEGORY_NAMES;

// Appends to a line of kLineSize bytes; what does not fit is cut.
void appendText(char* line, std::size_t& length, const char* text) {
  while (*text && length + 1 < LisquantLog::kLineSize) line[length++] = *text++;
  line[length] = 0;
}

LisquantLogValue* makeValue(int32_t kind, const void* data) {
  LisquantLogValue* value = new (std::nothrow) LisquantLogValue;
  if (!value) return nullptr;
  value->kind = kind;
  switch (kind) {
    case LisquantLogValue::kInt:
    case LisquantLogValue::kCategory:
      if (data) std::memcpy(&value->intValue, data, sizeof(int32_t));
      break;
    case LisquantLogValue::kFloat:
      if (data) std::memcpy(&value->floatValue, data, sizeof(float));
      break;
    case LisquantLogValue::kDouble:
      if (data) std::memcpy(&value->doubleValue, data, sizeof(double));
      break;
    case LisquantLogValue::kBool:
      if (data) std::memcpy(&value->boolValue, data, 1);
      break;
    case LisquantLogValue::kText:
      copyBounded(value->text, sizeof(value->text), static_cast<const char*>(data));
      break;
    default: break;
  }
  return value;
}

// Builds a chain of up to three values; a kind of 0 ends it.
LisquantLogValue* makeChain(const int32_t* kinds, const void* const* data, int32_t count) {
  LisquantLogValue* head = nullptr;
  LisquantLogValue** tail = &head;
  for (int32_t i = 0; i < count && kinds[i] != 0; i++) {
    LisquantLogValue* value = makeValue(kinds[i], data[i]);
    if (!value) break;
    *tail = value;
    tail = &value->next;
  }
  return head;
}

void freeValues(LisquantLogValue* value) {
  while (value) {
    LisquantLogValue* following = value->next;
    delete value;
    value = following;
  }
}

class StreamSource : public LisquantByteSource {
public:
  explicit StreamSource(QxmFileStream& from) : stream_(from) {
    int64_t size = stream_.getSize(), at = stream_.getPosition();
    left_ = size > at && at >= 0 ? static_cast<uint64_t>(size - at) : 0;
  }
  bool read(void* data, std::size_t size) override {
    if (size > left_ || !stream_.readBytes(data, static_cast<int64_t>(size))) return false;
    left_ -= size;
    return true;
  }
  uint64_t remaining() override { return left_; }

private:
  QxmFileStream& stream_;
  uint64_t left_;
};

bool readInt(LisquantByteSource& source, int32_t& value) {
  unsigned char b[4];
  if (!source.read(b, 4)) return false;
  uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  std::memcpy(&value, &u, 4);
  return true;
}

// Reads `length` bytes of text and its zero byte, keeping at most size - 1 of them.
bool readText(LisquantByteSource& source, int32_t length, char* to, std::size_t size) {
  if (length < 0 || static_cast<uint64_t>(length) + 1 > source.remaining()) return false;
  std::size_t keep =
      static_cast<std::size_t>(length) < size - 1 ? static_cast<std::size_t>(length) : size - 1;
  if (keep && !source.read(to, keep)) return false;
  to[keep] = 0;
  char skip[256];
  uint64_t rest = static_cast<uint64_t>(length) - keep + 1; // the zero byte included
  while (rest > 0) {
    std::size_t n = rest > sizeof(skip) ? sizeof(skip) : static_cast<std::size_t>(rest);
    if (!source.read(skip, n)) return false;
    rest -= n;
  }
  return true;
}

// One stored value; false for a value that the file cannot hold.
bool readValue(LisquantByteSource& source, LisquantLogValue& value) {
  if (!readInt(source, value.kind)) return false;
  switch (value.kind) {
    case LisquantLogValue::kInt:
    case LisquantLogValue::kCategory: return readInt(source, value.intValue);
    case LisquantLogValue::kFloat: {
      int32_t bits;
      if (!readInt(source, bits)) return false;
      std::memcpy(&value.floatValue, &bits, 4);
      return true;
    }
    case LisquantLogValue::kDouble: {
      int32_t low, high;
      if (!readInt(source, low) || !readInt(source, high)) return false;
      uint64_t bits =
          static_cast<uint32_t>(low) | (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32);
      std::memcpy(&value.doubleValue, &bits, 8);
      return true;
    }
    case LisquantLogValue::kBool: return source.read(&value.boolValue, 1);
    case LisquantLogValue::kText: {
      int32_t length;
      return readInt(source, length) && readText(source, length, value.text, sizeof(value.text));
    }
    default: return true;
  }
}

// Reads `count` values, keeping the first `keep` of them.
bool readValues(LisquantByteSource& source, int32_t count, int32_t keep, LisquantLogValue*& chain) {
  // Every value takes at least its four-byte kind.
  if (count < 0 || static_cast<uint64_t>(count) > source.remaining() / 4) return false;
  LisquantLogValue** tail = &chain;
  for (int32_t i = 0; i < count; i++) {
    LisquantLogValue scratch;
    if (!readValue(source, scratch)) return false;
    if (i < keep) {
      LisquantLogValue* value = new (std::nothrow) LisquantLogValue(scratch);
      if (!value) return false;
      value->next = nullptr;
      *tail = value;
      tail = &value->next;
    }
  }
  return true;
}

} // namespace

struct LisquantLog::Chain {
  LisquantLogEntry head; // the sentinel: never shown, its next is the first entry
  std::atomic<LisquantLogEntry*> tail;
  Chain* retiredNext = nullptr;
  Chain() : tail(&head) {}
};

LisquantLogEntry::~LisquantLogEntry() {
  freeValues(arguments);
  freeValues(results.load());
}

LisquantLog::LisquantLog() : current_(new Chain) {}

LisquantLog::~LisquantLog() {
  if (dataFile_) {
    emptyDataFile();
    dataFile_->close();
    delete dataFile_;
  }
  closeExportStream();
  freeChain(current_.load());
  while (retired_) {
    Chain* following = retired_->retiredNext;
    freeChain(retired_);
    retired_ = following;
  }
}

void LisquantLog::freeChain(Chain* chain) {
  if (!chain) return;
  LisquantLogEntry* entry = chain->head.next.load();
  while (entry) {
    LisquantLogEntry* following = entry->next.load();
    delete entry;
    entry = following;
  }
  delete chain;
}

void LisquantLog::link(LisquantLogEntry* entry) {
  Chain* chain = current_.load();
  LisquantLogEntry* previous = chain->tail.exchange(entry);
  previous->next.store(entry, std::memory_order_release);
}

int32_t LisquantLog::append(const char* name, int32_t direction, int32_t kind1, const void* data1,
                            int32_t kind2, const void* data2, int32_t kind3, const void* data3) {
  LisquantLogEntry* entry = new (std::nothrow) LisquantLogEntry;
  int32_t number = nextNumber_.fetch_add(1);
  if (!entry) return number;
  entry->number = number;
  copyBounded(entry->name, sizeof(entry->name), name);
  entry->direction = direction;
  const int32_t kinds[3] = {kind1, kind2, kind3};
  const void* const data[3] = {data1, data2, data3};
  entry->arguments = makeChain(kinds, data, 3);
  inFlight_.fetch_add(1);
  link(entry);
  inFlight_.fetch_sub(1);
  return number;
}

LisquantLogEntry* LisquantLog::find(Chain* chain, int32_t number) const {
  for (LisquantLogEntry* e = chain->head.next.load(std::memory_order_acquire); e;
       e = e->next.load(std::memory_order_acquire))
    if (e->number == number) return e;
  return nullptr;
}

void LisquantLog::markComplete(int32_t number) {
  inFlight_.fetch_add(1);
  if (LisquantLogEntry* entry = find(current_.load(), number)) {
    entry->complete.store(true, std::memory_order_release);
    changed_.store(true);
  }
  inFlight_.fetch_sub(1);
}

bool LisquantLog::setResult(int32_t number, int32_t kind1, const void* data1, int32_t kind2,
                            const void* data2) {
  const int32_t kinds[2] = {kind1, kind2};
  const void* const data[2] = {data1, data2};
  inFlight_.fetch_add(1);
  LisquantLogEntry* entry = find(current_.load(), number);
  if (entry) {
    LisquantLogValue* chain = makeChain(kinds, data, 2);
    LisquantLogValue* expected = nullptr;
    // Results are attached once; a second call keeps the first.
    if (!entry->results.compare_exchange_strong(expected, chain, std::memory_order_release))
      freeValues(chain);
    entry->complete.store(true, std::memory_order_release);
    changed_.store(true);
  }
  inFlight_.fetch_sub(1);
  return entry != nullptr;
}

void LisquantLog::clear() {
  nextNumber_.store(0);
  Chain* old = current_.exchange(new Chain);
  old->retiredNext = retired_;
  retired_ = old;
  if (inFlight_.load() == 0) {
    while (retired_) {
      Chain* following = retired_->retiredNext;
      freeChain(retired_);
      retired_ = following;
    }
  }
  emptyDataFile();
  changed_.store(true);
}

void LisquantLog::emptyDataFile() {
  if (dataFile_ && dataFile_->rewind()) dataFile_->truncate(0);
}

const LisquantLogEntry* LisquantLog::first() const {
  return current_.load()->head.next.load(std::memory_order_acquire);
}

const LisquantLogEntry* LisquantLog::next(const LisquantLogEntry* entry) {
  return entry ? entry->next.load(std::memory_order_acquire) : nullptr;
}

bool LisquantLog::nameOf(int32_t number, char* destination, std::size_t size) const {
  for (const LisquantLogEntry* e = first(); e; e = next(e))
    if (e->number == number) {
      copyBounded(destination, size, e->name);
      return true;
    }
  return false;
}

const char* LisquantLog::hiddenName(int32_t index) {
  return index >= 0 && index < kHideableNames ? kHiddenNames[index] : nullptr;
}

uint32_t LisquantLog::hiddenBit(int32_t index) {
  return index >= 0 && index < kHideableNames ? 0x10u << index : 0;
}

bool LisquantLog::isHidden(const char* name, uint32_t options) {
  if (!name) return false;
  for (int32_t i = 0; i < kHideableNames; i++)
    if ((options & hiddenBit(i)) && std::strcmp(name, kHiddenNames[i]) == 0) return true;
  return false;
}

void LisquantLog::formatValue(const LisquantLogValue& value, char* text, std::size_t size) {
  if (!text || size == 0) return;
  switch (value.kind) {
    case LisquantLogValue::kInt: std::snprintf(text, size, "%d", value.intValue); break;
    case LisquantLogValue::kFloat:
      std::snprintf(text, size, "%f", static_cast<double>(value.floatValue));
      break;
    case LisquantLogValue::kDouble: std::snprintf(text, size, "%f", value.doubleValue); break;
    case LisquantLogValue::kTimeInfo: copyBounded(text, size, "ptr to time info"); break;
    case LisquantLogValue::kBool:
      copyBounded(text, size, value.boolValue ? "true" : "false");
      break;
    case LisquantLogValue::kBuffer: copyBounded(text, size, "ptr to char"); break;
    case LisquantLogValue::kText: copyBounded(text, size, value.text); break;
    case LisquantLogValue::kEvents: copyBounded(text, size, "ptr to events"); break;
    case LisquantLogValue::kCategory:
      copyBounded(
          text, size,
          value.intValue >= 0 && value.intValue < static_cast<int32_t>(sizeof(kCategoryNames) /
                                                                       sizeof(kCategoryNames[0]))
              ? kCategoryNames[value.intValue]
              : "");
      break;
    default: text[0] = 0; break;
  }
  // A value's text holds at most 63 characters.
  if (size > LisquantLogValue::kTextSize) text[LisquantLogValue::kTextSize - 1] = 0;
}

bool LisquantLog::formatEntry(const LisquantLogEntry& entry, uint32_t options, char* line) {
  line[0] = 0;
  if ((options & kFiltering) && isHidden(entry.name, options)) return false;
  std::size_t length = 0;
  char text[LisquantLogValue::kTextSize];
  std::snprintf(text, sizeof(text), "%d", entry.number);
  appendText(line, length, text);
  appendText(line, length, " :     ");
  if (options & kShowDirection) {
    static const char* const directions[3] = {"Host to Plug, ", "Plug to Host, ", "Internal,     "};
    if (entry.direction >= 0 && entry.direction < 3)
      appendText(line, length, directions[entry.direction]);
  }
  appendText(line, length, entry.name);
  if ((options & kShowArguments) && entry.arguments) {
    appendText(line, length, " ( ");
    for (const LisquantLogValue* v = entry.arguments; v; v = v->next) {
      if (v != entry.arguments) appendText(line, length, ", ");
      formatValue(*v, text, sizeof(text));
      appendText(line, length, text);
      appendText(line, length, " ");
    }
    appendText(line, length, ") ");
  }
  const LisquantLogValue* results = entry.results.load(std::memory_order_acquire);
  if ((options & kShowResults) && results) {
    appendText(line, length, "  returned : ");
    for (const LisquantLogValue* v = results; v; v = v->next) {
      if (v != results) appendText(line, length, ", ");
      formatValue(*v, text, sizeof(text));
      appendText(line, length, text);
      appendText(line, length, " ");
    }
  }
  return true;
}

bool LisquantLog::refreshView(uint32_t options, LisquantLogView* view) {
  if (!changed_.load()) return true;
  changed_.store(false);
  if (!view) return false;
  view->clear();
  char line[kLineSize];
  for (const LisquantLogEntry* e = first(); e && e->complete.load(std::memory_order_acquire);
       e = next(e))
    if (formatEntry(*e, options, line)) view->addEntry(e->direction, line, e->number);
  view->setDirty(true);
  return true;
}

bool LisquantLog::openStream(const QxmPath* path, int32_t mode) {
  QxmPath name;
  int32_t openMode;
  if (mode == 0) {
    char module[1024];
    // Without the module's own name the file would land in an unknown folder.
    if (!qxmnative::moduleFileName(module, sizeof(module)) || !name.assign(module) ||
        !name.ascend() || !name.append("LisquantInternalData"))
      return false;
    openMode = QxmFileStream::kRead | QxmFileStream::kWrite;
  } else if (mode == 1) {
    if (!path || path->isEmpty() || !name.assign(path->getCString())) return false;
    openMode = QxmFileStream::kWrite;
  } else {
    return false;
  }
  QxmFileStream* stream = new QxmFileStream(&name);
  if (!stream) return false;
  if (!stream->open(openMode)) {
    delete stream;
    return false;
  }
  if (mode == 0) {
    delete dataFile_;
    dataFile_ = stream;
  } else {
    closeExportStream();
    exportFile_ = stream;
  }
  return true;
}

void LisquantLog::closeExportStream() {
  if (exportFile_) {
    exportFile_->close();
    delete exportFile_;
    exportFile_ = nullptr;
  }
}

bool LisquantLog::load() {
  if (!dataFile_ || !dataFile_->rewind()) return false;
  if (dataFile_->getSize() == dataFile_->getPosition()) return true;
  dataFile_->setBuffered(true);
  StreamSource source(*dataFile_);
  bool ok = loadFrom(source);
  dataFile_->setBuffered(false);
  return ok;
}

bool LisquantLog::loadFrom(LisquantByteSource& source) {
  int32_t loaded = 0;
  bool any = false;
  int32_t last = 0;
  while (source.remaining() > 0 && loaded < kMaxLoadedEntries) {
    int32_t number, direction, nameLength, argumentCount, resultCount;
    if (!readInt(source, number) || !readInt(source, direction) || !readInt(source, nameLength))
      return false;
    LisquantLogEntry* entry = new (std::nothrow) LisquantLogEntry;
    if (!entry) return false;
    entry->number = number;
    entry->direction = direction;
    LisquantLogValue* results = nullptr;
    bool ok = readText(source, nameLength, entry->name, sizeof(entry->name)) &&
              readInt(source, argumentCount) && readInt(source, resultCount) &&
              readValues(source, argumentCount, 3, entry->arguments) &&
              readValues(source, resultCount, 2, results);
    entry->results.store(results);
    if (!ok) {
      delete entry;
      return false;
    }
    entry->complete.store(true);
    inFlight_.fetch_add(1);
    link(entry);
    inFlight_.fetch_sub(1);
    last = number;
    any = true;
    loaded++;
  }
  if (any) {
    nextNumber_.store(last < INT32_MAX ? last + 1 : last);
    changed_.store(true);
  }
  return source.remaining() == 0;
}
