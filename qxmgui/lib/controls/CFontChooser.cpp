/*
 * Lets the user put together a font from a family list, a size field and four style boxes, with a
 * live preview. The chooser works on its own copy in fontDesc_: size and style changes arrive in
 * valueChanged, family changes in dbSelectionChanged, and both alter that copy, refresh the
 * preview and tell the delegate. setFont runs the other way, from a font into the controls, and
 * inSetFont_ keeps the row selection it causes from being taken for a user's choice.
 */
#include "CFontChooser.h"

#include "../CDataBrowser.h"
#include "../CDrawContext.h"
#include "../CFontDesc.h"
#include "../platform/IPlatformFont.h"
#include "CButtons.h"
#include "CParamDisplay.h"
#include "CTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>

namespace qxmgui {

namespace {

// Shows the printable characters from '!' to '}' in the chosen font, wrapped at the
// view's right edge.
class FontPreviewView : public CView {
public:
  FontPreviewView(const CRect& r, const CColor& color) : CView(r), fontColor_(color) {}
  ~FontPreviewView() override {
    if (font_) {
      font_->forget();
    }
  }
  FontPreviewView(const FontPreviewView&) = delete;
  FontPreviewView& operator=(const FontPreviewView&) = delete;

  // The preview holds a reference of its own, released in its destructor, so its font stays valid
  // when the chooser drops its copy.
  void setFont(CFontDesc* newFont) { exchangeReference(font_, newFont); }

