// ScanFinite: fscanf for the data files, refusing numbers that are not finite.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "shell/base/data_scan.h"

namespace
{
//! An open stream over text (fmemopen keeps no copy: text must outlive it).
FILE* Over(const std::string& text)
{
    // fmemopen takes a non-const pointer, hence the cast; mode "r" only reads the buffer. The size
    // leaves out the terminating zero, so the stream ends with the last character of the text.
    return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}
}  // namespace

TEST(ScanFinite, FiniteValuesScanAsFscanfDoes)
{
    const std::string text = "gear: 7200.5 -1e3\nname 12 x\n";
    FILE* f = Over(text);
    float a = 0, b = 0;
    // Stdout is captured over the whole test to prove that finite input, mismatches and end of
    // file print nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScanFinite(f, "gear: %f %f\n", &a, &b), 2);
    EXPECT_FALSE(ScanMetNotFinite());
    EXPECT_FLOAT_EQ(a, 7200.5f);
    EXPECT_FLOAT_EQ(b, -1000.0f);
    char word[16] = {};
    int n = 0;
    double d = 0;
    // A mismatch counts as fscanf counts it.
    EXPECT_EQ(ScanFinite(f, "%15s %d %lf", word, &n, &d), 2);
    EXPECT_FALSE(ScanMetNotFinite());
    EXPECT_EQ(std::string(word), "name");
    EXPECT_EQ(n, 12);
    // The 'x' that stopped %lf is still unread, so this scan meets it again and returns 0; an
    // empty stream returns EOF instead.
    EXPECT_EQ(ScanFinite(f, "%f", &a), 0);
    fclose(f);
    f = Over("");
    EXPECT_EQ(ScanFinite(f, "%f", &a), EOF);
    EXPECT_FALSE(ScanMetNotFinite());
    fclose(f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ScanFinite, ANumberThatIsNotFiniteEndsTheCountWithALine)
{
    float x[3] = {};
    char word[256] = {};
    int n = 0, at = 0;
    double d = 0;
    // Builds a scan from a format alone. The format is captured by value because the returned
    // lambda outlives this call. All three pointers are passed each time; a format with fewer
    // conversions leaves the rest unused.
    auto floats = [&](const char* format) {
        return [&, format](FILE* f) { return ScanFinite(f, format, &x[0], &x[1], &x[2]); };
    };
    const struct
    {
        const char* text;
        std::function<int(FILE*)> scan;
        // The count of values stored before the refused one, so "100 inf" gives 1. The line names
        // the refused value by its place, counted from 1 after the label on its own format line:
        // in the three-line case "c:" has value 1 although two values came before it. Without a
        // label the text says "of a line", and a word read by %s takes a place too, which makes
        // the nan after "camera 1 2" value 4. Numbers too large for their type, such as 1e39 for a
        // float, count as inf.
        int result;
        const char* line;
    } cases[] = {
        {"friction: nan\n", floats("friction: %f\n"), 0, "not a finite number: \"friction:\" value 1 is nan\n"},
        {"friction: NAN\n", floats("friction: %f\n"), 0, "not a finite number: \"friction:\" value 1 is nan\n"},
        {"gear: 100 inf\n", floats("gear: %f %f\n"), 1, "not a finite number: \"gear:\" value 2 is inf\n"},
        {"scale: 1, -infinity, 1\n", floats("scale: %f, %f, %f\n"), 1,
         "not a finite number: \"scale:\" value 2 is -inf\n"},
        {"mass: 1e39\n", floats("mass: %f\n"), 0, "not a finite number: \"mass:\" value 1 is inf\n"},
        {"mass: 0x1p200\n", floats("mass: %f\n"), 0, "not a finite number: \"mass:\" value 1 is inf\n"},
        {"a: 1\nb: 2\nc: nan\n", floats("a: %f\nb: %f\nc: %f\n"), 2,
         "not a finite number: \"c:\" value 1 is nan\n"},
        {"camera 1 2 nan\n", [&](FILE* f) { return ScanFinite(f, "%255s %f %f %f\n", word, &x[0], &x[1], &x[2]); },
         3, "not a finite number: value 4 of a line is nan\n"},
        {"7 1e999\n", [&](FILE* f) { return ScanFinite(f, "%d %lf\n", &n, &d); }, 1,
         "not a finite number: value 2 of a line is inf\n"},
        // Suppressed and %n conversions take no place in the count; nor does a literal %.
        {"skip nan 5 1e99999\n", [&](FILE* f) { return ScanFinite(f, "%*s %*f %d%n %f\n", &n, &at, &x[0]); },
         1, "not a finite number: value 2 of a line is inf\n"},
        {"[abc] 100% nan\n", [&](FILE* f) { return ScanFinite(f, "[%255[^]]] 100%% %f\n", word, &x[0]); },
         1, "not a finite number: \"[\" value 2 is nan\n"},
    };
    for (const auto& c : cases)
    {
        // The stream reads straight from this string, so it needs a name that lives until fclose.
        const std::string text = c.text;
        FILE* f = Over(text);
        testing::internal::CaptureStdout();
        const int r = c.scan(f);
        // Taken right after the scan, since the flush and the checks below may change errno.
        const int error = errno;
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.text;
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_TRUE(ScanMetNotFinite()) << c.text;
        EXPECT_EQ(error, EDOM) << c.text;
        fclose(f);
    }
}
