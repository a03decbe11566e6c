// The look of the user interface: named colours (each a pen and a brush), fonts and
// metrics, further colours a skin names freely, and the drawing of the standard elements
// (frames, buttons, fields, tabs, separators, value bars, marks). The elements draw with the
// scheme's own pens, brushes and fonts and leave them set on the device. On the Mac the
// frames, buttons, tabs and separators are the system's theme elements instead.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include "UFont.h"
#include "UPen.h"
#include "URect.h"

class UDrawDevice;
class UMenuItem;
class UView;
class UWindow;
class CmObject;
class FTagNode;

// A colour a skin names outside the scheme's colour table.
class USkinColorEntry : public CmObject {
public:
  USkinColorEntry() = default;
  USkinColorEntry(const char* entryName, const UColor& entryColor)
      : name(entryName ? entryName : ""), color(entryColor) {}
  USkinColorEntry(const USkinColorEntry& other)
      : CmObject(), name(other.name), color(other.color) {}
  CmObject* clone() const override { return new (std::nothrow) USkinColorEntry(*this); }
  FString name;
  UColor color;
};

class UScheme : public CmObject {
public:
  static constexpr int32 kColorCount = 39;
  static constexpr int32 kFontCount = 14;
  static constexpr int32 kMetricCount = 15;

  // Metrics the views use.
  static constexpr int32 kMargin = 0;
  static constexpr int32 kScrollBarWidth = 6;
  static constexpr int32 kTabHeight = 12;
  static constexpr int32 kTabOverlap = 14;
  // Colours the views use.
  static constexpr int32 kWindowBack = 17;
  static constexpr int32 kLabelColor = 20;
  static constexpr int32 kWorkArea = 22;
  // Fonts.
  static constexpr int32 kMessageFont = 0;
  static constexpr int32 kLabelFont = 1;
  static constexpr int32 kDataFont = 4;
  static constexpr int32 kTabFont = 10;

  // State bits of drawMenuItem.
  static constexpr int32 kMenuChecked = 0x1;
  static constexpr int32 kMenuDefault = 0x2;
  static constexpr int32 kMenuDisabled = 0x4;
  static constexpr int32 kMenuGreyed = 0x8;
  static constexpr int32 kMenuSelected = 0x10;

  // Element kinds of drawElement.
  enum Element {
    kFrameRectElement = -2,
    kSolidRectElement = -1,
    kWorkAreaElement = 0,
    kNotchedFrameElement = 1,
    kDialogFrameElement = 2,
    kGroupFrameElement = 3,
    kButtonElement = 4,
    kPressedButtonElement = 5,
    kHighlightedButtonElement = 6,
    kDataFieldElement = 7,
    kSunkenPanelElement = 8,
    kRaisedPanelElement = 9,
    kFlatButtonElement = 10,
    kTopPaneElement = 11,
    kBottomPaneElement = 12,
    kFrontTopTabElement = 13,
    kTopTabElement = 14,
    kFrontBottomTabElement = 15,
    kBottomTabElement = 16,
    kSeparatorElement = 17
  };

  UScheme();
  UScheme(const UScheme& other);
  UScheme& operator=(const UScheme&) = delete;
  ~UScheme() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The application-wide schemes, each global holding a reference. The default scheme is
  // the application's own (made by the application at start-up, else on first use); the
  // current scheme is the one views without a scheme of their own draw with, and which
  // dialogs and builders switch while they exist; the active scheme draws owner-drawn menu
  // entries. getCurrent and getActive answer the default scheme while their global is empty.
  static UScheme* getDefault();
  static UScheme* getCurrent();
  static UScheme* getActive();
  static void setDefault(UScheme* scheme);
  static void setCurrent(UScheme* scheme);
  static void setActive(UScheme* scheme);
  // The application's dialog scheme, which dialogs draw with (the default scheme until one
  // is set; one reference held).
  static UScheme* getDialogScheme();
  static void setDialogScheme(UScheme* scheme);
  // The current-scheme global itself (null when none is set), with a reference for the
  // caller, after which the given scheme becomes current; restoreCurrent puts such a saved
  // value back and drops that reference.
  static UScheme* switchCurrent(UScheme* scheme);
  static void restoreCurrent(UScheme* saved);
  // Every global let go (the controller's shut-down).
  static void releaseGlobals();

