#include "UTextStreamViewer.h"
#include "FBufferedStream.h"
#include "FMessage.h"
#include "FStream.h"
#include "UDrawPort.h"
#include "UKeywordList.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UWindow.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int32 kCourierNew = 3;
constexpr int32 kDefaultSize = 14;
constexpr int32 kTabSpaces = 4;
// Indexing reads this much at a time (straight through the buffered stream's block).
constexpr int64 kIndexChunk = 1 << 18;
constexpr int64 kBytesPerLineGuess = 32;

using LineTable = UTextStreamViewer::LineTable;

// The offset of the first CR or LF in p[0, n), n when there is none.
size_t findLineEnd(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] == '\r' || p[i] == '\n') return i;
  return n;
}

#if defined(__SSE2__)
// A bit for every CR or LF byte of the 64 bytes at p.
inline uint64_t lineEndBits(const unsigned char* p) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  auto bits = [&](int at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return static_cast<uint64_t>(static_cast<uint32>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
  };
  return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
}
#endif

bool isPair(unsigned char first, unsigned char second) {
  return (first == '\r' && second == '\n') || (first == '\n' && second == '\r');
}

// Finds the line starts of bytes fed in order: each of CR, LF, CR LF and LF CR ends a line,
// and the byte after it starts the next one. A line end whose partner may come in the next
// chunk waits for it.
class LineScanner {
public:
  explicit LineScanner(LineTable& table) : table_(table) {}
  bool feed(const unsigned char* p, size_t n, int64 base) {
    size_t next = 0; // the first byte not taken by a line end yet
    if (carry_ && n > 0) {
      const bool pair = isPair(carry_, p[0]);
      carry_ = 0;
      next = pair ? 1 : 0;
      if (!add(base + static_cast<int64>(next))) return false;
    }
    size_t at = next;
#if defined(__SSE2__)
    // Block by block: each line end of the block's bits that no pair took yet.
    for (; at + 64 <= n; at += 64) {
      for (uint64_t bits = lineEndBits(p + at); bits; bits &= bits - 1) {
        const size_t k = at + static_cast<size_t>(__builtin_ctzll(bits));
        if (k < next) continue;
        if (k + 1 >= n) return waitForPartner(p[k], base + static_cast<int64>(k));
        next = k + (isPair(p[k], p[k + 1]) ? 2 : 1);
        if (!add(base + static_cast<int64>(next))) return false;
      }
    }
#endif
    for (size_t k = std::max(at, next); k < n;) {
      k += findLineEnd(p + k, n - k);
      if (k >= n) break;
      if (k + 1 >= n) return waitForPartner(p[k], base + static_cast<int64>(k));
      k += isPair(p[k], p[k + 1]) ? 2 : 1;
      if (!add(base + static_cast<int64>(k))) return false;
    }
    return true;
  }
  // The stream ended after total bytes: a waiting line end ends its line, and a line end
  // at the very end starts no empty line.
  bool finish(int64 total) {
    const bool added = !carry_ || add(carryAt_ + 1);
    carry_ = 0;
    const int32 n = table_.count();
    if (n > 1 && table_.at(n - 1) >= total) table_.removeAt(n - 1);
    return added;
  }
  // The table doubles when full.
  bool add(int64 start) {
    const int32 count = table_.count();
    if (count == table_.size()) {
      if (count == INT32_MAX) return false;
      const int64 grown = std::max<int64>(int64{count} * 2, UTextStreamViewer::kFirstLineCapacity);
      if (!table_.setCapacity(static_cast<int32>(std::min<int64>(grown, INT32_MAX)))) return false;
    }
    return table_.insertAt(count, start);
  }

private:
  // A line end at the chunk's last byte: its partner may be the next chunk's first.
  bool waitForPartner(unsigned char c, int64 at) {
    carry_ = c;
    carryAt_ = at;
    return true;
  }

  LineTable& table_;
  unsigned char carry_ = 0;
  int64 carryAt_ = 0;
};

// Printable bytes: ASCII's printable characters and every byte of 192 or above; letters:
// ASCII's letters and every byte of 192 or above.
bool isLetter(unsigned char b) { return b >= 192 || (b < 128 && std::isalpha(b)); }
bool isPrintable(unsigned char b) { return b >= 192 || (b < 128 && std::isprint(b)); }

int32 saturate(int64 v) { return static_cast<int32>(std::min<int64>(v, INT32_MAX)); }
} // namespace

// Redraws the visible part now (through the window's paint, which shows it on the screen).
void UTextStreamViewer::redrawNow() {
  if (!invalidate()) return;
  if (UWindow* w = getWindow())
    if (!isDrawingSuspended()) (void)w->paint();
}

UTextStreamViewer::UTextStreamViewer() {
  font_.setFamily(kCourierNew);
  font_.setSize(kDefaultSize);
  setWantsFocus(true);
}

