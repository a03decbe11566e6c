// The look of the user interface: named colours (each a pen and a brush), fonts and
// metrics, and the drawing of the standard elements. This is the part the view tree uses:
// the current scheme, its colours, fonts and metrics with their fixed grey defaults, and
// the plain frames and separator. Skins, themes and the element catalogue come later.
// User-interface thread only.
#pragma once
#include "UFont.h"
#include "UPen.h"
#include "URect.h"

class UDrawDevice;
class UView;
class CmObject;

class UScheme : public CmObject {
public:
  static constexpr int32 kColorCount = 39;
  static constexpr int32 kFontCount = 14;
  static constexpr int32 kMetricCount = 15;

  // Metrics the views use.
  static constexpr int32 kScrollBarWidth = 6;
  static constexpr int32 kTabHeight = 12;
  static constexpr int32 kTabOverlap = 14;
  // Colours the views use.
  static constexpr int32 kWindowBack = 17;
  static constexpr int32 kLabelColor = 20;
  static constexpr int32 kWorkArea = 22;
  // Fonts.
  static constexpr int32 kTabFont = 10;

  UScheme();
  UScheme(const UScheme& other);
  UScheme& operator=(const UScheme&) = delete;
  ~UScheme() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The application's scheme (made on first use).
  static UScheme* getCurrent();

  virtual const UColor& getColor(int32 index) const;
  virtual const UBrush& getBrush(int32 index) const;
  virtual const UPen& getPen(int32 index) const;
  virtual const UFont& getFont(int32 index) const;
  virtual int32 getMetric(int32 index) const;
  virtual void setMetric(int32 index, int32 value);

  // The colour table's names (the index for a name, -1 when there is none; the name of an
  // index, null outside the table).
  static int32 colorIndexOf(const char* name);
  static const char* colorNameAt(int32 index);
  // The platform's default colours: every pen and brush takes the colour of its index (the
  // system colours on Windows; built-in colours and the highlight colour on the Mac).
  virtual bool initDefaultColors();
  // The default colours again (fonts and metrics keep theirs).
  bool resetToDefaults() { return initDefaultColors(); }
  void setColor(int32 index, const UColor& color);

  // Standard elements.
  virtual void drawSeparator(UDrawDevice& device, const URect& r, bool vertical);
  virtual void drawSunkenFrame(UDrawDevice& device, const URect& r, bool corner);
  virtual void drawGroupFrame(UDrawDevice& device, const URect& r, const char* caption);
  // A control of a kind for a view; null while no control classes are registered.
  virtual UView* createControl(int32 kind, const URect& frame, int32 orientation, CmObject* value,
                               const char* title);

protected:
  // Every pen and brush takes the fixed grey default of its index.
  void setGreyColors();

private:
  static int32 clampIndex(int32 index, int32 count) {
    return index < 0 || index >= count ? 0 : index;
  }
  UPen pens_[kColorCount];
  UBrush brushes_[kColorCount];
  UFont fonts_[kFontCount];
  int32 metrics_[kMetricCount];
};
