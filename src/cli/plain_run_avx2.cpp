// Built with AVX2 enabled and called only after a CPU check, so nothing here may be shared with
// the other files (no inline functions from our headers): the linker could pick this copy.
#include "plain_run.h"

#if defined(__AVX2__)
#include <cstring>
#include <immintrin.h>

namespace onecid::cli {
namespace {

// Character classes by nibble: digit, dash, LF, letter A-F/a-f. A byte is of a class when both
// its nibbles' entries have that bit.
constexpr char kDigit = 1, kDash = 2, kLf = 4, kLetter = 8;

inline __m256i Classes(__m256i x)
{
    const __m256i high = _mm256_setr_epi8(kLf, 0, kDash, kDigit, kLetter, 0, kLetter, 0, 0, 0, 0, 0,
        0, 0, 0, 0, kLf, 0, kDash, kDigit, kLetter, 0, kLetter, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    constexpr char d = kDigit, dl = kDigit | kLetter;
    const __m256i low
        = _mm256_setr_epi8(d, dl, dl, dl, dl, dl, dl, d, d, d, kLf, 0, 0, kDash, 0, 0, //
            d, dl, dl, dl, dl, dl, dl, d, d, d, kLf, 0, 0, kDash, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    const __m256i lo = _mm256_and_si256(x, nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(high, hi), _mm256_shuffle_epi8(low, lo));
}

// Lanes whose class is not among the expected ones.
inline __m256i Wrong(__m256i x, __m256i expected)
{
    return _mm256_cmpeq_epi8(_mm256_and_si256(Classes(x), expected), _mm256_setzero_si256());
}

inline __m256i Load(const char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

constexpr char H = kDigit | kLetter, D = kDash;

// A bare GUID and its LF in the 37 bytes at p.
inline bool GuidLine(const char *p)
{
    const __m256i first = _mm256_setr_epi8(H, H, H, H, H, H, H, H, D, H, H, H, H, D, H, H, //
        H, H, D, H, H, H, H, D, H, H, H, H, H, H, H, H);
    // Bytes 5 to 36: dashes at 8, 13, 18 and 23, LF at 36.
    const __m256i second = _mm256_setr_epi8(H, H, H, D, H, H, H, H, D, H, H, H, H, D, H, H, //
        H, H, D, H, H, H, H, H, H, H, H, H, H, H, H, kLf);
    const __m256i wrong = _mm256_or_si256(Wrong(Load(p), first), Wrong(Load(p + 5), second));
    return _mm256_testz_si256(wrong, wrong);
}

// A bare internal identifier and its LF in the 33 bytes at p.
inline bool InternalLine(const char *p)
{
    const __m256i wrong = Wrong(Load(p), _mm256_set1_epi8(H));
    return p[32] == '\n' && _mm256_testz_si256(wrong, wrong);
}

inline void ToInternal(const char *guid, char *out)
{
    std::memcpy(out, guid + 19, 4);
    std::memcpy(out + 4, guid + 24, 12);
    std::memcpy(out + 16, guid + 14, 4);
    std::memcpy(out + 20, guid + 9, 4);
    std::memcpy(out + 24, guid, 8);
    out[32] = '\n';
}

inline void ToGuid(const char *internal, char *out)
{
    std::memcpy(out, internal + 24, 8);
    out[8] = '-';
    std::memcpy(out + 9, internal + 20, 4);
    out[13] = '-';
    std::memcpy(out + 14, internal + 16, 4);
    out[18] = '-';
    std::memcpy(out + 19, internal, 4);
    out[23] = '-';
    std::memcpy(out + 24, internal + 4, 12);
    out[36] = '\n';
}

template <bool kGuid, bool kInternal> void Run(PlainRun &run, const char *end, const char *outLimit)
{
    const char *p = run.in;
    char *o = run.out;
    std::uint64_t lines = 0;
    // 37 bytes of output per line at most; 37 bytes of input are read for either shape.
    while (o + 37 <= outLimit && end - p >= 37) {
        if (kInternal && p[32] == '\n') {
            if (!InternalLine(p))
                break;
            ToGuid(p, o);
            o += 37;
            p += 33;
        } else if (kGuid && GuidLine(p)) {
            ToInternal(p, o);
            o += 33;
            p += 37;
        } else {
            break;
        }
        ++lines;
    }
    run.in = p;
    run.out = o;
    run.lines += lines;
}

} // namespace

PlainRunFunction Avx2PlainRun(bool guid, bool internal)
{
    if (guid && internal)
        return Run<true, true>;
    return guid ? Run<true, false> : Run<false, true>;
}

} // namespace onecid::cli

#else

onecid::cli::PlainRunFunction onecid::cli::Avx2PlainRun(bool, bool)
{
    return nullptr;
}

#endif
