// The resources built into vorlith.scr, which lies next to this program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "resources/resource_ids.h"

namespace {

std::string saverPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, length);
  return p.substr(0, p.find_last_of("\\/") + 1) + "vorlith.scr";
}

class Resources : public testing::Test {
 protected:
  static void SetUpTestSuite() { saver = LoadLibraryExA(saverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
  static void TearDownTestSuite() {
    if (saver) FreeLibrary(saver);
  }
  void SetUp() override { ASSERT_NE(saver, nullptr) << saverPath(); }

  static std::string resourceText(LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(saver, name, type);
    if (!found) return "";
    const char* data = static_cast<const char*>(LockResource(LoadResource(saver, found)));
    return std::string(data, SizeofResource(saver, found));
  }
  static HMODULE saver;
};
HMODULE Resources::saver = nullptr;

TEST_F(Resources, EachModelPictureIsA100By100Rle8BitmapThatLoads) {
  for (int id = IDB_MODEL7; id <= IDB_MODEL0; ++id) {
    const std::string bytes = resourceText(MAKEINTRESOURCEA(id), RT_BITMAP);
    ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER) + 1024) << "bitmap " << id;
    BITMAPINFOHEADER header;
    memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 100) << id;
    EXPECT_EQ(header.biHeight, 100) << id;
    EXPECT_EQ(header.biBitCount, 8) << id;
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RLE8)) << id;
    EXPECT_EQ(header.biClrUsed, 256u) << id;
    EXPECT_EQ(bytes.size(), sizeof header + 1024 + header.biSizeImage) << id;

    // The system decodes it into a picture that is not one flat color.
    HBITMAP bitmap = LoadBitmapA(saver, MAKEINTRESOURCEA(id));
    ASSERT_NE(bitmap, nullptr) << id;
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 100);
    EXPECT_EQ(info.bmHeight, 100);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF corner = GetPixel(dc, 0, 0);
    int differing = 0;
    for (int y = 0; y < 100; y += 5)
      for (int x = 0; x < 100; x += 5) differing += GetPixel(dc, x, y) != corner;
    EXPECT_GT(differing, 20) << id;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

TEST_F(Resources, IconNameVersionAndDialogsArePresent) {
  EXPECT_NE(LoadImageA(saver, MAKEINTRESOURCEA(IDI_VORLITH), IMAGE_ICON, 32, 32, 0), nullptr);
  EXPECT_NE(LoadImageA(saver, MAKEINTRESOURCEA(IDI_VORLITH), IMAGE_ICON, 16, 16, 0), nullptr);
  char name[64] = {};
  EXPECT_EQ(LoadStringA(saver, IDS_DESCRIPTION, name, sizeof name), 7);
  EXPECT_STREQ(name, "Vorlith");
  EXPECT_NE(FindResourceA(saver, MAKEINTRESOURCEA(1), RT_VERSION), nullptr);
  EXPECT_NE(FindResourceA(saver, MAKEINTRESOURCEA(IDD_CONFIGURATION), RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceA(saver, MAKEINTRESOURCEA(IDD_COLORS), RT_DIALOG), nullptr);
}

TEST_F(Resources, ManifestIsDpiAwareWithoutCommonControls6) {
  const std::string manifest = resourceText(MAKEINTRESOURCEA(1), RT_MANIFEST);
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
  EXPECT_NE(manifest.find("supportedOS"), std::string::npos);
  EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// A manifest setting as the system's own manifest parser reads it from the
// saver's file (Windows 7 and later, and Wine, have QueryActCtxSettingsW).
struct ManifestSetting {
  bool supported = false;  // false: this system cannot say
  bool parsed = false;     // the system made an activation context of the manifest
  bool found = false;
  std::wstring value;
};

ManifestSetting manifestSetting(const wchar_t* settingsNamespace, const wchar_t* name) {
  using QueryFunction = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T, SIZE_T*);
  auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryActCtxSettingsW")));
  ManifestSetting setting;
  setting.supported = query != nullptr;
  if (!query) return setting;
  const std::string path = saverPath();
  ACTCTXA request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEA(1);
  HANDLE context = CreateActCtxA(&request);
  setting.parsed = context != INVALID_HANDLE_VALUE;
  if (!setting.parsed) return setting;
  wchar_t value[256] = {};
  SIZE_T written = 0;
  setting.found = query(0, context, settingsNamespace, name, value, 256, &written) != 0;
  if (setting.found) setting.value = value;
  ReleaseActCtx(context);
  return setting;
}

// Each monitor is drawn at its own pixel count: the system must find both
// settings where it looks for them (the right element, in the right namespace).
TEST_F(Resources, SystemReadsPerMonitorDpiAwarenessFromTheManifest) {
  const ManifestSetting awareness =
      manifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
  if (!awareness.supported) GTEST_SKIP() << "this system has no QueryActCtxSettingsW";
  ASSERT_TRUE(awareness.parsed) << "the system refuses the manifest";
  EXPECT_TRUE(awareness.found);
  EXPECT_EQ(awareness.value, L"PerMonitorV2, PerMonitor");
  const ManifestSetting aware = manifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
  EXPECT_TRUE(aware.found);
  EXPECT_EQ(aware.value, L"true/pm");
}

}  // namespace
