/*
 * Builds the texts of a crash report and decides what happens after an exception. The
 * application's name, version, build and paths sit in fixed buffers shared by the whole process,
 * so they must be set before an exception for the texts to show them. filter writes the report,
 * shows the notice and remembers a refusal; topLevelFilter writes the report and passes the
 * exception on to the previous filter. Writing the report and showing the standard notice are left
 * to the platform bodies.
 */
#include "FCrashReport.h"
#include <cstdio>
#include <cstring>

namespace {
char gProgramPath[264] = "";
// Large enough for each path setProgramPath derives: 263 kept characters, ".LOG" and the final
// zero take 268 bytes.
char gLogPath[272] = "";
char gAppName[256] = "";
char gAppVersion[64] = "Uninitialized";
char gAppBuild[64] = "";
bool gNoMoreReports = false;
FCrashReport::NoticeFunction gNotice = nullptr;
FCrashReport::TranslateFunction gTranslate = nullptr;

// A null text becomes empty, and a long one is cut so that the final zero fits.
void copyText(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

struct CodeName {
  uint32 code;
  const char* name;
};
const CodeName kCodeNames[] = {
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
};
} // namespace

const char* FCrashReport::exceptionName(uint32 code) {
  for (const CodeName& c : kCodeNames)
    if (c.code == code) return c.name;
  return nullptr;
}

bool FCrashReport::makeLogPath(const char* programPath, char* out, int32 outSize) {
  if (!programPath || !out || outSize <= 0) return false;
  size_t length = std::strlen(programPath);
  // Only a dot in the file name counts, not one in a folder name.
  const char* name = programPath;
  // After the loop name points behind the last separator, so for "/a.bundle/Tool" the dot of the
  // folder is not found and the result is "/a.bundle/Tool.LOG".
  for (const char* p = programPath; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  const char* dot = std::strrchr(name, '.');
  size_t keep = length;
  const char* tail = ".LOG";
  // The dot itself is kept when the extension is replaced: "Tool.exe" becomes "Tool.LOG", while
  // "Tool.so" has too short an extension and becomes "Tool.so.LOG".
  if (dot && std::strlen(dot + 1) >= 3) {
    keep = static_cast<size_t>(dot + 1 - programPath);
    tail = "LOG";
  }
  // A name without such an extension gets ".LOG" added: the report never goes into the
  // program file itself.
  if (keep + std::strlen(tail) + 1 > static_cast<size_t>(outSize)) {
    // A caller that ignores the answer finds an empty path, not a cut one that could name another
    // file.
    out[0] = 0;
    return false;
  }
  std::memcpy(out, programPath, keep);
  std::strcpy(out + keep, tail);
  return true;
}

void FCrashReport::formatHeaderLine(char* out, int32 outSize, int32 day, int32 month, int32 year,
                                    int32 hour, int32 minute) {
  // The hour is written with %d: "%.d" would print nothing for midnight.
  std::snprintf(out, static_cast<size_t>(outSize),
                "%s Version %s Build %s - %d.%d.%.4d %d:%02d\r\n", gAppName, gAppVersion, gAppBuild,
                day, month, year, hour, minute);
}

namespace {
const char* noticeText(const char* english) {
  // The English text stands in when no translator is set or the translator answers null.
  const char* text = gTranslate ? gTranslate(english) : nullptr;
  return text ? text : english;
}

// Copies the text with each "%s" replaced by the next of the two values, by hand: a
// translated text is never used as a format. Cut at the buffer's end.
void putNoticeValues(char* out, size_t outSize, const char* text, const char* first,
                     const char* second) {
  size_t n = 0;
  int used = 0;
  // The last byte is held back for the final zero; characters beyond it are dropped.
  const auto put = [&](char c) {
    if (n + 1 < outSize) out[n++] = c;
  };
  for (const char* p = text; *p; ++p) {
    // A third "%s" and other percent signs are copied as they stand. Inserted values are not
    // searched again, so a "%s" inside a path stays literal.
    if (p[0] == '%' && p[1] == 's' && used < 2) {
      for (const char* v = used++ == 0 ? first : second; *v; ++v) put(*v);
      // Steps onto the 's'; the loop's own step then passes it.
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = 0;
}
} // namespace

void FCrashReport::formatNotice(char* out, int32 outSize) {
  if (!out || outSize <= 0) return;
  // With these sizes the joined text needs at most 1023 + 2 + 1019 characters and a final zero,
  // 2045 bytes, which fits the 2048 that filter provides.
  char first[1024];
  char second[1020];
  putNoticeValues(
      first, sizeof(first),
      noticeText("A serious problem has occurred: Please try to save your project under another "
                 "name and then restart %s. If this problem persists please contact Marnovask "
                 "Technical Support with a description of what you do to create this problem, "
                 "and the created file %s."),
      gAppName, gLogPath);
  std::snprintf(second, sizeof(second), "%s",
                noticeText("Click 'OK' to be informed about further occurences of serious "
                           "problems, or 'Cancel' to suppress these warnings in case of "
                           "cascading warnings!"));
  std::snprintf(out, static_cast<size_t>(outSize), "%s\n\n%s", first, second);
}

int32 FCrashReport::filter(void* exceptionInformation) {
  uint32 code = codeOf(exceptionInformation);
  // These cases also answer kExecuteHandler, so the guarded body is left without a report or a
  // notice.
  if (code == 0x80000003u || code == 0x80000004u || gNoMoreReports) return kExecuteHandler;
  // The report comes before the notice because the notice refers the user to the log file.
  writeReport(exceptionInformation);
  char text[2048];
  formatNotice(text, sizeof(text));
  bool goOn = gNotice ? gNotice(text) : showNotice(text);
  if (!goOn) gNoMoreReports = true;
  return kExecuteHandler;
}

int32 FCrashReport::topLevelFilter(void* exceptionInformation) {
  writeReport(exceptionInformation);
  return callPreviousFilter(exceptionInformation);
}

void FCrashReport::setApplicationInfo(const char* name, const char* version, const char* build) {
  copyText(gAppName, sizeof(gAppName), name);
  // A null version returns to "Uninitialized", while a null name or build becomes empty.
  copyText(gAppVersion, sizeof(gAppVersion), version ? version : "Uninitialized");
  copyText(gAppBuild, sizeof(gAppBuild), build);
}

void FCrashReport::setNoticeFunction(NoticeFunction notice) { gNotice = notice; }

FCrashReport::TranslateFunction FCrashReport::setTranslateFunction(TranslateFunction translate) {
  // The former function is answered so that a caller can put it back later.
  TranslateFunction before = gTranslate;
  gTranslate = translate;
  return before;
}

void FCrashReport::setProgramPath(const char* path) {
  copyText(gProgramPath, sizeof(gProgramPath), path);
  // The log path is derived from the stored copy, so both paths change together and a path cut to
  // the buffer's size is cut in both.
  if (!makeLogPath(gProgramPath, gLogPath, sizeof(gLogPath))) gLogPath[0] = 0;
}

const char* FCrashReport::getProgramPath() { return gProgramPath; }
const char* FCrashReport::getLogPath() { return gLogPath; }
bool FCrashReport::areReportsSuppressed() { return gNoMoreReports; }
void FCrashReport::setReportsSuppressed(bool suppressed) { gNoMoreReports = suppressed; }
