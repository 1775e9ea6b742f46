// Scanning the game's text data files: fscanf that refuses numbers which are not finite.
//
// Every reader of the car, vehicle, type, stage map, objects, road and mesh files scans its
// lines with fixed fscanf formats and refuses a line that does not deliver all its values.
// ScanFinite is that scan with one more rule: a float read as nan or inf (or too large for a
// float) counts as a value that did not scan, so each reader's own refusal applies to it. The
// scan prints one console line naming the value; the reader's line names the file.
#pragma once

#include <cstdio>

//! fscanf(f, format, ...), except that the first float conversion (%f, %e, %g, %a) whose
//! value is not finite ends the count: the result is the number of conversions before it
//! (EOF stays EOF), errno is EDOM and ScanMetNotFinite() is true until the next scan. The
//! input is consumed as far as fscanf consumed it.
int ScanFinite(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));

//! True when the last ScanFinite on this thread stopped at a number that is not finite.
bool ScanMetNotFinite();

//! Skips white space; true when anything else follows, false at the end of the file. A list
//! reader asks this before each record: a list that ends here ended normally, and a record
//! that then does not scan whole is cut short or garbled.
bool MoreData(FILE* f);
