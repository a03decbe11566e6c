/*
 * Encodes what is written to it onto an inner stream, or decodes what is read from it, through a
 * coder made by a compression engine. A stream must be opened for one direction first; until then
 * read and write return 0, and without an engine opening fails. position_ counts plain bytes, not
 * encoded ones. Encoded data is complete only once the encoder is closed, which happens when the
 * stream is destroyed, so the static helpers release their stream before they use or report the
 * result.
 */
#include "FCompressionStream.h"
#include "FClass.h"
#include "FCompressionEngine.h"
#include "FStreamCounter.h"
#include <new>
#include <vector>

namespace {
CmObject* newCompressionStream() {
  // The cast selects the constructor that takes an engine, which looks for the default engine when
  // given null.
  return new (std::nothrow) FCompressionStream(nullptr, static_cast<FCompressionEngine*>(nullptr));
}

// Takes over the caller's reference: it is passed on with the engine, or dropped when the object
// is of another type.
FCompressionEngine* asEngine(CmObject* object) {
  if (!object) return nullptr;
  if (object->isTypeOf("FCompressionEngine")) return static_cast<FCompressionEngine*>(object);
  object->release();
  return nullptr;
}

constexpr int32 kCopyPiece = 65536;
constexpr int32 kEstimatePiece = 8192;
} // namespace

CM_DEFINE_CLASS(FCompressionStream, FStream, newCompressionStream, 0)

FCompressionStream::FCompressionStream(FStream* inner, const FUID& classId)
    : inner_(inner), engine_(asEngine(FCompressionEngine::createEngine(classId))) {}

FCompressionStream::FCompressionStream(FStream* inner, FCompressionEngine* engine) : inner_(inner) {
  if (engine) {
    engine->addRef();
    engine_ = engine;
  } else {
    engine_ = findDefaultEngine();
  }
}

FCompressionStream::FCompressionStream(const FCompressionStream& other)
    : FStream(other),
      inner_(other.inner_),
      engine_(other.engine_),
      expectedSize_(other.expectedSize_) {
  // Only the engine is shared. The coders stay with the other stream, so a copy has to be opened
  // on its own.
  if (engine_) engine_->addRef();
}

FCompressionStream::~FCompressionStream() {
  // Closing the encoder still writes to the inner stream, which must be usable at this point. The
  // coders go before the engine that made them.
  closeCoders();
  if (engine_) engine_->release();
}

CmObject* FCompressionStream::clone() const { return new (std::nothrow) FCompressionStream(*this); }

void FCompressionStream::closeCoders() {
  if (encoder_) {
    encoder_->close();
    delete encoder_;
    encoder_ = nullptr;
  }
  if (decoder_) {
    decoder_->close();
    delete decoder_;
    decoder_ = nullptr;
  }
}

FCompressionEngine* FCompressionStream::findDefaultEngine() {
  const int32 count = FCompressionEngine::countEngines();
  for (int32 i = 0; i < count; ++i) {
    FCompressionEngine* engine = asEngine(FCompressionEngine::createEngineAt(i));
    if (!engine) continue;
    // The flags must equal kDefaultEngine exactly: an engine that also enciphers reports 3 and is
    // passed over. The reference of the engine found goes to the caller.
    if (engine->getFlags() == FCompressionEngine::kDefaultEngine) return engine;
    engine->release();
  }
  return nullptr;
}

bool FCompressionStream::openForWriting(float quality) {
  // An existing coder of either kind refuses a second opening, so one stream never encodes and
  // decodes at once.
  if (!engine_ || !inner_ || encoder_ || decoder_) return false;
  encoder_ = engine_->newEncoder();
  if (!encoder_) return false;
  if (encoder_->open(inner_, quality)) return true;
  delete encoder_;
  encoder_ = nullptr;
  return false;
}

bool FCompressionStream::openForReading(int64 expectedSize) {
  expectedSize_ = expectedSize;
  if (!engine_ || !inner_ || encoder_ || decoder_) return false;
  decoder_ = engine_->newDecoder();
  if (!decoder_) return false;
  if (decoder_->open(inner_)) return true;
  delete decoder_;
  decoder_ = nullptr;
  return false;
}

int64 FCompressionStream::write(const void* buffer, int64 size) {
  if (!encoder_ || size <= 0) return 0;
  int64 taken = 0;
  const char* bytes = static_cast<const char*>(buffer);
  // The encoder takes 32-bit counts.
  while (taken < size) {
    const int64 left = size - taken;
    const int32 piece = left > 0x40000000 ? 0x40000000 : static_cast<int32>(left);
    // A failed piece makes the whole call return 0, although position_ keeps the pieces the
    // encoder took before it.
    if (!encoder_->write(bytes + taken, piece)) return 0;
    taken += piece;
    position_ += piece;
  }
  return taken;
}

