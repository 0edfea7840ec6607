// The legacy list, the sample list and the collection's start-up steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "collection/CollectionTestSupport.h"
#include "collection/uCollectionStartup.h"
#include "collection/uFormatOneReader.h"
#include "render/TestPictures.h"
#include "settings/uOptions.h"

namespace qr::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t Flat(int, int) { return 0x808080; }

const std::string Jpeg = MakeJpeg(32, 24, Flat);

class StartupTest : public CollectionFixture {
protected:
    std::string ProgramFolder() const { return Platform.Folders.Program; }
    std::string Package() const { return ProgramFolder() + "collect.qdl"; }
    std::string Legacy() const { return ProgramFolder() + "wallp.sl"; }
    // The sample's full path; the picture is written when present is true.
    std::string Sample(int index, bool present = true)
    {
        const std::string name(SamplePictures[static_cast<std::size_t>(index)]);
        return present ? Folder.Write(name, Jpeg) : Folder / name;
    }
    TCollectionStartup Start(bool firstRun)
    {
        Options.SetFirstVer2Run(firstRun);
        return StartCollections(List, Options);
    }

    TOptions Options;
    TCollectionList List;
};

// Each line keeps only its text before the first bar, and CR LF, a bare CR or a bare LF all end a
// line. Here the lines are "a|xyz", the missing file, an empty line, "|a", b and the folder. The
// missing file, the empty line and "|a" (empty name before the bar) are dropped, which leaves a, b
// and the folder.
TEST_F(StartupTest, TheLegacyReaderKeepsExistingFilesBeforeTheirBar)
{
    const std::string a = Folder.Write("a.jpg", "x");
    const std::string b = Folder.Write("b c.jpg", "x");
    const std::string list = Folder.Write("list.sl", a + "|xyz\r\n" + Folder / "missing.jpg" + "\r\n\r\n|" + a +
                                                         "\r" + b + "\n" + Folder.Path().string());
    TFormatOneReader reader;
    // Seeded with a stale name to show that Read replaces the list rather than appending to it.
    reader.Files = {"stale"};
    reader.Read(list);
    // A folder passes the test that a file exists.
    EXPECT_EQ(reader.Files, (std::vector<std::string>{a, b, Folder.Path().string()}));
    // A list file that does not exist empties Files instead of leaving the earlier result in
    // place.
    reader.Read(Folder / "missing.sl");
    EXPECT_TRUE(reader.Files.empty());
}

