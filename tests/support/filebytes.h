// filebytes.h: the whole of a file as bytes, for checks that two files are the same to the byte; a
// missing file reads as none.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<char> FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
