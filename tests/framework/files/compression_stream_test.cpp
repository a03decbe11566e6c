/*
 * Exercises FCompressionStream and the engine behind it, from exact encoded bytes up to choosing
 * an engine from the registry. Helpers push byte vectors through encodeStream and decodeStream
 * over memory streams, so most codec tests compare plain vectors. Small fake engines and decoders
 * count openings and record seeks, which shows when the stream skips forward, reopens its decoder
 * or leaves seeking to it. The engine list is shared by the tests in the process, so a test that
 * changes it has to restore it before it ends.
 */
#include "FCompressionEngine.h"
#include "FCompressionStream.h"
#include "FLzCompressionEngine.h"
#include "FMemoryStream.h"
#include "FStreamCounter.h"
#include "archive_test_objects.h"
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Wraps the caller's bytes without copying them; the const_cast is needed only because the memory
// stream takes a writable pointer, and the source is only read. EXPECT is used since gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8> encode(const std::vector<uint8>& plain, float quality) {
  FMemoryStream source(const_cast<uint8*>(plain.data()), static_cast<int64>(plain.size()));
  FMemoryStream target;
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  EXPECT_TRUE(FCompressionStream::encodeStream(source, target, engine, quality));
  engine->release();
  return bytesOf(target);
}

// Decodes through the helper; false when it reports failure.
bool decode(const std::vector<uint8>& encoded, std::vector<uint8>& plain) {
  FMemoryStream source(const_cast<uint8*>(encoded.data()), static_cast<int64>(encoded.size()));
  FMemoryStream target;
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  const bool ok = FCompressionStream::decodeStream(source, target, engine);
  engine->release();
  // Filled on failure too, so that callers can check how much a failed decode let through.
  plain = bytesOf(target);
  return ok;
}

// The standard fixes the sequence mt19937 gives for a seed, so a failure can be repeated with the
// same bytes.
std::vector<uint8> randomBytes(size_t n, uint32 seed) {
  std::mt19937 random(seed);
  std::vector<uint8> out(n);
  for (uint8& b : out) b = static_cast<uint8>(random());
  return out;
}

std::vector<uint8> textBytes(const char* text) {
  return std::vector<uint8>(reinterpret_cast<const uint8*>(text),
                            reinterpret_cast<const uint8*>(text) + std::strlen(text));
}

// Takes the built-in engine out of the list for one test.
class WithoutEngines {
public:
  // The destructor puts the engine back even when an ASSERT leaves the test early; without that,
  // later tests would find no default engine.
  WithoutEngines() { FCompressionEngine::unregisterEngine(FLzCompressionEngine::classId()); }
  ~WithoutEngines() {
    FCompressionEngine::registerEngine(FLzCompressionEngine::classId(),
                                       FLzCompressionEngine::create);
  }
};

// A decoder that cannot seek over a fixed count of bytes whose value is the position.
class CountingDecoder : public FCompressionDecoder {
public:
  explicit CountingDecoder(int32* opens) : opens_(opens) {}
  // Starts again from byte 0, which is what lets a reopened decoder stand in for a rewind. The
  // count goes through a pointer into the engine, so it carries on when a decoder is replaced.
  bool open(FStream*) override {
    ++*opens_;
    produced_ = 0;
    return true;
  }
  // Gives fewer bytes than asked at the end and then 0. Values wrap at 256, so position 300 holds
  // 300 - 256 = 44.
  int32 read(void* buffer, int32 count) override {
    int32 n = 0;
    while (n < count && produced_ < kTotal)
      static_cast<uint8*>(buffer)[n++] = static_cast<uint8>(produced_++);
    return n;
  }
  void close() override {}
  static constexpr int32 kTotal = 1000;

private:
  int32* opens_;
  int32 produced_ = 0;
};

