// The two conversions on any input: the result of cuts at the layout's literal positions (a
// reference apart from the layout table, so that groups swapped or misplaced show; it builds its
// result from pieces of the input only), and the round trip on well-formed texts.
#include "onecid/conversion.h"
#include "position_reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The reference itself, on the layout's own example.
    static const bool referenceHolds
        = onecid::test::GuidToInternalByPosition("a8370030-4881-94cd-11d9-f4f79f2cc0e1")
            == "11d9f4f79f2cc0e194cd4881a8370030"
        && onecid::test::InternalToGuidByPosition("11d9f4f79f2cc0e194cd4881a8370030")
            == "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
    Require(referenceHolds);

    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string internal = onecid::GuidToInternalId(input);
    Require(internal == onecid::test::GuidToInternalByPosition(input));
    char buffer[onecid::kMaxResultSize];
    Require(std::string_view(buffer, onecid::GuidToInternalId(input, buffer)) == internal);
    const std::string guid = onecid::InternalIdToGuid(input);
    Require(guid == onecid::test::InternalToGuidByPosition(input));
    Require(std::string_view(buffer, onecid::InternalIdToGuid(input, buffer)) == guid);

    // Well-formed texts of ASCII characters other than LF: 36 with dashes in place, and 32.
    if (size >= 32) {
        std::string chars(input.substr(0, 32));
        for (char &c : chars)
            c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5F);
        const std::string wellFormed = chars.substr(0, 8) + "-" + chars.substr(8, 4) + "-"
            + chars.substr(12, 4) + "-" + chars.substr(16, 4) + "-" + chars.substr(20);
        Require(onecid::InternalIdToGuid(onecid::GuidToInternalId(wellFormed)) == wellFormed);
        Require(onecid::GuidToInternalId(onecid::InternalIdToGuid(chars)) == chars);
    }
    return 0;
}
