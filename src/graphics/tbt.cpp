// tbt.cpp: the raster image: sizing, pixel access, bitmap and record conversion, clipped drawing.
#include "graphics/tbt.h"

#include "graphics/assetlayout.h"
#include "graphics/packformat.h"
#include "graphics/packstream.h"
#include "platform/bitmap.h"
#include "platform/memstream.h"

// x86-64 always has SSE2; elsewhere the scalar loops below do all the work.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

// Pixel words are read and written as the record's R, G, B, A bytes with plain copies.
static_assert(std::endian::native == std::endian::little);

namespace {

using std::int32_t;
using std::int64_t;
using std::uint32_t;

constexpr uint32_t AlphaBits = 0xFF000000u;
constexpr uint32_t ColourBits = 0x00FFFFFFu;

// The part of a w x h rectangle that a drawing call really touches: where it starts in the source
// and in the destination, and how much of it is left.
struct TClip {
    int32_t SrcX = 0;
    int32_t SrcY = 0;
    int32_t DstX = 0;
    int32_t DstY = 0;
    int32_t W = 0;
    int32_t H = 0;
};

struct TSpan {
    int64_t First = 0;
    int64_t Last = 0; // exclusive
};

// Offsets into a run of the given length whose pixel lands in [0, limit) when the run starts at
// origin. 64-bit so that no placement can overflow.
TSpan Inside(int64_t origin, int64_t length, int64_t limit) {
    return {std::max<int64_t>(0, -origin), std::min(length, limit - origin)};
}

TSpan Both(TSpan a, TSpan b) {
    return {std::max(a.First, b.First), std::min(a.Last, b.Last)};
}

// Rectangle (srcX, srcY, w, h) of src placed at (x, y) on dst. The rectangle is also cut to src, so
// a careless caller can never make the loops read outside the source pixels.
bool ClipRect(const TBT& src, const TBT& dst, int32_t x, int32_t y, int32_t srcX, int32_t srcY,
              int32_t w, int32_t h, TClip& clip) {
    const TSpan cols = Both(Inside(x, w, dst.Width), Inside(srcX, w, src.Width));
    const TSpan rows = Both(Inside(y, h, dst.Height), Inside(srcY, h, src.Height));
    if (cols.First >= cols.Last || rows.First >= rows.Last) {
        return false;
    }
    clip.SrcX = static_cast<int32_t>(srcX + cols.First);
    clip.SrcY = static_cast<int32_t>(srcY + rows.First);
    clip.DstX = static_cast<int32_t>(x + cols.First);
    clip.DstY = static_cast<int32_t>(y + rows.First);
    clip.W = static_cast<int32_t>(cols.Last - cols.First);
    clip.H = static_cast<int32_t>(rows.Last - rows.First);
    return true;
}

template <typename TRowOp>
void ForEachClippedRow(const TBT& src, TBT& dst, const TClip& clip, TRowOp rowOp) {
    const uint32_t* s = src.Row(clip.SrcY) + clip.SrcX;
    uint32_t* d = dst.Row(clip.DstY) + clip.DstX;
    for (int32_t row = 0; row < clip.H; ++row, s += src.RowStep(), d += dst.RowStep()) {
        rowOp(s, d, clip.W);
    }
}

// The part of clip that lies in r, its source corner moved along.
bool CutToRect(const TClip& clip, const TRect& r, TClip& part) {
    const int32_t left = std::max(clip.DstX, r.Left);
    const int32_t top = std::max(clip.DstY, r.Top);
    const int32_t right = std::min(clip.DstX + clip.W, r.Right);
    const int32_t bottom = std::min(clip.DstY + clip.H, r.Bottom);
    if (left >= right || top >= bottom) {
        return false;
    }
    part = {clip.SrcX + (left - clip.DstX),
            clip.SrcY + (top - clip.DstY),
            left,
            top,
            right - left,
            bottom - top};
    return true;
}

// A drawing call after its own clipping, under the destination's scope when it has one.
template <typename TRowOp>
void DrawScoped(const TBT& src, TBT& dst, const TClip& clip, TDrawKind kind, std::uint32_t value,
                TRowOp rowOp) {
    if (dst.Scope == nullptr) {
        ForEachClippedRow(src, dst, clip, rowOp);
    } else if (dst.Scope->Noting) {
        dst.Scope->Ops.push_back({kind,
                                  &src,
                                  clip.SrcX,
                                  clip.SrcY,
                                  value,
                                  {clip.DstX, clip.DstY, clip.DstX + clip.W, clip.DstY + clip.H}});
    } else {
        for (const TRect& r : dst.Scope->Clip) {
            TClip part;
            if (CutToRect(clip, r, part)) {
                ForEachClippedRow(src, dst, part, rowOp);
            }
        }
    }
}

#if defined(__SSE2__)
__m128i Load4(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void Store4(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
bool AllSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}
bool NoneSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0;
}

// Four pixels as two sets of 16-bit lanes: red and blue (the low byte of each half of a word),
// green and alpha (the high bytes). Each lane gets (s * a + d * (255 - a)) >> 8, worked as
// ((s - d) * w + d * 256 - d) >> 8 with w = a for the colours and w = 0 for the alpha, which is
// (d * 255) >> 8. The true sums lie in 0 .. 65 025, so the wrapping 16-bit arithmetic gives them
// exactly and the shift truncates. alpha holds each pixel's a in its low 16 bits; pixels marked
// in clear (a = 0, so w = 0) come out unchanged because their "- d" is left out.
__m128i BlendFour(__m128i s, __m128i d, __m128i alpha, __m128i clear) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i weightRB = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i dRB = _mm_and_si128(d, lowBytes);
    const __m128i dGA = _mm_srli_epi16(d, 8);
    const __m128i diffRB = _mm_sub_epi16(_mm_and_si128(s, lowBytes), dRB);
    const __m128i diffGA = _mm_sub_epi16(_mm_srli_epi16(s, 8), dGA);
    const __m128i baseRB = _mm_sub_epi16(_mm_slli_epi16(dRB, 8), _mm_andnot_si128(clear, dRB));
    const __m128i baseGA =
        _mm_sub_epi16(_mm_andnot_si128(lowBytes, d), _mm_andnot_si128(clear, dGA));
    const __m128i sumRB = _mm_add_epi16(_mm_mullo_epi16(diffRB, weightRB), baseRB);
    const __m128i sumGA = _mm_add_epi16(_mm_mullo_epi16(diffGA, alpha), baseGA);
    return _mm_or_si128(_mm_srli_epi16(sumRB, 8), _mm_andnot_si128(lowBytes, sumGA));
}

