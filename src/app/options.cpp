// Placeholder until this stage is built.
#include "app/options.h"
ParseOutcome parseOptions(int argc, char** argv, Options& o) { if (argc != 2) return ParseOutcome::usage; o.picture = argv[1]; return ParseOutcome::run; }
