/*
 * Replaces identifiers that stand as tokens inside free text and copies the rest through
 * unchanged. The text is cut at each LF, and a line is first turned into a list of characters
 * marked as word or non-word. ConvertLine walks that list, takes each unbroken run of word
 * characters as a token, and compares it, with its neighbours where needed, against the accepted
 * shapes. Nothing is carried from one line to the next, so an identifier split by an LF is not
 * found.
 */
#include "in_text_reference.h"

#include "chars.h"
#include "onecid/conversion.h"
#include "word_char.h"

#include <algorithm>
#include <vector>

namespace onecid::cli {
namespace {

// Offset of a character's first byte in the line, and whether it can belong to a token. Malformed
// bytes get false, so they end a token.
struct Character {
    std::size_t at;
    bool word;
};

// Expects one whole well-formed sequence and checks nothing itself; Characters calls it when the
// length is not 0. For example D0 A1 gives 0x10 << 6 | 0x21 = 0x421.
char32_t CodePoint(std::string_view s)
{
    const auto b
        = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// The characters of line: well-formed UTF-8 sequences, and any other byte on its own.
std::vector<Character> Characters(std::string_view line)
{
    std::vector<Character> characters;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = onecid::Utf8SequenceLength(line.substr(at));
        characters.push_back(
            { at, length != 0 && IsWordCodePoint(CodePoint(line.substr(at, length))) });
        at += length == 0 ? 1 : length;
    }
    // Being a non-word, this entry ends the token loop in ConvertLine without a bounds check.
    characters.push_back({ line.size(), false }); // the line's end
    return characters;
}

// True for an empty string, so callers test the size as well.
bool IsHex(std::string_view s)
{
    for (const char c : s)
        if (!IsHexDigit(c))
            return false;
    return true;
}

bool IsGuid(std::string_view s)
{
    return s.size() == 36 && s[8] == '-' && s[13] == '-' && s[18] == '-' && s[23] == '-'
        && IsHex(s.substr(0, 8)) && IsHex(s.substr(9, 4)) && IsHex(s.substr(14, 4))
        && IsHex(s.substr(19, 4)) && IsHex(s.substr(24));
}

void ConvertLine(std::string_view line, bool acceptGuid, bool acceptInternal, OutputForm form,
    LetterCase letterCase, std::string &out)
{
    const std::vector<Character> characters = Characters(line);
    const auto wordAt = [&](std::size_t at) {
        const auto c = std::lower_bound(characters.begin(), characters.end(), at,
            [](const Character &c, std::size_t at) { return c.at < at; });
        return c == characters.end() || c->word;
    };
    // End of the input already dealt with; the text from here to the next match is still to be
    // copied.
    std::size_t copied = 0;
    for (std::size_t k = 0; k + 1 < characters.size();) {
        if (!characters[k].word) {
            ++k;
            continue;
        }
        const std::size_t first = k;
        while (characters[k].word)
            ++k;
        const std::size_t run = characters[first].at;
        const std::string_view token = line.substr(run, characters[k].at - run);
        std::size_t from = run, to = run + token.size();
        bool doubled = false;
        std::string_view digits;
        Form shape = Form::Internal;
        // The token stops at the first hyphen, so it holds 8 of the 36 characters and the rest is
        // read from the line. A word character right behind them rules the match out.
        if (acceptGuid && token.size() == 8 && IsGuid(line.substr(run, 36)) && !wordAt(run + 36)) {
            digits = line.substr(run, 36);
            shape = Form::Guid;
            to = run + 36;
        } else if (!acceptInternal) {
        } else if (token.size() == 32 && IsHex(token)) {
            digits = token;
        } else if (token.size() == 34 && token[0] == '0' && (token[1] | 0x20) == 'x'
            && IsHex(token.substr(2))) {
            digits = token.substr(2);
        } else if (token.size() == 33 && (token[0] | 0x20) == 'x' && run > 0
            && line[run - 1] == '\\' && (first < 2 || !characters[first - 2].word)
            && IsHex(token.substr(1))) {
            digits = token.substr(1);
            // The backslash lies outside the token, so the replaced range has to start before it.
            from = run - 1;
            // "\\x": the backslash doubled by string escaping belongs to the literal.
            if (first >= 2 && line[run - 2] == '\\' && (first < 3 || !characters[first - 3].word)) {
                from = run - 2;
                doubled = true;
            }
        }
        // Since copied stays put, a rejected token goes out with the next plain stretch.
        if (digits.empty())
            continue;
        out.append(line.substr(copied, from - copied));
        // Written as a \x literal, it stays escaped as it was.
        if (doubled && form == OutputForm::Pg)
            out += '\\';
        char written[kMaxIdentifierSize];
        out.append(written, WriteIdentifier({ shape, digits }, form, letterCase, written));
        copied = to;
        // After a GUID, k still stands at its first hyphen; skip the remaining groups so they are
        // not read as tokens.
        while (characters[k].at < to)
            ++k;
    }
    out.append(line.substr(copied));
}

} // namespace

std::string ConvertInTextByLines(std::string_view text, bool acceptGuid, bool acceptInternal,
    OutputForm form, LetterCase letterCase)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        ConvertLine(text.substr(at, end - at), acceptGuid, acceptInternal, form, letterCase, out);
        if (lf == std::string_view::npos)
            break;
        out += '\n';
        at = lf + 1;
    }
    return out;
}

} // namespace onecid::cli
