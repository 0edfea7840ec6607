#include "platform/uDesktopBackground.h"

#include "platform/uQuindleError.h"
#include "platform/uText.h"

namespace qr {

TDesktopRgb StoredDesktopBackground(IRegistryStore& store)
{
    try {
        const std::optional<TRegValue> value = store.ReadValue(DesktopColorsPath, DesktopBackgroundValue);
        if (value && (value->Type == TRegDataType::String || value->Type == TRegDataType::ExpandString))
            if (const auto rgb = ParseRgbText(value->AsString()))
                return *rgb;
    } catch (const EQuindleError&) {
        // A store that cannot be read shows what a fresh account shows.
    }
    return FreshDesktopBackground;
}

}  // namespace qr
