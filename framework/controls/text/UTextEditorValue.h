// The value of a text editor: it holds one reference on a text store (UTextEditorBuffer).
// Its text form is the buffer's text; setting it from text (through IValue) makes the
// buffer's view show that text. Offered to components as a host class. User-interface
// thread only.
#pragma once
#include "UValue.h"

class UTextEditorBuffer;

extern const FUID CID_UTextEditorValue;

class UTextEditorValue : public UValue {
public:
  // A new empty buffer.
  UTextEditorValue();
  // The buffer gets one more reference (null: a new empty buffer).
  explicit UTextEditorValue(UTextEditorBuffer* buffer);
  UTextEditorValue(const UTextEditorValue& other);
  ~UTextEditorValue() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTextEditorValue"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UTextEditorValue(*this); }

  UTextEditorBuffer* getBuffer() const { return buffer_; }
  // Releases the old buffer and adopts the new one (a reference added; null is refused).
  void setBuffer(UTextEditorBuffer* buffer);

  void toString(FString& text) const override;
  // The buffer's view shows the text (nothing without a view); the command is told.
  void setTextNotifying(const char* text) override;
  int32 getKind() const override { return kStringKind; }

private:
  UTextEditorBuffer* buffer_ = nullptr;
};