// Supports decoding only: clone and newEncoder give null.
class CountingEngine : public FCompressionEngine {
public:
  CmObject* clone() const override { return nullptr; }
  FCompressionEncoder* newEncoder() override { return nullptr; }
  FCompressionDecoder* newDecoder() override { return new CountingDecoder(&opens); }
  void getClassId(FUID& id) const override { id = FUID(1, 2, 3, 4); }
  uint32 getFlags() const override { return 0; }
  int32 opens = 0;
};

// A decoder that seeks by itself; its seek to 0 can be made to fail.
class SeekingDecoder : public CountingDecoder {
public:
  SeekingDecoder(int32* opens, bool rewindFails)
      : CountingDecoder(opens), rewindFails_(rewindFails) {}
  bool canSeek() override { return true; }
  // Answers the position it was handed without moving the data, so tests can check what was passed
  // on and what was believed, but not bytes read afterwards.
  int64 seek(int64 position, int32 mode) override {
    lastMode = mode;
    return position == 0 && rewindFails_ ? -1 : position;
  }
  int32 lastMode = -1;

private:
  bool rewindFails_;
};

class SeekingEngine : public CountingEngine {
public:
  explicit SeekingEngine(bool rewindFails) : rewindFails_(rewindFails) {}
  FCompressionDecoder* newDecoder() override {
    // Remembered so a test can look at lastMode; the pointer shows the latest decoder made and is
    // not released here.
    decoder = new SeekingDecoder(&opens, rewindFails_);
    return decoder;
  }
  SeekingDecoder* decoder = nullptr;

private:
  bool rewindFails_;
};

// Engines of given flags, each under a class id of its own.
template <uint32 kFlags>
class FlaggedEngine : public CountingEngine {
public:
  void getClassId(FUID& id) const override { id = classId(); }
  uint32 getFlags() const override { return kFlags; }
  // The flags are also the last part of the id, so each instantiation with other flags registers
  // under its own id.
  static FUID classId() { return FUID(0x51, 0x52, 0x53, kFlags); }
  static CmObject* create() { return new FlaggedEngine; }
};

// A factory whose product is no engine, for checking that lookups test the type of what they
// create.
CmObject* newNotAnEngine() { return new FMemoryStream; }
const FUID kNotAnEngineId(0x51, 0x52, 0x53, 0x99);
} // namespace

TEST(FLzCompressionEngine, HandWorkedLayoutOfARepeatedText) {
  // "abcabcabc": three literals, then one match of 6 bytes from 3 back.
  const std::vector<uint8> expected = {0x46, 0x4C, 0x5A, 0x01, 0x02, 0x09, 0x00, 0x00, 0x00, 0x06,
                                       0x00, 0x00, 0x00, 0x08, 'a',  'b',  'c',  0x02, 0x03, 0x00};
  // The chunk's 6 packed bytes start at index 13. The match closes them: its distance is stored
  // less one (3 as 0x02, at index 17) and its length less three (6 as 0x03, at index 18). The end
  // byte follows, which makes 20 bytes in total.
  EXPECT_EQ(encode(textBytes("abcabcabc"), 1.0f), expected);
  // Quality 0 stores the chunk as it is.
  const std::vector<uint8> stored = {0x46, 0x4C, 0x5A, 0x01, 0x01, 0x03, 0x00,
                                     0x00, 0x00, 'x',  'y',  'z',  0x00};
  // A stored chunk has only the plain size in its header, 5 bytes against the 9 of a packed one.
  EXPECT_EQ(encode(textBytes("xyz"), 0.0f), stored);
  // Empty input: the header and the end byte only.
  EXPECT_EQ(encode({}, 1.0f), (std::vector<uint8>{0x46, 0x4C, 0x5A, 0x01, 0x00}));
}

