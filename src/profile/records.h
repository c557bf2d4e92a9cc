// records.h: the lines of the "Top 10" records table, read from the profile files.
#pragma once

#include "profile/profilerec.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSortLine {
    std::int32_t Score = 0; // TotalPoints of the file
    std::string FileName;   // within profiles/
    TProfileRec Rec;
};

// Reads every named file of profiles/ once (no digest check; damaged files are left out) and
// orders the lines by Score, highest first; equal scores keep the order of fileNames.
std::vector<TSortLine> SortedRecordLines(const std::vector<std::string>& fileNames);
