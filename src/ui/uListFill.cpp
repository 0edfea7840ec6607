#include "ui/uListFill.h"

#include "ui/uWallpaperListModel.h"

namespace qr {

void FillListModel(TWallpaperListModel& model, const TWallpaperImageList& images, TFilePropertiesMaker& maker,
                   const std::function<void()>& processEvents, TFillPacing pacing)
{
    using TClock = std::chrono::steady_clock;
    std::vector<TWallpaperRow> batch;
    auto publish = [&] {
        model.Rows().Append(std::move(batch));
        batch.clear();
        if (processEvents)
            processEvents();
    };
    TClock::time_point last = TClock::now();
    const int count = images.Count();
    for (int p = 0; p < count; ++p) {
        TWallpaperRow row;
        row.Index = p;
        row.Properties = std::make_unique<TFileProperties>(maker.Make(images.Items(p)));
        batch.push_back(std::move(row));
        // The clock is read every 64 rows: a row takes about a microsecond.
        if (pacing.EveryRow || (p % 64 == 63 && TClock::now() - last >= pacing.Slice)) {
            publish();
            last = TClock::now();
        }
    }
    if (!batch.empty())
        model.Rows().Append(std::move(batch));
}

}  // namespace qr