// With a = 255 the formula reduces to c - 1 for every colour and the destination alpha, 0 staying
// 0: one saturating subtraction.
__m128i BlendOpaqueFour(__m128i s, __m128i d) {
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(AlphaBits));
    const __m128i merged =
        _mm_or_si128(_mm_andnot_si128(alphaBits, s), _mm_and_si128(alphaBits, d));
    return _mm_subs_epu8(merged, _mm_set1_epi8(1));
}
#endif

// The same sums as BlendFour, one channel at a time: (s * a + d * (255 - a)) >> 8 for the
// colours and (d * 255) >> 8 for the alpha.
uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    uint32_t out = ((d >> 24) * 255 >> 8) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFFu;
        const uint32_t dc = (d >> shift) & 0xFFu;
        out |= ((sc * a + dc * (255 - a)) >> 8) << shift;
    }
    return out;
}

// A transparent source pixel leaves its destination as it was; a group of four transparent
// pixels does not even read it.
void AlphaRow(const uint32_t* s, uint32_t* d, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + i);
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        if (AllSet(clear)) {
            continue;
        }
        const __m128i dv = Load4(d + i);
        if (AllSet(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)))) {
            Store4(d + i, BlendOpaqueFour(sv, dv));
        } else {
            Store4(d + i, BlendFour(sv, dv, alpha, clear));
        }
    }
#endif
    for (; i < n; ++i) {
        if ((s[i] & AlphaBits) != 0) {
            d[i] = BlendPixel(s[i], d[i]);
        }
    }
}

void KeyedRow(const uint32_t* s, uint32_t* d, int32_t n, uint32_t key) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i keyv = _mm_set1_epi32(static_cast<int>(key));
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(AlphaBits));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + i);
        const __m128i keyed = _mm_cmpeq_epi32(sv, keyv);
        // Branch-free: sprites switch between key and colour every few pixels, and a mispredicted
        // skip costs more than reading and rewriting four unchanged destination pixels. Only the
        // colour bits of the drawn pixels change: flip exactly those that differ.
        const __m128i dv = Load4(d + i);
        const __m128i kept = _mm_or_si128(keyed, alphaBits);
        Store4(d + i, _mm_xor_si128(dv, _mm_andnot_si128(kept, _mm_xor_si128(dv, sv))));
    }
#endif
    for (; i < n; ++i) {
        if (s[i] != key) {
            d[i] = (d[i] & AlphaBits) | (s[i] & ColourBits);
        }
    }
}

