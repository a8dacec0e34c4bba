// The positional conversion: the five groups cut by character positions, whatever the text.
#include "onecid/conversion.h"

#include "onecid/layout.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace onecid {
namespace {

// A piece is a run of characters: 1-based start position and length.
struct Piece {
    std::size_t pos;
    std::size_t len;
};

// Where each group (in GUID order) sits in the GUID text and in the internal identifier.
template <std::size_t layout::Group::*Offset> constexpr std::array<Piece, 5> PiecesAt()
{
    std::array<Piece, 5> pieces {};
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i] = { layout::kGroups[i].*Offset + 1, layout::kGroups[i].size };
    return pieces;
}
constexpr std::array<Piece, 5> guidPieces = PiecesAt<&layout::Group::guidOffset>();
constexpr std::array<Piece, 5> internalPieces = PiecesAt<&layout::Group::internalOffset>();

// Byte offsets of the first characters of a text, as size counts the bytes of a character; only
// the first `Count` characters are ever cut.
template <std::size_t Count> class CharacterOffsets {
public:
    template <class Size> CharacterOffsets(std::string_view text, Size size)
    {
        const std::size_t prefix = std::min(text.size(), Count);
        const bool ascii
            = std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(prefix),
                [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            // Characters are bytes, in UTF-8 and in every encoding counted here: no table.
            chars_ = prefix;
            return;
        }
        decoded_ = true;
        std::size_t at = 0;
        for (chars_ = 0; chars_ < Count && at < text.size(); ++chars_) {
            offsets_[chars_] = at;
            // Held to its bounds whatever the function says, so that no cut leaves the text and
            // the result fits kMaxResultSize.
            const std::size_t rest = text.size() - at;
            at += std::clamp<std::size_t>(
                size(text.substr(at)), 1, std::min(rest, kMaxCharacterSize));
        }
        offsets_[chars_] = at;
    }

    /// Byte range of the piece, shortened to the characters that exist.
    std::string_view cut(std::string_view text, Piece piece) const
    {
        const std::size_t first = offset(std::min(piece.pos - 1, chars_));
        const std::size_t last = offset(std::min(piece.pos - 1 + piece.len, chars_));
        return text.substr(first, last - first);
    }

private:
    std::size_t offset(std::size_t character) const
    {
        return decoded_ ? offsets_[character] : character;
    }

    std::array<std::size_t, Count + 1> offsets_ {};
    std::size_t chars_ = 0;
    bool decoded_ = false;
};

template <std::size_t Count, std::size_t N, class Size>
std::array<std::string_view, N> cutPieces(
    std::string_view text, const std::array<Piece, N> &where, Size size)
{
    const CharacterOffsets<Count> offsets(text, size);
    std::array<std::string_view, N> pieces;
    std::transform(where.begin(), where.end(), pieces.begin(),
        [&](Piece piece) { return offsets.cut(text, piece); });
    return pieces;
}

// A UTF-8 character, or a byte that starts none (a lambda, so that the cut inlines it).
constexpr auto kUtf8CharacterSize
    = [](std::string_view text) { return std::max<std::size_t>(1, Utf8SequenceLength(text)); };

template <class Size> std::size_t ToInternal(std::string_view guid, char *out, Size size)
{
    const auto groups = cutPieces<layout::kGuidSize>(guid, guidPieces, size);
    char *o = out;
    for (const std::size_t number : layout::kInternalOrder)
        o = std::copy(groups[number - 1].begin(), groups[number - 1].end(), o);
    return static_cast<std::size_t>(o - out);
}

template <class Size> std::size_t ToGuid(std::string_view internalId, char *out, Size size)
{
    const auto groups = cutPieces<layout::kInternalSize>(internalId, internalPieces, size);
    char *o = out;
    // The separators are written even between empty pieces.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0)
            *o++ = '-';
        o = std::copy(groups[i].begin(), groups[i].end(), o);
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto in = [&](std::size_t i, unsigned lo, unsigned hi) {
        return i < s.size() && byte(i) >= lo && byte(i) <= hi;
    };
    if (s.empty())
        return 0;
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return in(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 excludes overlong forms, ED excludes the surrogates.
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
        return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 excludes overlong forms, F4 stops at U+10FFFF.
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
        return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::size_t GuidToInternalId(std::string_view guid, char *out)
{
    return ToInternal(guid, out, kUtf8CharacterSize);
}

std::size_t InternalIdToGuid(std::string_view internalId, char *out)
{
    return ToGuid(internalId, out, kUtf8CharacterSize);
}

std::size_t GuidToInternalId(std::string_view guid, char *out, CharacterSize characterSize)
{
    if (characterSize == nullptr)
        return GuidToInternalId(guid, out);
    return ToInternal(guid, out, characterSize);
}

std::size_t InternalIdToGuid(std::string_view internalId, char *out, CharacterSize characterSize)
{
    if (characterSize == nullptr)
        return InternalIdToGuid(internalId, out);
    return ToGuid(internalId, out, characterSize);
}

std::string GuidToInternalId(std::string_view guid)
{
    char buffer[kMaxResultSize];
    return std::string(buffer, GuidToInternalId(guid, buffer));
}

std::string InternalIdToGuid(std::string_view internalId)
{
    char buffer[kMaxResultSize];
    return std::string(buffer, InternalIdToGuid(internalId, buffer));
}

} // namespace onecid
