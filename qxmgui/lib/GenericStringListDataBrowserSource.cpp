/*
 * Feeds one column of strings to a data browser and selects rows from typed letters. The browser
 * pulls the row count, sizes and cells through the db calls, and rows are read from the caller's
 * vector at that moment; a new list or style makes an attached browser lay itself out again.
 * Accepted keys collect in a search text, and a timer they start comes back through notify to
 * empty it.
 */
#include "GenericStringListDataBrowserSource.h"

#include "CDrawContext.h"
#include "CFontDesc.h"
#include "CFrame.h"
#include "CQXMGUITimer.h"
#include "platform/IPlatformFont.h"

#include "qxmeffectx.h"

#include <cctype>
#include <cmath>

namespace qxmgui {

GenericStringListDataBrowserSource::GenericStringListDataBrowserSource(
    const StringVector* list, IGenericStringListDataBrowserSourceSelectionChanged* d)
    : stringList_(list), drawFont_(kSystemFont), delegate_(d) {
  drawFont_->remember();
}

GenericStringListDataBrowserSource::~GenericStringListDataBrowserSource() {
  if (timer_) {
    timer_->forget();
  }
  drawFont_->forget();
}

void GenericStringListDataBrowserSource::setStringList(const StringVector* list) {
  stringList_ = list;
  if (dataBrowser_) {
    dataBrowser_->recalculateLayout(false);
  }
}

void GenericStringListDataBrowserSource::setupUI(const CColor& selection, const CColor& font,
                                                 const CColor& rowline, const CColor& back,
                                                 const CColor& alternate, CFontDesc* f,
                                                 int32_t height) {
  selectionColor_ = selection;
  fontColor_ = font;
  rowlineColor_ = rowline;
  rowBackColor_ = back;
  rowAlternateBackColor_ = alternate;
  // The new reference is taken before the old one is dropped, so passing the font already in use
  // cannot destroy it. A null font keeps the current one.
  if (f) {
    f->remember();
    drawFont_->forget();
    drawFont_ = f;
  }
  rowHeight_ = height;
  if (dataBrowser_) {
    dataBrowser_->recalculateLayout(true);
  }
}

int32_t GenericStringListDataBrowserSource::dbGetNumRows(CDataBrowser*) {
  return stringList_ ? static_cast<int32_t>(stringList_->size()) : 0;
}

CCoord GenericStringListDataBrowserSource::dbGetCurrentColumnWidth(int32_t, CDataBrowser* browser) {
  return browser->getWidth() - browser->getScrollbarWidth();
}

CCoord GenericStringListDataBrowserSource::dbGetRowHeight(CDataBrowser*) {
  // Zero or more is a fixed height; a negative value derives it from the font metrics, rounded up:
  // ascent 10.2, descent 2.6 and leading 0 give 14.8, so 15.
  if (rowHeight_ >= 0) {
    return rowHeight_;
  }
  if (IPlatformFont* font = drawFont_->getPlatformFont()) {
    return std::ceil(font->getAscent() + font->getDescent() + 2 + font->getLeading());
  }
  return drawFont_->getSize() + 2;
}

bool GenericStringListDataBrowserSource::dbGetLineWidthAndColor(CCoord& width, CColor& color,
                                                                CDataBrowser*) {
  width = 1;
  color = rowlineColor_;
  return true;
}

void GenericStringListDataBrowserSource::dbDrawCell(CDrawContext* context, const CRect& size,
                                                    int32_t row, int32_t, int32_t flags,
                                                    CDataBrowser* browser) {
  context->setFillColor(row % 2 == 0 ? rowBackColor_ : rowAlternateBackColor_);
  context->drawRect(size, kDrawFilled);
  if (flags & kCellRowSelected) {
    CColor color(selectionColor_);
    CFrame* frame = browser->getFrame();
    CView* focus = frame ? frame->getFocusView() : nullptr;
    // The selection counts as focused when the focus is the browser, a view nested in it, or
    // anything else inside its container.
    const bool focused =
        focus && (focus == browser || browser->isChild(focus, true) ||
                  (browser->getContainer() && browser->getContainer()->isChild(focus, true)));
    // Without focus the colour loses its saturation and two thirds of its opacity: opaque pure
    // blue becomes white with alpha 85.
    if (!focused) {
      double h, s, v;
      color.toHSV(h, s, v);
      color.fromHSV(h, 0, v);
      color.alpha = static_cast<uint8_t>(color.alpha / 3);
    }
    context->setFillColor(color);
    context->drawRect(size, kDrawFilled);
  }
  // A row outside the present list still gets its background but no text, so the vector is not
  // indexed out of range.
  if (stringList_ && row >= 0 && row < static_cast<int32_t>(stringList_->size())) {
    CRect textRect(size);
    textRect.inset(2, 0);
    context->setFont(drawFont_);
    context->setFontColor(fontColor_);
    context->drawString((*stringList_)[row].c_str(), textRect, kLeftText, true);
  }
}

void GenericStringListDataBrowserSource::dbSelectionChanged(CDataBrowser* browser) {
  if (delegate_) {
    delegate_->dbSelectionChanged(browser->getSelectedRow(), this);
  }
}

// Returns 1 once a row was selected and -1 for keys it does not take or that match nothing. With
// rows Apple, Bar and Base, typing b, a, s selects row 1, row 1 again and then row 2.
int32_t GenericStringListDataBrowserSource::dbOnKeyDown(const QxmKeyCode& key,
                                                        CDataBrowser* browser) {
  if (dataBrowser_ == nullptr || key.modifiers != 0 ||
      (key.virtualKey != 0 && key.virtualKey != 7)) {
    return -1;
  }
  // Each accepted key restarts the countdown, matching or not, so the text lasts until typing
  // pauses.
  if (timer_) {
    timer_->stop();
    timer_->start();
  } else {
    timer_ = new CQXMGUITimer(this, 1000);
    timer_->start();
  }
  const int character = key.virtualKey == 7 ? ' ' : key.character;
  keyDownFindString_ += static_cast<char>(std::toupper(character & 0xFF));
  if (stringList_) {
    for (size_t i = 0; i < stringList_->size(); i++) {
      const std::string& s = (*stringList_)[i];
      // Skipping shorter strings keeps s[k] below within bounds.
      if (s.size() < keyDownFindString_.size()) {
        continue;
      }
      bool match = true;
      for (size_t k = 0; k < keyDownFindString_.size() && match; k++) {
        match = std::toupper(static_cast<unsigned char>(s[k])) ==
                static_cast<unsigned char>(keyDownFindString_[k]);
      }
      if (match) {
        browser->setSelectedRow(static_cast<int32_t>(i), true);
        return 1;
      }
    }
  }
  return -1;
}

CMessageResult GenericStringListDataBrowserSource::notify(CBaseObject*, CMessage message) {
  if (message == CQXMGUITimer::kMsgTimer) {
    keyDownFindString_.clear();
    if (timer_) {
      CQXMGUITimer* t = timer_;
      // The member is cleared before the release, so the next key builds a new timer.
      timer_ = nullptr;
      t->forget();
    }
    return kNotifyHandled;
  }
  return kNotifyUnhandled;
}

} // namespace qxmgui
