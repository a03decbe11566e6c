// The monitor's side of its editor's requests: display options, name filters, refresh,
// clearing, the export and the test calls of the trigger menu.
#include "BoundedText.h"
#include "CFileSelector.h"
#include "Lisquant.h"
#include "QxmFileStream.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using V = LisquantLogValue;

constexpr int32 kParameterMessage = QXM_FOURCC('p', 'P', 'a', 'r');
constexpr int32 kIdleMessage = QXM_FOURCC('I', 'd', 'l', 'e');
constexpr int32 kFilterMessage = QXM_FOURCC('f', 'i', 'l', 't');
constexpr int32 kWheelMessage = QXM_FOURCC('s', 't', 'C', 'A');
constexpr int32 kWheelCode = QXM_FOURCC('W', 'h', 'e', 'e');

// The order in which the filter menu lists the hidden names.
const uint32_t kRestoreOrder[LisquantLog::kHideableNames] = {
    0x10, 0x20, 0x40, 0x80, 0x2000, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x4000, 0x8000};

// A float request value as a test-call number; -1 for anything outside the menu.
int32 testNumberOf(float value) {
  // The finite test has to come first: a NaN passes both comparisons as not out of range, and
  // converting it to an integer is undefined. A value of 12.7 is cut to test 12, and 0.5 to 0,
  // which has no case in runTestCall.
  if (!std::isfinite(value) || value < 0.0f ||
      value >= static_cast<float>(Lisquant::kTestCallCount))
    return -1;
  return static_cast<int32>(value);
}

} // namespace

void Lisquant::refreshEditorList() {
  if (link()) log_->refreshView(options_, link()->logList());
}

// Returns 1 for the parameter, idle and filter messages, even for a parameter number with no case.
// The exceptions are a failed export and an untaken wheel turn, which give 0. Whatever matches
// none of the branches is logged as a plain call and answered with 0.
intptr Lisquant::vendorSpecific(int32 lArg, intptr lArg2, void* ptrArg, float floatArg) {
  if (lArg == kParameterMessage) {
    switch (lArg2) {
      case 50001:
      case 50002: {
        uint32_t bit = lArg2 == 50001 ? LisquantLog::kShowArguments : LisquantLog::kShowResults;
        options_ = floatArg != 0.0f ? (options_ | bit) : (options_ & ~bit);
        log_->markChanged();
        refreshEditorList();
        break;
      }
      case 50003:
        if (floatArg > 0.0f) refreshEditorList();
        break;
      case 50004:
        // A cancelled dialog also gives 1, since exportLog answers true for it; only an export
        // that failed gives 0.
        if (floatArg > 0.0f && link() && link()->frameWindow()) return exportLog(options_) ? 1 : 0;
        break;
      case 50005:
        // Switching filtering off also drops every name bit, so switching it on again starts with
        // no names hidden: 0x2009 becomes 0x1. The list is not refilled here; that waits for the
        // next refresh request or idle call.
        options_ = floatArg != 0.0f
                       ? (options_ | LisquantLog::kFiltering)
                       : (options_ & (LisquantLog::kShowArguments | LisquantLog::kShowResults));
        log_->markChanged();
        break;
      case 50006:
        if (floatArg > 0.0f) {
          log_->clear();
          refreshEditorList();
        }
        break;
      case 50007: autoRefresh_ = floatArg != 0.0f; break;
      case 50008: runTestCall(testNumberOf(floatArg)); break;
      default: break;
    }
    return 1;
  }
  if (lArg == kIdleMessage) {
    if (autoRefresh_) refreshEditorList();
    return 1;
  }
  if (lArg == kFilterMessage) {
    char name[LisquantLogEntry::kNameSize];
    const char* given = static_cast<const char*>(ptrArg);
    if (given) copyBounded(name, sizeof(name), given);
    // intptr can be wider than 32 bits. Without this test an entry number such as 4294967301 would
    // be cut to 5 and filter by the name of an unrelated entry.
    bool inRange =
        lArg2 >= static_cast<intptr>(INT32_MIN) && lArg2 <= static_cast<intptr>(INT32_MAX);
    if (given || inRange)
      setFilter(given ? name : nullptr, inRange ? static_cast<int32>(lArg2) : 0, floatArg > 0.0f);
    refreshEditorList();
    return 1;
  }
  if (lArg == kWheelMessage && lArg2 == kWheelCode && editor) {
    // Appended before the editor is called, so entries logged while it handles the wheel get
    // higher numbers. The ticket then ties the result to this entry.
    LisquantLog::Ticket n =
        log_->append("vendorSpecific", 0, V::kText, "stCA", V::kText, "Whee", V::kFloat, &floatArg);
    bool taken = editor->onWheel(floatArg);
    uint8_t b = taken ? 1 : 0;
    log_->setResult(n, V::kBool, &b);
    return taken ? 1 : 0;
  }
  // The log's integers have 32 bits, so a wider argument is recorded as the nearest limit:
  // 5000000000 shows as 2147483647.
  int32 second = lArg2 > static_cast<intptr>(INT32_MAX)   ? INT32_MAX
                 : lArg2 < static_cast<intptr>(INT32_MIN) ? INT32_MIN
                                                          : static_cast<int32>(lArg2);
  // The values are copied during append, so pointers to locals and parameters are enough here.
  LisquantLog::Ticket n =
      log_->append("vendorSpecific", 0, V::kInt, &lArg, V::kInt, &second, V::kFloat, &floatArg);
  int32 zero = 0;
  log_->setResult(n, V::kInt, &zero);
  return 0;
}

