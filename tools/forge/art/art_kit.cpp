// art_kit.cpp: the forge's Qt application, palette mixing, dithering, noise and pack writing.
#include "tools/forge/art/art_kit.h"

#include "graphics/packwriter.h"
#include "platform/guiapp.h"
#include "tools/pack/pngimage.h"
#include "tools/pack/roles.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Holds what the painters share, from blank pictures to the finished pack. Pictures start out
// transparent from NewPicture and leave through WritePack, which checks their number and sizes
// before it touches the file. Mix and Bayer serve shading, and TTileNoise sums octaves read from
// one seeded lattice. DejaVuFamily makes sure that a Qt application exists before it uses the font
// database, and throws if the face cannot be loaded.
QString DejaVuFamily(const char* face) {
    MakeGuiApplicationIfMissing();
    QString file = QString("/usr/share/fonts/truetype/dejavu/%1.ttf").arg(face);
    int id = QFontDatabase::addApplicationFont(file);
    QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        throw std::runtime_error("cannot load the font " + file.toStdString() +
                                 " (package fonts-dejavu-core)");
    }
    return families.first();
}

QImage NewPicture(int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so without the fill a picture would start with
    // random contents.
    picture.fill(Qt::transparent);
    return picture;
}

QImage CataloguePicture(std::int32_t index) {
    const TImageRole& role = Asset::Entry(index);
    return NewPicture(role.MaxWidth, role.MaxHeight);
}

void KeyOnRed(QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // A soft edge is cut, not blended with the key: alpha 200 keeps its colour and turns
            // opaque, alpha 127 becomes pure key.
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : RedKeyPixel;
        }
    }
}

void WritePack(const std::string& fileName, const std::vector<QImage>& pictures, bool fonts) {
    std::span<const TImageRole> roles = Roles::Table(fonts);
    // Pictures and roles are paired by position alone, so the caller must pass the pictures in
    // table order.
    if (pictures.size() != roles.size()) {
        throw std::runtime_error(fileName + ": forged " + std::to_string(pictures.size()) +
                                 " pictures for " + std::to_string(roles.size()) + " roles");
    }
    std::vector<TBT> images;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        TBT image = ImageToTBT(pictures[i]);
        if (!Roles::SizeFits(roles[i], image.Width, image.Height)) {
            throw std::runtime_error(fileName + ": the " + roles[i].Name + " came out " +
                                     std::to_string(image.Width) + " x " +
                                     std::to_string(image.Height));
        }
        FitPixelsToRole(image, roles[i].Pixels);
        images.push_back(std::move(image));
    }
    // Writing comes last, so a picture of the wrong size throws before the file is touched.
    WriteFileAtomically(fileName, PackBytes(images));
}

QRgb Mix(QRgb a, QRgb b, double t) {
    // A t outside 0 .. 1 gives one of the two colours instead of channels beyond 0 .. 255. Alpha
    // is mixed like the colours.
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
                 channel(qBlue(a), qBlue(b)), channel(qAlpha(a), qAlpha(b)));
}

double Bayer(int x, int y) {
    static constexpr int Matrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The thresholds run from 0.5 / 16 to 15.5 / 16 and never reach 0 or 1, so a whole number plus
    // a threshold still truncates to itself.
    return (Matrix[y & 3][x & 3] + 0.5) / 16.0;
}

TTileNoise::TTileNoise(int periodX, int periodY, int cells, std::uint32_t seed)
    : PeriodX(periodX), PeriodY(periodY), Cells(cells),
      Lattice(static_cast<std::size_t>(64 * cells * cells)) {
    // The lattice is filled in index order, so a seed gives the same noise for the same number of
    // cells.
    TArtRandom random(seed);
    for (double& value : Lattice) {
        value = random.Unit();
    }
}

double TTileNoise::Octave(double x, double y, int cells) const {
    int side = 8 * Cells;
    double u = x / PeriodX * cells;
    double v = y / PeriodY * cells;
    double iu = std::floor(u);
    double iv = std::floor(v);
    double fu = u - iu;
    double fv = v - iv;
    // Smooths the fraction so that no creases show along the lattice lines: 0.25 becomes 0.156,
    // while 0 and 1 stay.
    fu = fu * fu * (3 - 2 * fu);
    fv = fv * fv * (3 - 2 * fv);
    auto at = [&](double i, double j) {
        // Wrapping makes the noise tile: with 4 cells, index 4 reads 0 again. The added cells and
        // second fmod bring negatives into range, so -1 becomes 3.
        int a = static_cast<int>(std::fmod(std::fmod(i, cells) + cells, cells));
        int b = static_cast<int>(std::fmod(std::fmod(j, cells) + cells, cells));
        // The offset by cells moves each octave to another part of the lattice. With Cells = 4 the
        // first three read indices 4 to 7, 8 to 15 and 16 to 31, so they are not scaled copies of
        // each other.
        return Lattice[static_cast<std::size_t>((a + cells) % side + side * ((b + cells) % side))];
    };
    double top = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * fu;
    double bottom = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * fu;
    return top + (bottom - top) * fv;
}

double TTileNoise::Sample(double x, double y, int octaves) const {
    double sum = 0;
    double weight = 0;
    double amplitude = 1;
    // Each octave doubles the cells and halves the strength. Three octaves weigh 1 + 0.5 + 0.25 =
    // 1.75, and dividing by that keeps the result in 0 .. 1. At least one octave is needed, or the
    // division is 0 / 0.
    for (int k = 0, cells = Cells; k < octaves; ++k, cells *= 2) {
        sum += amplitude * Octave(x, y, cells);
        weight += amplitude;
        amplitude *= 0.5;
    }
    return sum / weight;
}
