// pngimage.cpp: pixel-by-pixel conversion between QImage and TBT, the role's pixel rules, and the
// pack bytes of a list of pictures.
#include "tools/pack/pngimage.h"

#include "graphics/assetlayout.h"
#include "graphics/packwriter.h"

TBT ImageToTBT(const QImage& picture) {
    // ARGB32 holds colours not multiplied by alpha, so a transparent pixel keeps its colour. It
    // also gives the 32-bit pixels that the cast of the scan line to QRgb needs.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    TBT result;
    result.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint32_t* row = result.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = line[x];
            // QRgb has red above blue, while a TBT pixel has red in the lowest byte, so the two
            // change places: 0x80112233 becomes 0x80332211. Alpha is made unsigned before the
            // shift because 255 << 24 does not fit an int.
            row[x] = static_cast<std::uint32_t>(qRed(c)) | qGreen(c) << 8 | qBlue(c) << 16 |
                     static_cast<std::uint32_t>(qAlpha(c)) << 24;
        }
    }
    return result;
}

QImage TBTToImage(const TBT& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.Height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            std::uint32_t p = row[x];
            // The shifts bind tighter than the masks, so each byte is moved down and then cut out.
            // Alpha needs no mask, being the top byte of an unsigned value.
            line[x] = qRgba(p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF, p >> 24);
        }
    }
    return image;
}

void FitPixelsToRole(TBT& picture, TPixelRole role) {
    for (std::uint32_t& p : picture.Pixels) {
        if (role == TPixelRole::Opaque) {
            p |= Asset::OpaqueAlpha;
        } else if (role == TPixelRole::RedKey) {
            // Alpha 127 makes any colour the key, while 128 keeps a colour other than the key and
            // makes it fully opaque.
            bool key = (p >> 24) < 128 || (p & 0x00FFFFFF) == Asset::RedKey;
            p = key ? Asset::RedKey : p | Asset::OpaqueAlpha;
        }
    }
}

std::vector<std::uint8_t> PackBytes(const std::vector<TBT>& pictures) {
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(pictures.size());
    for (const TBT& picture : pictures) {
        records.push_back(ImageRecord(picture, false));
    }
    return PackFile(records, true);
}
