#!/bin/sh
# Runs one test program with a temporary folder of its own (GoogleTest's TempDir follows
# TEST_TMPDIR), so tests that run at the same time never write over each other's files.
dir=$(mktemp -d /tmp/maront_test_XXXXXX) || exit 1
TEST_TMPDIR="$dir" "$@"
rc=$?
rm -rf "$dir"
exit $rc
