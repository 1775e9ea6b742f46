/*
 * Checks that OsWriteFileDurably swaps in a whole new file or leaves the old one as it was, and
 * that a failure tells its cause through errno. The steps of the first test share one path and
 * build on each other: create, fail, then replace.
 */
#include "os_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

TEST(OsFile, ReplacesTheFileWholeOrNotAtAll)
{
    const std::string path = "os_file_test.txt";
    std::remove(path.c_str());

    // A new file is written whole.
    ASSERT_TRUE(OsWriteFileDurably(path.c_str(), [](FILE* f) { return std::fputs("first\n", f) >= 0; }));
    EXPECT_EQ(ReadAll(path), "first\n");

    // A writer that fails leaves the old file and no temporary file.
    EXPECT_FALSE(OsWriteFileDurably(path.c_str(), [](FILE* f) {
        std::fputs("half", f);
        return false;
    }));
    EXPECT_EQ(ReadAll(path), "first\n");
    EXPECT_FALSE(Exists(path + ".tmp"));

    // A successful write replaces it.
    ASSERT_TRUE(OsWriteFileDurably(path.c_str(), [](FILE* f) { return std::fputs("second\n", f) >= 0; }));
    EXPECT_EQ(ReadAll(path), "second\n");
    EXPECT_FALSE(Exists(path + ".tmp"));
    std::remove(path.c_str());
}

TEST(OsFile, AFolderThatIsMissingFailsWithItsCause)
{
    // Cleared first, so the ENOENT read after the call can't be left over from earlier code.
    errno = 0;
    EXPECT_FALSE(OsWriteFileDurably("no_such_folder/x.txt", [](FILE*) { return true; }));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(OsWriteFileDurably(nullptr, [](FILE*) { return true; }));
    // A bare name has no folder part, and the call must still succeed.
    EXPECT_TRUE(OsSyncParentFolder("some_file_in_the_working_folder"));
}
