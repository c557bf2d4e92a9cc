// sheet.cpp: the contact sheet: every picture of resource.txt and fonts.txt, read back from the
// packs as the game reads them, on a checkerboard that shows their transparency, labelled by pack
// and index, followed by sample lines set with the game's own fonts cut from fonts.txt.
#include "graphics/gamefiles.h"
#include "tools/forge/art/art_kit.h"
#include "tools/forge/forge.h"

#include "platform/guiapp.h"

#include "graphics/assetlayout.h"
#include "graphics/fonts.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "platform/cp1251.h"
#include "tools/pack/pngimage.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Loads both packs from disk, turns each entry into a labelled tile, arranges the tiles in rows
// and saves the result as one PNG. Both packs must have been written to the directory beforehand,
// since nothing here creates them. The tiles stay in pack order, resources before fonts, and the
// sample lines come last.
constexpr int SheetWidth = 1440;
constexpr int Margin = 12;
constexpr int LabelHeight = 16;
constexpr QRgb Backdrop = qRgb(36, 38, 46);

struct TTile {
    QString Label;
    QImage Picture;
};

// Sprites are magnified with hard pixels; skies and other big pictures stay as they are.
QImage Magnified(const QImage& picture) {
    int w = picture.width();
    int h = picture.height();
    int scale = 1;
    if (std::max(w, h) <= 32) {
        // A 96 x 40 cloud is doubled to 192 x 80, while a 684 x 320 sky is too wide and too tall
        // and stays at 1. The other two tests keep a doubled picture within the sheet's margins
        // and 640 rows.
        scale = 4;
    } else if ((w <= 100 || h <= 30) && 2 * w <= SheetWidth - 2 * Margin && 2 * h <= 640) {
        scale = 2;
    }
    return picture.scaled(w * scale, h * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage OnCheckerboard(const QImage& picture) {
    QImage tile(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            // The squares are 6 pixels wide and are made after magnifying, so they are the same
            // size behind every picture.
            tile.setPixel(x, y,
                          ((x / 6 + y / 6) % 2) != 0 ? qRgb(150, 152, 160) : qRgb(112, 114, 124));
        }
    }
    QPainter painter(&tile);
    painter.drawImage(0, 0, picture);
    return tile;
}

std::vector<TTile> PackTiles(const std::string& file, const char* prefix) {
    TPackListTBT pack;
    pack.LoadFromFile(file);
    std::vector<TTile> tiles;
    for (std::int32_t i = 0; i < pack.Count(); ++i) {
        const TBT& image = pack.GetItem(i).Image;
        // The ground texture, first in its pack, is labelled "R0  128x128". The size is the one
        // stored in the pack, not the magnified one.
        QString label =
            QString("%1%2  %3x%4").arg(prefix).arg(i).arg(image.Width).arg(image.Height);
        tiles.push_back({label, OnCheckerboard(Magnified(TBTToImage(image)))});
    }
    return tiles;
}

// Sample lines drawn by the game's font classes on a sky, as the title and the battle show them.
TTile FontSample(const std::string& dir) {
    TPackListTBT resources;
    resources.LoadFromFile(dir + ResourceFile);
    TPackListTBT fonts;
    TGSystemFont systemFont;
    TGLineFont lineFont;
    TGLineFont lineFont2;
    TBT logo;
    LoadGameFonts(fonts, dir + FontsFile, systemFont, lineFont, lineFont2, logo);
    TBT sample;
    sample.SetSize(684, 120);
    // The pixels are made opaque before anything is drawn, so the sample does not depend on the
    // skies for its alpha.
    std::fill(sample.Pixels.begin(), sample.Pixels.end(), Asset::OpaqueAlpha);
    resources.GetItem(Asset::DaySky).Image.DrawKeyed(sample, 0, 0, Asset::RedKey);
    // The dusk sky covers the right half. Moved up by 200 rows, its lower 120 rows fill the sample
    // exactly.
    resources.GetItem(Asset::DuskSky).Image.DrawKeyed(sample, 342, -200, Asset::RedKey);
    // The same lines are drawn twice, 4 pixels in from the left edge of each sky.
    for (int x : {4, 346}) {
        lineFont.DrawText(sample, x, 4, "Pellmore round 12");
        lineFont2.DrawText(sample, x, lineFont.LineHeight + 6, "helth: 100  by quillon  99");
        lineFont.DrawText(sample, x, 52, "Computer Win! (1/2) 3:45");
        lineFont2.DrawText(sample, x, 78, "ABC-XYZ 0123456789 %<>=+?.,'");
        systemFont.DrawText(sample, x, 100, Utf8ToCp1251("fps: 36 counter: 359 Рекорды"));
    }
    QImage picture = TBTToImage(sample);
    return {"sample lines set with the game's fonts, twice the size",
            picture.scaled(2 * picture.width(), 2 * picture.height())};
}

// Works in two passes, because the height of the sheet is known only after all tiles have been
// placed.
QImage Compose(const std::vector<TTile>& tiles) {
    QFont font(DejaVuFamily("DejaVuSans"));
    font.setPixelSize(11);
    int height = Margin;
    int x = Margin;
    int rowHeight = 0;
    std::vector<QPoint> places;
    for (const TTile& tile : tiles) {
        int w = std::max(tile.Picture.width(), 64);
        // The ground tile takes x = 12 and the day sky x = 152. The dusk sky would run from 848 to
        // 1532, beyond 1428, so it opens a new row at height 12 + 336 + 12 = 360.
        if (x + w > SheetWidth - Margin) {
            x = Margin;
            height += rowHeight + Margin;
            rowHeight = 0;
        }
        places.emplace_back(x, height);
        x += w + Margin;
        rowHeight = std::max(rowHeight, tile.Picture.height() + LabelHeight);
    }
    QImage sheet(SheetWidth, height + rowHeight + Margin, QImage::Format_ARGB32);
    sheet.fill(Backdrop);
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(QColor(220, 224, 232));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        painter.drawText(places[i] + QPoint(0, 11), tiles[i].Label);
        painter.drawImage(places[i] + QPoint(0, LabelHeight), tiles[i].Picture);
    }
    return sheet;
}

} // namespace

void ForgeSheet(const std::string& dir, const std::string& pngFile) {
    MakeGuiApplicationIfMissing();
    std::vector<TTile> tiles = PackTiles(dir + ResourceFile, "R");
    std::vector<TTile> fontTiles = PackTiles(dir + FontsFile, "F");
    tiles.insert(tiles.end(), fontTiles.begin(), fontTiles.end());
    tiles.push_back(FontSample(dir));
    if (!Compose(tiles).save(QString::fromStdString(pngFile), "PNG")) {
        throw std::runtime_error("cannot write the contact sheet " + pngFile);
    }
}