// Every line is the given folder, a collection subfolder and a sample name, ending in CR LF, so
// counting LF characters counts the samples; no backslash appears anywhere.
TEST_F(StartupTest, TheSampleListNamesTheSeventeenSamplesInOrder)
{
    const std::string text = SampleListText("/opt/quindle/");
    EXPECT_TRUE(text.starts_with("/opt/quindle/collection/800voyBorged.jpg\r\n/opt/quindle/collection/aston3-600.jpg\r\n"));
    EXPECT_TRUE(text.ends_with("/opt/quindle/collection/sla_mercedes.jpg\r\n/opt/quindle/collection/z8-bmw-2.jpg\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 17);
    EXPECT_EQ(text.find("\\"), std::string::npos);
}

// An older version's list waiting for its import is not replaced by the samples.
TEST_F(StartupTest, TheSampleListIsAddedToAListAlreadyThere)
{
    const std::string mine = Folder.Write("mine.jpg", Jpeg);
    // The legacy list already holds the user's picture and one sample name, so the sample list may
    // only append what is not there yet.
    Folder.Write("wallp.sl", mine + "|old\r\n" + Sample(3, false));
    WriteSampleList(ProgramFolder(), ProgramFolder());
    // Written twice to show that a second write repeats no name.
    WriteSampleList(ProgramFolder(), ProgramFolder());
    std::string samples = SampleListText(ProgramFolder());
    const std::string car2 = Sample(3, false) + "\r\n";
    // The expected text is the old content, then the one sample it already named, then the sample
    // list minus that sample.
    samples.erase(samples.find(car2), car2.size());
    EXPECT_EQ(ReadFile(Legacy()), mine + "|old\r\n" + car2 + samples);

    const std::string car = Sample(2);
    // Even without the first-run flag the waiting legacy list is imported into Default. Only
    // sample 2 exists on disk, so the collection holds mine and that car. The 10 is the length of
    // "[Default] ".
    Start(false);
    EXPECT_EQ(Describe(List).substr(0, 10 + mine.size()), "[Default] " + mine);
    EXPECT_EQ(List.Items(0).Images.Count(), 2);
    EXPECT_EQ(List.Items(0).Images.Items(1).FileName, car);
}

TEST_F(StartupTest, FirstStartWithoutSamplesLeavesAnEmptyPackageAndADefaultCollection)
{
    // With no sample picture on disk the import finds the list but adds nothing. The list is then
    // removed, the package is created empty, and the collection in memory gets only Default.
    const TCollectionStartup result = Start(true);
    EXPECT_TRUE(result.Errors.empty());
    EXPECT_EQ(result.PackageFile, Package());
    EXPECT_TRUE(result.SampleListWritten);
    EXPECT_TRUE(result.Import.Found);
    EXPECT_EQ(result.Import.Added, 0);
    EXPECT_FALSE(fs::exists(Legacy()));
    EXPECT_EQ(ReadFile(Package()), "");
    EXPECT_TRUE(result.DefaultMade);
    EXPECT_EQ(Describe(List), "[Default]");
}

TEST_F(StartupTest, FirstStartImportsTheSamplesThatExistInOrder)
{
    // The samples are written in the order 6 then 2, yet the collection lists 2 first, so the
    // order follows the sample list. Sample 0 is named but never written, so it is skipped without
    // being reported as unusable.
    const std::string flower = Sample(6), car = Sample(2);
    const std::string broken = Folder.Write(std::string(SamplePictures[12]), "no jpeg");
    Sample(0, false);
    const TCollectionStartup result = Start(true);
    EXPECT_TRUE(result.Errors.empty());
    EXPECT_EQ(result.Import.Added, 2);
    // One unreadable picture costs only itself.
    EXPECT_EQ(result.Import.Unusable, std::vector<std::string>{broken});
    // Two pictures were imported, so no Default collection has to be made.
    EXPECT_FALSE(result.DefaultMade);
    ASSERT_EQ(List.Count(), 1);
    const TWallpaperImageList& images = List.Items(0).Images;
    ASSERT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Items(0).FileName, car);
    EXPECT_EQ(images.Items(1).FileName, flower);
    EXPECT_EQ(images.Items(1).Width, 32);
    EXPECT_EQ(images.Items(1).FileSize, static_cast<std::int32_t>(Jpeg.size()));
    // The package on disk must match what the list writes, which shows that the import saved it.
    EXPECT_EQ(ReadFile(Package()), List.WriteText());
}

TEST_F(StartupTest, ALaterStartReadsThePackageAsItIs)
{
    Folder.Write("collect.qdl", "*Mine\r\n/p/a.jpg|1|2|3|4|0|\r\n*Default\r\n");
    const TCollectionStartup result = Start(false);
    EXPECT_TRUE(result.Errors.empty());
    EXPECT_FALSE(result.SampleListWritten);
    EXPECT_FALSE(result.Import.Found);
    EXPECT_FALSE(result.DefaultMade);
    // The fields after the file name come back as written, and the empty Default collection is
    // kept.
    EXPECT_EQ(Describe(List), "[Mine] /p/a.jpg,1,2,3,4,0;[Default]");
}

// After the settings were lost, a first start again must not cost the user's package.
TEST_F(StartupTest, AnImportKeepsThePackageAndAddsNothingTwice)
{
    const std::string car = Sample(2);
    Folder.Write("collect.qdl", "*Mine\r\n/p/a.jpg|1|2|3|4|0|\r\n");
    // The first-run flag is set with a package already there. Mine stays first and the samples go
    // into a Default after it; the car's entry shows the JPEG's byte size and then its dimensions.
    Start(true);
    EXPECT_TRUE(Describe(List).starts_with("[Mine] /p/a.jpg,1,2,3,4,0;[Default] " + car + "," + std::to_string(Jpeg.size()) + ",32,24,24,"))
        << Describe(List);
    const std::string first = ReadFile(Package());
    // A second import finds every sample already present, adds none, and leaves the package text
    // unchanged.
    const TCollectionStartup again = Start(true);
    EXPECT_EQ(again.Import.Added, 0);
    EXPECT_EQ(ReadFile(Package()), first);
}

TEST_F(StartupTest, ThePackageFileIsTheOptionOrTheDefault)
{
    const std::string elsewhere = Folder.Write("elsewhere/mine.qdl", "*Elsewhere\r\n");
    Options.SetCurrentCollectionFile(elsewhere);
    EXPECT_EQ(Start(false).PackageFile, elsewhere);
    EXPECT_EQ(Describe(List), "[Elsewhere]");
    Options.SetCurrentCollectionFile("");
    // An empty option falls back to the package in the program folder.
    EXPECT_EQ(PackageFileName(Options), Package());
}

// The working files apart from a program folder that is not the user's own.
class StartupApartTest : public StartupTest {
protected:
    StartupApartTest()
    {
        // Both paths end in a separator because the package and list names are built by appending
        // to them.
        Platform.Folders.Program = Folder / "program/";
        Platform.Folders.Working = Folder / "working/";
        fs::create_directories(Platform.Folders.Working);
    }
    std::string Shipped(int index) { return Folder.Write("program/" + std::string(SamplePictures[index]), Jpeg); }
    // Sorted so that two snapshots compare equal whatever order the directory iteration gives.
    std::vector<std::string> ProgramFiles()
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Platform.Folders.Program))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(StartupApartTest, TheFirstStartListsTheShippedSamplesInTheWorkingFolder)
{
    const std::string car = Shipped(2), flower = Shipped(6);
    const std::vector<std::string> shipped = ProgramFiles();
    const TCollectionStartup result = Start(true);
    EXPECT_TRUE(result.Errors.empty());
    EXPECT_EQ(result.PackageFile, Platform.Folders.Working + "collect.qdl");
    EXPECT_EQ(result.Import.Added, 2);
    // The legacy list is written to the working folder and deleted once the import has used it.
    EXPECT_FALSE(fs::exists(Platform.Folders.Working + "wallp.sl")) << "imported, then removed";
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0).Images.Items(0).FileName, car);
    EXPECT_EQ(List.Items(0).Images.Items(1).FileName, flower);
    EXPECT_EQ(ReadFile(result.PackageFile), List.WriteText());
    EXPECT_EQ(ProgramFiles(), shipped) << "nothing is written beside the shipped parts";
}

