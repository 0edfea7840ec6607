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

// Appends a row for each entry, Index = its position, letting waiting events
// run meanwhile. The rows reach the model at once at the end: a view lays out
// all its rows again after each change, so handing them over in batches would
// make the fill quadratic (the list is not repainted while it fills anyway).
void FillListModel(TWallpaperListModel& model, const TWallpaperImageList& images, TFilePropertiesMaker& maker,
                   const std::function<void()>& processEvents, TFillPacing pacing = {});

}  // namespace qr
