// The framework's property bag: a reference-counted set of named values in which objects
// store their state (storeAttributes, loadAttributes). Besides single values it holds
// nested sets, lists of integers, floats, texts, objects and nested sets (each with a read
// cursor), and binary blocks. Names are compared exactly; each name occurs once and
// entries keep the order in which their names were first stored. Getters that return
// objects add no reference unless said so. Written inside binary archives by its own form
// (write, read) and handed to components as IAttributes. One thread at a time.
#pragma once
#include "CmObject.h"
#include "FAttributeList.h"
#include "FString.h"
#include "IAttributes.h"

class CmContainer;
class FStream;
class FAttrList;
class FStringIDAttribute;

class FAttributes : public CmObject, public IAttributes {
  CM_DECLARE_CLASS
public:
  FAttributes() = default;
  // A new set with a clone of every entry whose marker 0x0080 is clear.
  FAttributes(const FAttributes& other);
  FAttributes& operator=(const FAttributes&) = delete;
  ~FAttributes() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  // The target set shares this set's entries (and the other way round).
  bool storeAttributes(FAttributes& target) const override;
  bool loadAttributes(FAttributes& source) override;
  // The binary archive form.
  bool readFrom(FArchive& archive) override { return read(archive); }
  bool writeTo(FArchive& archive) const override { return write(archive); }
  bool write(FArchive& archive) const;
  bool read(FArchive& archive);

  FAttributeList& getList() { return entries_; }
  const FAttributeList& getList() const { return entries_; }
  int32 countEntries() const { return entries_.count(); }

  // Single values.
  bool setInt(const char* name, int64 value);
  bool setDouble(const char* name, double value);
  // With copy the set keeps its own copy, else the caller's pointer (kept alive by it).
  bool setString(const char* name, const char* text, bool copy = true);
  bool setFString(const char* name, const FString& text, bool copy = true);
  // owned: the set takes over the caller's reference; else a plain pointer. A null object
  // removes the entry.
  bool setObject(const char* name, CmObject* object, bool owned);
  bool setOptionalObject(const char* name, CmObject* object, bool owned);
  // With copy a CmBuffer copy of the bytes, else a holder of the caller's bytes.
  bool setBinary(const char* name, const void* data, int32 size, bool copy);

  bool getInt64(const char* name, int64& value) const;
  int64 getInt64Value(const char* name) const;
  bool getInt8(const char* name, int8& value) const;
  bool getUInt8(const char* name, uint8& value) const;
  bool getInt16(const char* name, int16& value) const;
  bool getUInt16(const char* name, uint16& value) const;
  bool getInt(const char* name, int32& value) const;
  bool getInt32(const char* name, int32& value) const;
  bool getUInt32(const char* name, uint32& value) const;
  bool getUInt(const char* name, uint32& value) const;
  // True for values above 0.
  bool getBool(const char* name, bool& value) const;
  bool getDouble(const char* name, double& value) const;
  bool getFloat(const char* name, float& value) const;
  double getDoubleValue(const char* name) const;
  bool getString(const char* name, FString& value) const;
  const char* getCString(const char* name) const;
  // Copies exactly length bytes; false when the block is smaller or missing.
  bool getBinary(const char* name, void* buffer, int32 length) const;
  bool getBinary(const char* name, void* buffer, int32 length) {
    return static_cast<const FAttributes*>(this)->getBinary(name, buffer, length);
  }
  int32 getBinarySize(const char* name) override;
  int32 binarySize(const char* name) const;
  // With a reference added for the caller.
  CmObject* getObject(const char* name, const char* className = nullptr) const;
  FAttributes* getXmlAttributes(const char* name) const;
  FAttributes* getAttributes(const char* name) const;
  bool contains(const char* name) const { return entries_.find(name) != nullptr; }
  bool remove(const char* name) { return entries_.remove(name); }
  bool removeAll();

  // Lists.
  bool setIntList(const char* name, int64 value);
  bool getIntList(const char* name, int64& value);
  bool getIntList(const char* name, int32& value);
  bool getIntList(const char* name, int16& value);
  bool setFloatList(const char* name, double value);
  bool getFloatList(const char* name, double& value);
  bool setStringList(const char* name, const char* text, bool copy);
  bool getStringList(const char* name, FString& value);
  // owned: the list takes over the caller's reference; else the list adds its own.
  bool appendToObjectList(const char* name, CmObject* object, bool owned);
  // The next object with a reference added for the caller.
  CmObject* getObjectFromList(const char* name, const char* className = nullptr);
  // Takes over the caller's reference of the set.
  bool appendSubAttributes(const char* name, FAttributes* set);
  // The next nested set with a reference added for the caller.
  FAttributes* nextSubAttributes(const char* name);
  int32 getListCount(const char* name) const;
  bool rewindList(const char* name);
  tresult rewindAll() override;

  // Objects stored as nested sets.
  bool saveObject(const char* name, const CmObject& object);
  bool loadObject(const char* name, CmObject& object);
  bool appendObject(const char* name, const CmObject& object);
  bool takeObject(const char* name, CmObject& object);
  // Depth-first search for a nested set stored under the name (default case mode).
  FAttributes* findAttributes(const char* name) const;

  // The cells of a name-keyed list carried into one nested set and back; the nested set is
  // named "Additional Attributes" when no name is given.
  bool storeAdditional(const FAttributeList& source, const char* name = nullptr);
  bool loadAdditional(FAttributeList& target, const char* name = nullptr);
  // The same for a container of FIntIDAttribute cells, each nested entry named by the 4
  // bytes of its id, lowest byte first.
  bool storeAdditionalIDs(const CmContainer& source, const char* name = nullptr);
  bool loadAdditionalIDs(CmContainer& target, const char* name = nullptr);

  // IAttributes.
  tresult set(const char* name, FTaggedValue* value) override;
  tresult queue(const char* name, FTaggedValue* value) override;
  tresult setBinary(const char* name, const void* data, uint32 size, bool copy) override;
  tresult get(const char* name, FTaggedValue* value) override;
  tresult unqueue(const char* name, FTaggedValue* value) override;
  int32 getQueueCount(const char* name) override;
  tresult rewind(const char* name) override;
  tresult getBinary(const char* name, void* buffer, uint32 length) override;

  // Deepest nesting of sets the archive form reads.
  static constexpr int32 kMaxReadDepth = 256;
  // Longest text the archive form reads.
  static constexpr int32 kMaxTextLength = 10000;

private:
  FAttrList* findList(const char* name) const;
  template <typename ListType>
  ListType* listOf(const char* name, const char* className) const;
  bool readAt(FArchive& archive, int32 depth);
  bool readObjectEntry(FArchive& archive, const FString& name, int32 depth);
  // n bytes and a NUL in a new block (freed with free); null on a short read.
  static char* readTextBlock(FStream& stream, int32 n);

  FAttributeList entries_;
};
