/*
 * Checks images first through the decoder alone, with round trips and damaged records, and then
 * through the drawing call that puts them into a region. The tests encode the same six pixels into
 * a record with its own buffer, so damage done in one case cannot reach another. The decoder tests
 * read the error string, while the drawing tests read pixels back from the region and look for
 * refusals on the console.
 */
#include <functional>

#include "osd/image_form.h"
#include "osd_test_support.h"

namespace {

using rcvemu::osd::decode_image;
using rcvemu::osd::encode_image_data;
using rcvemu::osd::kPixels16;
using rcvemu::osd::kPixels32;
using OsdImages = rcvemu::testing::OsdTest;

// An image record over its own copy of the data, so that a test can damage either.
struct TestImage {
  // The record points into this buffer. It must not be resized, and the struct must not be copied,
  // or the record would point to another object's data or to freed memory.
  std::vector<uint8_t> data;
  RcvImage record{};

  // The caller must pass width * height pixels; the sizes in the record come from these two
  // numbers and not from the vector.
  TestImage(const std::vector<uint32_t>& pixels, int width, int height, rcvemu::osd::ImagePixelFormat format)
      : data(encode_image_data(pixels, format)) {
    // The unpacked size is in bytes: 3 x 2 pixels take 24 as 32-bit and 12 as 16-bit. The last
    // field packs the height above the width, so 3 x 2 becomes 0x00020003.
    record = {1, 0, format, 2, data.data(), static_cast<dword>(width * height * (format == kPixels16 ? 2 : 4)),
              (static_cast<dword>(height) << 16) | static_cast<dword>(width)};
  }
};

// 3 x 2 pixels: opaque colours, a translucent one and a fully transparent one.
const std::vector<uint32_t> kPixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0xFF102030, 0x00000000};

TEST(OsdImageForm, ThirtyTwoBitPixelsComeBackExactly) {
  TestImage image(kPixels, 3, 2, kPixels32);
  std::string error;
  const auto decoded = decode_image(&image.record, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->pixels, kPixels);
}

TEST(OsdImageForm, SixteenBitPixelsKeepFiveBitsAndOneAlphaBit) {
  TestImage image(kPixels, 3, 2, kPixels16);
  std::string error;
  const auto decoded = decode_image(&image.record, error);
  ASSERT_TRUE(decoded) << error;
  // Five bits lose a little: 0x20 is kept as 4 and comes back as 0x21, 0x30 is kept as 6 and comes
  // back as 0x31, while 0x10 survives. The alpha 0x80 has its top bit set and so becomes fully
  // opaque.
  const std::vector<uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF102131, 0x00000000};
  EXPECT_EQ(decoded->pixels, expected);
  // The stored form is little-endian ARGB1555.
  EXPECT_EQ(rcvemu::osd::to_argb1555(0xFFFF0000), 0xFC00);
  // An alpha of 0x7F is just below half, so the alpha bit stays clear while the colour is still
  // stored.
  EXPECT_EQ(rcvemu::osd::to_argb1555(0x7F0000FF), 0x001F);
}

