// The package file of 100,000 entries: its text made and read in memory, and
// saved (atomically, flushed to the disk) and loaded as a file; and the
// entries of 1,000 JPEG files made from their headers. The files are made
// once at start-up in a temporary folder.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/uCollectionList.h"

namespace {

namespace fs = std::filesystem;

// Split evenly over four collections, so 25,000 each; the read-back check relies on that.
constexpr int Entries = 100000;
constexpr int JpegFiles = 1000;

// A folder from mkdtemp, removed with all its contents when destroyed; removal errors are ignored.
class TBenchFolder {
public:
    TBenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quindle-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the string is writable and kept.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        Path = pattern;
    }
    ~TBenchFolder()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

TBenchFolder& Folder()
{
    // Made on the first call and removed at program exit, after all benchmarks.
    static TBenchFolder folder;
    return folder;
}

// Paths as a picture folder has them: nested folders, long names.
qr::TCollectionList& BigList()
{
    static qr::TCollectionList list;
    // Filled only on the first call; later calls return the same list.
    if (list.Count() == 0)
        for (int c = 0; c < 4; ++c) {
            auto collection = std::make_unique<qr::TWallpaperCollection>("Collection " + std::to_string(c));
            for (int i = 0; i < Entries / 4; ++i) {
                auto entry = std::make_unique<qr::TImageData>();
                // Gives 25 top folders and 97 subfolders: i = 30 gives /2005/Holiday
                // 30/IMG_100030.jpg.
                entry->FileName = "/home/someone/Pictures/" + std::to_string(2000 + i % 25) + "/Holiday " +
                                  std::to_string(i % 97) + "/IMG_" + std::to_string(100000 + i) + ".jpg";
                entry->FileSize = 2000000 + i * 37;
                entry->Width = 4000;
                entry->Height = 3000;
                entry->BitCount = 24;
                entry->Modified = 43000.0 + i / 1000.0 + 0.123456789;
                collection->Images.Add(std::move(entry));
            }
            list.Add(collection);
        }
    return list;
}

const std::string& BigText()
{
    // Written once and shared as the byte count and as the input to the read and load benchmarks.
    static const std::string text = BigList().WriteText();
    return text;
}

void BM_WritePackageText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BigList().WriteText());
    // The bytes per round are the text's size, whichever direction is timed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigText().size()));
}
BENCHMARK(BM_WritePackageText)->Unit(benchmark::kMillisecond);

void BM_ReadPackageText(benchmark::State& state)
{
    // One list reads the text every round.
    qr::TCollectionList list;
    for (auto _ : state)
        list.ReadText(BigText());
    // Checked once after the rounds: the first collection must hold 25,000 entries.
    if (list.Items(0).Images.Count() != Entries / 4)
        state.SkipWithError("the text did not read back");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigText().size()));
}
BENCHMARK(BM_ReadPackageText)->Unit(benchmark::kMillisecond);

void BM_SavePackageFile(benchmark::State& state)
{
    const std::string file = (Folder().Path / "collect.qdl").string();
    // Each round overwrites the same file; real time is used since flushing to the disk is mostly
    // waiting, not CPU.
    for (auto _ : state)
        BigList().SaveToFile(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigText().size()));
}
BENCHMARK(BM_SavePackageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPackageFile(benchmark::State& state)
{
    const std::string file = (Folder().Path / "load.qdl").string();
    // The file is written once, before timing; the temporary stream closes at the end of this
    // statement.
    std::ofstream(file, std::ios::binary) << BigText();
    qr::TCollectionList list;
    for (auto _ : state)
        list.LoadFromFile(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigText().size()));
}
BENCHMARK(BM_LoadPackageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A camera-like JPEG: JFIF, then an application segment of metadata with a
// thumbnail's worth of bytes, then the picture.
std::string MakeCameraJpeg(int width, int height, int seed)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size; the buffer is copied and freed after
    // compression.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // An APP1 block of 12,000 bytes: Exif and two NUL bytes, then filler that depends on seed. It
    // is written after start_compress, so it follows the JFIF header.
    std::string metadata = "Exif";
    metadata.append(2, '\0');
    for (int i = 0; metadata.size() < 12000; ++i)
        metadata += static_cast<char>((i * 31 + seed) & 0xFF);
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(metadata.data()),
                      static_cast<unsigned>(metadata.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 3; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>((x * 3 + y * 5 + seed) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

const std::vector<std::string>& JpegPaths()
{
    static std::vector<std::string> paths;
    // The files are made once, on the first call, which comes before the timed loop.
    if (paths.empty()) {
        fs::create_directory(Folder().Path / "jpeg");
        for (int i = 0; i < JpegFiles; ++i) {
            const std::string path = (Folder().Path / "jpeg" / ("IMG_" + std::to_string(i) + ".jpg")).string();
            // Sizes run 320-326 by 240-244: file 999 is 325 x 244.
            std::ofstream(path, std::ios::binary) << MakeCameraJpeg(320 + i % 7, 240 + i % 5, i);
            paths.push_back(path);
        }
    }
    return paths;
}

void BM_AddJpegFiles(benchmark::State& state)
{
    const std::vector<std::string>& paths = JpegPaths();
    for (auto _ : state) {
        // A fresh list each round, so every file is added to an empty list.
        qr::TWallpaperImageList list;
        for (const std::string& path : paths)
            list.AddFile(path);
        // The last file's width, 325, must come back from its header.
        if (list.Items(JpegFiles - 1).Width != 320 + (JpegFiles - 1) % 7)
            state.SkipWithError("wrong facts");
    }
    // The items are the files added: 1,000 per round.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * JpegFiles));
}
BENCHMARK(BM_AddJpegFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
