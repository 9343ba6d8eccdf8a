// The names a pavement saved from the window takes: after the picture and the seed,
// beside the picture or in the current folder, and never those of a file there.
#include "app/saveFromWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pavementFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveFromWindow, NamesAfterThePictureAndTheSeedAndSkipsEveryNameTaken) {
    ScratchFolder folder;
    const std::string picture = (folder.path / "praca.jpg").string();
    const std::string first = (folder.path / "praca-semente-7").string();
    EXPECT_EQ(savedFilesStem(picture, 7), first);
    // Any one of the three files taken takes the name.
    std::ofstream(first + ".csv") << "";
    EXPECT_EQ(savedFilesStem(picture, 7), first + "-2");
    fs::create_symlink(folder.path / "nowhere", first + "-2.svg");
    EXPECT_EQ(savedFilesStem(picture, 7), first + "-3");
    EXPECT_EQ(savedFilesStem(picture, 8), (folder.path / "praca-semente-8").string());
    // A folder that cannot take a file: the current one.
    EXPECT_EQ(savedFilesStem((folder.path / "missing" / "praca.jpg").string(), 7),
              "praca-semente-7");
    EXPECT_EQ(savedFilesStem("praca.png", 4294967295u), "praca-semente-4294967295");
}

}  // namespace
