/*
 * Checks how stored background and picture parts reach the screen controls. Each test puts parts
 * into the fixture's database with AddPart, calls TDmPictures and compares what a recording
 * control received. The background view logs its calls as text and in order, so the sequence is
 * tested as well as the values, while the image control keeps just the last bytes it was given.
 */
#include "editor/core/module/picture_commands.h"

#include <gtest/gtest.h>

#include "editor/core/module/dm_context.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/blob_exchange.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

class RecordingView : public TXnVellumBackground {
 public:
  void RemovePicture() override { calls.push_back("remove"); }
  void SetColor(int c) override { calls.push_back("color " + std::to_string(c)); }
  void SetPictureFromBase(int id) override { calls.push_back("picture " + std::to_string(id)); }
  void SetStyle(int s) override { calls.push_back("style " + std::to_string(s)); }
  std::vector<std::string> calls;
};

class RecordingImage : public TXnImageControl {
 public:
  // Writes a marker instead of emptying the bytes, so a cleared control can be told from one that
  // was never touched.
  void Clear() override { bytes = "cleared"; }
  void SetPicture(const std::string& b) override { bytes = b; }
  int PictureWidth() const override { return 32; }
  int PictureHeight() const override { return 16; }
  std::string bytes;
};

class PicturesTest : public ::testing::Test, protected testing::DmModule {
 protected:
  TDmPictures pictures_{ctx_};
};

TEST_F(PicturesTest, BackgroundStyles) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<std::string> calls;
  } cases[] = {
      {"vertical repeat without picture", "<color>255</color><img>0</img><repeat>repeat-y</repeat>",
       {"remove", "color -1", "color 255", "picture 0", "style 6"}},
      {"picture repeated both ways", "<color></color><img>5</img><repeat></repeat>",
       {"remove", "color -1", "color 0", "picture 5", "style 2"}},
      {"no repeat", "<color>1</color><img>x</img><repeat>no-repeat</repeat>",
       {"remove", "color -1", "color 1", "picture 0", "style 7"}},
  };
  // The id is raised for each case (101, 102, 103), so the parts of one case never mix with those
  // of the next.
  int owner = 100;
  for (const Case& c : cases) {
    d_.AddPart(++owner, "htmlback", c.data);
    RecordingView view;
    pictures_.SetBackgroundToVellum(owner, view);
    EXPECT_EQ(view.calls, c.calls) << c.name;
  }
  // An owner without a stored part still gets the two reset calls, but no colour, picture or style
  // follows them.
  RecordingView none;
  pictures_.SetBackgroundToVellum(-1, none);
  EXPECT_EQ(none.calls, (std::vector<std::string>{"remove", "color -1"}));
  RecordingView missing;
  pictures_.SetBackgroundToVellum(999, missing);
  EXPECT_EQ(missing.calls, (std::vector<std::string>{"remove", "color -1"}));
}

TEST_F(PicturesTest, PicturesComeFromTheirHexParts) {
  // The parts are added out of order: number 2 holds 3839 ("89") and number 1 holds 474946
  // ("GIF"). Getting "GIF89" shows that the last argument sets the order, not the insertion.
  d_.AddPart(7, "htmobjimg", "3839", 2);
  d_.AddPart(7, "htmobjimg", "474946", 1);
  RecordingImage image;
  pictures_.LoadPictFromBase(7, &image);
  EXPECT_EQ(image.bytes, "GIF89");
  RecordingImage untouched;
  pictures_.LoadPictFromBase(0, &untouched);
  EXPECT_EQ(untouched.bytes, "");
  int w = 0, h = 0;
  TDmPictures::SetActualSize(&w, &h, &image);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
}

}  // namespace
}  // namespace lumen
