/*
 * Records calls from several threads without locks and turns them into text lines. append() claims
 * the next index from one atomic counter, fills the slot and returns a ticket; setResult() or
 * markComplete() later finishes the entry through that ticket. Slots live in chunks that reserve()
 * makes ahead of time, so recording does not allocate. Each slot's tag tells which entry owns it
 * and how far it has come, and readers trust the tag before they touch the entry. Entries loaded
 * from a file are kept apart in loaded_ and come first in every walk; loading must happen before
 * the first append.
 */
#include "LisquantLog.h"

#include "BoundedText.h"

#include "QxmFileStream.h"
#include "QxmNative.h"
#include "qxmeffectx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

namespace {

// The index of a name fixes its option bit, 0x10 shifted left by the index: setParameter is 0x10
// and the last name 0x8000. Reordering the names would change what an existing options word hides.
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

// Every field is reset first, since slots are used again after a clear. Null data leaves a number
// at zero. Kinds without a case here, such as kTimeInfo or kEvents, keep the kind alone; their
// pointer is not recorded.
void setValue(LisquantLogValue& value, int32_t kind, const void* data) {
  value.kind = kind;
  value.intValue = 0;
  value.floatValue = 0.0f;
  value.doubleValue = 0.0;
  value.boolValue = 0;
  value.text[0] = 0;
  switch (kind) {
    case LisquantLogValue::kInt:
    case LisquantLogValue::kCategory:
      if (data) std::memcpy(&value.intValue, data, sizeof(int32_t));
      break;
    case LisquantLogValue::kFloat:
      if (data) std::memcpy(&value.floatValue, data, sizeof(float));
      break;
    case LisquantLogValue::kDouble:
      if (data) std::memcpy(&value.doubleValue, data, sizeof(double));
      break;
    case LisquantLogValue::kBool:
      if (data) std::memcpy(&value.boolValue, data, 1);
      break;
    case LisquantLogValue::kText:
      copyBounded(value.text, sizeof(value.text), static_cast<const char*>(data));
      break;
    default: break;
  }
}

// Fills up to `count` values; a kind of 0 ends them. Answers how many were filled.
int32_t setValues(LisquantLogValue* values, const int32_t* kinds, const void* const* data,
                  int32_t count) {
  // The first zero kind ends the values even when others follow: kinds {kInt, 0, kFloat} store one
  // value.
  int32_t n = 0;
  while (n < count && kinds[n] != 0) {
    setValue(values[n], kinds[n], data[n]);
    n++;
  }
  return n;
}

class StreamSource : public LisquantByteSource {
public:
  // Counts the bytes from the current position to the end, and 0 when the stream gives no usable
  // size or position. The stream is borrowed and must outlive this object.
  explicit StreamSource(QxmFileStream& from) : stream_(from) {
    int64_t size = stream_.getSize(), at = stream_.getPosition();
    left_ = size > at && at >= 0 ? static_cast<uint64_t>(size - at) : 0;
  }
  bool read(void* data, std::size_t size) override {
    // A request beyond the end is refused before the stream is touched, and left_ drops only after
    // a successful read.
    if (size > left_ || !stream_.readBytes(data, static_cast<int64_t>(size))) return false;
    left_ -= size;
    return true;
  }
  uint64_t remaining() override { return left_; }

private:
  QxmFileStream& stream_;
  uint64_t left_;
};

// Integers are stored low byte first, whatever the machine's own order: the bytes 2A 01 00 00 give
// 298. On failure the value is left as it was.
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
  // The sum is made in 64 bits, so a length of INT32_MAX does not overflow when the zero byte is
  // added.
  if (length < 0 || static_cast<uint64_t>(length) + 1 > source.remaining()) return false;
  std::size_t keep =
      static_cast<std::size_t>(length) < size - 1 ? static_cast<std::size_t>(length) : size - 1;
  if (keep && !source.read(to, keep)) return false;
  to[keep] = 0;
  char skip[256];
  // The part that did not fit must still be read, or the next field would start inside this text.
  // With a length of 100 and a 64-byte buffer, 63 bytes are kept and 38 skipped.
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
      // A double is stored as two integers, the low half first.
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
    // Kinds that stand for a pointer have no bytes after the kind.
    default: return true;
  }
}

