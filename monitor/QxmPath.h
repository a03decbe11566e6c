#pragma once

#include "QxmPlugObject.h"

#include <cstdint>

class QxmFileStream;

// A file name of the monitor file library: at most 1,023 characters, held in a 1,024-byte
// text made on first assignment. Understands network (UNC), drive, slash-rooted and
// URL-like texts and the 70-byte binary file record (`getKind`). URL-like texts use the
// slash as separator; other texts the platform's separator (the backslash on Windows, the
// slash in the native build, where slash-rooted texts are the native form and stay as
// they are). Texts that do not fit are refused (the operation answers false and the path
// keeps its text); destinations are copied into with their size given. Reference counted
// (starts at 1); one thread at a time.
class QxmPath : public QxmPlugObject {
public:
  enum { kTextSize = 1024, kMaxLength = kTextSize - 1, kRecordSize = 70 };
  enum Kind { kNative = 1, kFileRecord = 2, kSlashRooted = 3 };

  explicit QxmPath(const char* text = nullptr);
  ~QxmPath() override;
  QxmPath(const QxmPath&) = delete;
  QxmPath& operator=(const QxmPath&) = delete;

  bool setRaw(const char* text);
  void getText(char* destination, int32_t size) const;
  const char* getCString() const { return text_; }
  bool assign(const char* text);
  // A text read from a stream: `size` bytes, which may hold a file record.
  bool assignBytes(const char* data, int32_t size);
  bool isEqual(const char* other) const;
  bool isEmpty() const;
  bool getName(char* destination, int32_t size) const;
  bool setName(const char* name);
  void retain() { references_++; }
  void release();
  void copyText(char* destination, int32_t size) const;
  bool setText(const char* text);
  bool append(const char* name);
  bool ascend();
  bool prepend(const char* prefix);
  bool createSubfolder(const char* name);
  bool exists() const;
  bool makeUnique();
  int32_t getTextSize() const;
  int64_t getModificationTime() const;
  bool isNewerThan(const QxmPath& other) const;
  intptr_t getUserData() const { return userData_; }
  void setUserData(intptr_t value) { userData_ = value; }
  int32_t getReferenceCount() const { return references_; }
  bool writeTo(QxmFileStream& stream);
  int64_t readFrom(QxmFileStream& stream);
  bool readFromNoSeek(QxmFileStream& stream);
  static int32_t getKind(const char* text);
  bool isUrl() const;
  bool getScheme(char* destination, int32_t size) const;
  bool getHost(char* destination, int32_t size) const;
  bool setHost(const char* host);
  bool getUrlPath(char* destination, int32_t size) const;

  char separator() const;

private:
  bool store(const char* source, std::size_t length);
  void freeText();
  int32_t lastSeparator() const;

  char* text_ = nullptr;
  intptr_t userData_ = 0;
  int32_t references_ = 1;
};
