// A stream that encodes what is written to it, or decodes what is read from it, through a
// compression engine, with another stream (the carrier) holding the encoded bytes. The
// carrier is not counted: its creator keeps it alive longer than this stream. The stream
// holds one reference to its engine and owns the encoder or decoder it opens; destroying it
// closes the encoder, which finishes the encoded data. Opened once, for writing or for
// reading. One thread at a time.
#pragma once
#include "FStream.h"

class FCompressionEngine;
class FCompressionEncoder;
class FCompressionDecoder;
class FUID;

class FCompressionStream : public FStream {
public:
  // The engine is a new object of that class from the engine list, kept only when it is
  // an FCompressionEngine.
  FCompressionStream(FStream* inner, const FUID& classId);
  // Takes one more reference to engine; null picks the default engine.
  FCompressionStream(FStream* inner, FCompressionEngine* engine);
  // A copy shares nothing that it would close: it has the engine but no encoder or decoder.
  FCompressionStream(const FCompressionStream& other);
  ~FCompressionStream() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  bool openForWriting(float quality);
  // expectedSize is the announced plain size, -1 when unknown.
  bool openForReading(int64 expectedSize);

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return position_; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override;
  // False once the decoder found the encoded data damaged or cut short.
  bool isValid() const override;

  FCompressionEngine* getEngine() const { return engine_; }
  FStream* getInner() const { return inner_; }
  int64 getExpectedSize() const { return expectedSize_; }

  // The first engine of the list whose flags are exactly 1 (one reference for the
  // caller), or null.
  static FCompressionEngine* findDefaultEngine();
  // Encoded size of up to the first 8192 source bytes divided by the bytes read; 1.0 when
  // nothing could be read or encoded.
  static float estimateRatio(FStream& source, FCompressionEngine* engine, float quality);
  static bool encodeStream(FStream& source, FStream& target, FCompressionEngine* engine,
                           float quality);
  // False also when the encoded data is damaged or cut short.
  static bool decodeStream(FStream& source, FStream& target, FCompressionEngine* engine);

private:
  void closeCoders();
  // Reads and drops plain bytes until the position reaches target or the data ends.
  void skipTo(int64 target);

  FStream* inner_ = nullptr;
  FCompressionEngine* engine_ = nullptr;
  FCompressionEncoder* encoder_ = nullptr;
  FCompressionDecoder* decoder_ = nullptr;
  int64 expectedSize_ = -1;
  int64 position_ = 0;
};
