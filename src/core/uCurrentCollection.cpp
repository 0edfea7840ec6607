/*
 * Looks up the current collection through the list and the options on every call, so a change of
 * CollectionIndex takes effect at once. Counts and names come from that collection's images; a
 * missing collection gives no count and makes FileNameAt raise.
 */
#include "core/uCurrentCollection.h"

#include "platform/uQuindleError.h"

namespace qr {

TWallpaperCollection* TCurrentCollection::Get()
{
    if (!FList || !FOptions)
        return nullptr;
    return FList->Current(FOptions->CollectionIndex());
}

std::optional<int> TCurrentCollection::CurrentCount()
{
    const TWallpaperCollection* collection = Get();
    return collection ? std::optional<int>(collection->Images.Count()) : std::nullopt;
}

std::string TCurrentCollection::FileNameAt(int index)
{
    TWallpaperCollection* collection = Get();
    if (!collection || index < 0 || index >= collection->Images.Count())
        throw EQuindleError("no entry " + std::to_string(index) + " in the current collection");
    return collection->Images.Items(index).FileName;
}

}  // namespace qr
