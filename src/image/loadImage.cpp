// Placeholder until this stage is built.
#include "image/loadImage.h"
#include "image/fatalError.h"
LoadResult readImageBytes(const void*, std::size_t) { return {{}, LoadFailure::cannotOpen}; }
LoadResult readImageFile(const std::string&) { return {{}, LoadFailure::cannotOpen}; }
const char* loadFailureMessage(LoadFailure) { return "Erro no abertura do arquivo\n"; }
RgbImage loadImage(const std::string& path) { LoadResult r = readImageFile(path); if (r.failure != LoadFailure::none) fatalError(loadFailureMessage(r.failure)); return r.image; }