TEST(FLzCompressionEngine, RoundTrips) {
  // With chunks of 65536 bytes, 300000 bytes make five, the last one partly filled.
  std::vector<uint8> repetitive(300000);
  for (size_t i = 0; i < repetitive.size(); ++i)
    repetitive[i] = static_cast<uint8>("the same words again "[i % 21]);
  // Every third byte is the same and the rest is random, so the data is neither regular nor fully
  // random; 70000 bytes also cross one chunk border.
  std::vector<uint8> mixed = randomBytes(70000, 7);
  for (size_t i = 0; i < mixed.size(); i += 3) mixed[i] = 'q';
  struct Case {
    const char* name;
    std::vector<uint8> plain;
    float quality;
  };
  const Case cases[] = {
      {"empty", {}, 0.5f},
      {"one byte", {0x7F}, 1.0f},
      {"tiny", textBytes("ab"), 1.0f},
      {"long run of one byte", std::vector<uint8>(200000, 0xAA), 1.0f},
      {"repetitive text over several chunks", repetitive, 0.3f},
      {"incompressible", randomBytes(150000, 3), 1.0f},
      {"mixed", mixed, 1.0f},
      {"exactly one chunk", randomBytes(65536, 11), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8> encoded = encode(c.plain, c.quality);
    std::vector<uint8> decoded;
    EXPECT_TRUE(decode(encoded, decoded));
    EXPECT_EQ(decoded, c.plain);
  }
  EXPECT_LT(encode(repetitive, 1.0f).size(), repetitive.size() / 4);
  // Incompressible data grows only by the chunk headers.
  EXPECT_LE(encode(randomBytes(150000, 3), 1.0f).size(), 150000u + 4 + 3 * 9 + 1);
}

// Each variant spoils one byte of the 20-byte encoding worked out in the layout test, or cuts it,
// so the indexes below depend on that layout: 4 is the chunk kind, 5 to 8 the plain size and 9 to
// 12 the packed size.
TEST(FLzCompressionEngine, DamagedOrTruncatedDataFailsCleanly) {
  const std::vector<uint8> good = encode(textBytes("abcabcabc"), 1.0f);
  std::vector<uint8> badMagic = good;
  badMagic[0] = 'X';
  std::vector<uint8> badKind = good;
  badKind[4] = 7;
  std::vector<uint8> farMatch = good;
  // Only the three literals are out when the match is reached, so going back 10 falls before the
  // start.
  farMatch[17] = 0x09; // distance 10 before anything was produced
  std::vector<uint8> hugeSize = good;
  // Sizes are stored low byte first, so changing the last byte turns 9 into 0x7F000009.
  hugeSize[8] = 0x7F; // plain size far above a chunk
  std::vector<uint8> packedTooBig = good;
  // Plain and packed size are now both 9; a packed chunk has to be strictly smaller.
  packedTooBig[9] = 0x09; // packed size not below plain size
  std::vector<uint8> overlong = good;
  // Three literals and 18 matched bytes make 21, against a plain size of 9.
  overlong[18] = 0x0F; // match of 18 bytes runs past the plain size
  // The chunk announces 65535 bytes but only one follows.
  const std::vector<uint8> storedHeader = {0x46, 0x4C, 0x5A, 0x01, 0x01,
                                           0xFF, 0xFF, 0x00, 0x00, 'a'};
  struct Case {
    const char* name;
    std::vector<uint8> encoded;
  };
  // The cut at 16 leaves 3 of the 6 packed bytes, and the cut at 7 leaves 2 of the 4 bytes of the
  // plain size.
  const Case cases[] = {
      {"empty input", {}},
      {"bad header", badMagic},
      {"unknown chunk kind", badKind},
      {"match before the start", farMatch},
      {"plain size above a chunk", hugeSize},
      {"packed size not smaller", packedTooBig},
      {"match past the plain size", overlong},
      {"stored chunk cut short", storedHeader},
      {"missing end byte", std::vector<uint8>(good.begin(), good.end() - 1)},
      {"cut inside the packed bytes", std::vector<uint8>(good.begin(), good.begin() + 16)},
      {"cut inside a chunk header", std::vector<uint8>(good.begin(), good.begin() + 7)},
      {"random bytes", randomBytes(4096, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8> decoded;
    EXPECT_FALSE(decode(c.encoded, decoded));
    // A failing decode may already have passed on a finished chunk, as when only the end byte is
    // missing, but no more than one chunk's worth.
    EXPECT_LE(decoded.size(), 65536u);
  }
}

TEST(FCompressionStream, StreamReadsWritesAndSkipsForward) {
  std::vector<uint8> plain(5000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8>(i * 7);
  FMemoryStream carrier;
  {
    // A null engine makes the stream take the default one; the cast picks the constructor that
    // takes an engine. The block ends the writer before the carrier is rewound, so the encoding is
    // complete when the reader starts.
    FCompressionStream writer(&carrier, static_cast<FCompressionEngine*>(nullptr));
    ASSERT_TRUE(writer.openForWriting(1.0f));
    EXPECT_EQ(writer.write(plain.data(), 3000), 3000);
    EXPECT_EQ(writer.write(plain.data() + 3000, 2000), 2000);
    EXPECT_EQ(writer.tell(), 5000);
  }
  carrier.rewind();
  FCompressionStream reader(&carrier, FLzCompressionEngine::classId());
  ASSERT_NE(reader.getEngine(), nullptr);
  ASSERT_TRUE(reader.openForReading(5000));
  EXPECT_EQ(reader.getExpectedSize(), 5000);
  EXPECT_EQ(reader.seek(1000, 0), 1000);
  uint8 b = 0;
  EXPECT_EQ(reader.read(&b, 1), 1);
  EXPECT_EQ(b, plain[1000]);
  // The one-byte read moved the position from 1000 to 1001, so 10 further is 1011.
  EXPECT_EQ(reader.seek(10, 1), 1011);
  // A caller who wants byte 100 has to seek forward again from 0.
  EXPECT_EQ(reader.seek(100, 0), 0); // backwards: rewinds and answers 0
  EXPECT_EQ(reader.read(&b, 1), 1);
  EXPECT_EQ(b, plain[0]);
  EXPECT_EQ(reader.seek(9000, 0), 5000); // stops at the end
  // Running into the end during a skip is not an error.
  EXPECT_TRUE(reader.isValid());
  EXPECT_EQ(reader.write("x", 1), 0);
}

TEST(FCompressionStream, SeekOnADecoderThatCannotSeek) {
  CountingEngine* engine = new CountingEngine;
  FMemoryStream carrier;
  FCompressionStream stream(&carrier, engine);
  ASSERT_TRUE(stream.openForReading(-1));
  EXPECT_EQ(engine->opens, 1);
  stream.rewind(); // at position 0: the decoder is left alone
  EXPECT_EQ(engine->opens, 1);
  EXPECT_EQ(stream.seek(200, 0), 200);
  // Going back costs a second opening and ends at 0, not at 100.
  EXPECT_EQ(stream.seek(100, 0), 0);
  EXPECT_EQ(engine->opens, 2);
  EXPECT_EQ(stream.seek(300, 0), 300);
  uint8 b = 0;
  EXPECT_EQ(stream.read(&b, 1), 1);
  EXPECT_EQ(b, 300 % 256);
  EXPECT_EQ(stream.seek(5, 2), 301); // other modes change nothing
  // A step back is carried out only in mode 0; with mode 1 it leaves the position at 301.
  EXPECT_EQ(stream.seek(-5, 1), 301);
  engine->release();
}

TEST(FCompressionStream, ADecoderThatSeeksGivesThePosition) {
  struct Case {
    const char* name;
    bool rewindFails;
    int32 opensAfterRewind;
  };
  // The rewind first asks the decoder to seek to 0. If that answers -1 the decoder is opened
  // again, hence 2 openings instead of 1.
  for (const Case& c : {Case{"rewind by the decoder", false, 1},
                        Case{"a failed decoder rewind reopens it", true, 2}}) {
    SCOPED_TRACE(c.name);
    SeekingEngine* engine = new SeekingEngine(c.rewindFails);
    FMemoryStream carrier;
    FCompressionStream stream(&carrier, engine);
    ASSERT_TRUE(stream.openForReading(-1));
    // With a decoder that can seek, even mode 2 is handed over unchanged, and the decoder's answer
    // becomes the stream's position.
    EXPECT_EQ(stream.seek(40, 2), 40);
    EXPECT_EQ(engine->decoder->lastMode, 2);
    EXPECT_EQ(stream.tell(), 40);
    stream.rewind();
    EXPECT_EQ(stream.tell(), 0);
    EXPECT_EQ(engine->opens, c.opensAfterRewind);
    engine->release();
  }
}

TEST(FCompressionStream, TheDefaultEngineIsTheFirstWhoseFlagsAreExactlyOne) {
  // The built-in engine also has flags 1 and would be found in place of the fakes.
  WithoutEngines none;
  FCompressionEngine::registerEngine(kNotAnEngineId, newNotAnEngine);
  FCompressionEngine::registerEngine(FlaggedEngine<3>::classId(), FlaggedEngine<3>::create);
  FCompressionEngine::registerEngine(FlaggedEngine<0>::classId(), FlaggedEngine<0>::create);
  // The search must pass over a product that is no engine. Flags 3 contain the bit of 1 but do not
  // match either: the value is compared as a whole.
  EXPECT_EQ(FCompressionStream::findDefaultEngine(), nullptr);
  FCompressionEngine::registerEngine(FlaggedEngine<1>::classId(), FlaggedEngine<1>::create);
  FCompressionEngine* engine = FCompressionStream::findDefaultEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->hasClassId(FlaggedEngine<1>::classId()));
  // The search hands out a reference, which the caller must drop.
  engine->release();
  // A stream made by class id keeps only an engine.
  FMemoryStream carrier;
  FCompressionStream byId(&carrier, kNotAnEngineId);
  EXPECT_EQ(byId.getEngine(), nullptr);
  // Registrations outlive the test, so the fakes are taken out before the guard's destructor puts
  // the built-in engine back.
  for (const FUID& id : {kNotAnEngineId, FlaggedEngine<3>::classId(), FlaggedEngine<0>::classId(),
                         FlaggedEngine<1>::classId()})
    FCompressionEngine::unregisterEngine(id);
}

TEST(FCompressionStream, HelpersFailWhenTheTargetTakesLess) {
  const std::vector<uint8> plain = randomBytes(100000, 7);
  std::vector<uint8> small(100);
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  FMemoryStream source(const_cast<uint8*>(plain.data()), static_cast<int64>(plain.size()));
  // A memory stream over a given block stays at that block's size, so after 100 bytes its writes
  // fall short. The helpers have to notice this and report failure.
  FMemoryStream tooSmall(small.data(), static_cast<int64>(small.size()));
  EXPECT_FALSE(FCompressionStream::encodeStream(source, tooSmall, engine, 1.0f));
  const std::vector<uint8> encoded = encode(plain, 1.0f);
  FMemoryStream encodedSource(const_cast<uint8*>(encoded.data()),
                              static_cast<int64>(encoded.size()));
  FMemoryStream tooSmallPlain(small.data(), static_cast<int64>(small.size()));
  EXPECT_FALSE(FCompressionStream::decodeStream(encodedSource, tooSmallPlain, engine));
  engine->release();
}

TEST(FCompressionStream, WithoutAnEngineEverythingFails) {
  WithoutEngines none;
  FMemoryStream carrier;
  FCompressionStream stream(&carrier, static_cast<FCompressionEngine*>(nullptr));
  EXPECT_EQ(stream.getEngine(), nullptr);
  EXPECT_FALSE(stream.openForReading(10));
  EXPECT_FALSE(stream.openForWriting(1.0f));
  char b = 0;
  EXPECT_EQ(stream.read(&b, 1), 0);
  EXPECT_EQ(stream.write(&b, 1), 0);
  FMemoryStream source;
  source.write("some bytes", 10);
  source.rewind();
  // A ratio of 1 stands for no gain, the answer when there is nothing to measure with.
  EXPECT_FLOAT_EQ(FCompressionStream::estimateRatio(source, nullptr, 1.0f), 1.0f);
  EXPECT_FALSE(FCompressionStream::encodeStream(source, carrier, nullptr, 1.0f));
  EXPECT_FALSE(FCompressionStream::decodeStream(source, carrier, nullptr));
  FCompressionStream byId(&carrier, FLzCompressionEngine::classId());
  EXPECT_EQ(byId.getEngine(), nullptr);
}

TEST(FCompressionStream, EstimateRatioMeasuresTheFirst8192Bytes) {
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  FMemoryStream empty;
  // An empty source gives 1 too, so no division by zero bytes takes place.
  EXPECT_FLOAT_EQ(FCompressionStream::estimateRatio(empty, engine, 1.0f), 1.0f);
  std::vector<uint8> stored(20000, 'a');
  FMemoryStream source(stored.data(), static_cast<int64>(stored.size()));
  // Quality 0 stores: header 4 + chunk header 5 + 8192 bytes + end byte, over 8192.
  EXPECT_FLOAT_EQ(FCompressionStream::estimateRatio(source, engine, 0.0f),
                  (4.0f + 5.0f + 8192.0f + 1.0f) / 8192.0f);
  // Estimating uses up the source and does not restore its position; the caller has to rewind
  // before encoding, as the next line does.
  EXPECT_EQ(source.tell(), 8192);
  source.rewind();
  EXPECT_LT(FCompressionStream::estimateRatio(source, engine, 1.0f), 0.2f);
  engine->release();
}

TEST(FCompressionStream, DefaultEngineAndTypes) {
  FCompressionEngine* engine = FCompressionStream::findDefaultEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->hasClassId(FLzCompressionEngine::classId()));
  EXPECT_EQ(engine->getFlags(), 1u);
  EXPECT_TRUE(engine->isTypeOf("FCompressionEngine"));
  engine->release();
  FMemoryStream carrier;
  FCompressionStream stream(&carrier, static_cast<FCompressionEngine*>(nullptr));
  EXPECT_TRUE(stream.isTypeOf("FCompressionStream"));
  EXPECT_TRUE(stream.isTypeOf("FStream"));
  EXPECT_TRUE(stream.isTypeOf("CmObject"));
}

TEST(FLzCompressionEngine, EveryTruncationAndSingleByteChangeIsHandled) {
  std::vector<uint8> plain;
  for (int32 i = 0; i < 3000; ++i)
    plain.push_back(static_cast<uint8>("repeat me, then vary "[i % 21] + (i / 500)));
  const std::vector<uint8> good = encode(plain, 1.0f);
  ASSERT_LT(good.size(), plain.size());
  // Each cut loses at least the end byte, so no prefix may pass as complete.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8> decoded;
    ASSERT_FALSE(decode(
        std::vector<uint8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), decoded))
        << cut;
    ASSERT_LE(decoded.size(), plain.size()) << cut;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // Flips the lowest bit, the highest bit or the whole byte, so small and large changes reach
    // every field.
    for (uint8 flip : {uint8{0x01}, uint8{0x80}, uint8{0xFF}}) {
      std::vector<uint8> changed = good;
      changed[at] = static_cast<uint8>(changed[at] ^ flip);
      std::vector<uint8> decoded;
      if (decode(changed, decoded)) {
        // A change inside literal bytes may still decode, to the same size.
        ASSERT_EQ(decoded.size(), plain.size()) << at;
      } else {
        // The limit is a whole chunk rather than the plain size, because the changed byte may be
        // part of a size field.
        ASSERT_LE(decoded.size(), 65536u) << at;
      }
    }
  }
}