// The drawn pixels of a keyed copy: their colour, the destination's alpha.
void ColourRow(const uint32_t* s, uint32_t* d, int64_t n) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(AlphaBits));
    for (; i + 4 <= n; i += 4) {
        const __m128i kept = _mm_and_si128(Load4(d + i), alphaBits);
        Store4(d + i, _mm_or_si128(kept, _mm_andnot_si128(alphaBits, Load4(s + i))));
    }
#endif
    for (; i < n; ++i) {
        d[i] = (d[i] & AlphaBits) | (s[i] & ColourBits);
    }
}

void RectKeyedRow(const uint32_t* s, uint32_t* d, int32_t n, uint32_t key) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i colourBits = _mm_set1_epi32(static_cast<int>(ColourBits));
    const __m128i keyv = _mm_set1_epi32(static_cast<int>(key & ColourBits));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load4(s + i);
        const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(sv, colourBits), keyv);
        if (NoneSet(keyed)) {
            Store4(d + i, sv);
        } else if (!AllSet(keyed)) {
            const __m128i dv = Load4(d + i);
            Store4(d + i, _mm_or_si128(_mm_and_si128(keyed, dv), _mm_andnot_si128(keyed, sv)));
        }
    }
#endif
    for (; i < n; ++i) {
        if ((s[i] & ColourBits) != (key & ColourBits)) {
            d[i] = s[i];
        }
    }
}

// Pixel word R, G, B, A to the bitmap's B, G, R, A bytes: red and blue change places.
uint32_t SwapRedBlue(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// set: bits every written pixel gets besides its own (the opaque fourth byte of a surface).
void SwapRedBlueRow(const uint32_t* s, std::uint8_t* d, int32_t n, uint32_t set = 0) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i setv = _mm_set1_epi32(static_cast<int>(set));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = Load4(s + i);
        // Red and blue sit in the low bytes of the two 16-bit halves: swapping halves swaps them.
        const __m128i redBlue = _mm_andnot_si128(greenAlpha, p);
        const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(redBlue, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i),
                         _mm_or_si128(_mm_or_si128(_mm_and_si128(p, greenAlpha), swapped), setv));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t swapped = SwapRedBlue(s[i]) | set;
        std::memcpy(d + 4 * i, &swapped, 4);
    }
}

} // namespace

void TBT::SetSize(int32_t width, int32_t height) {
    Width = std::max(width, 0);
    Height = std::max(height, 0);
    RowBytes = Width * 4;
    Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
}

void TBT::Clear() {
    std::fill(Pixels.begin(), Pixels.end(), 0u);
}

uint32_t TBT::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        return 0;
    }
    return Row(y)[x];
}

void TBT::PutPixel(int32_t x, int32_t y, uint32_t value) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        return;
    }
    if (Scope != nullptr) {
        if (Scope->Noting) {
            Scope->Ops.push_back({TDrawKind::PutOp, nullptr, 0, 0, value, {x, y, x + 1, y + 1}});
            return;
        }
        const bool inside =
            std::any_of(Scope->Clip.begin(), Scope->Clip.end(), [&](const TRect& r) {
                return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            });
        if (!inside) {
            return;
        }
    }
    Row(y)[x] = value;
}

void TBT::LoadFromBitmap(TBitmap& bitmap) {
    SetSize(bitmap.Width(), bitmap.Height());
    const bool withAlpha = bitmap.PixelFormat() == TPixelFormat::Bits32;
    if (!withAlpha) {
        bitmap.SetPixelFormat(TPixelFormat::Bits24);
    }
    const int step = withAlpha ? 4 : 3;
    for (int32_t y = 0; y < Height; ++y) {
        const std::uint8_t* line = bitmap.ScanLine(y);
        uint32_t* row = Row(y);
        for (int32_t x = 0; x < Width; ++x, line += step) {
            const uint32_t colour = line[2] | uint32_t{line[1]} << 8 | uint32_t{line[0]} << 16;
            // Pure red is the transparent colour of every 24-bit picture.
            const uint32_t alpha = withAlpha ? line[3] : (colour == Asset::RedKey ? 0 : 255);
            row[x] = colour | alpha << 24;
        }
    }
}

void TBT::CopyToBitmap(TBitmap& bitmap) const {
    bitmap.SetPixelFormat(TPixelFormat::Bits32);
    bitmap.SetSize(Width, Height);
    for (int32_t y = 0; y < Height; ++y) {
        std::uint8_t* line = bitmap.ScanLine(y);
        const uint32_t* row = Row(y);
        for (int32_t x = 0; x < Width; ++x, line += 4) {
            line[0] = static_cast<std::uint8_t>(row[x] >> 16);
            line[1] = static_cast<std::uint8_t>(row[x] >> 8);
            line[2] = static_cast<std::uint8_t>(row[x]);
            line[3] = static_cast<std::uint8_t>(row[x] >> 24);
        }
    }
}

