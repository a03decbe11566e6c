#pragma once
// The toolkit's image: a reference-counted wrapper of a platform bitmap loaded from the
// plug-in's resources, made empty at a size, or wrapped from a platform image; and the
// nine-part bitmap that covers any rectangle with fixed corners and tiled edges and centre.
// Views that keep a bitmap hold one reference to it.

#include "CBaseObject.h"
#include "CRect.h"

#include <cstdint>

namespace qxmgui {

class CDrawContext;
class IPlatformBitmap;

class CResourceDescription {
public:
  enum Type : int32_t { kIntegerType = 0, kStringType = 1, kUnknownType = 2 };

  CResourceDescription() : type(kUnknownType) { u.id = 0; }
  CResourceDescription(int32_t id) : type(kIntegerType) { u.id = id; }
  CResourceDescription(const char* name) : type(kStringType) { u.name = name; }

  int32_t type;
  union {
    int32_t id;
    const char* name;
  } u;
};

class CBitmap : public CBaseObject {
public:
  CBitmap(const CResourceDescription& desc);
  CBitmap(CCoord width, CCoord height);
  CBitmap(IPlatformBitmap* platformBitmap);
  ~CBitmap() override;

  bool isTypeOf(const char* className) const override;

  virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                    float alpha = 1.f);

  CCoord getWidth() const;
  CCoord getHeight() const;
  IPlatformBitmap* getPlatformBitmap() const { return platformBitmap; }
  void setPlatformBitmap(IPlatformBitmap* bitmap);
  const CResourceDescription& getResourceDescription() const { return resourceDesc; }

protected:
  CBitmap();

  CResourceDescription resourceDesc;
  IPlatformBitmap* platformBitmap = nullptr;
};

class CNinePartTiledBitmap : public CBitmap {
public:
  struct PartOffsets {
    CCoord left = 0, top = 0, right = 0, bottom = 0;
    PartOffsets() = default;
    PartOffsets(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
  };
  enum { kPartCount = 9 };

  CNinePartTiledBitmap(const CResourceDescription& desc, const PartOffsets& offsets);
  CNinePartTiledBitmap(IPlatformBitmap* platformBitmap, const PartOffsets& offsets);

  bool isTypeOf(const char* className) const override;
  void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
            float alpha = 1.f) override;

  virtual void drawParts(CDrawContext* context, const CRect& rect, float alpha = 1.f);
  virtual void calcPartRects(const CRect& source, const PartOffsets& offsets, CRect* parts);
  virtual void drawPart(CDrawContext* context, const CRect& source, const CRect& dest,
                        float alpha = 1.f);

  void setPartOffsets(const PartOffsets& offsets) { partOffsets_ = offsets; }
  const PartOffsets& getPartOffsets() const { return partOffsets_; }

private:
  PartOffsets partOffsets_;
};

} // namespace qxmgui