UTextStreamViewer::UTextStreamViewer(const URect& frame, FStream* stream) : UView(frame, nullptr) {
  font_.setFamily(kCourierNew);
  font_.setSize(kDefaultSize);
  setWantsFocus(true);
  setStream(stream);
}

UTextStreamViewer::UTextStreamViewer(const UTextStreamViewer& other)
    : UView(other),
      keywords_(other.keywords_),
      stream_(other.stream_),
      font_(other.font_),
      indent_(other.indent_),
      lineStarts_(other.lineStarts_),
      markStart_(other.markStart_),
      markLength_(other.markLength_),
      markedLine_(other.markedLine_) {
  if (keywords_) keywords_->addReference();
  if (stream_) stream_->addReference();
}

UTextStreamViewer::~UTextStreamViewer() {
  if (stream_) stream_->dropReference();
  if (keywords_) keywords_->dropReference();
}

bool UTextStreamViewer::isA(const char* className) const {
  return CmSameClassName(className, "UTextStreamViewer");
}

bool UTextStreamViewer::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTextStreamViewer") || UView::isTypeOf(className);
}

bool UTextStreamViewer::indexLines(FStream* stream, LineTable& table) {
  table.removeAll();
  LineScanner scanner(table);
  if (!scanner.add(0)) return false;
  if (!stream) return true;
  std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kIndexChunk]);
  if (!chunk) return false;
  FBufferedStream reader(stream, kBlockSize, false, nullptr);
  // Room for a line of every kBytesPerLineGuess bytes at first (then the table doubles),
  // so that a large stream's table is not copied over and over while it grows; without
  // that much memory the table starts small.
  const int64 size = reader.seek(0, 2);
  if (size > 0) {
    const int64 guess = std::min<int64>(size / kBytesPerLineGuess + 1, INT32_MAX);
    if (guess > table.size()) (void)table.setCapacity(static_cast<int32>(guess));
  }
  reader.seek(0, 0);
  int64 position = 0;
  for (;;) {
    const int64 got = reader.read(chunk.get(), kIndexChunk);
    if (got <= 0) break;
    if (!scanner.feed(chunk.get(), static_cast<size_t>(got), position)) return false;
    position += got;
  }
  return scanner.finish(position);
}

void UTextStreamViewer::setStream(FStream* stream) {
  if (stream == stream_) return;
  if (stream) stream->addReference();
  if (stream_) stream_->dropReference();
  stream_ = stream;
  if (stream_)
    (void)indexLines(stream_, lineStarts_); // a table that could not grow shows what it holds
  else
    lineStarts_.removeAll();
  markStart_ = markLength_ = 0;
  markedLine_ = -1;
  if (isAttached() && isVisible()) {
    updateSize();
    if (UScrollView* scroll = findScrollView()) {
      scroll->setHorizontalPosition(0);
      scroll->setVerticalPosition(0);
    }
    redrawNow();
  }
}

void UTextStreamViewer::setFont(const UFont& font) {
  font_ = font;
  if (isAttached() && isVisible()) {
    updateSize();
    redrawNow();
  }
}

void UTextStreamViewer::setIndent(int32 spaces) {
  indent_ = spaces;
  if (isAttached() && isVisible()) redrawNow();
}

void UTextStreamViewer::setKeywords(UKeywordList* keywords) {
  if (keywords == keywords_) return;
  if (keywords) keywords->addReference();
  if (keywords_) keywords_->dropReference();
  keywords_ = keywords;
}

int32 UTextStreamViewer::getLineHeight() const { return std::max(1, font_.getSize()); }

void UTextStreamViewer::scrollToLine(int32 line) {
  UScrollView* scroll = findScrollView();
  if (!scroll) return;
  scroll->setHorizontalPosition(0);
  scroll->setVerticalPosition(saturate(int64{getLineHeight()} * std::max(0, line)));
}

bool UTextStreamViewer::readLine(FStream& buffered, int32 line, char* bytes, int32& length) const {
  length = 0;
  if (line < 0 || line >= lineStarts_.count()) return false;
  const int64 start = lineStarts_.at(line);
  int64 wanted = kMaxLineBytes;
  if (line + 1 < lineStarts_.count())
    wanted = std::min<int64>(wanted, lineStarts_.at(line + 1) - start);
  if (buffered.seek(start, 0) != start) return false;
  const int64 got = buffered.read(bytes, wanted);
  if (got <= 0) return true;
  const size_t end =
      findLineEnd(reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(got));
  length = static_cast<int32>(end);
  return true;
}