  virtual const UColor& getColor(int32 index) const;
  virtual const UBrush& getBrush(int32 index) const;
  virtual const UPen& getPen(int32 index) const;
  virtual const UFont& getFont(int32 index) const;
  virtual int32 getMetric(int32 index) const;
  virtual void setMetric(int32 index, int32 value);

  // The tables' names (the index for a name, compared exactly, -1 when there is none; the
  // name of an index, null outside the table).
  static int32 colorIndexOf(const char* name);
  static const char* colorNameAt(int32 index);
  static int32 fontIndexOf(const char* name);
  static const char* fontNameAt(int32 index);
  static int32 metricIndexOf(const char* name);
  static const char* metricNameAt(int32 index);
  // The platform's default colours: every pen and brush takes the colour of its index (the
  // system colours on Windows; built-in colours and the highlight colour on the Mac).
  virtual bool initDefaultColors();
  // The font table's faces, sizes and styles (one size smaller for "smalllabel" and "data"
  // on double-byte systems), black text; then "scrollbarwidth" becomes the system's width.
  virtual bool initDefaultFonts();
  // Not customised, no named colours, the default colours and fonts (the other metrics
  // keep their values).
  bool resetToDefaults();
  void setColor(int32 index, const UColor& color);

  // Whether a skin or a colour theme has set colours (system colour changes then leave the
  // scheme alone).
  bool isCustomised() const { return customised_; }
  // Applies a scheme section's cursor, colour, size and font nodes (customised from then).
  // A colour node whose name is bound sets the bound colour too.
  bool loadFromNode(const FTagNode* schemeNode);
  // Binds a scheme colour name to a colour of the program's own, which every scheme that
  // loads a colour of the name then sets (the colour cells' "dialogback"). A second binding
  // of a name replaces the first; null unbinds it.
  static bool bindColor(const char* name, UColor* colour);
  // Recolours from a theme's items (USkinColorEntry objects): those named "scheme." and a
  // colour table name.
  bool applyColorTheme(const CmLinkedList& items);
  // The scheme as child nodes of a skin node: one colour, size or font node per table entry
  // in table order, replacing the node's children of that type when replace is set.
  bool addColorNodes(FTagNode* node, bool replace) const;
  bool addSizeNodes(FTagNode* node, bool replace) const;
  bool addFontNodes(FTagNode* node, bool replace) const;
  // The colour bitmaps without a key colour of their own treat as transparent.
  const UColor& getTransparentColor() const { return transparentColor_; }
  void setTransparentColor(const UColor& color) { transparentColor_ = color; }
  // Called by the windows as they are set up (17 document window, 18 modal dialog, 19
  // panel); nothing to adjust in this scheme.
  virtual void prepareWindow(UWindow* window, int32 kind);

  // Colours a skin names outside the table. lookupColor finds the first of the name
  // (compared in the default case mode) and leaves the output alone when there is none.
  virtual bool lookupColor(const char* name, UColor& out) const;
  void setNamedColor(const char* name, const UColor& color);
  // The named colour, else built-in colour standardIndex / the scheme colour colorIndex /
  // the colour 0xRRGGBB.
  void getNamedColor(const char* name, int32 standardIndex, UColor& out) const;
  void getNamedSchemeColor(const char* name, int32 colorIndex, UColor& out) const;
  void getNamedColorRGB(const char* name, int32 rgb, UColor& out) const;
  // Removes every named colour.
  void clearNamedColors() { namedColors_.removeAll(); }
  const CmLinkedList& getNamedColors() const { return namedColors_; }

