// Text values: a string (UStringValue) and an index into a list of strings
// (UStringListValue, whose range follows the list: 0..count-1, -1..-1 when empty).
#pragma once
#include "CmString.h"
#include "CmTArray.h"
#include "UValue.h"

class UStringValue : public UValue {
public:
  UStringValue() : UStringValue(nullptr) {}
  explicit UStringValue(const char* text);
  UStringValue(const UStringValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UStringValue(*this); }

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  virtual const FString& getString() const { return text_; }
  // Stored and announced when it differs; the command is not told.
  void setText(const char* text);
  // setText, then the command is told (also when the text was the same).
  void changeText(const char* text);

  void setFrom(UValue* other) override;
  void toString(FString& text) const override { text = text_; }
  void setTextNotifying(const char* text) override { changeText(text); }
  int32 getKind() const override { return kStringKind; }

private:
  FString text_;
};

class UStringListValue : public UIntDefValue {
public:
  UStringListValue() : UStringListValue(nullptr) {}
  // A null-terminated array of texts, or null.
  explicit UStringListValue(const char** texts);
  UStringListValue(const UStringListValue& other);
  ~UStringListValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UStringListValue(*this); }

  tresult queryInterface(const TUID iid, void** obj) override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  // Each of these ends with an announcement.
  virtual void insertSorted(const char* text);
  // The value moves up with the strings, so the same string stays selected.
  virtual void prependString(const char* text);
  // False when the index is outside 0..count; the value is not adjusted.
  [[nodiscard]] virtual bool insertAt(int32 index, const char* text);
  virtual void removeAll();
  // False outside the list; the value is not adjusted.
  virtual bool removeAt(int32 index);

  void addString(const char* text);
  void addStrings(const char** texts);
  bool setString(int32 index, const char* text);
  // Null outside the list.
  const char* getString(int32 index) const;
  int32 countStrings() const { return strings_.count(); }
  int32 indexOfText(const char* text) const;
  bool contains(const char* text) const { return indexOfText(text) >= 0; }
  // Like IValue::setText, without any announcement; -1 for an empty range.
  int32 selectText(const char* text);
  void copyStringsTo(UStringListValue& other) const;

  void toString(FString& text) const override;
  // Selects the first equal string (the command is told); no match: nothing.
  void setTextNotifying(const char* text) override;
  IStringList* getStringList() { return &list_; }

private:
  // The range after a change of the list: 0..count-1 (-1..-1 empty), then announced.
  void listChanged();
  void releaseStrings();

  class List final : public IStringList {
  public:
    explicit List(UStringListValue& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return owner_.addReference(); }
    int32 release() override { return owner_.dropReference(); }
    void addString(const char* text) override { owner_.addString(text); }
    void addStrings(const char** texts) override { owner_.addStrings(texts); }
    bool setString(int32 index, const char* text) override { return owner_.setString(index, text); }
    const char* getString(int32 index) override { return owner_.getString(index); }
    void removeAll() override { owner_.removeAll(); }
    bool removeAt(int32 index) override { return owner_.removeAt(index); }
    int32 count() override { return owner_.countStrings(); }
    bool contains(const char* text) override { return owner_.contains(text); }

  private:
    UStringListValue& owner_;
  };

  CmTArray<CmString*> strings_;
  List list_{*this};
};
