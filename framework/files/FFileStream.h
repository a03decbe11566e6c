// The stream over an open file. The native file system opens it (openNative) with the
// mode bits below and closes it (close); the destructor closes whatever is still open.
// The first system error met is kept until cleared. One thread at a time.
#pragma once
#include "FStream.h"

class FString;

// An optional progress counter that file transfers advance.
class FStreamPositionCounter {
public:
  virtual void setPosition(int32 position) = 0;
  virtual int32 getPosition() const = 0;

protected:
  ~FStreamPositionCounter() = default;
};

class FFileStream : public FStream {
public:
  enum Mode : int32 {
    kRead = 0x01,
    kWrite = 0x02,
    kShareRead = 0x04,
    kShareWrite = 0x08,
    kMakeWritable = 0x10,
    kUnbuffered = 0x20,
    kSequential = 0x40
  };

  explicit FFileStream(int32 mode = 0);
  FFileStream(const FFileStream& other);
  ~FFileStream() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // Opens the file at a native path: create (or truncate) it, or open an existing one.
  // False with the system error recorded when that fails.
  bool openNative(const char* nativePath, bool create);
  void close();

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override;
  void flush() override;

  int64 getSize();
  bool isAtEnd();
  bool setEndOfFile(int64 length);
  bool isOpen() const;
  void* getHandle() const { return handle_; }
  int32 getDescriptor() const { return descriptor_; }
  int32 getSectorSize() const { return sectorSize_; }
  int32 getMode() const { return mode_; }
  // The path object; the stream holds one reference to it.
  void setPath(CmObject* path);
  CmObject* getPath() const { return path_; }
  void setCounter(FStreamPositionCounter* counter) { counter_ = counter; }

  bool hasError() const { return error_ != 0; }
  void clearError();
  void setError(int32 code);
  // raw: the stored system code; otherwise the file error code (-2000 ... -2006, 0).
  int32 getError(bool raw) const;
  void getErrorText(FString& text) const;
  void printError(const char* text) const;

  // File error codes for a system error code of this platform.
  static int32 fileErrorCode(int32 systemCode);

private:
  void advanceCounter(int64 size);

  CmObject* path_ = nullptr;
  int32 mode_ = 0;
  int32 error_ = 0;
  void* handle_ = nullptr;   // Windows: the file handle; Mac: the standard-I/O stream
  int32 descriptor_ = -1;    // Mac: the descriptor of the unbuffered mode
  int32 lastOperation_ = -1; // Mac: 1 read, 2 write, -1 anything else
  char* buffer_ = nullptr;   // Mac: the standard-I/O stream's buffer, freed after closing
  int32 sectorSize_ = 0;
  FStreamPositionCounter* counter_ = nullptr;
};