// Takes the name directly or, when it is null, looks it up by entry number. An unknown number or a
// name outside the hideable table leaves the options as they were.
void Lisquant::setFilter(const char* name, int32 number, bool on) {
  char found[LisquantLogEntry::kNameSize];
  if (!name) {
    if (!log_->nameOf(number, found, sizeof(found))) return;
    name = found;
  }
  int32 index = -1;
  for (int32 i = 0; i < LisquantLog::kHideableNames; i++)
    if (std::strcmp(name, LisquantLog::hiddenName(i)) == 0) index = i;
  if (index < 0) return;
  uint32_t bit = LisquantLog::hiddenBit(index);
  options_ = on ? (options_ | bit) : (options_ & ~bit);
  if (!on && bit == 0x8000) {
    log_->markChanged();
    return;
  }
  if (on) {
    // Hiding one name switches filtering on as a whole. Showing a name again leaves kFiltering
    // set, because other names may still be hidden.
    options_ |= LisquantLog::kFiltering;
    if (link() && link()->hasFilterMenu()) link()->addFilterName(LisquantLog::hiddenName(index));
  }
  log_->markChanged();
}

// Rebuilds the menu from the bits in options_. Each bit passed to setFilter is already set, so the
// call serves to add the name to the menu, in the order of kRestoreOrder.
void Lisquant::restoreFilterMenu() {
  for (uint32_t bit : kRestoreOrder) {
    if (!(options_ & bit)) continue;
    for (int32 i = 0; i < LisquantLog::kHideableNames; i++)
      if (LisquantLog::hiddenBit(i) == bit) setFilter(LisquantLog::hiddenName(i), 0, true);
  }
}

// The calls are made for their effect alone and their return values are dropped. Numbers without a
// case, such as 32, 33, 38 and the -1 from testNumberOf, do nothing.
void Lisquant::runTestCall(int32 number) {
  char text[64];
  std::memset(text, 0, sizeof(text));
  switch (number) {
    case 1: wantEvents(1); break;
    case 2: getTimeInfo(0xffcf); break;
    case 3: tempoAt(0); break;
    case 4: sendEventsToHostTest(); break;
    case 5: getSampleRate(); break;
    case 6: getBlockSize(); break;
    case 7: getMasterVersion(); break;
    case 8: getCurrentUniqueId(); break;
    case 9: masterIdle(); break;
    case 10: isInputConnected(0); break;
    case 11: isOutputConnected(0); break;
    case 12: getNumAutomatableParameters(); break;
    case 13: getParameterQuantization(); break;
    case 14: ioChanged(); break;
    case 15: needIdle(); break;
    case 16: sizeWindow(200, 200); break;
    case 17: updateSampleRate(); break;
    case 18: updateBlockSize(); break;
    case 19: getInputLatency(); break;
    case 20: getOutputLatency(); break;
    case 21: getPreviousPlug(0); break;
    case 22: getNextPlug(0); break;
    case 23: willProcessReplacing(); break;
    case 24: getCurrentProcessLevel(); break;
    case 25: getAutomationState(); break;
    case 26: setOutputSamplerate(48000.0f); break;
    case 27: getInputSpeakerArrangement(); break;
    case 28: getOutputSpeakerArrangement(); break;
    case 29: getHostVendorString(text); break;
    case 30: getHostProductString(text); break;
    case 31: getHostVendorVersion(); break;
    case 34: getHostLanguage(); break;
    case 35: getDirectory(); break;
    case 36: updateDisplay(); break;
    case 37: getQxmVersion(); break;
    case 39: beginEdit(0); break;
    case 40: endEdit(0); break;
    default: break;
  }
}

