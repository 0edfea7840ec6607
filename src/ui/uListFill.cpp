/*
 * Builds a row per image, with its position and the properties the maker derives from it, and
 * hands all the rows to the model in one append at the end.
 */
#include "ui/uListFill.h"

#include "ui/uWallpaperListModel.h"

namespace qr {

void FillListModel(TWallpaperListModel& model, const TWallpaperImageList& images, TFilePropertiesMaker& maker,
                   const std::function<void()>& processEvents, TFillPacing pacing)
{
    using TClock = std::chrono::steady_clock;
    std::vector<TWallpaperRow> batch;
    TClock::time_point last = TClock::now();
    const int count = images.Count();
    batch.reserve(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        TWallpaperRow row;
        row.Index = p;
        row.Properties = std::make_unique<TFileProperties>(maker.Make(images.Items(p)));
        batch.push_back(std::move(row));
        // The clock is read every 64 rows: a row takes about a microsecond.
        if (processEvents && (pacing.EveryRow || (p % 64 == 63 && TClock::now() - last >= pacing.Slice))) {
            // This runs after row 63, 127 and so on, once the slice (8 ms by default) has passed
            // since the last run; with EveryRow set it runs after each row instead.
            processEvents();
            last = TClock::now();
        }
    }
    model.Rows().Append(std::move(batch));
}

}  // namespace qr
