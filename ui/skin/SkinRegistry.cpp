/*
 * Holds the two factory tables, both filled from SkinMarkers.def by defining its four macros
 * differently for each. The marker list keeps the file's order and gives pending markers an empty
 * factory. The slot array takes only the slot lines. Both are function statics built on first use;
 * the setters replace entries in place.
 */
#include "ui/skin/SkinRegistry.h"

#include "ui/skin/SkinFactories.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// Sized from the last enumerator, so VirtualList must stay last in SkinSlot for every slot to have
// a place.
constexpr size_t kSlotCount = static_cast<size_t>(SkinSlot::VirtualList) + 1;

std::vector<SkinMarkerEntry>& Markers()
{
    static std::vector<SkinMarkerEntry> markers = {
#define SKIN_MARKER(text, factory) {text, factory},
#define SKIN_MARKER_PENDING(text) {text, SkinFactory()},
#define SKIN_SLOT(slot, factory)
#define SKIN_SLOT_PENDING(slot)
#include "ui/skin/SkinMarkers.def"
#undef SKIN_MARKER
#undef SKIN_MARKER_PENDING
#undef SKIN_SLOT
#undef SKIN_SLOT_PENDING
    };
    return markers;
}

std::array<SkinFactory, kSlotCount>& Slots()
{
    static std::array<SkinFactory, kSlotCount> slots = [] {
        // A slot not named in the .def keeps this default, empty factory.
        std::array<SkinFactory, kSlotCount> s;
#define SKIN_MARKER(text, factory)
#define SKIN_MARKER_PENDING(text)
#define SKIN_SLOT(slot, factory) s[static_cast<size_t>(SkinSlot::slot)] = factory;
#define SKIN_SLOT_PENDING(slot) s[static_cast<size_t>(SkinSlot::slot)] = SkinFactory();
#include "ui/skin/SkinMarkers.def"
#undef SKIN_MARKER
#undef SKIN_MARKER_PENDING
#undef SKIN_SLOT
#undef SKIN_SLOT_PENDING
        return s;
    }();
    return slots;
}

} // namespace

const std::vector<SkinMarkerEntry>& GetSkinMarkers() { return Markers(); }

const SkinFactory& GetSkinSlotFactory(SkinSlot slot) { return Slots()[static_cast<size_t>(slot)]; }

bool SetSkinMarkerFactory(const char* marker, SkinFactory factory, SkinFactory* previous)
{
    for (SkinMarkerEntry& entry : Markers())
        if (marker != nullptr && std::strcmp(entry.marker, marker) == 0) {
            SkinFactory old = std::exchange(entry.factory, std::move(factory));
            if (previous != nullptr)
                *previous = std::move(old);
            return true;
        }
    return false;
}

SkinFactory SetSkinSlotFactory(SkinSlot slot, SkinFactory factory)
{
    return std::exchange(Slots()[static_cast<size_t>(slot)], std::move(factory));
}
