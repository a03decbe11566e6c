// Holds an open stream of the global file system and gives it back to that file system
// (which closes the file and releases the stream) when the holder ends. One pointer, null
// when it holds nothing; not copyable. Header-only, so the core library needs no link to
// the files library; code that uses it links the files library anyway.
#pragma once
#include "FFileSystem.h"
#include "FStream.h"

class FStreamPtr {
public:
  FStreamPtr() = default;
  explicit FStreamPtr(FStream* stream) : stream_(stream) {}
  FStreamPtr(const FStreamPtr&) = delete;
  FStreamPtr& operator=(const FStreamPtr&) = delete;
  FStreamPtr(FStreamPtr&& other) noexcept : stream_(other.stream_) { other.stream_ = nullptr; }
  FStreamPtr& operator=(FStreamPtr&& other) noexcept {
    if (this != &other) {
      close();
      stream_ = other.stream_;
      other.stream_ = nullptr;
    }
    return *this;
  }
  ~FStreamPtr() { close(); }

  // Closes the held stream (if any) and holds the new one.
  FStreamPtr& operator=(FStream* stream) {
    if (stream != stream_) {
      close();
      stream_ = stream;
    }
    return *this;
  }

  FStream* get() const { return stream_; }
  FStream* operator->() const { return stream_; }
  FStream& operator*() const { return *stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  operator FStream*() const { return stream_; }

  // Gives the stream up without closing it.
  FStream* detach() {
    FStream* stream = stream_;
    stream_ = nullptr;
    return stream;
  }

  // Hands the stream to the global file system's close operation; without one (which
  // happens only after shut-down) the stream is released.
  void close() {
    if (!stream_) return;
    FStream* stream = stream_;
    stream_ = nullptr;
    if (gFileSystem)
      gFileSystem->closeStream(stream);
    else
      stream->release();
  }

private:
  FStream* stream_ = nullptr;
};
