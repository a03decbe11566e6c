/*
 * Gives consoles their shared text handling on top of readChar and the FString form of write.
 * Plain C strings are posted as a "DeferWrite" message to the console itself, and handleMessage
 * writes them when it arrives; newLine and printf write at once. Text sent both ways can therefore
 * appear in a different order from the calls.
 */
#include "FConsole.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FUID.h"
#include <cstdio>
#include <new>
#include <utility>

const FUID IID_IConsole(0xD2AA03D2, 0x38EA4B55, 0x92271884, 0x71F765D7);

// The consoles are not among the framework's registered classes: the record is a key only.
FClass FConsole::classRecord("FConsole");
FClass* FConsole::getClass() const { return &FConsole::classRecord; }
bool FConsole::isA(const char* className) const { return CmSameClassName(className, "FConsole"); }
const char* FConsole::getClassName() const { return "FConsole"; }
bool FConsole::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FConsole") || CmObject::isTypeOf(className);
}

FConsole::FConsole(const FConsole& other)
    : CmObject(other), IConsole(), foreground_(other.foreground_), background_(other.background_) {}

// No deferred write may reach a console that is gone.
FConsole::~FConsole() {
  if (gMessenger) gMessenger->cancelMessages(this);
}

tresult FConsole::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IConsole.equals(iid)) {
    // The caller receives a reference of its own and must release it.
    addReference();
    *obj = static_cast<IConsole*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

int32 FConsole::handleMessage(FMessage& message) {
  if (!message.isMessage("DeferWrite")) return CmObject::handleMessage(message);
  CmObject* object = message.getObject("CmString");
  // Answers -1 when the message carries no usable string, and 1 once the text is written.
  if (!object || !object->isTypeOf("CmString")) return -1;
  // The cast picks the FString overload, which writes; the one for C strings would post the text
  // again.
  write(static_cast<const FString&>(*static_cast<CmString*>(object)));
  return 1;
}

int32 FConsole::write(const char* text) {
  deferWrite(text);
  return 0;
}

void FConsole::deferWrite(const char* text) {
  if (!text || !*text) return;
  if (!gMessenger) {
    // The FString is needed here: write(text) would call deferWrite again without end.
    write(FString(text));
    return;
  }
  FMessage* message = new (std::nothrow) FMessage("DeferWrite");
  // The text is copied because the caller's buffer may be gone by the time the message is handled.
  CmString* copy = message ? new (std::nothrow) CmString(text) : nullptr;
  if (!copy || !message->setObject("CmString", copy, true)) {
    if (copy) copy->release();
    if (message) message->release();
    return;
  }
  gMessenger->post(this, message, false);
}

void FConsole::newLine() { write(FString("\n")); }

int32 FConsole::readLine(FString& line) {
  line = "";
  for (;;) {
    const char c = readChar();
    if (c == 0) break;
    if (c == '\r') {
      // The character after the carriage return is read and dropped: "ab\r\n" gives "ab" and the
      // answer 2.
      readChar();
      break;
    }
    line += c;
  }
  return line.length();
}

void FConsole::swapColors() { std::swap(foreground_, background_); }

int32 FConsole::vprintf(const char* format, va_list arguments) {
  if (!format) return 0;
  char text[kMaxFormatted + 1];
  // Longer output is cut to kMaxFormatted characters, with the last byte kept for the terminator.
  const int32 count = std::vsnprintf(text, sizeof text, format, arguments);
  if (count < 0) return 0;
  // The answer is that of write, not the number of characters formatted.
  return write(FString(text));
}

int32 FConsole::printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32 result = vprintf(format, arguments);
  va_end(arguments);
  return result;
}
