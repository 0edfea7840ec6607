#pragma once
// The current collection: the one at CollectionIndex in the collection list,
// read afresh at every use; none when the list is missing or the position is
// out of range.
#include "collection/uCollectionList.h"
#include "core/uWallpaperRotation.h"
#include "settings/uControlPanelOptions.h"

namespace qr {

class TCurrentCollection final : public IRotationImages {
public:
    // Either may be null (not created yet, or already freed).
    TCurrentCollection(const TCollectionList* list, TControlPanelOptions* options) : FList(list), FOptions(options) {}

    TWallpaperCollection* Get();
    std::optional<int> CurrentCount() override;
    std::string FileNameAt(int index) override;

private:
    const TCollectionList* FList;
    TControlPanelOptions* FOptions;
};

}  // namespace qr
