// The command line: the one-argument form untouched, every option read into
// Options, and every bad use refused with a message that names the option.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    ParseOutcome outcome;
    Options options;
    std::string out;
    std::string err;
};

Parsed parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tesselmar");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Parsed parsed;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.outcome = parseOptions(static_cast<int>(arguments.size()), argv.data(), parsed.options);
    parsed.out = testing::internal::GetCapturedStdout();
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(Options, PlainFormRunsOnePictureAndOtherwiseShowsUsage) {
    Parsed one = parse({"picture.png"});
    EXPECT_EQ(one.outcome, ParseOutcome::run);
    EXPECT_EQ(one.options.picture, "picture.png");
    EXPECT_TRUE(one.options.outputs.empty());
    EXPECT_FALSE(one.options.seed);
    for (auto arguments : {std::vector<std::string>{}, {"a.png", "b.png"}, {"a", "b", "c"}}) {
        Parsed usage = parse(arguments);
        EXPECT_EQ(usage.outcome, ParseOutcome::usage) << arguments.size() << " arguments";
        // The usage text is the program's own, printed by main; the parser adds nothing.
        EXPECT_EQ(usage.out + usage.err, "");
    }
}

TEST(Options, EveryOptionIsRead) {
    Parsed p = parse({"-o",
                      "a.svg",
                      "--output",
                      "b.png",
                      "--output=c.pdf",
                      "--stones",
                      "s.csv",
                      "--seed",
                      "4294967295",
                      "--backend",
                      "cpu",
                      "--stone-size",
                      "6.5",
                      "--scale",
                      "2",
                      "--colors",
                      "3",
                      "--palette",
                      "branco, #1A2b3c,preto",
                      "picture.png"});
    ASSERT_EQ(p.outcome, ParseOutcome::run) << p.err;
    EXPECT_EQ(p.options.picture, "picture.png");
    EXPECT_EQ(p.options.outputs, (std::vector<std::string>{"a.svg", "b.png", "c.pdf"}));
    EXPECT_EQ(p.options.stonesCsv, "s.csv");
    EXPECT_EQ(p.options.seed, 4294967295u);
    EXPECT_EQ(p.options.backend, BackendChoice::cpu);
    EXPECT_FLOAT_EQ(p.options.stoneSize, 6.5f);
    EXPECT_DOUBLE_EQ(p.options.scale, 2.0);
    EXPECT_EQ(p.options.colours.count, 3);
    ASSERT_EQ(p.options.colours.palette.size(), 3u);
    EXPECT_EQ(p.options.colours.palette[1].blue, 0x3c);

    Parsed defaults = parse({"picture.png", "--seed", "0"});
    ASSERT_EQ(defaults.outcome, ParseOutcome::run) << defaults.err;
    EXPECT_EQ(defaults.options.seed, 0u);
    EXPECT_EQ(defaults.options.backend, BackendChoice::automatic);
    EXPECT_FLOAT_EQ(defaults.options.stoneSize, 4.0f);
    EXPECT_DOUBLE_EQ(defaults.options.scale, 1.0);
    EXPECT_FALSE(wantsColours(defaults.options.colours));

    // After "--" a picture may start with a dash.
    Parsed dashed = parse({"--seed", "1", "--", "-odd.png"});
    ASSERT_EQ(dashed.outcome, ParseOutcome::run) << dashed.err;
    EXPECT_EQ(dashed.options.picture, "-odd.png");
}

TEST(Options, RealUnitsAndAutomaticStoneSizeAreRead) {
    Parsed both = parse({"--pavement-width", "12,5m", "--stone-spacing", "40mm", "p.png"});
    ASSERT_EQ(both.outcome, ParseOutcome::run) << both.err;
    EXPECT_DOUBLE_EQ(*both.options.pavementWidth, 12.5);
    EXPECT_DOUBLE_EQ(*both.options.stoneSpacing, 0.04);
    EXPECT_FALSE(both.options.autoStoneSize);

    Parsed sized = parse({"--pavement-width", "850cm", "--stone-size", "auto", "p.png"});
    ASSERT_EQ(sized.outcome, ParseOutcome::run) << sized.err;
    EXPECT_DOUBLE_EQ(*sized.options.pavementWidth, 8.5);
    EXPECT_FALSE(sized.options.stoneSpacing);
    EXPECT_TRUE(sized.options.autoStoneSize);
    EXPECT_FALSE(sized.options.stoneSizeGiven);

    Parsed plain = parse({"--seed", "1", "p.png"});
    ASSERT_EQ(plain.outcome, ParseOutcome::run) << plain.err;
    EXPECT_FALSE(plain.options.pavementWidth || plain.options.autoStoneSize);
}

