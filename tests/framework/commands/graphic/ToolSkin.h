// The tool tests' skin: drawn bitmaps in the wizard's description (button faces of four
// states stacked, the palette's background, one icon per tool), installed for a test and
// taken away after it.
#pragma once
#include "UBitmap.h"
#include "UColor.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIWizard.h"
#include <gtest/gtest.h>

namespace tooltest {
// The faces' states: off, off pressed (or hovered), on, on pressed.
constexpr uint32 kFaces[4] = {0xC0C0C0, 0xA0C8F0, 0x707070, 0x3060C0};
constexpr uint32 kBorder = 0x404040;
constexpr uint32 kArrowIcon = 0xE02020, kTrimIcon = 0x20A020, kLineIcon = 0x2020E0;
// The group's buttons are 28 square, the pop-up's background 33 by 133 (buttons 32 square).
constexpr int32 kButton = 28, kBoxWidth = 33, kBoxHeight = 132;

inline UBitmap* solid(int32 w, int32 h, uint32 rgb) {
  auto* b = new UBitmap(w, h, 24);
  b->fill(UColor(rgb));
  return b;
}

// Four framed faces stacked vertically.
inline UBitmap* faceStrip(int32 w, int32 stateHeight) {
  auto* strip = new UBitmap(w, stateHeight * 4, 24);
  for (int32 s = 0; s < 4; ++s) {
    UBitmap* border = solid(w, stateHeight, kBorder);
    UBitmap* face = solid(w - 4, stateHeight - 4, kFaces[s]);
    EXPECT_TRUE(strip->copyFrom(*border, URect(0, 0, w, stateHeight),
                                URect(0, s * stateHeight, w, (s + 1) * stateHeight)));
    EXPECT_TRUE(strip->copyFrom(*face, URect(0, 0, w - 4, stateHeight - 4),
                                URect(2, s * stateHeight + 2, w - 2, (s + 1) * stateHeight - 2)));
    border->dropReference();
    face->dropReference();
  }
  return strip;
}

class ToolSkin {
public:
  void install() {
    wizard = new UIWizard;
    previous = UIWizard::setCurrent(wizard);
    ASSERT_TRUE(
        wizard->addDescriptionText("<skin><resources>"
                                   "<bitmap name=\"bmToolButton\" path=\"none\"/>"
                                   "<bitmap name=\"bmOptionToolButton\" path=\"none\"/>"
                                   "<bitmap name=\"bmOnOffButtonToolBox\" path=\"none\"/>"
                                   "<bitmap name=\"bmArrowIcon\" path=\"none\"/>"
                                   "<bitmap name=\"bmTrimIcon\" path=\"none\"/>"
                                   "<bitmap name=\"bmLineIcon\" path=\"none\"/>"
                                   "</resources></skin>"));
    setBitmap("bmToolButton", faceStrip(kButton, kButton));
    setBitmap("bmOptionToolButton", faceStrip(kButton, kButton));
    setBitmap("bmOnOffButtonToolBox", faceStrip(kBoxWidth, kBoxHeight / 4));
    setBitmap("bmArrowIcon", solid(12, 12, kArrowIcon));
    setBitmap("bmTrimIcon", solid(12, 12, kTrimIcon));
    setBitmap("bmLineIcon", solid(12, 12, kLineIcon));
  }
  void remove() {
    if (!wizard) return;
    UIWizard::setCurrent(previous);
    wizard->dropReference();
    wizard = nullptr;
  }
  void setBitmap(const char* name, UBitmap* bitmap) {
    FBitmapNode* node = wizard->getDescription()->findBitmapNode(name);
    ASSERT_NE(node, nullptr) << name;
    node->setBitmapObject(bitmap);
    bitmap->dropReference();
  }

  UIWizard* wizard = nullptr;
  UIWizard* previous = nullptr;
};
} // namespace tooltest
