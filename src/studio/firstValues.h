// The options given on the command line with --studio, as the page's first values:
// `tesselmar --studio --fill rows picture.png` opens with rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Of arguments the parser took (the program's name not among them), each option the
// page shows as a control, by its long name, with its value ("" for a flag); the last
// use of an option counts.
std::vector<std::pair<std::string, std::string>> firstValues(
    const std::vector<std::string>& arguments);
