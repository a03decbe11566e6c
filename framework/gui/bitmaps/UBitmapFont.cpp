/*
 * Measures and draws text with character pictures cut from a strip bitmap. The constructor maps
 * byte codes to cells and starts each code with the full cell width; the setters change the
 * drawing height and single widths. Character widths are kept in strip pixels and scaled by
 * drawWidth_ / cellWidth_ only when text is measured or drawn, so heights and widths can be set in
 * either order.
 */
#include "UBitmapFont.h"
#include "FClass.h"
#include "UBitmap.h"
#include "UDrawDevice.h"
#include <cstring>
#include <new>

namespace {
CmObject* newBitmapFont() { return new (std::nothrow) UBitmapFont(nullptr, ""); }
} // namespace

CM_DEFINE_CLASS(UBitmapFont, CmObject, newBitmapFont, 0)

UBitmapFont::UBitmapFont(UBitmap* bitmap, const char* characters) : bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
  const int32 n = characters ? static_cast<int32>(std::strlen(characters)) : 0;
  cellWidth_ = bitmap_ ? bitmap_->getWidth() : 0;
  // The strip is divided evenly: 160 pixels for 10 characters give cells 16 high. Without
  // characters the height is 0, which avoids a division by zero.
  cellHeight_ = bitmap_ && n ? bitmap_->getHeight() / n : 0;
  for (int32 i = 0; i < 256; ++i) {
    cellOfChar_[i] = -1;
    widthOfChar_[i] = static_cast<int16>(cellWidth_);
  }
  // A character listed twice gets its later cell. The unsigned cast keeps codes above 127 from
  // becoming negative indexes.
  for (int32 i = 0; i < n; ++i)
    cellOfChar_[static_cast<uint8>(characters[i])] = static_cast<int16>(i);
  drawHeight_ = cellHeight_;
  drawWidth_ = cellWidth_;
}

UBitmapFont::UBitmapFont(const UBitmapFont& o)
    : CmObject(),
      cellWidth_(o.cellWidth_),
      cellHeight_(o.cellHeight_),
      drawWidth_(o.drawWidth_),
      drawHeight_(o.drawHeight_),
      bitmap_(o.bitmap_) {
  if (bitmap_) bitmap_->addReference();
  std::memcpy(cellOfChar_, o.cellOfChar_, sizeof cellOfChar_);
  std::memcpy(widthOfChar_, o.widthOfChar_, sizeof widthOfChar_);
}

UBitmapFont::~UBitmapFont() {
  if (bitmap_) bitmap_->dropReference();
}

// Without cells (no characters) the width stays as it is.
void UBitmapFont::setHeight(int32 height) {
  drawHeight_ = height;
  // Keeps the proportions of the cell: 8 x 16 drawn at height 24 becomes 12 wide.
  if (cellHeight_ > 0)
    drawWidth_ = static_cast<int32>(static_cast<double>(height) * cellWidth_ / cellHeight_);
}

void UBitmapFont::setCharWidth(char c, int32 width) {
  widthOfChar_[static_cast<uint8>(c)] = static_cast<int16>(width);
}

void UBitmapFont::setCharWidthScaled(char c, float factor) {
  widthOfChar_[static_cast<uint8>(c)] = static_cast<int16>(static_cast<int32>(cellWidth_ * factor));
}

int32 UBitmapFont::getStringWidth(const char* text) const {
  if (!text || cellWidth_ == 0) return 0;
  int64 sum = 0;
  for (const char* p = text; *p; ++p) sum += widthOfChar_[static_cast<uint8>(*p)];
  // Scaled once, after the sum: widths 5 and 6 in a cell of 8 drawn 12 wide give 11 * 12 / 8 = 16.
  return static_cast<int32>(sum * drawWidth_ / cellWidth_);
}

void UBitmapFont::drawString(const char* text, UDrawDevice& device, const UPoint& p,
                             int32 mode) const {
  if (!text || !bitmap_ || cellWidth_ == 0) return;
  URect dst(p.h, p.v, p.h, p.v + drawHeight_);
  URect clip;
  device.getClipRect(clip);
  for (const char* c = text; *c; ++c) {
    const uint8 ch = static_cast<uint8>(*c);
    const int32 cell = cellOfChar_[ch];
    // A character without a cell draws nothing but still moves on by the full drawing width.
    if (cell < 0) {
      dst.offset(drawWidth_, 0);
      continue;
    }
    const int32 w = widthOfChar_[ch];
    const URect source(0, cell * cellHeight_, w, cell * cellHeight_ + cellHeight_);
    const int32 e = w * drawWidth_ / cellWidth_;
    dst.right = dst.left + e;
    // A character outside the clip is not drawn, yet the position below still advances for those
    // after it.
    if (dst.intersects(clip)) device.drawImage(bitmap_, source, dst, mode);
    dst.left += e;
    dst.right = dst.left;
  }
}

void UBitmapFont::drawStringInRect(const char* text, UDrawDevice& device, const URect& r,
                                   int32 alignment, int32 margin, int32 mode) const {
  const int32 w = getStringWidth(text);
  int32 h;
  // Only the low byte chooses the side; centred text ignores the margin.
  switch (alignment & 0xFF) {
    case 1: h = r.left + margin; break;
    case 2: h = r.right - w - margin; break;
    default: h = r.left + (r.getWidth() - w) / 2; break;
  }
  const int32 v = r.top + (r.bottom - drawHeight_ - r.top) / 2;
  drawString(text, device, UPoint(h, v), mode);
}
