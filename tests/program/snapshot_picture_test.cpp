// The picture beside a snapshot: the frame through its palette, top row = frame
// row 0, as a palette PNG (WIC) and as the BMP written where WIC is missing.
#include "windows/snapshot_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/program/snapshot_fixture.h"

namespace {

std::vector<uint8_t> bytesOf(const EncodedPicture& e) {
  return std::vector<uint8_t>(e.picture.bytes, e.picture.bytes + e.picture.size);
}

using Encoder = bool (*)(const SnapshotFrame&, EncodedPicture&);

struct PictureCase {
  const char* name;
  Encoder encode;
  bool bottomUp;
  const char* extension;
  GUID container;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class SnapshotPictureCases : public testing::TestWithParam<PictureCase> {};

TEST_P(SnapshotPictureCases, ShowsTheFrameThroughItsPaletteWithRowZeroOnTop) {
  const PictureCase& c = GetParam();
  FixtureFrame f;
  makeFixtureFrame(f, c.bottomUp);
  EncodedPicture encoded{};
  ASSERT_TRUE(c.encode(f.frame, encoded));
  EXPECT_STREQ(encoded.picture.extension, c.extension);
  const DecodedPicture decoded = decodePicture(bytesOf(encoded));
  releaseEncodedPicture(encoded);
  EXPECT_EQ(encoded.memory, nullptr);

  ASSERT_TRUE(decoded.ok);
  EXPECT_TRUE(IsEqualGUID(decoded.container, c.container));
  EXPECT_TRUE(IsEqualGUID(decoded.format, GUID_WICPixelFormat8bppIndexed)) << "a palette picture, not true color";
  EXPECT_EQ(decoded.width, FixtureFrame::Width);
  EXPECT_EQ(decoded.height, FixtureFrame::Height);
  const std::vector<uint32_t> expected = fixtureColors(f);
  ASSERT_EQ(decoded.colors.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(decoded.colors[i], expected[i]) << "x " << i % FixtureFrame::Width << ", y " << i / FixtureFrame::Width;
}

const GUID Png = GUID_ContainerFormatPng, Bmp = GUID_ContainerFormatBmp;
INSTANTIATE_TEST_SUITE_P(
    Encoders, SnapshotPictureCases,
    testing::Values(PictureCase{"PngTopDown", encodeSnapshotPng, false, "png", Png},
                    PictureCase{"PngBottomUp", encodeSnapshotPng, true, "png", Png},
                    PictureCase{"BmpTopDown", encodeSnapshotBmp, false, "bmp", Bmp},
                    PictureCase{"BmpBottomUp", encodeSnapshotBmp, true, "bmp", Bmp},
                    // Where WIC is there, the picture is the PNG.
                    PictureCase{"ChosenTopDown", encodeSnapshotPicture, false, "png", Png}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// The fields every BMP reader relies on, and the rows bottom-up, each padded to 4.
TEST(SnapshotBmp, HeadersPaletteAndPaddedRowsBottomUp) {
  FixtureFrame f;
  makeFixtureFrame(f, false);
  EncodedPicture encoded{};
  ASSERT_TRUE(encodeSnapshotBmp(f.frame, encoded));
  const std::vector<uint8_t> bytes = bytesOf(encoded);
  releaseEncodedPicture(encoded);

  constexpr uint32_t stride = 40, offset = 14 + 40 + 1024;
  ASSERT_EQ(bytes.size(), offset + stride * FixtureFrame::Height);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bytes.data(), sizeof file);
  std::memcpy(&info, bytes.data() + 14, sizeof info);
  EXPECT_EQ(file.bfType, 0x4D42);
  EXPECT_EQ(file.bfSize, bytes.size());
  EXPECT_EQ(file.bfOffBits, offset);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, 37);
  EXPECT_EQ(info.biHeight, 21) << "positive: bottom-up";
  EXPECT_EQ(info.biPlanes, 1);
  EXPECT_EQ(info.biBitCount, 8);
  EXPECT_EQ(info.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(info.biClrUsed, 256u);
  for (int k = 0; k < 256; ++k) {
    const uint8_t* quad = bytes.data() + 54 + 4 * k;
    ASSERT_EQ(quad[0] | quad[1] << 8 | quad[2] << 16, static_cast<int>(f.palette[k])) << k;  // blue, green, red
    ASSERT_EQ(quad[3], 0) << k;
  }
  for (uint32_t y = 0; y < FixtureFrame::Height; ++y) {
    const uint8_t* row = bytes.data() + offset + (FixtureFrame::Height - 1 - y) * stride;
    for (uint32_t x = 0; x < FixtureFrame::Width; ++x) ASSERT_EQ(row[x], fixtureIndex(x, y)) << x << ", " << y;
    for (uint32_t x = FixtureFrame::Width; x < stride; ++x) ASSERT_EQ(row[x], 0) << "padding of row " << y;
  }
}

TEST(SnapshotPicture, NoPixelsNoPicture) {
  FixtureFrame f;
  makeFixtureFrame(f, false);
  for (Encoder encode : {encodeSnapshotPng, encodeSnapshotBmp, encodeSnapshotPicture}) {
    EncodedPicture encoded{};
    SnapshotFrame empty = f.frame;
    empty.height = 0;
    EXPECT_FALSE(encode(empty, encoded));
    empty = f.frame;
    empty.pixels = nullptr;
    EXPECT_FALSE(encode(empty, encoded));
    EXPECT_EQ(encoded.memory, nullptr);
  }
}

// The PNG encoder leaves the thread's COM as it found it: none, or the
// apartment its owner chose.
struct ComCase {
  const char* name;
  bool before;
  DWORD model;
};

struct ComRun {
  ComCase c;
  bool encoded;
  HRESULT after;  // CoInitializeEx with the same model once more, after the encoding
};

DWORD WINAPI encodeOnFreshThread(void* parameter) {
  auto* run = static_cast<ComRun*>(parameter);
  if (run->c.before) CoInitializeEx(nullptr, run->c.model);
  FixtureFrame f;
  makeFixtureFrame(f, false);
  EncodedPicture encoded{};
  run->encoded = encodeSnapshotPng(f.frame, encoded);
  releaseEncodedPicture(encoded);
  run->after = CoInitializeEx(nullptr, run->c.model);
  if (SUCCEEDED(run->after)) CoUninitialize();
  if (run->c.before) CoUninitialize();
  return 0;
}

void PrintTo(const ComCase& c, std::ostream* out) { *out << c.name; }

class SnapshotPngCom : public testing::TestWithParam<ComCase> {};

TEST_P(SnapshotPngCom, LeavesTheThreadsComAsItWas) {
  ComRun run{GetParam(), false, E_FAIL};
  HANDLE thread = CreateThread(nullptr, 0, encodeOnFreshThread, &run, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_TRUE(run.encoded);
  // S_OK: COM was no longer initialised; S_FALSE: still initialised, in that model.
  EXPECT_EQ(run.after, run.c.before ? S_FALSE : S_OK);
}

INSTANTIATE_TEST_SUITE_P(Threads, SnapshotPngCom,
                         testing::Values(ComCase{"NoneBefore", false, COINIT_MULTITHREADED},
                                         ComCase{"MultithreadedBefore", true, COINIT_MULTITHREADED},
                                         ComCase{"ApartmentBefore", true, COINIT_APARTMENTTHREADED}),
                         [](const testing::TestParamInfo<ComCase>& info) { return std::string(info.param.name); });

}  // namespace