  // Standard elements. drawElement maps an element kind (see Element; the frame styles of
  // frame views) onto the operations below; param is a title for the titled kinds, null for
  // none. Any other kind draws nothing. Always true.
  virtual bool drawElement(UDrawDevice& device, const URect& r, int32 kind, const char* param);
  // Two-pixel sunken frame; with the notch a square of side "scrollbarwidth" is left out at
  // the bottom-right corner.
  virtual void drawSunkenFrame(UDrawDevice& device, const URect& r, bool notch);
  virtual void drawDialogFrame(UDrawDevice& device, const URect& r, const char* title);
  virtual void drawGroupFrame(UDrawDevice& device, const URect& r, const char* title);
  virtual void drawButton(UDrawDevice& device, const URect& r, const char* title);
  virtual void drawPressedButton(UDrawDevice& device, const URect& r, const char* title,
                                 bool highlighted);
  virtual void drawButtonBevel(UDrawDevice& device, const URect& r, bool sunken);
  virtual void drawDataField(UDrawDevice& device, const URect& r);
  virtual void drawSunkenPanel(UDrawDevice& device, const URect& r);
  virtual void drawRaisedPanel(UDrawDevice& device, const URect& r);
  virtual void drawFlatButton(UDrawDevice& device, const URect& r);
  // The pane frame under tabs above (top true) or below.
  virtual void drawPlainDialogFrame(UDrawDevice& device, const URect& r, bool top);
  virtual void drawTopTab(UDrawDevice& device, const URect& r, bool front, int32 ignored);
  virtual void drawBottomTab(UDrawDevice& device, const URect& r, bool front, int32 ignored);
  // An etched line; the two-argument form is vertical when the rect is narrower than high.
  virtual void drawSeparator(UDrawDevice& device, const URect& r, bool vertical);
  void drawSeparator(UDrawDevice& device, const URect& r) {
    drawSeparator(device, r, r.getWidth() < r.getHeight());
  }
  virtual void drawDataFieldBorder(UDrawDevice& device, const URect& r, bool openTop);
  // A horizontal bar filled to the fraction of the rect's right coordinate; below 0 an empty
  // window-coloured rect without the text.
  virtual void drawValueBar(UDrawDevice& device, const URect& r, float fraction, const char* text);
  virtual void drawValueBarWith(UDrawDevice& device, const URect& r, float fraction,
                                const char* text, const UBrush& brush, const UFont& font);
  virtual void drawRaisedBevel(UDrawDevice& device, const URect& r, bool ignored);
  // An 8 by 8 three-dimensional triangle; its apex at the bottom when down.
  virtual void drawSortMarker(UDrawDevice& device, const URect& r, bool down);
  // An owner-drawn menu item: its size (a separator, titled "~-~", is 1 by 5), and its
  // drawing in the rect with the state bits (kMenuChecked and the others) on the menu or
  // selection colour, with its icon or check mark, title and shortcut. A null item
  // measures 0 by 0 and draws nothing.
  virtual void measureMenuItem(UMenuItem* item, UPoint& size);
  virtual void drawMenuItem(UMenuItem* item, UDrawDevice& device, const URect& r, int32 state);
  // One-pixel bevel in the frame colours.
  void drawBevel(UDrawDevice& device, const URect& r, bool raised);
  static void drawCheckMark(UDrawDevice& device, const URect& r, const UColor& color);
  static void drawCross(UDrawDevice& device, const URect& r, const UColor& color);
  // A data field of size by size centred in the rect, crossed or not.
  void drawCrossBox(UDrawDevice& device, const URect& r, bool crossed, const UColor& color,
                    int32 size);
  // A native frame control of the platform (type and state as the Windows frame-control
  // numbers), keyed on white; on the Mac a check mark of the rect's size.
  static void drawFrameControl(UDrawDevice& device, const URect& r, int32 type, int32 state);
  // A new standard control (the caller's reference): 0 text button, 1 help button, 2 check
  // box, 3 radio button, 4 scroll bar (orientation), 5 slider (style); null for another kind.
  [[nodiscard]] virtual UView* createControl(int32 kind, const URect& frame, int32 orientation,
                                             CmObject* value, const char* title);

protected:
  // The platform's scroll-bar width.
  static int32 systemScrollBarWidth();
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
  UColor transparentColor_{UColor::standard(1)};
  bool customised_ = false;
  // USkinColorEntry objects, owned, in order of first definition.
  CmLinkedList namedColors_;
};
