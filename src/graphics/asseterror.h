// asseterror.h: the error that ends start-up when an asset file is missing, damaged or incomplete.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// The message names the file and what is wrong with it, ready for the player to read.
class EAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs load, which reads fileName, and raises its stream, decompression and allocation errors as
// EAssetError naming the file: the loaders do not say which file failed, and the player needs to
// know which one to restore.
void LoadNamingFile(const std::string& fileName, const std::function<void()>& load);