// Reads `count` values, keeping the first `keep` of them in `values`.
bool readValues(LisquantByteSource& source, int32_t count, int32_t keep, LisquantLogValue* values,
                int32_t& kept) {
  // Every value takes at least its four-byte kind.
  if (count < 0 || static_cast<uint64_t>(count) > source.remaining() / 4) return false;
  // Values past `keep` are read into the scratch value and dropped, so that the source ends up
  // behind the whole group.
  kept = 0;
  for (int32_t i = 0; i < count; i++) {
    LisquantLogValue scratch;
    if (!readValue(source, scratch)) return false;
    if (i < keep) values[kept++] = scratch;
  }
  return true;
}

} // namespace

// Written out because the atomic resultCount rules out a generated assignment. The count is read
// with acquire before the results are copied, which pairs with the release in setResult(): results
// that are counted are complete.
LisquantLogEntry& LisquantLogEntry::operator=(const LisquantLogEntry& other) {
  if (this == &other) return *this;
  number = other.number;
  direction = other.direction;
  argumentCount = other.argumentCount;
  resultCount.store(other.resultCount.load(std::memory_order_acquire), std::memory_order_relaxed);
  std::memcpy(name, other.name, sizeof(name));
  for (int i = 0; i < kMaxArguments; i++) arguments[i] = other.arguments[i];
  for (int i = 0; i < kMaxResults; i++) results[i] = other.results[i];
  return *this;
}

// A slot of the log: its entry and its tag, (ticket id << 2) | phase. A tag of 0 is a slot
// never written; a slot belongs to the entry whose ticket id its tag holds.
struct LisquantLog::Slot {
  std::atomic<uint64_t> tag{0};
  LisquantLogEntry entry;
};

namespace {

// The two low bits of a tag are the phase; shifting the tag right by two gives the ticket id.
constexpr uint64_t kPhaseMask = 3;

// The log's state packs the epoch, raised by each clear, into the high 32 bits and the next free
// index into the low 32. A state of 0x0000000200000005 is epoch 2 with five indexes claimed.
uint32_t epochOf(uint64_t state) { return static_cast<uint32_t>(state >> 32); }
uint32_t indexOf(uint64_t state) { return static_cast<uint32_t>(state); }

// A short pause while another thread finishes writing a slot.
void pause(int& spins) {
  // Spins for the first 64 rounds, as the writer has only a few copies to finish, then gives up
  // the time slice.
  if (++spins > 64) std::this_thread::yield();
}

} // namespace

// An atomic that is not lock-free may take a hidden lock, which could stall the audio thread.
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the log's counter must be lock-free");

LisquantLog::LisquantLog() { reserve(); }

// No other thread may still be recording here. The data file is emptied before it is closed, and
// chunks that were not made must be null, for which delete[] does nothing.
LisquantLog::~LisquantLog() {
  if (dataFile_) {
    emptyDataFile();
    dataFile_->close();
    delete dataFile_;
  }
  closeExportStream();
  for (Slot* chunk : chunks_) delete[] chunk;
}

// There is no check: the index must lie below `prepared_`, or the chunk may not exist.
LisquantLog::Slot& LisquantLog::slotAt(uint32_t index) const {
  return chunks_[index / kChunkEntries][index % kChunkEntries];
}

// Numbers continue after the loaded entries only in epoch 0. If the last loaded number is 41,
// index 3 is entry 45; after a clear, index 3 is entry 3.
int32_t LisquantLog::numberAt(uint32_t epoch, uint32_t index) const {
  const uint32_t base =
      epoch == 0 ? static_cast<uint32_t>(loadBase_.load(std::memory_order_relaxed)) : 0;
  return static_cast<int32_t>(base + index);
}

