/*
 * Wraps vfscanf with a second pass over the format that inspects the floats just stored.
 * ScanFinite keeps two argument lists in step: one for the scan, one to revisit the same pointers.
 * When it meets nan or infinity it shortens the returned count, prints a line through Report and
 * sets a flag that ScanMetNotFinite reads. MoreData is a separate look-ahead for list readers.
 */
#include "shell/base/data_scan.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <string>

namespace
{
// One flag per thread, so a scan on a worker cannot change the answer the main thread gets.
thread_local bool metNotFinite = false;

enum class Width { plain, h, hh, l, ll, L, other };

bool IsFloatConversion(char c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' ||
           c == 'A';
}

//! The format line's literal start up to its first conversion, such as "friction:".
std::string LineKey(const char* lineStart)
{
    // Stops at a newline too, so a line without conversions does not take in text from the next
    // one. A line that begins with a conversion gives an empty key, and Report then leaves the
    // name out.
    const char* end = lineStart;
    while (*end && *end != '%' && *end != '\n')
        ++end;
    std::string key(lineStart, end);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
        key.pop_back();
    size_t first = 0;
    while (first < key.size() && std::isspace(static_cast<unsigned char>(key[first])))
        ++first;
    return key.substr(first);
}

void Report(const char* lineStart, int valueInLine, double number)
{
    const std::string key = LineKey(lineStart);
    if (key.empty())
        printf("not a finite number: value %d of a line is %g\n", valueInLine, number);
    else
        printf("not a finite number: \"%s\" value %d is %g\n", key.c_str(), valueInLine, number);
}
}  // namespace

int ScanFinite(FILE* f, const char* format, ...)
{
    metNotFinite = false;
    errno = 0;
    va_list args, walk;
    va_start(args, format);
    // The copy must be made before vfscanf uses up args; the walk below then starts again at the
    // first pointer.
    va_copy(walk, args);
    const int read = vfscanf(f, format, args);
    va_end(args);
    int result = read;
    // Walk the conversions that were made and look at each float among them.
    int made = 0;
    const char* lineStart = format;
    int inLine = 0;
    // Runs over completed conversions only, because later pointers may refer to values that were
    // never written. When vfscanf returns EOF, which is negative, the loop is skipped and EOF is
    // returned unchanged.
    for (const char* p = format; *p && made < read; ++p)
    {
        if (*p == '\n')
        {
            lineStart = p + 1;
            inLine = 0;
        }
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;
        // A conversion with * stores nothing and has no argument, so it is parsed to its end but
        // takes nothing from walk and is not counted.
        const bool assigned = *p != '*';
        if (!assigned)
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        Width width = Width::plain;
        // For hh and ll the first letter is skipped here and the second by the common step below,
        // leaving p on the conversion letter.
        if (*p == 'h')
            width = p[1] == 'h' ? (++p, Width::hh) : Width::h;
        else if (*p == 'l')
            width = p[1] == 'l' ? (++p, Width::ll) : Width::l;
        else if (*p == 'L')
            width = Width::L;
        else if (*p == 'j' || *p == 'z' || *p == 't' || *p == 'q')
            width = Width::other;
        if (width != Width::plain)
            ++p;
        const char c = *p;
        if (c == '[')
        {
            // A scan set: "]" right after "[" or "[^" belongs to the set.
            ++p;
            if (*p == '^')
                ++p;
            if (*p == ']')
                ++p;
            while (*p && *p != ']')
                ++p;
        }
        if (!*p)
            break;
        if (!assigned)
            continue;
        if (c == 'n')
        {
            (void)va_arg(walk, void*);  // takes a pointer but is not counted
            continue;
        }
        double number = 0.0;
        bool finite = true;
        if (IsFloatConversion(c) && width == Width::plain)
        {
            // The pointer type must match the length modifier: reading a double through a float
            // pointer would test the wrong bits.
            number = *va_arg(walk, float*);
            finite = std::isfinite(number);
        }
        else if (IsFloatConversion(c) && width == Width::l)
        {
            number = *va_arg(walk, double*);
            finite = std::isfinite(number);
        }
        else if (IsFloatConversion(c) && width == Width::L)
        {
            const long double v = *va_arg(walk, long double*);
            number = static_cast<double>(v);
            finite = std::isfinite(v);
        }
        else
        {
            (void)va_arg(walk, void*);
        }
        if (!finite)
        {
            Report(lineStart, inLine + 1, number);
            metNotFinite = true;
            // Counts the values before the bad one: for "%f %f" reading "1 nan", vfscanf gives 2
            // and the caller gets 1. errno is set after Report, since printing may change it.
            result = made;
            errno = EDOM;
            break;
        }
        ++made;
        ++inLine;
    }
    va_end(walk);
    return result;
}

bool ScanMetNotFinite() { return metNotFinite; }

bool MoreData(FILE* f)
{
    int c;
    while ((c = std::fgetc(f)) != EOF)
        if (!std::isspace(c))
        {
            // Puts the character back so that the next scan starts with it.
            std::ungetc(c, f);
            return true;
        }
    return false;
}