bool UTextStreamViewer::findInLines(const char* text, int32 firstLine) {
  if (!stream_ || !text || !*text) return false;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[kMaxLineBytes + 1]);
  if (!bytes) return false;
  FBufferedStream reader(stream_, kBlockSize, false, nullptr);
  const size_t n = std::strlen(text);
  for (int32 line = std::max(0, firstLine); line < lineStarts_.count(); ++line) {
    int32 length = 0;
    if (!readLine(reader, line, bytes.get(), length)) return false;
    const char* begin = bytes.get();
    if (std::search(begin, begin + length, text, text + n) != begin + length) {
      scrollToLine(line);
      return true;
    }
  }
  return false;
}

void UTextStreamViewer::updateSize() {
  const int64 height = (int64{lineStarts_.count()} + 1) * getLineHeight();
  int32 width = std::max(getWidth(), kMinWidth);
  int32 tall = saturate(height);
  if (UView* parent = getParent()) {
    width = std::max(width, parent->getWidth());
    tall = std::max(tall, parent->getHeight());
  }
  const URect& f = getFrame();
  const URect sized(f.left, f.top, f.left + width, f.top + tall);
  if (UView* parent = getParent())
    parent->setSubviewFrame(this, sized, false);
  else
    setFrame(sized, false);
}

void UTextStreamViewer::widenTo(int32 width) {
  if (width <= getWidth()) return;
  const URect& f = getFrame();
  const URect wider(f.left, f.top, f.left + width, f.bottom);
  if (UView* parent = getParent())
    parent->setSubviewFrame(this, wider, false);
  else
    setFrame(wider, false);
}

int32 UTextStreamViewer::handleMessage(FMessage& message) {
  if (message.isMessage("UpdateSize")) {
    updateSize();
    return 1;
  }
  return UView::handleMessage(message);
}

bool UTextStreamViewer::onAttached(UView* parent) {
  const bool attached = UView::onAttached(parent);
  updateSize();
  return attached;
}

bool UTextStreamViewer::drawSubviews(const URect& update) {
  UDrawPort port(this);
  port.setBrush(getScheme()->getBrush(UScheme::kWorkArea));
  port.fillRect(update);
  if (!stream_ || lineStarts_.count() == 0) return true;
  UFont keywordFont(font_);
  if (keywords_) keywordFont.setColor(keywords_->getColor());
  port.setFont(font_);
  const int32 space = port.getStringWidth(" ");
  const int32 lh = getLineHeight();
  std::unique_ptr<char[]> line(new (std::nothrow) char[kMaxLineBytes + 1]);
  std::unique_ptr<char[]> token(new (std::nothrow) char[kMaxLineBytes + 1]);
  if (!line || !token) return true;
  FBufferedStream reader(stream_, kBlockSize, false, nullptr);
  int32 widest = 0;
  const int32 first = std::max(0, update.top / lh - 1);
  for (int32 i = first; i < lineStarts_.count(); ++i) {
    const int64 baseline = (int64{i} + 1) * lh;
    if (baseline > int64{update.bottom} + 2 * lh) break;
    int32 length = 0;
    if (!readLine(reader, i, line.get(), length)) break;
    int32 x = indent_ * space;
    const int32 y = saturate(baseline);
    // Tokens: runs of letters, runs of other printable bytes; spaces, tabs and other bytes
    // end them.
    int32 k = 0;
    while (k < length) {
      const unsigned char b = static_cast<unsigned char>(line[k]);
      if (b == ' ') {
        x += space;
        ++k;
        continue;
      }
      if (b == '\t') {
        x += kTabSpaces * space;
        ++k;
        continue;
      }
      if (!isPrintable(b)) {
        ++k;
        continue;
      }
      const bool word = isLetter(b);
      int32 n = 0;
      while (k < length) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        if (!isPrintable(c) || c == ' ' || isLetter(c) != word) break;
        token[n++] = static_cast<char>(c);
        ++k;
      }
      token[n] = 0;
      const bool keyword = word && keywords_ && keywords_->contains(token.get());
      port.setFont(keyword ? keywordFont : font_);
      const int32 w = port.getStringWidth(token.get());
      if (x <= update.right && x + w >= update.left) port.drawString(token.get(), UPoint(x, y));
      x += w;
    }
    widest = std::max(widest, x);
  }
  if (widest > getWidth()) widenTo(widest);
  return true;
}

bool UTextStreamViewer::onMouseDown(const UPoint& p) {
  const int32 line = p.v < 0 ? -1 : p.v / getLineHeight();
  if (line >= 0 && line < lineStarts_.count()) {
    markedLine_ = line;
    markStart_ = lineStarts_.at(line);
    int64 end = -1;
    if (line + 1 < lineStarts_.count()) {
      end = lineStarts_.at(line + 1);
    } else if (stream_) {
      FBufferedStream reader(stream_, kBlockSize, false, nullptr);
      end = reader.seek(0, 2);
    }
    markLength_ = end >= markStart_ ? end - markStart_ : 0;
    redrawNow();
    changed(1);
  }
  return true;
}