int32_t LisquantLog::counter() const {
  const uint64_t s = state_.load();
  return numberAt(epochOf(s), indexOf(s));
}

// Makes chunks until kReadyAhead slots are free beyond the claimed ones or the capacity is
// reached. This allocates, so it belongs on a thread that may wait.
void LisquantLog::reserve() {
  // The flag works as a lock that is tried once: a second caller leaves at once, since the first
  // is already making room.
  if (growing_.exchange(true, std::memory_order_acquire)) return;
  uint32_t ready = prepared_.load(std::memory_order_relaxed);
  // Taking the smaller of the two keeps the unsigned difference from wrapping below zero.
  while (ready < kCapacity && ready - std::min(ready, indexOf(state_.load())) < kReadyAhead) {
    Slot* chunk = new (std::nothrow) Slot[kChunkEntries];
    // A failed allocation is not an error here: the log keeps the room it has, and calls beyond it
    // are counted as not recorded.
    if (!chunk) break;
    chunks_[ready / kChunkEntries] = chunk;
    ready += kChunkEntries;
    // Publishes the chunk: a slot below `prepared_` lies in a chunk that exists.
    prepared_.store(ready, std::memory_order_release);
  }
  growing_.store(false, std::memory_order_release);
}

// Works in three steps: claim an index, take the slot at that index, then fill and publish it.
// Values are copied, so the caller's data need not outlive the call. A full log yields an empty
// ticket, which the finishing methods ignore.
LisquantLog::Ticket LisquantLog::append(const char* name, int32_t direction, int32_t kind1,
                                        const void* data1, int32_t kind2, const void* data2,
                                        int32_t kind3, const void* data3) {
  uint64_t s = state_.load();
  for (;;) {
    if (indexOf(s) >= prepared_.load(std::memory_order_acquire)) {
      notRecorded_.fetch_add(1, std::memory_order_relaxed);
      changed_.store(true);
      return Ticket{};
    }
    // A failed exchange reloads s, so the room is checked again for the new index. The index is
    // below `prepared_`, hence adding 1 cannot carry into the epoch half.
    if (state_.compare_exchange_weak(s, s + 1)) break;
  }
  // One more than the claimed state, so that no ticket id is 0 and the tag 0 stays free for unused
  // slots. Subtracting 1 gives back epoch and index: id 0x100000001 is epoch 1, index 0.
  const uint64_t id = s + 1;
  Slot& slot = slotAt(indexOf(s));
  uint64_t tag = slot.tag.load(std::memory_order_acquire);
  for (int spins = 0;;) {
    // A later epoch has the slot: this call began before a clear and belongs to no log.
    if ((tag >> 2) >= id) return Ticket{};
    // After a clear, a call from the earlier epoch may still be filling this slot. Taking it now
    // would mix two entries, so wait until that writer has published.
    if (tag != 0 && (tag & kPhaseMask) == kWriting) {
      pause(spins);
      tag = slot.tag.load(std::memory_order_acquire);
      continue;
    }
    if (slot.tag.compare_exchange_weak(tag, (id << 2) | kWriting, std::memory_order_acq_rel)) break;
  }
  LisquantLogEntry& entry = slot.entry;
  entry.number = numberAt(epochOf(s), indexOf(s));
  copyBounded(entry.name, sizeof(entry.name), name);
  entry.direction = direction;
  const int32_t kinds[3] = {kind1, kind2, kind3};
  const void* const data[3] = {data1, data2, data3};
  entry.argumentCount = setValues(entry.arguments, kinds, data, LisquantLogEntry::kMaxArguments);
  // Removes the count of the slot's earlier entry. Relaxed is enough, as the release store of the
  // tag below publishes it with the rest.
  entry.resultCount.store(0, std::memory_order_relaxed);
  slot.tag.store((id << 2) | kOpen, std::memory_order_release);
  return Ticket{id, entry.number};
}

