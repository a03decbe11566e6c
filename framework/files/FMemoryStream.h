// A stream over one memory block: either its own block (allocated on the first write,
// grown in 4096-byte steps, freed when the stream ends; shareable global memory on
// Windows so it can be handed to the clipboard with detach) or a caller's block of fixed
// size that the caller keeps alive. Bytes of a gap left by a seek past the end read as
// zeros. An allocation failure empties the stream and makes every later write fail.
#pragma once
#include "FStream.h"

class FMemoryStream : public FStream {
public:
  FMemoryStream();
  FMemoryStream(void* data, int64 size);
  FMemoryStream(const FMemoryStream& other);
  FMemoryStream& operator=(const FMemoryStream& other);
  FMemoryStream& operator=(FMemoryStream&& other) noexcept;
  ~FMemoryStream() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Attribute form: the content as the binary attribute "Data". Loading takes over the
  // block of a stored memory stream that owns one, else copies the bytes.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return position_; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;

  void rewind() override { position_ = 0; }
  bool isValid() const override { return !allocationFailed_; }
  bool transferTo(FStream& destination) override;

  char* getData() const { return data_; }
  int64 getSize() const { return size_; }
  int64 getCapacity() const { return capacity_; }
  bool ownsBlock() const { return ownsBlock_; }
  void* getHandle() const { return handle_; }
  // Sets the size, growing an own block to fit; 0 frees it. Over a caller's block only a
  // size within the block is accepted. False when no block could be had.
  bool setSize(int64 size);
  bool truncate();
  bool truncateToPosition();
  // Hands out the own block's handle (the caller owns it) and forgets the block.
  void* detach();

  static constexpr int64 kGrowStep = 4096;
  // Largest size the 32-bit size field holds.
  static constexpr int64 kMaxSize = 0x7FFFFFFF;

private:
  void releaseBlock();
  void becomeEmptyOwner();

  // Platform memory: allocate, reallocate (null on failure, the old block kept) and free
  // a block; the handle is what detach hands out.
  static char* allocateBlock(int64 size, void*& handle);
  static char* reallocateBlock(char* data, void*& handle, int64 size);
  static void freeBlock(char* data, void* handle);

  char* data_ = nullptr;
  int64 capacity_ = 0;
  bool ownsBlock_ = true;
  bool allocationFailed_ = false;
  int32 size_ = 0;
  int64 position_ = 0;
  void* handle_ = nullptr;
};
