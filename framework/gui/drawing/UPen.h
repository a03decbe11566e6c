// Pens and brushes: plain reference-counted drawing style descriptions. Views build them
// and hand them to a draw device, which copies them and realises native objects only when
// it draws. A brush may hold one reference to a pattern bitmap tiled by fillRect.
#pragma once
#include "UColor.h"
#include <new>

class UPen : public CmObject {
public:
  static constexpr int16 kModeCopy = 0;
  static constexpr int16 kModeOr = 1;     // R2_MERGEPEN
  static constexpr int16 kModeNotXor = 2; // R2_NOTXORPEN; not drawn on the Mac

  UPen() = default;
  explicit UPen(int32 standardIndex) : color(UColor::standard(standardIndex)) {}
  explicit UPen(const UColor& c) : color(c) {}
  UPen(const UPen& o);
  UPen& operator=(const UPen& o);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UPen(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  const UColor& getColor() const { return color; }
  void setColor(const UColor& c) { color = c; }

  int16 mode = 0;
  int16 dotted = 0;
  int32 width = 1;
  UColor color{UColor::Standard{0}};
  float alpha = 1.0f;
  bool antialias = false;
};

class UBrush : public CmObject {
public:
  UBrush() = default;
  explicit UBrush(int32 standardIndex) : color(UColor::standard(standardIndex)) {}
  explicit UBrush(const UColor& c) : color(c) {}
  // A pattern brush (colour black); takes its own reference to the bitmap.
  explicit UBrush(CmObject* patternBitmap);
  UBrush(const UBrush& o);
  UBrush& operator=(const UBrush& o);
  ~UBrush() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBrush(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // Copies all fields and moves the other's pattern reference to this brush.
  void assign(UBrush& other);
  const UColor& getColor() const { return color; }
  void setColor(const UColor& c) { color = c; }
  void setPattern(CmObject* pattern);
  CmObject* getPattern() const { return patternObject; }
  // Colour, mode, pattern, alpha and antialias; the pattern object is not compared.
  bool operator==(const UBrush& o) const;
  bool operator!=(const UBrush& o) const { return !(*this == o); }

  int16 mode = 0;
  int16 pattern = 1;
  UColor color{UColor::Standard{1}};
  CmObject* patternObject = nullptr;
  float alpha = 1.0f;
  bool antialias = false;

private:
  // Everything but the pattern object, whose reference the callers handle each their way.
  void copySettings(const UBrush& o);
};
