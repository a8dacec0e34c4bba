// Built with AVX2 enabled and called only after a CPU check, so nothing here may be shared with
// the other files: no inline functions from our headers (the linker could pick this copy), only
// hex_avx2.h's classes and the loop template instantiated with this file's own Avx2Ops. The test
// avx_symbols checks that the object defines only the entry point.
#include "plain_run.h"

#if defined(__AVX2__)
#include "hex_avx2.h"
#include "onecid/layout.h"

#include <cstring>
#include <immintrin.h>

namespace onecid {
namespace {

inline __m256i Load(const char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

constexpr char H = kHex, D = kDash;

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

// 32 hexadecimal digits at p.
inline bool Hex32(const char *p)
{
    const __m256i wrong = Wrong(Load(p), _mm256_set1_epi8(H));
    return _mm256_testz_si256(wrong, wrong);
}

// The masks below are written out for this layout; the tests compare these loops with the
// portable ones, which derive everything from it.
static_assert(layout::kGroupSize == std::array<std::size_t, 5> { 8, 4, 4, 4, 12 }
    && layout::kInternalOrder == std::array<std::size_t, 5> { 4, 5, 3, 2, 1 });

constexpr char Z = -128; // a shuffle index that gives 0

inline void Store(char *p, __m256i x)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), x);
}

// Groups 4, 5, 3, 2, 1 of the GUID at guid, and LF; shuffles work within 16-byte lanes, so each
// output lane takes its bytes from two inputs with the right halves side by side.
inline void ToInternal(const char *guid, char *out)
{
    const __m256i head = Load(guid); // bytes 0-15 | 16-31
    const __m256i tail = Load(guid + 5); // bytes 5-20 | 21-36
    const __m256i a = _mm256_permute2x128_si256(tail, head, 0x21); // 21-36 | 0-15
    const __m256i b = _mm256_blend_epi32(tail, head, 0xF0); // 5-20 | 16-31
    const __m256i fromA = _mm256_setr_epi8(Z, Z, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, //
        14, 15, Z, Z, 9, 10, 11, 12, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i fromB = _mm256_setr_epi8(14, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, //
        Z, Z, 0, 1, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    Store(out, _mm256_or_si256(_mm256_shuffle_epi8(a, fromA), _mm256_shuffle_epi8(b, fromB)));
    out[32] = '\n';
}

// Groups 5, 4, 3, 1, 2 of the internal identifier at internal with dashes between, and LF.
inline void ToGuid(const char *internal, char *out)
{
    const __m256i x = Load(internal); // bytes 0-15 | 16-31
    const __m256i a = _mm256_permute4x64_epi64(x, 0x4E); // 16-31 | 0-15
    const __m256i fromA = _mm256_setr_epi8(8, 9, 10, 11, 12, 13, 14, 15, Z, 4, 5, 6, 7, Z, 0, 1, //
        Z, Z, Z, 0, 1, 2, 3, Z, 4, 5, 6, 7, 8, 9, 10, 11);
    const __m256i fromX = _mm256_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, //
        2, 3, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    const __m256i dashes = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, '-', 0, 0, 0, 0, '-', 0, 0, //
        0, 0, '-', 0, 0, 0, 0, '-', 0, 0, 0, 0, 0, 0, 0, 0);
    Store(out,
        _mm256_or_si256(
            _mm256_or_si256(_mm256_shuffle_epi8(a, fromA), _mm256_shuffle_epi8(x, fromX)), dashes));
    std::memcpy(out + 32, internal + 12, 4);
    out[36] = '\n';
}

struct Avx2Ops {
    static bool IsGuidLine(const char *p) { return GuidLine(p); }
    static bool IsHex32(const char *p) { return Hex32(p); }
    static void WriteInternal(const char *guid, char *out) { ToInternal(guid, out); }
    static void WriteGuid(const char *internal, char *out) { ToGuid(internal, out); }
};

} // namespace

PlainRunFunction Avx2PlainRun(bool guid, bool internal)
{
    return SelectPlainRun<Avx2Ops>(guid, internal);
}

} // namespace onecid

#else

onecid::PlainRunFunction onecid::Avx2PlainRun(bool, bool)
{
    return nullptr;
}

#endif
