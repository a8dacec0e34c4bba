#include <cstdio>
#include <onecid/conversion.h>
#include <string>

int main()
{
    const std::string guid = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
    const std::string internalId = onecid::GuidToInternalId(guid);
    if (internalId != "11d9f4f79f2cc0e194cd4881a8370030"
        || onecid::InternalIdToGuid(internalId) != guid) {
        std::fprintf(stderr, "unexpected conversion: %s\n", internalId.c_str());
        return 1;
    }
    return 0;
}