TEST(OsdImageForm, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(TestImage&)> damage;
    const char* message;
  };
  // The data holds the stream's length in bytes 4 to 7, lowest byte first, and the stream from
  // byte 8. Setting byte 7 therefore claims a length of about two thousand million, and setting
  // bytes 4 and 5 to 4 and 0 leaves a stream of four bytes. In the 2 x 2 case the dimensions and
  // the unpacked size of 16 agree with each other, so only unpacking can find the 24 bytes really
  // there.
  const Case cases[] = {
      {"magic", [](TestImage& i) { i.record.magic3 = 3; }, "bad record magic"},
      {"pixel format", [](TestImage& i) { i.record.pixelFormat = 2; }, "unknown pixel format"},
      {"format against size", [](TestImage& i) { i.record.pixelFormat = kPixels16; }, "unpacked size"},
      {"unpacked size", [](TestImage& i) { i.record.unpackedSize += 4; }, "unpacked size"},
      {"zero width", [](TestImage& i) { i.record.dimensions = 2u << 16; }, "bad image size"},
      {"no data", [](TestImage& i) { i.record.data = nullptr; }, "no pixel data"},
      {"data magic", [](TestImage& i) { i.data[0] = 'X'; }, "bad data magic"},
      {"huge stream length", [](TestImage& i) { i.data[7] = 0x7F; }, "bad compressed length"},
      {"short stream length", [](TestImage& i) { i.data[4] = 4, i.data[5] = 0; }, "damaged pixel data"},
      {"corrupt stream", [](TestImage& i) { i.data[8] ^= 0xFF; }, "damaged pixel data"},
      // A valid stream of 3 x 2 pixels claimed as 2 x 2.
      {"more pixels than the size", [](TestImage& i) { i.record.dimensions = (2u << 16) | 2u, i.record.unpackedSize = 16; },
       "longer than the unpacked size"},
  };
  for (const Case& c : cases) {
    TestImage image(kPixels, 3, 2, kPixels32);
    c.damage(image);
    std::string error;
    EXPECT_FALSE(decode_image(&image.record, error)) << c.what;
    // Being refused is not enough: the message shows that the intended check caught the damage and
    // not another one.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(OsdImages, PutGdReplacesWithWidePixelsAndSkipsTransparentNarrowOnes) {
  const word region = RCV_Osd_Create(0, 0, 8, 4, 0, 2);
  RCV_Osd_FillBox(region, 0, 0, 8, 4, 0xFF444444);
  TestImage wide(kPixels, 3, 2, kPixels32);
  TestImage narrow(kPixels, 3, 2, kPixels16);
  EXPECT_EQ(RCV_Osd_PutGd(region, 0, 0, &wide.record, 0), 1);
  // Placed at x = 4, so column 3 between the two images must keep the background. Pixel 5 of the
  // list, the transparent one, falls on (2, 1) in the first image and on (6, 1) in the second.
  EXPECT_EQ(RCV_Osd_PutGd(region, 4, 0, &narrow.record, 0), 1);
  EXPECT_EQ(region_pixel(region, 0, 1), 0x80FFFFFFu);  // copied with its alpha
  EXPECT_EQ(region_pixel(region, 2, 1), 0x00000000u);  // a transparent 32-bit pixel replaces too
  EXPECT_EQ(region_pixel(region, 4, 0), 0xFFFF0000u);
  EXPECT_EQ(region_pixel(region, 6, 1), 0xFF444444u);  // a transparent 16-bit pixel leaves it alone
  EXPECT_EQ(region_pixel(region, 3, 0), 0xFF444444u);
}

TEST_F(OsdImages, PutGdClipsAtEveryEdge) {
  const word region = RCV_Osd_Create(0, 0, 4, 3, 0, 2);
  TestImage image(kPixels, 3, 2, kPixels32);
  // Region pixel (0, 0) takes image pixel (1, 1), number 1 * 3 + 1 = 4 in the list. The image then
  // covers only columns 0 and 1 of the region.
  EXPECT_EQ(RCV_Osd_PutGd(region, -1, -1, &image.record, 0), 1);
  EXPECT_EQ(region_pixel(region, 0, 0), 0xFF102030u);  // image pixel (1, 1)
  EXPECT_EQ(region_pixel(region, 2, 0), 0u);           // nothing beyond the image's right edge
  EXPECT_EQ(RCV_Osd_PutGd(region, 3, 2, &image.record, 0), 1);
  EXPECT_EQ(region_pixel(region, 3, 2), 0xFFFF0000u);  // image pixel (0, 0)
  // Entirely outside still counts as drawn: the result is 1 and nothing is logged.
  EXPECT_EQ(RCV_Osd_PutGd(region, 100, 100, &image.record, 0), 1);
  EXPECT_EQ(console(), "");
}

TEST_F(OsdImages, PutGdRefusesADamagedRecordWithAConsoleLine) {
  const word region = RCV_Osd_Create(0, 0, 4, 4, 0, 2);
  TestImage image(kPixels, 3, 2, kPixels32);
  // Only the stored length is lowered; the buffer keeps its size.
  image.data[4] = static_cast<uint8_t>(image.data[4] - 3);  // the stream is cut short

  EXPECT_EQ(RCV_Osd_PutGd(region, 0, 0, &image.record, 0), 0);
  EXPECT_EQ(RCV_Osd_PutGd(region, 0, 0, nullptr, 0), 0);
  // A refused image must leave no partial drawing: all 4 x 4 pixels are still 0.
  EXPECT_EQ(count_pixels(region, 0), 16);
  EXPECT_NE(console().find("RCV_Osd_PutGd: image refused: "), std::string::npos);
  EXPECT_NE(console().find("RCV_Osd_PutGd: image refused: no image record\n"), std::string::npos);
}

}  // namespace
