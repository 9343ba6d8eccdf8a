// The program's console texts: the banner and the usage text.
#pragma once

void printBanner();
// The usage text on standard error, then the pause.
void printUsage();
