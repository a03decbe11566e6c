#pragma once

#include "QxmPath.h"

#include <cstdint>

class QxmFileStream;

// The abstract stream of the monitor file library; counts are 64-bit.
class IQxmFileStream {
public:
  virtual ~IQxmFileStream() {}
  virtual bool isQueryable() = 0;
  virtual int64_t read(void* data, int64_t count) = 0;
  virtual int64_t write(const void* data, int64_t count) = 0;
  virtual int64_t seek(int64_t offset, int32_t mode) = 0;
  virtual int64_t getPosition() = 0;
  virtual int64_t getSize() = 0;
  virtual bool truncate(int64_t size) = 0;
  virtual bool rewind() = 0;
  virtual bool flush() = 0;
  virtual int64_t getModificationTime() = 0;
};

// A stream on the operating system's file handle; the owning stream's path names the file.
class QxmNativeFileStream : public IQxmFileStream {
public:
  explicit QxmNativeFileStream(QxmFileStream* owner);
  ~QxmNativeFileStream() override;
  bool openNative(int32_t mode);

  bool isQueryable() override { return true; }
  int64_t read(void* data, int64_t count) override;
  int64_t write(const void* data, int64_t count) override;
  int64_t seek(int64_t offset, int32_t mode) override;
  int64_t getPosition() override;
  int64_t getSize() override;
  bool truncate(int64_t size) override;
  bool rewind() override;
  bool flush() override;
  int64_t getModificationTime() override;

private:
  QxmFileStream* owner_;
  intptr_t handle_;
  uint32_t lastError_ = 0;
};

// Listener of a copy: told the bytes copied so far; may ask to stop.
class IQxmCopyListener {
public:
  virtual ~IQxmCopyListener() {}
  virtual void report(int64_t bytesCopied) = 0;
  virtual bool cancelled() = 0;
};

// The file-system object: one process-wide instance without state.
class IQxmFileSystem {
public:
  virtual ~IQxmFileSystem() {}
  virtual bool exists(const QxmPath& path);
  virtual bool createDirectory(const QxmPath& path);
  virtual void getNativeName(char* destination, int32_t size, const QxmPath& path);
  virtual bool copy(const QxmPath& source, const QxmPath& destination, IQxmCopyListener* listener);
  virtual int64_t getModificationTime(const QxmPath& path);
  virtual IQxmFileStream* openNativeStream(QxmFileStream* stream, int32_t mode);
  // Puts `source` in the place of `destination` in one step; false leaves both as they were.
  virtual bool replace(const QxmPath& source, const QxmPath& destination);
  virtual bool remove(const QxmPath& path);

  static IQxmFileSystem& instance();
};

// A file stream with optional 64 KiB read-ahead, typed values with optional byte swapping
// and text lines. Starts closed, unbuffered and unswapped. Writes never go through the
// read-ahead buffer. One thread at a time.
class QxmFileStream : public QxmPlugObject {
public:
  enum Mode { kRead = 1, kWrite = 2, kDirect = 32 };
  enum { kBufferSize = 65536 };

  explicit QxmFileStream(const QxmPath* path = nullptr);
  ~QxmFileStream() override;
  QxmFileStream(const QxmFileStream&) = delete;
  QxmFileStream& operator=(const QxmFileStream&) = delete;

  void setPath(const QxmPath* newPath);
  const QxmPath& getPath() const { return path_; }
  bool open(int32_t mode);
  void close();
  int64_t getPosition();
  bool rewind();
  int64_t seek(int64_t offset, int32_t mode);
  bool flush();
  bool truncate(int64_t size);
  int64_t getSize();
  void setSwapBytes(bool flag) { swap_ = flag ? 1 : 0; }
  bool getSwapBytes() const { return swap_ != 0; }
  int64_t writeString(const char* text, bool withTerminator);
  bool writeBytes(const void* data, int64_t size);
  int64_t write(const void* data, int64_t elementSize, int64_t count);
  bool writeDouble(double value);
  bool writeFloat(float value);
  bool writeInt32(int32_t value);
  bool writeInt32(uint32_t value);
  bool writeInt16(int16_t value);
  bool writeInt16(uint16_t value);
  bool writeChar(char value);
  bool writeLine(const char* text);
  int32_t readLine(char* destination, int32_t size);
  bool readBytes(void* data, int64_t size);
  int64_t read(void* data, int64_t elementSize, int64_t count);
  bool readDouble(double& value);
  bool readFloat(float& value);
  bool readInt32(int32_t& value);
  bool readInt32(uint32_t& value);
  bool readInt16(int16_t& value);
  bool readInt16(uint16_t& value);
  bool readChar(char& value);
  bool readNextLine(char* destination, int32_t size);
  int64_t readRaw(void* data, int64_t count);
  int64_t writeRaw(const void* data, int64_t count);
  bool isOpen() const { return native_ != nullptr; }
  void setBuffered(bool flag);

private:
  bool writeSwapped(const void* value, int32_t width);
  bool readSwapped(void* value, int32_t width);

  IQxmFileStream* native_ = nullptr;
  char* buffer_ = nullptr;
  uint64_t unread_ = 0;
  int16_t swap_ = 0;
  QxmPath path_;
};
