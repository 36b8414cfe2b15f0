// Platform-internal: what a GDI object handle points to.
//
// Handles are pointers to GdiObjectData. A live-handle table makes stale or
// foreign handles harmless: they are looked up before use. Each object counts
// its references (the handle itself and every DC that has it selected), so an
// object deleted while selected lives on until the DC lets go of it.
#pragma once

#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/painting/GdiTypes.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <unordered_set>

namespace Platform::Gdi {

// The live handles of the process. A library loaded at run time carries its own
// copy of this layer; both copies find the same tables through the application
// object, so handles made by the program work inside the library and back.
struct SharedTables {
    std::recursive_mutex mutex;
    std::unordered_set<const void*> objects;
    std::unordered_set<const void*> dcs;
};
SharedTables& Shared();

enum class Kind { Font, Pen, Brush, Bitmap, Region };

struct ObjectData {
    explicit ObjectData(Kind k) : kind(k) {}
    ~ObjectData();

    Kind kind;
    int refs = 1;
    bool stock = false;
    bool deleted = false;
    // The wrapper that owns the handle, and a temporary one made by FromHandle.
    CGdiObject* owner = nullptr;
    std::unique_ptr<CGdiObject> temp;

    LOGFONT font{};
    LOGPEN pen{};
    LOGBRUSH brush{};
    QImage pattern; // pattern brushes
    // Bitmaps: the pixels and the depth they report (the storage may be wider).
    QImage image;
    int bpp = 32;
    CSize dimension;
    // The DC a bitmap is selected into (one at a time, as GDI allows).
    const void* selectedIn = nullptr;
    QRegion region;
};

// Registers a new object (one reference) and returns it as a handle.
HGDIOBJ Register(std::unique_ptr<ObjectData> data);
// The object of a live, not deleted handle; null otherwise.
ObjectData* Lookup(HGDIOBJ h);
ObjectData* Lookup(HGDIOBJ h, Kind kind);
// Takes a handle out of the table (DeleteObject); false for stock or unknown objects.
bool Unregister(ObjectData* d);
void AddRef(ObjectData* d);
void Release(ObjectData* d);
inline HGDIOBJ ToHandle(ObjectData* d) { return static_cast<HGDIOBJ>(d); }

// A counted reference held by a DC.
class Ref {
public:
    Ref() = default;
    explicit Ref(ObjectData* d) : m_d(d)
    {
        if (m_d)
            AddRef(m_d);
    }
    Ref(const Ref& o) : Ref(o.m_d) {}
    Ref& operator=(const Ref& o)
    {
        if (this != &o) {
            Ref tmp(o);
            std::swap(m_d, tmp.m_d);
        }
        return *this;
    }
    ~Ref()
    {
        if (m_d)
            Release(m_d);
    }
    ObjectData* get() const { return m_d; }
    ObjectData* operator->() const { return m_d; }
    explicit operator bool() const { return m_d != nullptr; }

private:
    ObjectData* m_d = nullptr;
};

// Stock objects are created on first use and never deleted.
ObjectData* Stock(int index);
// The 1x1 bitmap a new memory DC holds.
ObjectData* StockBitmap();

BitmapResourceLoader& BitmapLoader();

// Wrapper for a handle (owner or temporary of the kind's class).
CGdiObject* WrapperOf(ObjectData* d);

// A bitmap object over an image with the depth it reports.
ObjectData* NewBitmap(QImage image, int bpp);
// Makes a bitmap's pixels paintable (palette and 1-bit images become 24-bit).
void MakePaintable(ObjectData* bitmap);

} // namespace Platform::Gdi