  void draw(CDrawContext* context) override {
    if (font_) {
      context->setFontColor(fontColor_);
      context->setFont(font_, 0, -1);
      IPlatformFont* pf = font_->getPlatformFont();
      // Rounded up to whole pixels: an ascent of 12.2, a descent of 3 and no leading give 17.2 and
      // so 18. Without a platform font the size plus 2 stands in.
      const CCoord lineHeight =
          pf ? std::ceil(pf->getAscent() + 2 + pf->getDescent() + pf->getLeading())
             : font_->getSize() + 2;
      CRect line(size.left, size.top, size.right, size.top + lineHeight);
      std::string text;
      for (char c = '!'; c <= '}'; c++) {
        text += c;
        const CCoord width = context->getStringWidth(text.c_str());
        // The width includes the character just added, so the one that reaches the edge is still
        // drawn on this line and the next line starts empty. The test for '}' flushes the last
        // line, which may be short.
        if (line.left + width >= size.right || c == '}') {
          context->drawString(text.c_str(),
                              CRect(line.left, line.top, line.left + size.getWidth(), line.bottom),
                              kLeftText, true);
          text.clear();
          line.offset(0, lineHeight);
        }
      }
    }
    setDirty(false);
  }

private:
  CColor fontColor_;
  CFontDesc* font_ = nullptr;
};

// Does no range check, and text without a number gives 0; valueChanged brings the result into the
// field's range.
bool readSize(const char* text, float& result, void*) {
  result = static_cast<float>(std::strtod(text, nullptr));
  return true;
}

// Both tables follow the order of the tags from kBoldTag to kStrikeoutTag, as does styleBoxes_, so
// tag minus kBoldTag indexes all three.
const int32_t kStyleBits[4] = {kBoldFace, kItalicFace, kUnderlineFace, kStrikethroughFace};
const char* const kStyleTitles[4] = {"Bold", "Italic", "Underline", "Strikeout"};

} // namespace

CFontChooser::CFontChooser(IFontChooserDelegate* d, CFontDesc* initialFont,
                           const CFontChooserUIDefinition& def)
    : CViewContainer(CRect(0, 0, 300, 500)) {
  std::list<std::string> families;
  IPlatformFont::getAllPlatformFontFamilies(families);
  fontNames_.assign(families.begin(), families.end());
  std::sort(fontNames_.begin(), fontNames_.end());

  // The browser's row numbers are used as indexes into fontNames_ by setFont and
  // dbSelectionChanged, so the list must be sorted before this point and keep its order
  // afterwards.
  auto* source = new GenericStringListDataBrowserSource(&fontNames_, this);
  source->setupUI(def.selectionColor, def.fontColor, def.rowlineColor, def.rowBackColor,
                  def.rowAlternateBackColor, def.font, def.rowHeight);
  fontBrowser_ = new CDataBrowser(
      CRect(0, 0, 200, 500), nullptr, source,
      CScrollView::kScrollVertical | CScrollView::kScrollNoFrame | CDataBrowser::kDrawRowLines,
      def.scrollbarWidth);
  source->forget(); // the browser holds it
  fontBrowser_->setAutosizeFlags(kAutosizeLeft | kAutosizeTop | kAutosizeBottom);
  fontBrowser_->setTransparency(true);
  // The scrollbar may be missing, so its colours are set only when there is one.
  if (CScrollbar* bar = fontBrowser_->getVerticalScrollbar()) {
    bar->setScrollerColor(def.scrollbarScrollerColor);
    bar->setFrameColor(def.scrollbarFrameColor);
    bar->setBackgroundColor(def.scrollbarBackgroundColor);
  }
  addView(fontBrowser_);

  auto* caption = new CTextLabel(CRect(210, 0, 300, 20), "Size:");
  if (def.font) {
    caption->setFont(def.font);
  }
  caption->setFontColor(def.fontColor);
  // Must follow setFont, since the width depends on the font, and come before the size field,
  // which is placed 5 to the right of the fitted caption.
  caption->sizeToFit();
  caption->setHoriAlign(kLeftText);
  caption->setTransparency(true);
  caption->setAutosizeFlags(kAutosizeLeft | kAutosizeTop);
  addView(caption);

  const CRect& c = caption->getViewSize();
  sizeEdit_ = new CTextEdit(CRect(c.right + 5, c.top, 300, c.bottom), this, kSizeTag);
  if (def.font) {
    sizeEdit_->setFont(def.font);
  }
  sizeEdit_->setFontColor(def.fontColor);
  sizeEdit_->setHoriAlign(kLeftText);
  sizeEdit_->setTransparency(true);
  sizeEdit_->setAutosizeFlags(kAutosizeLeft | kAutosizeTop);
  // The limits come before setValue, which clamps to them; the default range of a control ends at
  // 1.
  sizeEdit_->setMin(6);
  sizeEdit_->setMax(2000);
  sizeEdit_->setStringToValueProc(readSize);
  sizeEdit_->setValue(2000);
  addView(sizeEdit_);

  for (int32_t i = 0; i < 4; i++) {
    // The boxes start at 20, 40, 60 and 80, so the last ends at 100, above the preview that begins
    // at 110.
    const CCoord top = 20 + 20. * i;
    styleBoxes_[i] =
        new CCheckBox(CRect(210, top, 300, top + 20), this, kBoldTag + i, kStyleTitles[i]);
    if (def.font) {
      styleBoxes_[i]->setFont(def.font);
    }
    styleBoxes_[i]->setFontColor(def.fontColor);
    styleBoxes_[i]->setAutosizeFlags(kAutosizeLeft | kAutosizeTop);
    styleBoxes_[i]->sizeToFit();
    addView(styleBoxes_[i]);
  }

  auto* previewContainer = new CViewContainer(CRect(210, 110, 300, 500));
  previewContainer->setBackgroundColor(def.previewBackgroundColor);
  previewContainer->setAutosizeFlags(kAutosizeAll);
  const CRect pc = previewContainer->getViewSize();
  // Child coordinates count from the container's corner: its 90 by 390 area leaves the preview
  // from 10 to 80 across and from 10 to 380 down.
  fontPreviewView_ = new FontPreviewView(CRect(10, 10, pc.getWidth() - 10, pc.getHeight() - 10),
                                         def.previewTextColor);
  fontPreviewView_->setAutosizeFlags(kAutosizeAll);
  previewContainer->addView(fontPreviewView_);
  addView(previewContainer);

  // setFont writes to the browser, the size field, the boxes and the preview, so it can run only
  // once all of them exist.
  setFont(initialFont ? initialFont : kSystemFont);
  sizeToFit();
  // Stored last, so the delegate is not yet known to the chooser while the first font is put in.
  delegate_ = d;
}

CFontChooser::~CFontChooser() {
  if (fontDesc_) {
    fontDesc_->forget();
  }
}

bool CFontChooser::isTypeOf(const char* className) const {
  return isName(className, "CFontChooser") || CViewContainer::isTypeOf(className);
}

CCheckBox* CFontChooser::getStyleBox(int32_t tag) const {
  return (tag >= kBoldTag && tag <= kStrikeoutTag) ? styleBoxes_[tag - kBoldTag] : nullptr;
}

void CFontChooser::updatePreview() {
  static_cast<FontPreviewView*>(fontPreviewView_)->setFont(fontDesc_);
  fontPreviewView_->invalid();
}

void CFontChooser::setFont(CFontDesc* font) {
  // A null font is ignored and the current one stays.
  if (font == nullptr) {
    return;
  }
  if (fontDesc_) {
    fontDesc_->forget();
  }
  // A copy, so that later edits do not reach the caller's font, which may be the shared
  // kSystemFont.
  fontDesc_ = static_cast<CFontDesc*>(font->newCopy());
  sizeEdit_->setValue(static_cast<float>(fontDesc_->getSize()));
  for (int32_t i = 0; i < 4; i++) {
    styleBoxes_[i]->setValue((fontDesc_->getStyle() & kStyleBits[i]) ? 1.f : 0.f);
  }
  // Selecting the family's row reports a selection change; setFont itself tells no one.
  inSetFont_ = true;
  for (size_t i = 0; i < fontNames_.size(); i++) {
    // A font may have no name, and its family may not be in the list; in both cases the browser
    // keeps the selection it had.
    if (fontDesc_->getName() && fontNames_[i] == fontDesc_->getName()) {
      fontBrowser_->setSelectedRow(static_cast<int32_t>(i), true);
      break;
    }
  }
  inSetFont_ = false;
  updatePreview();
  invalid();
}

void CFontChooser::valueChanged(CControl* pControl) {
  if (fontDesc_ == nullptr) {
    return;
  }
  const int32_t tag = pControl->getTag();
  if (tag == kSizeTag) {
    // Not idle: setValue limits the value to the range from 6 to 2000, so a typed 3 becomes 6
    // before it reaches the font.
    pControl->setValue(pControl->getValue());
    fontDesc_->setSize(pControl->getValue());
  } else if (tag >= kBoldTag && tag <= kStrikeoutTag) {
    const int32_t bit = kStyleBits[tag - kBoldTag];
    // Only the bit of the box that changed is touched: clearing bold on a bold italic font leaves
    // italic set.
    const int32_t style = pControl->getValue() == 1.f ? (fontDesc_->getStyle() | bit)
                                                      : (fontDesc_->getStyle() & ~bit);
    fontDesc_->setStyle(style);
  }
  if (delegate_) {
    // The delegate receives the chooser's working font itself, which later edits go on changing,
    // so a delegate that wants to keep this state has to copy it.
    delegate_->fontChanged(this, fontDesc_);
  }
  updatePreview();
}

void CFontChooser::dbSelectionChanged(int32_t selectedRow, GenericStringListDataBrowserSource*) {
  // Leaves out the selection made by setFont and row numbers outside the list, such as -1 for no
  // selection.
  if (inSetFont_ || fontDesc_ == nullptr || selectedRow < 0 ||
      selectedRow >= static_cast<int32_t>(fontNames_.size())) {
    return;
  }
  fontDesc_->setName(fontNames_[selectedRow].c_str());
  updatePreview();
  if (delegate_) {
    delegate_->fontChanged(this, fontDesc_);
  }
}

// Key presses go straight to the family list, whichever part of the panel was used last.
int32_t CFontChooser::onKeyDown(QxmKeyCode& keyCode) { return fontBrowser_->onKeyDown(keyCode); }

bool CFontChooser::attached(CView* parent) {
  const bool result = CViewContainer::attached(parent);
  // Done after the base class has attached the children; the row was selected earlier, in the
  // constructor, when the browser was not yet in a window.
  fontBrowser_->makeRowVisible(fontBrowser_->getSelectedRow());
  return result;
}

} // namespace qxmgui
