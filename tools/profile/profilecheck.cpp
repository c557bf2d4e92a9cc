// profilecheck.cpp: the verdict on one profile file, read within the game's own limits so the
// tool sees a file as the game does.
#include "tools/profile/profilecheck.h"

#include "graphics/packstream.h"
#include "platform/fileread.h"
#include "platform/memstream.h"
#include "profile/md5.h"
#include "profile/profile.h"

#include <filesystem>

// Works in stages: read, unpack, decode, compare. The first stage that fails ends the work, and
// the flags after it keep their false defaults, so Healthy is false as well.
TProfileReport CheckProfileFile(const std::string& path) {
    TProfileReport report;
    const std::filesystem::path file(path);
    report.FileName = file.filename().string();
    TMemoryStream stream;
    report.Readable = ReadFileAtMost(path, TPlayerProf::MaxFileBytes, stream.Bytes);
    if (!report.Readable) {
        return report;
    }
    // Only a decompression error counts as a verdict on the file; other exceptions go on to the
    // caller.
    try {
        UnpackStreamAtMost(stream, TPlayerProf::UnpackLimit);
        report.Unpacked = true;
    } catch (const EDecompressionError&) {
        return report;
    }
    // The stream now holds the unpacked bytes, so this is no longer the size of the file.
    report.UnpackedBytes = stream.Size();
    report.HasRecord = DecodeProfileRec(stream.Bytes, report.Rec);
    if (report.HasRecord) {
        report.DigestOfName = report.Rec.Hash == MD5Hex(report.Rec.Name);
        // stem drops the extension, so only the part before .txt is compared, and the match is
        // exact, letter case included.
        report.NamedByDigest = file.stem().string() == report.Rec.Hash;
    }
    return report;
}

// Follows the stages of CheckProfileFile. A failure in the first three is returned alone, because
// nothing after it was examined; the two digest checks are independent, so both may be reported.
std::vector<std::string> ProfileProblems(const TProfileReport& r) {
    if (!r.Readable) {
        return {"not a readable regular file; the game skips it"};
    }
    if (!r.Unpacked) {
        return {"not a zlib stream, or a damaged one; the game skips it"};
    }
    if (!r.HasRecord) {
        return {"unpacks to " + std::to_string(r.UnpackedBytes) + " bytes, fewer than " +
                std::to_string(TProfileRec::Size) + "; the game skips it"};
    }
    std::vector<std::string> problems;
    if (!r.DigestOfName) {
        problems.push_back("the stored digest is not that of the stored name");
    }
    if (!r.NamedByDigest) {
        problems.push_back("the file name is not the stored digest: the name is listed, but its "
                           "counters load from " +
                           MD5Hex(r.Rec.Name) + ".txt");
    }
    return problems;
}
