// Checks made before any work, so that a run that cannot succeed stops early
// with a clear message and computes nothing.
#pragma once

#include <string>

#include "app/options.h"
#include "image/Image.h"
#include "layout/Mosaic.h"

// Without a file to write, the program shows its two windows.
bool showsWindows(const Options& options);
// Every output path must be writable and of a format we write; a Refusal otherwise.
void checkOutputPaths(const Options& options);
// Why a PNG at --scale of a picture width x height would pass the pixel budget ("" when
// none would).
std::string outputSizeProblem(const Options& options, int32_t width, int32_t height);
// Why a picture of this size cannot become a mosaic ("" when it can): it must give at
// least one stone and at most maxStoneCount, a ceiling set by memory. Asked from the
// picture's header, before its pixels are read.
std::string stoneCountProblem(int32_t width, int32_t height, float stoneSize);
// Why a picture resampled factor times for its stones (stoneSize in the picture's
// pixels) would be larger than the program reads ("" when it is not).
std::string resampledSizeProblem(const Options& options, int32_t width, int32_t height, int factor,
                                 float stoneSize);
// With real units and a resampled picture, what the pavement asks of the working
// picture and what helps, for a refusal to end with ("" otherwise).
std::string realScaleNote(const Options& options, int32_t width, int32_t height, int factor,
                          float stoneSize);
// Why path could not be written: the file and the system's reason (errno), if any.
std::string cannotWriteMessage(const std::string& path, int reason);
// A one-line progress bar of the relaxation on standard error when it is a terminal.
void attachProgress(Mosaic& mosaic);
