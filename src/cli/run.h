#pragma once

#include "byte_source.h"
#include "output.h"

namespace onecid::cli {

/// The whole program over the given streams: options, conversion, reports; returns the exit status.
int Run(int argc, char **argv, ByteSource &in, ByteSink &out, ByteSink &err);

} // namespace onecid::cli
