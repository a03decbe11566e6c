/*
 * Shows the graphic file named by a selector message as a scaled image, keeping the previous
 * picture when the new one yields no bits.
 */
#include "UImagePreview.h"
#include "CmString.h"
#include "FMessage.h"
#include "FPath.h"
#include "UDIBitmap.h"
#include "UImage.h"
#include "UScheme.h"
#include <cstring>

UImagePreview::UImagePreview(const URect& frame) : UView(frame, nullptr) {
  const UScheme* scheme = getScheme();
  const int32 m = scheme ? scheme->getMetric(0) : 0;
  // Without a scheme the margin is 0; a metric of 4 leaves 8 pixels between the frame and the
  // image.
  URect inner(frame.getWidth(), frame.getHeight());
  inner.inset(2 * m);
  // Without memory for the image the preview shows nothing (its use checks it).
  image_ = new (std::nothrow) UScaledImage(inner, nullptr, UScaledImage::kKeepProportions);
  if (image_) {
    image_->setAttachment(kAttachAll);
    addView(image_);
  }
  setAttachment(kAttachAll);
}

int32 UImagePreview::handleMessage(FMessage& message) {
  if (!message.isMessage("FileSelector")) return 0;
  CmObject* type = message.getObject("Type");
  if (!type || !type->isTypeOf("CmString")) return -1;
  if (std::strcmp(static_cast<CmString*>(type)->text(), "NewSelectedPath") != 0) return 1;
  CmObject* path = message.getObject("SelectedPath");
  if (!path || !path->isTypeOf("FPath")) return 1;
  auto* bitmap = new (std::nothrow) UDIBitmap(static_cast<FPath*>(path), 24);
  if (!bitmap) return 1;
  if (bitmap->getBits() && image_) {
    bitmap->setOpacity(255);
    image_->setBitmap(bitmap);
  }
  // The reference from new is dropped on both paths, whether or not the image took the bitmap.
  bitmap->dropReference();
  return 1;
}
