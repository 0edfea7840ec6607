#pragma once
// Shared pieces of the collection tests: entries and lists built in a line,
// and a fixture with a fake platform whose program folder is a fresh folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "collection/uCollectionList.h"
#include "platform/fake/uFakePlatform.h"
#include "uTempFolder.h"

namespace qr::test {

inline TImageData Entry(std::string fileName, std::int32_t fileSize = 1000, std::int32_t width = 640,
                        std::int32_t height = 480, std::int32_t bitCount = 24, double modified = 38732.4375)
{
    TImageData entry;
    entry.FileName = std::move(fileName);
    entry.FileSize = fileSize;
    entry.Width = width;
    entry.Height = height;
    entry.BitCount = bitCount;
    entry.Modified = modified;
    return entry;
}

inline TWallpaperCollection& AddCollection(TCollectionList& list, std::string name,
                                           std::initializer_list<TImageData> entries = {})
{
    auto collection = std::make_unique<TWallpaperCollection>(std::move(name));
    TWallpaperCollection& added = *collection;
    for (const TImageData& entry : entries)
        added.Images.Add(std::make_unique<TImageData>(entry));
    if (!list.Add(collection))
        throw std::logic_error("the test added a name twice");
    return added;
}

// The list as one comparable text: names and every field of every entry.
inline std::string Describe(const TCollectionList& list)
{
    std::string text;
    for (int c = 0; c < list.Count(); ++c) {
        const TWallpaperCollection& collection = list.Items(c);
        text += "[" + collection.Name + "]";
        for (int i = 0; i < collection.Images.Count(); ++i) {
            const TImageData& e = collection.Images.Items(i);
            char modified[40];
            std::snprintf(modified, sizeof modified, "%.17g", e.Modified);
            text += " " + e.FileName + "," + std::to_string(e.FileSize) + "," + std::to_string(e.Width) + "," +
                    std::to_string(e.Height) + "," + std::to_string(e.BitCount) + "," + modified + ";";
        }
    }
    return text;
}

class CollectionFixture : public ::testing::Test {
protected:
    CollectionFixture() { Platform.Folders.Use(Folder.Path().string() + "/"); }

    TTempFolder Folder;
    TFakePlatform Platform;
};

}  // namespace qr::test
