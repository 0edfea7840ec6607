// The package file: its lines byte for byte, the reading of damaged files
// (skipped lines, backups before the first rewrite) and the saves that never
// leave a half-written file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <set>

#include "collection/CollectionTestSupport.h"
#include "collection/uCollectionError.h"
#include "collection/uPackageText.h"
#include "platform/uAtomicFile.h"

namespace qr::test {
namespace {

namespace fs = std::filesystem;

// One entry line: path, size, width, height, bits and time, each ended by a bar, then CR LF. The
// time is the date-time times 10^10: 38732.4375 gives 387324375000000.
const std::string RoseLine = "C:\\Pictures\\rose.jpg|48213|800|600|24|387324375000000|\r\n";

// Every file of the folder whose name starts with prefix.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().starts_with(prefix))
            names.push_back(item.path().filename().string());
    // Sorted so that tests can index the names in a fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

class PackageFileTest : public CollectionFixture {
protected:
    std::string Package = Folder / "collect.qdl";

    // Backups of damaged packages carry the package name followed by ".bad-".
    std::vector<std::string> Backups() const { return FilesStartingWith(Folder.Path(), "collect.qdl.bad-"); }
    // Temporaries of a save are hidden files that begin with a dot and the package name.
    std::vector<std::string> Leftovers() const { return FilesStartingWith(Folder.Path(), ".collect.qdl"); }
};

// An unreadable package is not a damaged one: the list read from it (empty)
// never replaces it. Run by an unprivileged user, so that the permissions
// hold even when the tests run as root.
TEST_F(PackageFileTest, AnUnreadablePackageIsLeftAsItIs)
{
    const std::string content = "*Mine\r\n" + RoseLine;
    Folder.Write("collect.qdl", content);
    // The folder stays open, so only the file's own permissions keep the reader out.
    fs::permissions(Folder.Path(), fs::perms::all);
    fs::permissions(Package, fs::perms::owner_read | fs::perms::owner_write);
    // Root ignores file permissions, so as root the file keeps only its owner's rights and the
    // child switches to another user before reading.
    if (::geteuid() != 0)
        fs::permissions(Package, fs::perms::none);
    const pid_t child = ::fork();
    if (child == 0) {
        // The exit codes tell the parent what went wrong: 10 the user could not be changed, 11 the
        // read worked, 12 another error number, 13 the save went through.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        TCollectionList list;
        try {
            list.LoadFromFile(Package);
            ::_exit(11);
        } catch (const EOSError& e) {
            if (e.ErrorNumber() != EACCES)
                ::_exit(12);
        }
        // The list is now an empty default, just as at start-up. Saving it must fail, or it would
        // replace the content that could not be read.
        EnsureDefaultCollection(list);
        try {
            list.SaveToFile(Package);  // as at exit
            ::_exit(13);
        } catch (const ECollectionError&) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    // The rights come back so the parent can compare the content and the folder can be removed.
    fs::permissions(Package, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(Package), content);
    EXPECT_TRUE(Backups().empty()) << "nothing to keep aside: it was not damaged";
}

TEST_F(PackageFileTest, TheExampleLineIsWrittenAndReadByteForByte)
{
    TCollectionList list;
    AddCollection(list, "Default", {Entry("C:\\Pictures\\rose.jpg", 48213, 800, 600, 24, 38732.4375)});
    list.SaveToFile(Package);
    // The header line is a star with the collection name, then CR LF.
    EXPECT_EQ(ReadFile(Package), "*Default\r\n" + RoseLine);

    TCollectionList read;
    read.LoadFromFile(Package);
    ASSERT_EQ(read.Count(), 1);
    const TImageData& rose = read.Items(0).Images.Items(0);
    EXPECT_EQ(rose, Entry("C:\\Pictures\\rose.jpg", 48213, 800, 600, 24, 38732.4375));
    EXPECT_FALSE(read.LastRead().Damaged());
}

TEST_F(PackageFileTest, AListComesBackTheSame)
{
    TCollectionList list;
    // Duplicate paths, a missing file with size -1, an empty name, a name with spaces and a bar,
    // and a name that differs only in letter case all round-trip.
    AddCollection(list, "Default", {Entry("/p/a.jpg"), Entry("/p/a.jpg"), Entry("/p/missing.png", -1, 0, 0, 0, 0)});
    AddCollection(list, "");
    AddCollection(list, "  Holiday | 2006  ", {Entry("", 0, 1, 1, 1, 1.5), Entry("/p/b.bmp", 7, 2, 3, 15, -1.25)});
    AddCollection(list, "default", {Entry("/p/é ü.jpg", 2147483647, -1, -2, 32, 100000.123456789)});
    list.SaveToFile(Package);
    TCollectionList read;
    read.LoadFromFile(Package);
    // Describe prints times with 17 significant digits, so any change in a time shows up.
    EXPECT_EQ(Describe(read), Describe(list));
    // Writing the read list again gives the file's bytes, so a load followed by a save changes
    // nothing.
    EXPECT_EQ(read.WriteText(), ReadFile(Package));
}

TEST_F(PackageFileTest, EmptyListsAndCollections)
{
    TCollectionList list;
    list.SaveToFile(Package);
    // An empty list writes an empty file, and an empty file reads as an empty list.
    EXPECT_EQ(ReadFile(Package), "");
    list.LoadFromFile(Package);
    EXPECT_EQ(list.Count(), 0);

    AddCollection(list, "Empty");
    AddCollection(list, "");
    list.SaveToFile(Package);
    // A collection without a name is a lone star.
    EXPECT_EQ(ReadFile(Package), "*Empty\r\n*\r\n");
    list.LoadFromFile(Package);
    EXPECT_EQ(Describe(list), "[Empty][]");
}

TEST_F(PackageFileTest, AnyLineEndIsRead)
{
    // LF, CR, CR LF and mixed endings all read the same. The empty lines that mixed endings make,
    // and a missing last line end, are not damage.
    for (const char* text : {"*A\na|1|2|3|4|0|\n*B\n", "*A\ra|1|2|3|4|0|\r*B", "*A\r\na|1|2|3|4|0|\r\n*B\r\n",
                             "*A\r\n\r\na|1|2|3|4|0|\n\r*B"}) {
        TCollectionList list;
        list.ReadText(text);
        EXPECT_EQ(Describe(list), "[A] a,1,2,3,4,0;[B]") << text;
        EXPECT_FALSE(list.LastRead().Damaged()) << text;
    }
}

// A hand-edited or foreign file: a time outside 1283 to 2516 keeps its entry
// without a time; a byte-order mark before the first collection is no part
// of its header.
TEST_F(PackageFileTest, ForeignTimesAndAByteOrderMarkLoseNothing)
{
    const struct {
        std::string Text;
        const char* Read;
    } cases[] = {
        {"*A\r\na|1|2|3|4|9223372036854775807|\r\nb|5|6|7|8|-9223372036854775808|\r\n",
         "[A] a,1,2,3,4,0; b,5,6,7,8,0;"},
        {"*A\r\na|1|2|3|4|30000000000000000|\r\n", "[A] a,1,2,3,4,0;"},
        {"\xEF\xBB\xBF*A\r\na|1|2|3|4|0|\r\n*B\r\n", "[A] a,1,2,3,4,0;[B]"},
        {"\xEF\xBB\xBF", ""},
    };
    for (const auto& c : cases) {
        TCollectionList list;
        list.ReadText(c.Text);
        EXPECT_EQ(Describe(list), c.Read) << c.Text;
        EXPECT_FALSE(list.LastRead().Damaged()) << c.Text;
    }
}

struct TStampCase {
    const char* Field;
    double Modified;
    const char* Written;
};

// The plain integer, and the decimal and exponent forms that older writers
// gave times before 1927 and from 2173 on.
TEST(StampTest, SixthFieldFormsReadAndAreWrittenAsIntegers)
{
    // Each case gives the field as read, the date-time it stands for and the integer it is written
    // back as. Written fields are rounded: "99999999999999.9" becomes 100000000000000 and "15E-1",
    // that is 1.5, becomes 2.
    for (const TStampCase& c : {TStampCase{"387324375000000", 38732.4375, "387324375000000"},
                                TStampCase{"0", 0, "0"}, TStampCase{"-0", 0, "0"},
                                TStampCase{"99999999999999.9", 9999.99999999999, "100000000000000"},
                                TStampCase{"12345678901234.5", 1234.56789012345, "12345678901235"},
                                TStampCase{"1.00000000000000E15", 100000, "1000000000000000"},
                                TStampCase{"1.5e15", 150000, "1500000000000000"},
                                TStampCase{"-12500000000", -1.25, "-12500000000"},
                                TStampCase{"15E-1", 1.5e-10, "2"}}) {
        double modified = -7;
        ASSERT_TRUE(ParseStamp(c.Field, modified)) << c.Field;
        EXPECT_DOUBLE_EQ(modified, c.Modified) << c.Field;
        std::string line;
        AppendEntryLine(line, Entry("a", 1, 2, 3, 4, modified));
        EXPECT_EQ(line, "a|1|2|3|4|" + std::string(c.Written) + "|\r\n") << c.Field;
    }
    // Not numbers.
    for (const char* field : {"", "+5", "1.5.3", "inf", "nan", "0x10", "1e", " 1", "1 "}) {
        double modified = -7;
        // A sign other than minus, blanks, hex, infinity and NaN are refused.
        EXPECT_FALSE(ParseStamp(field, modified)) << field;
    }
    // Numbers, but no times the file can keep (before 1283, after 2516): no time.
    for (const char* field : {"3e15", "-3e15", "1e400", "9223372036854775807", "-9223372036854775808"}) {
        double modified = -7;
        // These parse, but 3e15 is 300000 days, outside the range, so the time becomes 0 and the
        // line is still read.
        EXPECT_TRUE(ParseStamp(field, modified)) << field;
        EXPECT_EQ(modified, 0.0) << field;
    }
    // A time out of that range is written as no time.
    for (double modified : {1e9, -1e9, std::nan("")})
        EXPECT_EQ(StampOfTime(modified), 0);
}

struct TDamageCase {
    const char* Name;
    std::string Text;
    const char* Read;
    int Skipped;
    int Trimmed;
    int Dropped;
    bool Incomplete;
};

class DamageTest : public PackageFileTest, public ::testing::WithParamInterface<TDamageCase> {};

// One bad line costs only itself; the file is kept aside whole before the
// first rewrite, and only then.
TEST_P(DamageTest, SkipsWhatItCannotReadAndKeepsTheFileAside)
{
    const TDamageCase& c = GetParam();
    Folder.Write("collect.qdl", c.Text);
    TCollectionList list;
    list.LoadFromFile(Package);
    EXPECT_EQ(Describe(list), c.Read);
    const TPackageReadReport& report = list.LastRead();
    // Skipped lines are lost, trimmed lines keep their entry but drop the text after the sixth
    // bar, and dropped collections are repeated headers whose lines go with them.
    EXPECT_EQ(report.SkippedLines, c.Skipped);
    EXPECT_EQ(report.TrimmedLines, c.Trimmed);
    EXPECT_EQ(report.DroppedCollections, c.Dropped);
    EXPECT_EQ(report.Incomplete, c.Incomplete);

    // The first save after a damaged read keeps the old bytes aside under a new backup name.
    list.SaveToFile(Package);
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(list.LastBackup(), Folder / Backups()[0]);
    EXPECT_EQ(ReadFile(list.LastBackup()), c.Text);
    TCollectionList again;
    again.LoadFromFile(Package);
    EXPECT_EQ(Describe(again), c.Read);
    EXPECT_FALSE(again.LastRead().Damaged());

    // The same list saved again makes no backup: the damage mark from the read is used up by the
    // first save.
    list.SaveToFile(Package);  // the file is whole now: no second backup
    EXPECT_EQ(Backups().size(), 1u);
    EXPECT_EQ(list.LastBackup(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    ::testing::Values(
        TDamageCase{"NoFinalBar", "*A\r\na|1|2|3|4|0\r\nb|1|2|3|4|0|\r\n", "[A] b,1,2,3,4,0;", 1, 0, 0, false},
        TDamageCase{"NotANumber", "*A\r\na|x|2|3|4|0|\r\nb|1|2|3|4|0|\r\n", "[A] b,1,2,3,4,0;", 1, 0, 0, false},
        TDamageCase{"EmptyNumber", "*A\r\na||2|3|4|0|\r\nb|1|2|3|4|0|\r\n", "[A] b,1,2,3,4,0;", 1, 0, 0, false},
        TDamageCase{"Beyond32Bits", "*A\r\na|2147483648|2|3|4|0|\r\nb|1|2|3|4|0|\r\n", "[A] b,1,2,3,4,0;", 1, 0, 0,
                    false},
        TDamageCase{"BeforeAnyHeader", "a|1|2|3|4|0|\r\n*A\r\nb|1|2|3|4|0|\r\n", "[A] b,1,2,3,4,0;", 1, 0, 0, false},
        TDamageCase{"TextAfterTheSixthBar", "*A\r\na|1|2|3|4|0|extra\r\n", "[A] a,1,2,3,4,0;", 0, 1, 0, false},
        // The first collection of a name wins; the later one goes with its lines.
        TDamageCase{"SecondHeaderOfAName", "*A\r\na|1|2|3|4|0|\r\n*A\r\nb|1|2|3|4|0|\r\n*B\r\nc|1|2|3|4|0|\r\n",
                    "[A] a,1,2,3,4,0;[B] c,1,2,3,4,0;", 0, 0, 1, false},
        TDamageCase{"Nul", std::string("*A\r\na|1|2|3|4|0|\r\nb|1|2\0|3|4|0|\r\nc|1|2|3|4|0|\r\n", 45),
                    "[A] a,1,2,3,4,0;", 1, 0, 0, true},
        TDamageCase{"InvalidUtf8AndLongLines",
                    "*\xff\xfe\r\n" + std::string(1 << 20, 'x') + "\r\n\xc3|1|2|3|4|0|\r\n" +
                        std::string(1 << 20, '|') + "\r\n",
                    "[\xff\xfe] \xc3,1,2,3,4,0;", 2, 0, 0, false}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(PackageFileTest, EveryDamagedFileGetsABackupOfItsOwn)
{
    TCollectionList list;
    // The same list loads each damaged file and then saves it; each save keeps its own backup
    // under a different name.
    for (const char* text : {"*A\r\nbad\r\n", "*B\r\nworse\r\n"}) {
        Folder.Write("collect.qdl", text);
        list.LoadFromFile(Package);
        list.SaveToFile(Package);
    }
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 2u);
    // Compared as a set, since the sorted names need not follow the order of the saves.
    std::set<std::string> contents{ReadFile(Folder / backups[0]), ReadFile(Folder / backups[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"*A\r\nbad\r\n", "*B\r\nworse\r\n"}));
}

TEST_F(PackageFileTest, EmptyLinesAreNoDamage)
{
    Folder.Write("collect.qdl", "\r\n*A\r\n\r\n\na|1|2|3|4|0|\r\n\r\n");
    TCollectionList list;
    list.LoadFromFile(Package);
    EXPECT_EQ(Describe(list), "[A] a,1,2,3,4,0;");
    list.SaveToFile(Package);
    // Blank lines do not count as damage, so the save keeps nothing aside.
    EXPECT_TRUE(Backups().empty());
}

TEST_F(PackageFileTest, SavingToAnotherFileMakesNoBackup)
{
    Folder.Write("collect.qdl", "*A\r\nbad\r\n");
    TCollectionList list;
    list.LoadFromFile(Package);
    // Saving elsewhere keeps no backup, and the damage mark stays for the package itself.
    list.SaveToFile(Folder / "other.qdl");
    EXPECT_TRUE(FilesStartingWith(Folder.Path(), "other.qdl.bad-").empty());
    list.SaveToFile(Package);
    EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(PackageFileTest, AFileThatCannotBeReadLeavesTheListEmpty)
{
    TCollectionList list;
    AddCollection(list, "A");
    try {
        list.LoadFromFile(Folder / "missing.qdl");
        FAIL() << "no error";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
    // A failed read also drops what the list held before.
    EXPECT_EQ(list.Count(), 0);
    fs::create_directory(Folder / "folder.qdl");
    EXPECT_THROW(list.LoadFromFile(Folder / "folder.qdl"), EOSError);
}

TEST_F(PackageFileTest, AFileTooLargeIsNotReadAndIsKeptBeforeItIsReplaced)
{
    {
        std::ofstream(Package) << "*Huge\r\n";
    }
    // One byte over the limit, so the read refuses the file before reading its content.
    fs::resize_file(Package, MaxPackageBytes + 1);  // sparse: no disk used
    TCollectionList list;
    EXPECT_THROW(list.LoadFromFile(Package), ECollectionError);
    EXPECT_EQ(list.Count(), 0);
    EnsureDefaultCollection(list);
    list.SaveToFile(Package);
    ASSERT_EQ(Backups().size(), 1u);
    // The backup is the whole oversized file, kept before the new content replaces it.
    EXPECT_EQ(fs::file_size(Folder / Backups()[0]), MaxPackageBytes + 1);
    EXPECT_EQ(ReadFile(Package), "*Default\r\n");
}

TEST_F(PackageFileTest, NamesTheFileCannotHoldAreRefusedBeforeWriting)
{
    Folder.Write("collect.qdl", "*Old\r\n");
    for (const char* name : {"a|b.jpg", "a\nb.jpg", "*a.jpg"}) {
        TCollectionList list;
        AddCollection(list, "A", {Entry(name)});
        // Each refused name throws before anything is written.
        EXPECT_THROW(list.SaveToFile(Package), ECollectionError) << name;
    }
    TCollectionList list;
    AddCollection(list, "line\r\nbreak");
    EXPECT_THROW(list.SaveToFile(Package), ECollectionError);
    // The package still holds its old content after every refusal.
    EXPECT_EQ(ReadFile(Package), "*Old\r\n");
    // A header may hold a bar; an entry line cut at a bar is read as far as it goes.
    list.Clear();
    // The entry line splits at its first bar, so its numeric fields are wrong and the line is
    // skipped.
    list.ReadText("*a|b\r\n/x|y.jpg|1|2|3|4|0|\r\n");
    EXPECT_EQ(Describe(list), "[a|b]");
    EXPECT_EQ(list.LastRead().SkippedLines, 1);
}

TEST_F(PackageFileTest, AFailedSaveRaisesAndLeavesTheOldFile)
{
    TCollectionList list;
    AddCollection(list, "A", {Entry("/p/a.jpg")});
    try {
        list.SaveToFile(Folder / "no such folder/collect.qdl");
        FAIL() << "no error";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
        EXPECT_NE(std::string(e.what()).find("cannot save"), std::string::npos);
    }
    // The failed save leaves the list as it was.
    EXPECT_EQ(list.Count(), 1);
}

// A full disk, in a child so that the file size limit stays there.
TEST_F(PackageFileTest, AFullDiskKeepsThePreviousFileWhole)
{
    Folder.Write("collect.qdl", "*Old\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
        // child. A thousand lines are well over 4096 bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TCollectionList list;
        TWallpaperCollection& big = AddCollection(list, "Big");
        for (int i = 0; i < 1000; ++i)
            big.Images.Add(std::make_unique<TImageData>(Entry("/pictures/picture" + std::to_string(i) + ".jpg")));
        try {
            list.SaveToFile(Package);
        } catch (const EOSError& e) {
            ::_exit(e.ErrorNumber() == EFBIG ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success, 2: another error";
    EXPECT_EQ(ReadFile(Package), "*Old\r\n");
    // The failed save removes its temporary.
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PackageFileTest, ASaveFollowsALinkAndKeepsThePermissions)
{
    const std::string target = Folder.Write("real.qdl", "*Old\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link: the save writes through it to real.qdl and leaves the link in place.
    fs::create_symlink("real.qdl", Package);
    TCollectionList list;
    AddCollection(list, "New");
    list.SaveToFile(Package);
    EXPECT_TRUE(fs::is_symlink(Package));
    EXPECT_EQ(ReadFile(target), "*New\r\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(Leftovers().empty());
    // No temporary is left beside either the link or its target.
    EXPECT_TRUE(FilesStartingWith(Folder.Path(), ".real.qdl").empty());
}

TEST_F(PackageFileTest, LeftoversOfACutShortSaveAreRemovedByName)
{
    Folder.Write(".collect.qdl.tmp-abcd1234", "half");
    Folder.Write(".collect.qdl.tmp-short", "keep");
    Folder.Write("collect.qdl", "*A\r\n");
    // Only the first name has the form of a save's temporary, so one file is removed and the other
    // is kept.
    EXPECT_EQ(RemoveLeftoverTemporaries(Package), 1);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{".collect.qdl.tmp-short"});
    EXPECT_EQ(ReadFile(Package), "*A\r\n");
}

TEST_F(PackageFileTest, ABackupIsNeverReplaced)
{
    const std::string backup = Folder.Write("kept", "first");
    Folder.Write("collect.qdl", "second");
    try {
        // The backup name is taken, so keeping fails with EEXIST instead of overwriting it.
        KeepFileAs(Package, backup);
        FAIL() << "no error";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorNumber(), EEXIST);
    }
    EXPECT_EQ(ReadFile(backup), "first");
}

}  // namespace
}  // namespace qr::test