// Finishes an entry that has no result. The exchange succeeds only while the slot still belongs to
// this ticket and is open; a finished entry or a slot taken over after a clear stays unchanged.
void LisquantLog::markComplete(const Ticket& ticket) {
  if (!ticket.recorded() || indexOf(ticket.id - 1) >= prepared_.load(std::memory_order_acquire))
    return;
  Slot& slot = slotAt(indexOf(ticket.id - 1));
  uint64_t open = (ticket.id << 2) | kOpen;
  if (slot.tag.compare_exchange_strong(open, (ticket.id << 2) | kComplete,
                                       std::memory_order_acq_rel))
    changed_.store(true);
}

// Attaches the results and finishes the entry in one go. Answers false for an empty ticket, one
// from before a clear, or an entry that another thread is writing.
bool LisquantLog::setResult(const Ticket& ticket, int32_t kind1, const void* data1, int32_t kind2,
                            const void* data2) {
  if (!ticket.recorded() || epochOf(ticket.id - 1) != epochOf(state_.load()) ||
      indexOf(ticket.id - 1) >= prepared_.load(std::memory_order_acquire))
    return false;
  Slot& slot = slotAt(indexOf(ticket.id - 1));
  uint64_t tag = (ticket.id << 2) | kOpen;
  // When the exchange fails, `tag` holds what was found. An entry already complete counts as
  // success, but its first results stay.
  if (!slot.tag.compare_exchange_strong(tag, (ticket.id << 2) | kWriting,
                                        std::memory_order_acq_rel))
    return tag == ((ticket.id << 2) | kComplete);
  const int32_t kinds[2] = {kind1, kind2};
  const void* const data[2] = {data1, data2};
  LisquantLogEntry& entry = slot.entry;
  // The count is stored after the values. A reader that got the entry while it was open therefore
  // sees either no results or finished ones.
  entry.resultCount.store(setValues(entry.results, kinds, data, LisquantLogEntry::kMaxResults),
                          std::memory_order_release);
  slot.tag.store((ticket.id << 2) | kComplete, std::memory_order_release);
  changed_.store(true);
  return true;
}

// Raises the epoch and sets the index to 0 in one exchange: 0x0000000000000007 becomes
// 0x0000000100000000. The slots are not wiped; their old ticket ids no longer match, so walks pass
// over them and new entries overwrite them. loaded_ has no lock, so clearing, loading and walking
// must share one thread.
void LisquantLog::clear() {
  uint64_t s = state_.load();
  while (!state_.compare_exchange_weak(s, static_cast<uint64_t>(epochOf(s) + 1) << 32)) {}
  loaded_.clear();
  loadBase_.store(0, std::memory_order_relaxed);
  notRecorded_.store(0, std::memory_order_relaxed);
  emptyDataFile();
  changed_.store(true);
}

void LisquantLog::emptyDataFile() {
  if (dataFile_ && dataFile_->rewind()) dataFile_->truncate(0);
}

// Finds the first readable entry at or after the index. With completeOnly the search ends at the
// first slot that is not complete, which keeps the order whole; otherwise slots still being
// written are skipped and open entries are returned.
const LisquantLogEntry* LisquantLog::entryFrom(uint32_t index, bool completeOnly) const {
  const uint64_t s = state_.load();
  const uint32_t end = std::min(indexOf(s), prepared_.load(std::memory_order_acquire));
  for (; index < end; index++) {
    const Slot& slot = slotAt(index);
    const uint64_t tag = slot.tag.load(std::memory_order_acquire);
    const uint64_t id = ((static_cast<uint64_t>(epochOf(s)) << 32) | index) + 1;
    const uint64_t phase = tag & kPhaseMask;
    if ((tag >> 2) == id && phase == kComplete) return &slot.entry;
    if (completeOnly) return nullptr;
    if ((tag >> 2) == id && phase == kOpen) return &slot.entry;
  }
  return nullptr;
}