TEST_F(StartupApartTest, ThePackageTheOtherLayoutStoredIsTheWorkingFoldersOne)
{
    const std::string working = Platform.Folders.Working + "collect.qdl";
    // A stored package in the program folder is mapped to the working folder's package, while the
    // option itself is left unchanged.
    Options.SetCurrentCollectionFile(Platform.Folders.Program + "collect.qdl");
    EXPECT_EQ(PackageFileName(Options), working);
    EXPECT_EQ(Options.CurrentCollectionFile(), Platform.Folders.Program + "collect.qdl") << "the setting is kept";
    // A package the user chose elsewhere stays theirs.
    Options.SetCurrentCollectionFile(Folder / "mine.qdl");
    EXPECT_EQ(PackageFileName(Options), Folder / "mine.qdl");
    // Where the program folder is the working folder, its package is the package.
    Platform.Folders.Use(Platform.Folders.Program);
    Options.SetCurrentCollectionFile(Platform.Folders.Program + "collect.qdl");
    EXPECT_EQ(PackageFileName(Options), Platform.Folders.Program + "collect.qdl");
}

TEST_F(StartupTest, AStepThatFailsDoesNotStopTheOthers)
{
    const std::string package = Folder.Write("data/collect.qdl", "*Kept\r\n");
    Options.SetCurrentCollectionFile(package);
    // Only the sample-list write fails; the error names that file, and the package taken from the
    // option still loads.
    Platform.Folders.Use(Folder / "not there/");  // the sample list cannot be written
    const TCollectionStartup result = Start(true);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_NE(result.Errors[0].find("wallp.sl"), std::string::npos);
    EXPECT_EQ(Describe(List), "[Kept]");
}

TEST_F(StartupTest, AnUnreadablePackageIsNotReplacedByTheImport)
{
    // A directory in the package's place makes both the import's save and the load fail.
    fs::create_directory(Package());
    const TCollectionStartup result = Start(true);
    EXPECT_EQ(result.Errors.size(), 2u);  // the import and the load
    EXPECT_TRUE(fs::exists(Legacy()));     // kept for the next start
    EXPECT_TRUE(result.DefaultMade);
}

TEST_F(StartupTest, DamagedOrEmptyPackagesAtStart)
{
    Folder.Write("collect.qdl", "*A\r\nbroken\r\n/p/b.jpg|1|2|3|4|0|\r\n");
    Start(false);
    EXPECT_EQ(Describe(List), "[A] /p/b.jpg,1,2,3,4,0;");
    // The line without the bar-separated fields is skipped and counted, and the valid entry after
    // it is still read.
    EXPECT_EQ(List.LastRead().SkippedLines, 1);

    Folder.Write("collect.qdl", "");
    // An empty package gives a Default collection in memory only.
    EXPECT_TRUE(Start(false).DefaultMade);
    EXPECT_EQ(Describe(List), "[Default]");
    EXPECT_EQ(ReadFile(Package()), "");  // the first edit writes it
}

TEST_F(StartupTest, LeftoversOfASaveCutShortAreRemoved)
{
    // A file named like a cut-short save of the package, a dot then the name then a tmp- suffix,
    // must be deleted at start.
    const std::string leftover = Folder.Write(".collect.qdl.tmp-Ab3dE6gH", "*Half");
    Start(false);
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace qr::test
