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
    : stringList(list), drawFont(kSystemFont), delegate(d) {
  drawFont->remember();
}

GenericStringListDataBrowserSource::~GenericStringListDataBrowserSource() {
  if (timer) {
    timer->forget();
  }
  drawFont->forget();
}

void GenericStringListDataBrowserSource::setStringList(const StringVector* list) {
  stringList = list;
  if (dataBrowser) {
    dataBrowser->recalculateLayout(false);
  }
}

void GenericStringListDataBrowserSource::setupUI(const CColor& selection, const CColor& font,
                                                 const CColor& rowline, const CColor& back,
                                                 const CColor& alternate, CFontDesc* f,
                                                 int32_t height) {
  selectionColor = selection;
  fontColor = font;
  rowlineColor = rowline;
  rowBackColor = back;
  rowAlternateBackColor = alternate;
  if (f) {
    f->remember();
    drawFont->forget();
    drawFont = f;
  }
  rowHeight = height;
  if (dataBrowser) {
    dataBrowser->recalculateLayout(true);
  }
}

int32_t GenericStringListDataBrowserSource::dbGetNumRows(CDataBrowser*) {
  return stringList ? static_cast<int32_t>(stringList->size()) : 0;
}

CCoord GenericStringListDataBrowserSource::dbGetCurrentColumnWidth(int32_t, CDataBrowser* browser) {
  return browser->getWidth() - browser->getScrollbarWidth();
}

CCoord GenericStringListDataBrowserSource::dbGetRowHeight(CDataBrowser*) {
  if (rowHeight >= 0) {
    return rowHeight;
  }
  if (IPlatformFont* font = drawFont->getPlatformFont()) {
    return std::ceil(font->getAscent() + font->getDescent() + 2 + font->getLeading());
  }
  return drawFont->getSize() + 2;
}

bool GenericStringListDataBrowserSource::dbGetLineWidthAndColor(CCoord& width, CColor& color,
                                                                CDataBrowser*) {
  width = 1;
  color = rowlineColor;
  return true;
}

void GenericStringListDataBrowserSource::dbDrawCell(CDrawContext* context, const CRect& size,
                                                    int32_t row, int32_t, int32_t flags,
                                                    CDataBrowser* browser) {
  context->setFillColor(row % 2 == 0 ? rowBackColor : rowAlternateBackColor);
  context->drawRect(size, kDrawFilled);
  if (flags & kCellRowSelected) {
    CColor color(selectionColor);
    CFrame* frame = browser->getFrame();
    CView* focus = frame ? frame->getFocusView() : nullptr;
    const bool focused =
        focus && (focus == browser || browser->isChild(focus, true) ||
                  (browser->getContainer() && browser->getContainer()->isChild(focus, true)));
    if (!focused) {
      double h, s, v;
      color.toHSV(h, s, v);
      color.fromHSV(h, 0, v);
      color.alpha = static_cast<uint8_t>(color.alpha / 3);
    }
    context->setFillColor(color);
    context->drawRect(size, kDrawFilled);
  }
  if (stringList && row >= 0 && row < static_cast<int32_t>(stringList->size())) {
    CRect textRect(size);
    textRect.inset(2, 0);
    context->setFont(drawFont);
    context->setFontColor(fontColor);
    context->drawString((*stringList)[row].c_str(), textRect, kLeftText, true);
  }
}

void GenericStringListDataBrowserSource::dbSelectionChanged(CDataBrowser* browser) {
  if (delegate) {
    delegate->dbSelectionChanged(browser->getSelectedRow(), this);
  }
}

int32_t GenericStringListDataBrowserSource::dbOnKeyDown(const QxmKeyCode& key,
                                                        CDataBrowser* browser) {
  if (dataBrowser == nullptr || key.modifiers != 0 ||
      (key.virtualKey != 0 && key.virtualKey != 7)) {
    return -1;
  }
  if (timer) {
    timer->stop();
    timer->start();
  } else {
    timer = new CQXMGUITimer(this, 1000);
    timer->start();
  }
  const int character = key.virtualKey == 7 ? ' ' : key.character;
  keyDownFindString += static_cast<char>(std::toupper(character & 0xFF));
  if (stringList) {
    for (size_t i = 0; i < stringList->size(); i++) {
      const std::string& s = (*stringList)[i];
      if (s.size() < keyDownFindString.size()) {
        continue;
      }
      bool match = true;
      for (size_t k = 0; k < keyDownFindString.size() && match; k++) {
        match = std::toupper(static_cast<unsigned char>(s[k])) ==
                static_cast<unsigned char>(keyDownFindString[k]);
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
    keyDownFindString.clear();
    if (timer) {
      CQXMGUITimer* t = timer;
      timer = nullptr;
      t->forget();
    }
    return kNotifyHandled;
  }
  return kNotifyUnhandled;
}

} // namespace qxmgui
