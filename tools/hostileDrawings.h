// The drawings of the bad-input corpus: SVG and PDF files that ask for files, URLs,
// fonts, expanding entities, endless nesting or enormous sizes, and broken ones.
#pragma once

#include <string>

// Writes them into folder.
void saveHostileDrawings(const std::string& folder);