void TBT::CopyToBitmapFast(TBitmap& bitmap) const {
    bitmap.SetPixelFormat(TPixelFormat::Bits32);
    bitmap.SetSize(Width, Height);
    if (Pixels.empty()) {
        return;
    }
    std::uint8_t* bits = bitmap.DibBits();
    for (int32_t y = 0; y < Height; ++y) {
        SwapRedBlueRow(Row(y), bits + bitmap.LineOffset(y), Width);
    }
}

void TBT::LoadFromStream(TMemoryStream& stream) {
    stream.Position = 0;
    PackFormat::TRecordHeader header;
    if (!PackFormat::ReadRecordHeader(stream.Bytes, header)) {
        return;
    }
    SetSize(header.Width, header.Height);
    const auto dataStart = stream.Bytes.begin() + PackFormat::RecordHeaderSize;
    TMemoryStream data;
    data.Bytes.assign(dataStart, dataStart + header.DataLength);
    stream.Position = PackFormat::RecordHeaderSize + static_cast<std::size_t>(header.DataLength);
    if (header.Packed) {
        UnpackStream(data, PackFormat::MaxRecordBytes);
    }
    // A short block leaves the remaining pixels 0; a long one has its surplus ignored.
    const std::size_t taken = std::min(data.Size(), Pixels.size() * 4);
    if (taken > 0) {
        std::memcpy(Pixels.data(), data.Bytes.data(), taken);
    }
}

void TBT::DrawAlpha(TBT& dst, int32_t x, int32_t y) const {
    TClip clip;
    if (ClipRect(*this, dst, x, y, 0, 0, Width, Height, clip)) {
        DrawScoped(*this, dst, clip, TDrawKind::DrawAlphaOp, 0, AlphaRow);
    }
}

void TBT::DrawKeyed(TBT& dst, int32_t x, int32_t y, uint32_t key) const {
    TClip clip;
    if (ClipRect(*this, dst, x, y, 0, 0, Width, Height, clip)) {
        DrawScoped(*this, dst, clip, TDrawKind::DrawKeyedOp, key,
                   [key](const uint32_t* s, uint32_t* d, int32_t n) { KeyedRow(s, d, n, key); });
    }
}

void TBT::DrawRectKeyed(TBT& dst, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w,
                        int32_t h, uint32_t key) const {
    TClip clip;
    if (ClipRect(*this, dst, x, y, srcX, srcY, w, h, clip)) {
        DrawScoped(
            *this, dst, clip, TDrawKind::DrawRectKeyedOp, key,
            [key](const uint32_t* s, uint32_t* d, int32_t n) { RectKeyedRow(s, d, n, key); });
    }
}

void TKeyedSpans::Build(const TBT& picture, uint32_t key) {
    Runs.clear();
    RowStart.assign(1, 0);
    for (int32_t y = 0; y < picture.Height; ++y) {
        const uint32_t* row = picture.Row(y);
        const uint32_t* end = row + picture.Width;
        for (const uint32_t* p = row; p != end;) {
            const uint32_t* first = std::find_if(p, end, [key](uint32_t v) { return v != key; });
            p = std::find(first, end, key);
            if (first != p) {
                Runs.push_back({static_cast<int32_t>(first - row), static_cast<int32_t>(p - row)});
            }
        }
        RowStart.push_back(Runs.size());
    }
}

void TKeyedSpans::LeaveOut(const TKeyedSpans& cover) {
    std::vector<TRun> kept;
    std::vector<std::size_t> keptStart(1, 0);
    for (std::size_t row = 0; row + 1 < RowStart.size(); ++row) {
        const bool covered = row + 1 < cover.RowStart.size();
        std::size_t c = covered ? cover.RowStart[row] : 0;
        const std::size_t coverEnd = covered ? cover.RowStart[row + 1] : 0;
        for (std::size_t n = RowStart[row]; n < RowStart[row + 1]; ++n) {
            int32_t from = Runs[n].First;
            // Both lists run left to right without overlaps, so the cover is walked once a row.
            for (; c < coverEnd && cover.Runs[c].First < Runs[n].Last; ++c) {
                if (cover.Runs[c].First > from) {
                    kept.push_back({from, cover.Runs[c].First});
                }
                from = std::max(from, cover.Runs[c].Last);
                if (cover.Runs[c].Last > Runs[n].Last) {
                    break; // it goes on over the next run too
                }
            }
            if (from < Runs[n].Last) {
                kept.push_back({from, Runs[n].Last});
            }
        }
        keptStart.push_back(kept.size());
    }
    Runs = std::move(kept);
    RowStart = std::move(keptStart);
}

