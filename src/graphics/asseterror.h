// asseterror.h: the error that ends start-up when an asset file is missing, damaged or incomplete.
#pragma once

#include <stdexcept>
#include <string>

// The message names the file and what is wrong with it, ready for the player to read.
class EAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
