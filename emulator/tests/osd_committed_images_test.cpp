// The committed window images decode to their sizes, and a window built from them is written as a
// screenshot into the build folder to look at.

#include "osd/image_form.h"
#include "osd_test_support.h"

// The generated image source is plain data; this executable does not link the plug-in's code.
#include "display/generated/images_data.cpp"

namespace {

using OsdCommittedImages = rcvemu::testing::OsdTest;

// Needs no receiver, since decoding touches neither a region nor the console.
TEST(OsdCommittedImagesForm, EveryImageDecodesToItsSizeAndDepth) {
  struct Case {
    const char* name;
    const RcvImage* image;
    int width, height;
    rcvemu::osd::ImagePixelFormat format;
  };
  using rcvemu::osd::kPixels16;
  // The sizes are written out here and not taken from the records, so an image regenerated with
  // another size or depth fails the test.
  const Case cases[] = {
      {"info", &_infoGd, 540, 360, rcvemu::osd::kPixels32}, {"select", &_selectGd, 100, 25, kPixels16},
      {"play", &_playGd, 39, 20, kPixels16},  {"next", &_nextGd, 23, 20, kPixels16},
      {"exit", &_exitGd, 39, 20, kPixels16},  {"red", &_redGd, 18, 18, kPixels16},
      {"crypt", &_cryptGd, 22, 22, kPixels16}, {"up", &_upGd, 15, 10, kPixels16},
      {"down", &_downGd, 15, 10, kPixels16},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto decoded = rcvemu::osd::decode_image(c.image, error);
    // Fatal, because the result is dereferenced in the lines that follow.
    ASSERT_TRUE(decoded) << c.name << ": " << error;
    EXPECT_EQ(decoded->width, c.width) << c.name;
    EXPECT_EQ(decoded->height, c.height) << c.name;
    EXPECT_EQ(decoded->format, c.format) << c.name;
  }
}

TEST_F(OsdCommittedImages, WindowWithEveryImageIsWrittenAsScreenshot) {
  const word window = RCV_Osd_Create(90, 70, 540, 360, 0, 2);
  // The image is exactly as large as the window, 540 x 360, so it covers the whole of it and has
  // to be drawn before everything else.
  EXPECT_EQ(RCV_Osd_PutGd(window, 0, 0, &_infoGd, 0), 1);
  // Each label begins a few pixels past its image: the first image ends at 30 + 39 = 69 and its
  // text starts at 73. The labels hold single-byte characters, \xFC and \xDC. The second literal
  // is split after \xDC because the following "be" are hex digits and would be read as part of the
  // escape.
  const struct {
    const RcvImage* image;
    int x, y;
    const char* label;
    int labelX;
  } hints[] = {{&_playGd, 30, 305, "Hinzuf\xFCgen", 73}, {&_nextGd, 158, 305, "\xDC" "berspringen", 184},
               {&_exitGd, 282, 305, "Abbrechen", 325}, {&_redGd, 406, 305, "Modus", 430}};
  for (const auto& hint : hints) {
    EXPECT_EQ(RCV_Osd_PutGd(window, hint.x, hint.y, hint.image, 0), 1);
    RCV_Osd_PutS(window, hint.labelX, 306, 520, hint.label, 0xFFC0C0C0, 0, 0, 0, 0, 0);
  }
  RCV_Osd_PutS(window, 420, 2, 523, "Lernmodus", 0xFF404040, 0, 1, 0, 0, 2);
  // The same text is drawn twice, white first and then green one pixel up and to the left, which
  // leaves a light rim at the lower right. In the other order the white would cover the green.
  RCV_Osd_PutS(window, 31, 31, 520, "Neuer Sender \"Das Erste HD\"", 0xFFFFFFFF, 0, 1, 1, 0, 0);
  RCV_Osd_PutS(window, 30, 30, 520, "Neuer Sender \"Das Erste HD\"", 0xFF64C864, 0, 1, 1, 0, 0);
  EXPECT_EQ(RCV_Osd_PutGd(window, 320, 33, &_cryptGd, 0), 1);
  EXPECT_EQ(RCV_Osd_PutGd(window, 30, 69, &_upGd, 0), 1);
  EXPECT_EQ(RCV_Osd_PutGd(window, 30, 143, &_downGd, 0), 1);
  RCV_Osd_PutS(window, 30, 80, 520, "41. ZDF HD", 0xFF808080, 0, 0, 0, 0, 0);
  RCV_Osd_PutS(window, 30, 100, 520, "42. Das Erste HD", 0xFFFFFFFF, 0, 0, 0, 0, 0);
  RCV_Osd_PutS(window, 30, 120, 520, "43. arte HD", 0xFF808080, 0, 0, 0, 0, 0);
  RCV_Osd_PutS(window, 30, 180, 520, "Satellit: Astra 19.2E", 0xFFC0C0C0, 0, 0, 0, 0, 0);
  RCV_Osd_PutS(window, 420, 340, 523, "41", 0xFFC0C0C0, 0, 1, 0, 0, 2);
  // Created after the window and so composed on top of it. It spans x 180 to 539 and y 212 to 366
  // on the screen, all within the window.
  const word dialog = RCV_Osd_Create(180, 212, 360, 155, 0, 2);
  RCV_Osd_Draw3dBoxFill(dialog, 0, 0, 360, 36, 0xFF464646, 0xFF464646, 0xFF202020);
  // Starts at row 34 although the title box reaches to row 35, so this later box replaces the
  // title box's last two rows. 34 + 121 = 155 ends it exactly at the dialog's bottom.
  RCV_Osd_Draw3dBoxFill(dialog, 0, 34, 360, 121, 0xFF464646, 0xFF464646, 0xFF282828);
  RCV_Osd_PutS(dialog, 0, 5, 360, "Listwarden", 0xFFE89211, 0, 0, 1, 0, 1);
  RCV_Osd_PutS(dialog, 0, 60, 360, "Receiver jetzt herunterfahren?", 0xFFC0C0C0, 0, 0, 1, 0, 1);
  // The image is 100 pixels wide, so x = (360 - 100) / 2 = 130 centres it, and the field of the
  // "OK" text, 130 to 230, matches its width.
  EXPECT_EQ(RCV_Osd_PutGd(dialog, 130, 120, &_selectGd, 0), 1);
  RCV_Osd_PutS(dialog, 130, 122, 230, "OK", 0xFF242424, 0, 0, 1, 0, 1);
  RCV_Osd_Sync();
  // The window is opaque enough over the picture, and the images were drawn where they were put.
  EXPECT_EQ(rcvemu::osd::pixel_at(90 + 270, 70 + 200) >> 24, 0xFFu);
  // Compares the middle of the first hint image, 39 x 20 at (30, 305), with a point in the same
  // row to the right of it. Screen row 385 lies below the dialog, which ends at row 366, so the
  // dialog cannot hide either point.
  EXPECT_NE(rcvemu::osd::pixel_at(90 + 30 + 19, 70 + 305 + 10), rcvemu::osd::pixel_at(90 + 100, 70 + 315));
  const std::filesystem::path folder = std::filesystem::path(RCVEMU_BINARY_DIR) / "osd";
  // An existing folder is no error here, so the test can be repeated in the same build folder.
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(rcvemu::osd::write_png(folder / "images_screen.png", error)) << error;
  // Drawing calls without a result report a missing region on the console, so an empty console
  // covers them too.
  EXPECT_EQ(console(), "");
}

}  // namespace