int64 FCompressionStream::read(void* buffer, int64 size) {
  if (!decoder_ || size <= 0) return 0;
  const int32 asked = size > 0x40000000 ? 0x40000000 : static_cast<int32>(size);
  // One decoder call per read, so fewer bytes than asked may come back; callers loop until 0. The
  // count is then forced into 0 to asked, whatever the decoder returned.
  int32 count = decoder_->read(buffer, asked);
  if (count < 0) count = 0;
  if (count > asked) count = asked;
  position_ += count;
  return count;
}

void FCompressionStream::skipTo(int64 target) {
  char dropped[512];
  while (position_ < target) {
    const int64 left = target - position_;
    const int64 n =
        left < static_cast<int64>(sizeof dropped) ? left : static_cast<int64>(sizeof dropped);
    // The end of the data, or a stream without a decoder, stops the skipping short of target.
    if (read(dropped, n) <= 0) break;
  }
}

int64 FCompressionStream::seek(int64 position, int32 mode) {
  if (decoder_ && decoder_->canSeek()) {
    position_ = decoder_->seek(position, mode);
    return position_;
  }
  // Without a seeking decoder, moving forward means decoding and dropping bytes. Going back in
  // mode 0 only restarts: from 1000, seek(200, 0) returns 0, so callers must check the returned
  // position.
  if (mode == 1 && position >= 0) {
    skipTo(position_ + position);
  } else if (mode == 0 && position >= position_) {
    skipTo(position);
  } else if (mode == 0) {
    rewind();
  }
  return position_;
}

void FCompressionStream::rewind() {
  if (position_ == 0) return;
  if (decoder_) {
    if (decoder_->canSeek()) position_ = decoder_->seek(0, 0);
    // When the decoder could not return to 0 itself, it is opened anew on the rewound inner
    // stream, which requires the encoded data to begin at that stream's start.
    if (position_ != 0) {
      decoder_->close();
      inner_->rewind();
      if (!decoder_->open(inner_)) {
        delete decoder_;
        decoder_ = nullptr;
      }
    }
  }
  position_ = 0;
}

bool FCompressionStream::isValid() const { return !(decoder_ && decoder_->hasError()); }

float FCompressionStream::estimateRatio(FStream& source, FCompressionEngine* engine,
                                        float quality) {
  FStreamCounter* counter = new (std::nothrow) FStreamCounter;
  if (!counter) return 1.0f;
  FCompressionStream* stream = new (std::nothrow) FCompressionStream(counter, engine);
  if (!stream) {
    counter->release();
    return 1.0f;
  }
  int64 readTotal = 0;
  bool allWritten = stream->openForWriting(quality);
  std::vector<char> piece(kEstimatePiece);
  // The limit is tested before each read, so short reads can pass it: 8000 bytes followed by 8192
  // give 16192. The source is left where reading stopped.
  while (allWritten && readTotal < kEstimatePiece) {
    const int64 got = source.read(piece.data(), kEstimatePiece);
    if (got <= 0) break;
    readTotal += got;
    if (stream->write(piece.data(), got) < got) allWritten = false;
  }
  // The release closes the encoder, whose last bytes must be counted before tell. 2048 encoded
  // bytes for 8192 plain ones give 0.25; a failure or an empty source gives 1.
  stream->release();
  const int64 encoded = counter->tell();
  counter->release();
  if (!allWritten || readTotal <= 0) return 1.0f;
  return static_cast<float>(static_cast<double>(encoded) / static_cast<double>(readTotal));
}

bool FCompressionStream::encodeStream(FStream& source, FStream& target, FCompressionEngine* engine,
                                      float quality) {
  FCompressionStream* stream = new (std::nothrow) FCompressionStream(&target, engine);
  if (!stream) return false;
  bool ok = stream->openForWriting(quality);
  if (ok) {
    std::vector<char> piece(kCopyPiece);
    for (;;) {
      const int64 got = source.read(piece.data(), kCopyPiece);
      if (got <= 0) break;
      if (stream->write(piece.data(), got) < got) {
        ok = false;
        break;
      }
    }
  }
  stream->release();
  return ok;
}

bool FCompressionStream::decodeStream(FStream& source, FStream& target,
                                      FCompressionEngine* engine) {
  FCompressionStream* stream = new (std::nothrow) FCompressionStream(&source, engine);
  if (!stream) return false;
  bool ok = stream->openForReading(-1);
  if (ok) {
    std::vector<char> piece(kCopyPiece);
    for (;;) {
      const int64 got = stream->read(piece.data(), kCopyPiece);
      if (got <= 0) break;
      if (target.write(piece.data(), got) < got) {
        ok = false;
        break;
      }
    }
    // A 0 from read may mean the end or damaged data; the decoder knows which, so it is asked
    // before the release deletes it. Bytes already written to the target stay there.
    if (!stream->isValid()) ok = false;
  }
  stream->release();
  return ok;
}