const LisquantLogEntry* LisquantLog::first() const {
  return loaded_.empty() ? entryFrom(0, false) : &loaded_.front();
}

// Steps from the last loaded entry to index 0 of the recorded ones. A recorded entry's index is
// worked out from its number, so the pointer must come from the present epoch.
const LisquantLogEntry* LisquantLog::next(const LisquantLogEntry* entry) const {
  if (!entry) return nullptr;
  if (!loaded_.empty() && entry >= &loaded_.front() && entry <= &loaded_.back())
    return entry != &loaded_.back() ? entry + 1 : entryFrom(0, false);
  const uint64_t s = state_.load();
  const uint32_t index =
      static_cast<uint32_t>(entry->number) - static_cast<uint32_t>(numberAt(epochOf(s), 0));
  return entryFrom(index + 1, false);
}

bool LisquantLog::nameOf(int32_t number, char* destination, std::size_t size) const {
  for (const LisquantLogEntry& e : loaded_)
    if (e.number == number) {
      copyBounded(destination, size, e.name);
      return true;
    }
  const uint64_t s = state_.load();
  // A number below the base wraps to a huge index, which entryFrom() finds past the end: with base
  // 42, number 3 gives 4294967257 and so null.
  const uint32_t index =
      static_cast<uint32_t>(number) - static_cast<uint32_t>(numberAt(epochOf(s), 0));
  const LisquantLogEntry* e = entryFrom(index, false);
  // entryFrom() may have moved on to a later entry when the wanted slot was still being written,
  // so the number is compared.
  if (!e || e->number != number) return false;
  copyBounded(destination, size, e->name);
  return true;
}

const char* LisquantLog::hiddenName(int32_t index) {
  return index >= 0 && index < kHideableNames ? kHiddenNames[index] : nullptr;
}

// An index out of range gives 0, a mask that matches no option.
uint32_t LisquantLog::hiddenBit(int32_t index) {
  return index >= 0 && index < kHideableNames ? 0x10u << index : 0;
}

// Only an exact match of the whole name counts. The options 0x7b contain 0x10, 0x20 and 0x40, so
// they select setParameter, getParameter and setParameterAutomated, while getParameterDisplay
// (0x80) stays visible.
bool LisquantLog::isHidden(const char* name, uint32_t options) {
  if (!name) return false;
  for (int32_t i = 0; i < kHideableNames; i++)
    if ((options & hiddenBit(i)) && std::strcmp(name, kHiddenNames[i]) == 0) return true;
  return false;
}

// An unknown kind or a category outside the table gives an empty text. The cut at the end matters
// for buffers larger than a value's text: a double such as 1e300 prints more than 300 characters.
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

// The line must have room for kLineSize bytes. A hidden entry leaves it empty and answers false.
// With all parts shown and no filtering, entry 7 may read "7 :     Plug to Host, tempoAt ( 480 )
// returned : 1200 ".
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
  if ((options & kShowArguments) && entry.argumentCount > 0) {
    appendText(line, length, " ( ");
    for (int32_t i = 0; i < entry.argumentCount && i < LisquantLogEntry::kMaxArguments; i++) {
      if (i > 0) appendText(line, length, ", ");
      formatValue(entry.arguments[i], text, sizeof(text));
      appendText(line, length, text);
      appendText(line, length, " ");
    }
    appendText(line, length, ") ");
  }
  // Read once with acquire, so that the loop below sees the values the count stands for.
  const int32_t results = entry.resultCount.load(std::memory_order_acquire);
  if ((options & kShowResults) && results > 0) {
    appendText(line, length, "  returned : ");
    for (int32_t i = 0; i < results && i < LisquantLogEntry::kMaxResults; i++) {
      if (i > 0) appendText(line, length, ", ");
      formatValue(entry.results[i], text, sizeof(text));
      appendText(line, length, text);
      appendText(line, length, " ");
    }
  }
  return true;
}