TEST(Options, HelpListsEveryOptionAndVersionNamesTheProgram) {
    for (const char* flag : {"-h", "--help"}) {
        Parsed help = parse({flag});
        EXPECT_EQ(help.outcome, ParseOutcome::exitNow);
        for (const char* option :
             {"--output", "--stones", "--seed", "--backend", "--stone-size", "--scale", "--colors",
              "--palette", "--pavement-width", "--stone-spacing", "--help", "--version"})
            EXPECT_NE(help.out.find(option), std::string::npos) << flag << " lacks " << option;
    }
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.outcome, ParseOutcome::exitNow);
    EXPECT_EQ(version.out, "tesselmar " TESSELMAR_VERSION "\n");
}

TEST(Options, BadUseIsRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // what the message must mention
    } cases[] = {
        {{"--bogus", "p.png"}, "--bogus"},
        {{"-x", "p.png"}, "-x"},
        {{"p.png", "-o"}, "--output"},
        {{"-o", "--seed", "3", "p.png"}, "--output"},
        {{"--seed"}, "--seed"},
        {{"--stones", "--seed", "1", "p.png"}, "--stones"},
        {{"--seed", "-1", "p.png"}, "--seed"},
        {{"--seed", "4294967296", "p.png"}, "--seed"},
        {{"--seed", "12abc", "p.png"}, "--seed"},
        {{"--seed", "1.5", "p.png"}, "--seed"},
        {{"--backend", "vulkan", "p.png"}, "--backend"},
        {{"--backend", "CPU", "p.png"}, "--backend"},
        {{"--stone-size", "0", "p.png"}, "--stone-size"},
        {{"--stone-size", "65", "p.png"}, "--stone-size"},
        {{"--stone-size", "nan", "p.png"}, "--stone-size"},
        {{"--stone-size", "4px", "p.png"}, "--stone-size"},
        {{"--scale", "-2", "p.png"}, "--scale"},
        {{"--scale", "17", "p.png"}, "--scale"},
        {{"--scale", "inf", "p.png"}, "--scale"},
        {{"--scale", "", "p.png"}, "--scale"},
        {{"--stones", "", "p.png"}, "--stones"},
        {{"--colors", "1", "p.png"}, "--colors"},
        {{"--colors", "9", "p.png"}, "--colors"},
        {{"--colors", "3x", "p.png"}, "--colors"},
        {{"--colors", "--seed", "1", "p.png"}, "--colors"},
        {{"--palette", "branco,roxo", "p.png"}, "--palette"},
        {{"--palette", "branco,#12345", "p.png"}, "--palette"},
        {{"--palette", "branco,#gg0000", "p.png"}, "--palette"},
        {{"--palette", "branco,,preto", "p.png"}, "--palette"},
        {{"--palette", "", "p.png"}, "--palette"},
        {{"--palette", "preto", "p.png"}, "--palette"},
        {{"--palette", "preto,#2E2E30,PRETO", "p.png"}, "--palette"},  // one colour thrice
        {{"--colors", "4", "--palette", "branco,preto,azul", "p.png"}, "--colors"},
        {{"--stone-size", "automatic", "p.png"}, "--stone-size"},
        {{"--pavement-width", "12", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "0m", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "-3m", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "--seed", "1", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "10m", "--stone-spacing", "0,0cm", "p.png"}, "--stone-spacing"},
        {{"--pavement-width", "10m", "--stone-spacing", "5 cm", "p.png"}, "--stone-spacing"},
        // The spacing turns into pixels only through the pavement's width, and sets
        // the stone size itself.
        {{"--stone-spacing", "5cm", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "10m", "--stone-spacing", "5cm", "--stone-size", "2", "p.png"},
         "--stone-size"},
        {{"--pavement-width", "10m", "--stone-spacing", "5cm", "--stone-size", "auto", "p.png"},
         "--stone-size"},
        {{"-o", "a.svg"}, "imagem"},
        {{"-o", "a.svg", "p.png", "q.png"}, "q.png"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        Parsed p = parse(c.arguments);
        EXPECT_EQ(p.outcome, ParseOutcome::badOption) << shown;
        EXPECT_NE(p.err.find(c.named), std::string::npos) << shown << "-> " << p.err;
        EXPECT_EQ(p.out, "") << shown;
    }
}

}  // namespace