// A table built for another picture never reads outside this one: rows and runs are cut to it.
void TKeyedSpans::Draw(const TBT& picture, TBT& dst, int32_t x, int32_t y) const {
    const int64_t tableRows = static_cast<int64_t>(RowStart.size()) - 1;
    const TSpan cols = Inside(x, picture.Width, dst.Width);
    const TSpan rows = Inside(y, std::min<int64_t>(picture.Height, tableRows), dst.Height);
    if (dst.Scope == nullptr) {
        DrawPart(picture, dst, x, y, {cols.First, cols.Last}, {rows.First, rows.Last});
    } else if (dst.Scope->Noting) {
        if (cols.First < cols.Last && rows.First < rows.Last) {
            dst.Scope->Ops.push_back(
                {TDrawKind::DrawSpansOp,
                 this,
                 x,
                 y,
                 0,
                 {static_cast<int32_t>(x + cols.First), static_cast<int32_t>(y + rows.First),
                  static_cast<int32_t>(x + cols.Last), static_cast<int32_t>(y + rows.Last)}});
        }
    } else {
        for (const TRect& r : dst.Scope->Clip) {
            const TSpan c = Both(cols, {r.Left - int64_t{x}, r.Right - int64_t{x}});
            const TSpan w = Both(rows, {r.Top - int64_t{y}, r.Bottom - int64_t{y}});
            DrawPart(picture, dst, x, y, {c.First, c.Last}, {w.First, w.Last});
        }
    }
}

void TKeyedSpans::DrawPart(const TBT& picture, TBT& dst, int32_t x, int32_t y, TCut cols,
                           TCut rows) const {
    for (int64_t sy = rows.First; sy < rows.Last; ++sy) {
        const uint32_t* s = picture.Row(static_cast<int32_t>(sy));
        uint32_t* d = dst.Row(static_cast<int32_t>(y + sy));
        const auto row = static_cast<std::size_t>(sy);
        for (std::size_t n = RowStart[row]; n < RowStart[row + 1]; ++n) {
            const TSpan cut = Both({Runs[n].First, Runs[n].Last}, {cols.First, cols.Last});
            if (cut.First < cut.Last) {
                ColourRow(s + cut.First, d + (x + cut.First), cut.Last - cut.First);
            }
        }
    }
}

void TBT::CopyRectsOpaque(TBitmap& bitmap, std::span<const TRect> rects) const {
    if (bitmap.PixelFormat() != TPixelFormat::Bits32 || bitmap.Width() != Width ||
        bitmap.Height() != Height) {
        bitmap.SetPixelFormat(TPixelFormat::Bits32);
        bitmap.SetSize(Width, Height);
    }
    if (Pixels.empty()) {
        return;
    }
    std::uint8_t* bits = bitmap.DibBits();
    for (const TRect& r : rects) {
        const TSpan cols = Both(Inside(0, Width, Width), {r.Left, r.Right});
        const TSpan rows = Both(Inside(0, Height, Height), {r.Top, r.Bottom});
        for (int64_t y = rows.First; y < rows.Last; ++y) {
            const auto row = static_cast<int32_t>(y);
            SwapRedBlueRow(Row(row) + cols.First, bits + bitmap.LineOffset(row) + 4 * cols.First,
                           static_cast<int32_t>(cols.Last - cols.First), AlphaBits);
        }
    }
}

void CopyBitmapPixels(const TBitmap& src, TBitmap& dst, int32_t x, int32_t y) {
    if (src.PixelFormat() != TPixelFormat::Bits32 || dst.PixelFormat() != TPixelFormat::Bits32) {
        throw std::invalid_argument("CopyBitmapPixels needs two 32-bit bitmaps");
    }
    const TSpan cols = Inside(x, src.Width(), dst.Width());
    const TSpan rows = Inside(y, src.Height(), dst.Height());
    if (cols.First >= cols.Last) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(cols.Last - cols.First) * 4;
    for (int64_t sy = rows.First; sy < rows.Last; ++sy) {
        const std::uint8_t* from = src.ScanLine(static_cast<int>(sy)) + cols.First * 4;
        std::uint8_t* to = dst.ScanLine(static_cast<int>(y + sy)) + (x + cols.First) * 4;
        std::memcpy(to, from, bytes);
    }
}
