// profilecheck.h: what a profile file holds and what the game would make of it, for the
// pellmore-profile tool and its tests.
#pragma once

#include "profile/profilerec.h"

#include <cstddef>
#include <string>
#include <vector>

struct TProfileReport {
    std::string FileName;
    bool Readable = false;         // a regular file (or a link to one) that could be read
    bool Unpacked = false;         // its zlib stream inflated without error
    std::size_t UnpackedBytes = 0; // counted up to one byte past a record
    bool HasRecord = false;        // a whole record: the game lists this file
    TProfileRec Rec;
    bool DigestOfName = false;  // the stored digest is that of the stored name
    bool NamedByDigest = false; // the file name is the stored digest: loading the name reads it

    bool Healthy() const { return HasRecord && DigestOfName && NamedByDigest; }
};

// Reads no more of the file than the game would.
TProfileReport CheckProfileFile(const std::string& path);
// Plain sentences, one per problem; none for a healthy file.
std::vector<std::string> ProfileProblems(const TProfileReport& report);
