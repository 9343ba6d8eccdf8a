// Command-line options. The one-argument form is the plain program; everything
// else is reached only through options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/reduceColours.h"
#include "image/threshold.h"
#include "layout/fillPattern.h"
#include "output/stoneLook.h"
#include "site/templateJob.h"
#include "site/templatePlan.h"
#include "window/glContext.h"

struct Options {
    std::string picture;
    std::vector<std::string> outputs;  // -o/--output, repeatable
    std::string stonesCsv;             // --stones
    std::optional<uint32_t> seed;      // --seed
    BackendChoice backend = BackendChoice::automatic;
    float stoneSize = 4.0f;
    bool stoneSizeGiven = false;          // --stone-size with a number
    bool autoStoneSize = false;           // --stone-size auto: chosen from the picture's strokes
    std::optional<double> pavementWidth;  // --pavement-width, in metres
    std::optional<double> stoneSpacing;   // --stone-spacing, in metres; needs the width
    double scale = 1.0;
    LookKind look = LookKind::flat;  // --look: the PNG's and the PDF's
    ColourRequest colours;  // --colors, --palette: none asked, black and white by the red byte
    // The building site; each needs the width.
    std::optional<double> jointWidth;  // --joint-width, in metres
    std::string jointWidthText;        // --joint-width as typed, for its refusals
    std::optional<double> stoneDepth;  // --stone-depth, in metres
    double waste = 0.0;                // --waste, per cent
    std::string orderCsv;              // --order
    FillKind fill = FillKind::noise;   // --fill
    double fillAngle = 0.0;            // --fill-angle, degrees
    // --fan-width: metres with --pavement-width, else pixels; nothing: the default.
    std::optional<double> fanWidth;
    std::optional<ThresholdRequest>
        threshold;              // --threshold: none, black and white by the red byte
    std::string templatesPdf;   // --templates: the plan and the moldes
    Paper paper = Paper::a4;    // --paper, the moldes' sheets
    double gridArea = 1.0;      // --grid-above, square metres: larger zones set out from the grid
    std::string settingOutCsv;  // --setting-out: the grid plan's points
    // --stone-spacing without --pavement-width, the picture a drawing: the pavement is
    // as wide as the drawing says it is.
    bool widthFromPicture = false;
    bool studio = false;      // --studio: the local web page; the picture is optional
    std::optional<int> port;  // --port: the studio's; none, a free one
};

// The fill as the layout takes it, the fan's width in pixels of a picture
// pictureWidth pixels wide.
FillPattern fillPattern(const Options& options, int32_t pictureWidth);

enum class ParseOutcome {
    run,       // options holds what to do
    usage,     // wrong number of arguments: the usage text, the pause, status 0
    exitNow,   // help or version printed: status 0
    badOption  // message printed: status 2
};

ParseOutcome parseOptions(int argc, char** argv, Options& options);
// The same for arguments (the program's name not among them) that a front end other
// than the command line gathered: always read as options, and a refusal's message
// left in refusal instead of printed.
ParseOutcome parseArguments(const std::vector<std::string>& arguments, Options& options,
                            std::string& refusal);

// A value as the user typed it, for a message: cut to a length a line can show, never
// inside a character.
std::string shownAsTyped(const std::string& text);

// The refusal of --stone-spacing without --pavement-width, as the parser words it, for
// a drawing that turns out to give no real width.
std::string drawingWidthMessage();

// Why --joint-width (as written) is refused for stones spacingMetres apart.
std::string wideJointMessage(const std::string& joint, double spacingMetres);
