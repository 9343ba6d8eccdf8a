// The studio's page: its HTML, CSS and script, built into the program from
// src/studio/page/studio.html, so that the page needs nothing from the network.
#pragma once

#include <string>

const std::string& studioPage();
