/*
 * Supplies per-line checks and conversions as a policy type, from which SelectPlainRun gives the
 * loop for the requested forms.
 */
#include "plain_run.h"

#include "identifier.h"

namespace onecid::cli {
namespace {

struct PortableOps {
    static bool IsGuidLine(const char *p) { return p[36] == '\n' && IsGuid36(p); }
    // Without the cli:: qualifier this would call itself forever.
    static bool IsHex32(const char *p) { return cli::IsHex32(p); }
    static void WriteInternal(const char *guid, char *out)
    {
        ShuffleToInternal(guid, out);
        out[32] = '\n';
    }
    static void WriteGuid(const char *internal, char *out)
    {
        ShuffleToGuid(internal, out);
        // The LF follows 36 characters, so out needs 37 bytes.
        out[36] = '\n';
    }
};

} // namespace

PlainRunFunction PortablePlainRun(bool guid, bool internal)
{
    return SelectPlainRun<PortableOps>(guid, internal);
}

} // namespace onecid::cli
