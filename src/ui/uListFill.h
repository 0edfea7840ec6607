#pragma once
// Filling the list from a collection while the window stays responsive.
#include <chrono>
#include <functional>

#include "collection/uFileProperties.h"
#include "collection/uWallpaperImageList.h"

namespace qr {

class TWallpaperListModel;

// How often waiting events are let through while filling: after every row,
// or when this much time has passed since the last time.
struct TFillPacing {
    bool EveryRow = false;
    std::chrono::microseconds Slice{8000};
};

// Appends a row for each entry, Index = its position. Rows are handed to the
// model in batches, each before the waiting events run, so the list never
// names an entry it does not show.
void FillListModel(TWallpaperListModel& model, const TWallpaperImageList& images, TFilePropertiesMaker& maker,
                   const std::function<void()>& processEvents, TFillPacing pacing = {});

}  // namespace qr
