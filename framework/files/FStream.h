// The one byte-stream abstraction of the framework: a reference-counted object, a typed
// reader and writer (FStreamer) and the binary stream interface (IBStream) in one. Streams
// take no locks; one stream belongs to one thread at a time.
#pragma once
#include "CmObject.h"
#include "FFileType.h"
#include "FStreamer.h"
#include "IBStream.h"

class CmBuffer;

class FStream : public CmObject, public FStreamer, public virtual IBStream {
public:
  FStream() = default;
  FStream(const FStream& other) : CmObject(other), FStreamer(other), fileType_(other.fileType_) {}
  ~FStream() override = default;
  CmObject* clone() const override = 0;
  CM_DECLARE_CLASS

  // One reference count for all three faces.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  // The binary stream interface, forwarding to the typed reader's operations.
  tresult read(void* buffer, int32 count, int32* bytesRead) override;
  tresult write(const void* buffer, int32 count, int32* bytesWritten) override;
  tresult seek(int64 position, int32 mode, int64* result) override;
  tresult tell(int64* position) override;
  using FStreamer::read;
  using FStreamer::seek;
  using FStreamer::tell;
  using FStreamer::write;

  virtual void rewind() = 0;
  virtual void flush() {}
  virtual bool isValid() const { return true; }
  virtual bool transferTo(FStream& destination);
  // Reads one line into buffer (at most size - 1 bytes); answers its length.
  virtual int64 readLine(char* buffer, int64 size);
  virtual int64 writeString(const char* text, bool withTerminator);

  bool copyFrom(FStream& source, int64 count);
  bool copyTo(FStream& destination, int64 count);
  bool transferFrom(FStream& source);
  bool writeCountedString(const char* text);
  // A new block with a counted string (the caller frees it with free); null when the
  // length is not positive, above kMaxCountedStringSize, or the bytes are not all there.
  char* readCountedString();
  static int64 countedStringSize(const char* text);

  // Trim modes of readTextLine: keep every byte, or drop leading and trailing spaces and tabs.
  static constexpr int32 kKeepBlanks = 0;
  static constexpr int32 kTrimBlanks = 1;
  // Reads one line into buffer as a terminated text whose used size is its length, and
  // leaves the stream after the CR and LF bytes that end it (empty lines between are
  // skipped). False, with the buffer unchanged, when not even one byte could be read, the
  // line is longer than kMaxTextLineSize, the stream cannot move back or a read comes up
  // short; past the first byte a failure moves the stream back to the line's start.
  bool readTextLine(CmBuffer& buffer, int32 trimMode);

  static constexpr int32 kMaxCountedStringSize = 16 * 1024 * 1024;
  static constexpr int32 kMaxTextLineSize = 1024 * 1024;

  // The type of the data in the stream, copied in by whoever opens it; empty by default.
  const FFileType& getFileType() const { return fileType_; }
  void setFileType(const FFileType& type) { fileType_.assign(type); }

private:
  FFileType fileType_;
};
