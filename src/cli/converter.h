#pragma once

// The command-line converter's parts: the per-line rules of the core, the stream loop, the
// reports and the whole program.
#include "onecid/lines.h"
#include "report.h"
#include "run.h"
#include "stream.h"
