// Input files the world tests write: each in the test process's own temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

//! Writes text to name in the temporary folder and gives the file's path.
inline std::string WriteFile(const char* name, const std::string& text)
{
    const std::string path = std::string(testing::TempDir()) + name;
    FILE* f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return path;
}
