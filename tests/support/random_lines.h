// Random lines for the tests of the line converter's fast paths.
#pragma once

#include <random>
#include <string>

namespace onecid::test {

inline const std::string kRandomLineGuid = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
inline const std::string kRandomLineInternal = "11d9f4f79f2cc0e194cd4881a8370030";

// Lines near the plain shapes, so that the fast path must take exactly the lines the
// general rules convert.
inline std::string RandomLine(std::mt19937 &random)
{
    const char *const alphabet = "0123456789abcdefABCDEF-{}x:g \r\xd0\xb6";
    std::string line = random() % 2 ? kRandomLineGuid : kRandomLineInternal;
    for (char &c : line)
        if (random() % 2 == 0)
            c = "0123456789abcdefABCDEF"[random() % 22];
    const unsigned edits = random() % 4 == 0 ? random() % 3 : 0;
    for (unsigned i = 0; i < edits; ++i) {
        const std::size_t at = random() % (line.size() + 1);
        const char c = alphabet[random() % 30];
        switch (random() % 3) {
        case 0:
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
            break;
        case 1:
            if (at < line.size())
                line.erase(at, 1);
            break;
        default:
            if (at < line.size())
                line[at] = c;
        }
    }
    return line + (random() % 4 == 0 ? "\r\n" : "\n");
}

} // namespace onecid::test
