// The preview beside a file selector's list: a scaled image of the selected graphic file.
// The selector sends "FileSelector" messages ("Type" "NewSelectedPath", "SelectedPath").
#pragma once
#include "UView.h"

class UScaledImage;

class UImagePreview : public UView {
public:
  explicit UImagePreview(const URect& frame);
  // 1 handled, 0 not a selector message, -1 a selector message without "Type".
  int32 handleMessage(FMessage& message) override;
  UScaledImage* getImage() const { return image_; }

private:
  UScaledImage* image_ = nullptr;
};
