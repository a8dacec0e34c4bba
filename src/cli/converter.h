#pragma once

// The command-line converter's parts: the per-line rules, the stream loop, the reports and the
// whole program.
#include "line_converter.h"
#include "report.h"
#include "run.h"
#include "stream.h"