// Answers true when the file was written or the user cancelled, false on failure. It walks the
// log's entries, so it must run on the user-interface thread.
bool Lisquant::exportLog(uint32_t exportOptions) {
  CFileSelector selector(this);
  QxmSelectorFileType type;
  std::memset(&type, 0, sizeof(type));
  std::snprintf(type.name, sizeof(type.name), "%s", "Text File");
  std::snprintf(type.macType, sizeof(type.macType), "%s", ".TXT");
  std::snprintf(type.dosType, sizeof(type.dosType), "%s", "txt");
  QxmFileSelect request;
  std::memset(&request, 0, sizeof(request));
  request.command = 1;
  request.nbFileTypes = 1;
  request.fileTypes = &type;
  std::snprintf(request.title, sizeof(request.title), "%s", "Export as a text file");
  char returned[1024];
  std::memset(returned, 0, sizeof(returned));
  // The request only points at this buffer and at type, so both must live until showDialog
  // returns. An empty buffer afterwards is what marks a cancelled dialog.
  request.returnPath = returned;
  request.sizeReturnPath = sizeof(returned);
  selector.showDialog(&request);
  returned[sizeof(returned) - 1] = 0;
  if (!returned[0]) return true; // cancelled: nothing to write

  // The records go to a file beside the chosen one, which takes its place only when
  // every record was written: a failed export leaves an older file whole.
  QxmPath target;
  char partName[1024];
  // snprintf returns the length the full name needs, so a cut name is caught here: a path of 1018
  // characters fits with its suffix, one of 1019 does not.
  int written = std::snprintf(partName, sizeof(partName), "%s.part", returned);
  if (!target.assign(returned) || written <= 0 || written >= static_cast<int>(sizeof(partName)))
    return false;
  QxmPath part(partName);
  if (!log_->openStream(&part, 1)) return false;
  QxmFileStream* stream = log_->exportStream();
  // A part file left by an earlier export may be longer than the new one; without the truncation
  // its tail would remain after the last record.
  bool ok = stream->rewind() && stream->truncate(0);
  char line[LisquantLog::kLineSize];
  // A line has at most 255 characters; with carriage return, line feed and closing zero that makes
  // 258 bytes, exactly this size.
  char out[LisquantLog::kLineSize + 2];
  for (const LisquantLogEntry* e = log_->first(); ok && e; e = log_->next(e)) {
    if (!LisquantLog::formatEntry(*e, exportOptions | LisquantLog::kShowDirection, line)) continue;
    std::size_t n = std::strlen(line);
    std::memcpy(out, line, n);
    out[n] = '\r';
    out[n + 1] = '\n';
    out[n + 2] = 0;
    // The expected count includes the closing zero: a line of 5 characters must report 8. Any
    // other count ends the loop and fails the export.
    ok = stream->writeString(out, true) == static_cast<int64_t>(n + 3);
  }
  // Closed on success and failure alike, before the part file is moved or removed, since Windows
  // can refuse either on an open file.
  log_->closeExportStream();
  IQxmFileSystem& files = IQxmFileSystem::instance();
  if (!ok || !files.replace(part, target)) {
    files.remove(part);
    return false;
  }
  return true;
}