// Rebuilds the whole list, loaded entries first, when something has changed since the last call.
// Entries behind an unfinished call wait for a later refresh, even if they are complete
// themselves.
bool LisquantLog::refreshView(uint32_t options, LisquantLogView* view) {
  if (!changed_.load()) return true;
  // Cleared before the walk: a call that finishes during it sets the flag again and is picked up
  // by the next refresh.
  changed_.store(false);
  if (!view) return false;
  view->clear();
  char line[kLineSize];
  for (const LisquantLogEntry& e : loaded_)
    if (formatEntry(e, options, line)) view->addEntry(e.direction, line, e.number);
  // Entries of calls that have not returned yet end the walk.
  for (const LisquantLogEntry* e = entryFrom(0, true); e;
       e = entryFrom(static_cast<uint32_t>(e->number) -
                         static_cast<uint32_t>(numberAt(epochOf(state_.load()), 0)) + 1,
                     true))
    if (formatEntry(*e, options, line)) view->addEntry(e->direction, line, e->number);
  if (const int64_t dropped = notRecorded()) {
    std::snprintf(line, sizeof(line), "%lld calls not recorded: the log is full",
                  static_cast<long long>(dropped));
    // This row is no entry of the log, hence the number -1.
    view->addEntry(2, line, -1);
  }
  view->setDirty(true);
  return true;
}

// Mode 0 opens the data file in the module's folder for reading and writing, mode 1 the export
// file at the given path for writing. The new stream is opened before the earlier one is replaced,
// so a failure leaves the earlier one in use.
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
    // Nulled so that a second call, as from the destructor, does nothing.
    exportFile_ = nullptr;
  }
}

bool LisquantLog::load() {
  if (!dataFile_ || !dataFile_->rewind()) return false;
  // An empty file is a success with nothing to load.
  if (dataFile_->getSize() == dataFile_->getPosition()) return true;
  // Buffering is on just for the load, which reads in pieces of a few bytes, and is turned off
  // again whether or not it succeeds.
  dataFile_->setBuffered(true);
  StreamSource source(*dataFile_);
  bool ok = loadFrom(source);
  dataFile_->setBuffered(false);
  return ok;
}

bool LisquantLog::loadFrom(LisquantByteSource& source) {
  // Loading fills a log that holds no entries of its own yet.
  if (state_.load() != 0 || !loaded_.empty()) return false;
  int32_t last = 0;
  bool ok = true;
  try {
    while (source.remaining() > 0 && loaded_.size() < kMaxLoadedEntries) {
      int32_t number, direction, nameLength, argumentCount, resultCount, results = 0;
      LisquantLogEntry entry;
      // A record is number, direction, name length, name with zero byte, the two counts, then the
      // arguments and the results. The result count goes through a plain integer, since the
      // entry's own is atomic. A broken record ends the loading, but the entries before it are
      // kept.
      ok = readInt(source, number) && readInt(source, direction) && readInt(source, nameLength) &&
           readText(source, nameLength, entry.name, sizeof(entry.name)) &&
           readInt(source, argumentCount) && readInt(source, resultCount) &&
           readValues(source, argumentCount, LisquantLogEntry::kMaxArguments, entry.arguments,
                      entry.argumentCount) &&
           readValues(source, resultCount, LisquantLogEntry::kMaxResults, entry.results, results);
      if (!ok) break;
      entry.number = number;
      entry.direction = direction;
      entry.resultCount.store(results);
      loaded_.push_back(entry);
      last = number;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!loaded_.empty()) {
    // The next recorded entry follows the last loaded one, 42 after 41; at INT32_MAX the addition
    // would overflow, so the number is kept.
    loadBase_.store(last < INT32_MAX ? last + 1 : last, std::memory_order_relaxed);
    changed_.store(true);
  }
  // Bytes left over, as when kMaxLoadedEntries was reached, also make the answer false.
  return ok && source.remaining() == 0;
}
