// Writing PNG files, taking the screen as a bitmap, numbered screenshots.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
namespace fs = std::filesystem;

namespace {

// A fresh directory for the files of one test, removed afterwards.
class ScreenshotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        DIR = fs::temp_directory_path() /
              ("orvex-screenshot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(DIR);
        fs::create_directories(DIR);
        HEADLESS::RESET();
    }
    void TearDown() override { fs::remove_all(DIR); }
    std::string FILE(const std::string& NAME) const { return (DIR / NAME).string(); }
    fs::path DIR;
};

uint32_t PIXELAT(const gfx_image* IMG, uint32_t X, uint32_t Y) {
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, 4);
    return V;
}
void SETPIXEL(gfx_image* IMG, uint32_t X, uint32_t Y, uint32_t V) {
    std::memcpy(PLATFORM::IMAGEROW(IMG, Y) + size_t{X} * 4, &V, 4);
}

// Every byte value in every channel, alpha 0 under strong colours included:
// a writer that premultiplies, drops alpha or swaps channels changes some.
void FILLNOISE(gfx_image* IMG) {
    uint32_t STATE = 12345;
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        for (uint32_t X = 0; X < IMG->width; ++X) {
            STATE = STATE * 1664525u + 1013904223u;
            SETPIXEL(IMG, X, Y, STATE ^ (STATE >> 13));
        }
    }
    SETPIXEL(IMG, 0, 0, 0x00FFFFFFu);
    if (IMG->width > 1) SETPIXEL(IMG, 1, 0, 0x01000000u);
}

struct DECODED {
    bool OK = false;
    bool HASALPHA = false;
    uint32_t W = 0, H = 0;
    std::vector<uint32_t> PIXELS;  // 0xAARRGGBB, row by row
};

// Reads a file with libpng's own simplified reader, which shares nothing
// with the engine's decoder.
DECODED READBACK(const std::string& NAME) {
    DECODED D;
    png_image IMAGE{};
    IMAGE.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&IMAGE, NAME.c_str())) return D;
    D.HASALPHA = (IMAGE.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    IMAGE.format = PNG_FORMAT_BGRA;
    D.W = IMAGE.width;
    D.H = IMAGE.height;
    D.PIXELS.resize(size_t{D.W} * D.H);
    D.OK = png_image_finish_read(&IMAGE, nullptr, D.PIXELS.data(), 0, nullptr) != 0;
    return D;
}

}  // namespace

TEST_F(ScreenshotFiles, SavedImagesReloadBitForBit) {
    gfx_set_mode(8, 8, 32, 1, 0, 0);
    // odd widths leave padding at the end of each row, which must not leak
    for (const auto& [W, H] : {std::pair{1, 1}, std::pair{37, 11}, std::pair{64, 3}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        gfx_image* IMG = gfx_image_create(W, H, 0, 32, 0);
        ASSERT_NE(IMG, nullptr);
        FILLNOISE(IMG);
        const std::string NAME = FILE("noise.png");
        ASSERT_TRUE(ISTRUE(SAVEPNG(IMG, NAME)));

        gfx_image* BACK = png_load(NAME.c_str(), 2);
        ASSERT_NE(BACK, nullptr);
        ASSERT_EQ(BACK->width, IMG->width);
        ASSERT_EQ(BACK->height, IMG->height);
        const DECODED D = READBACK(NAME);
        ASSERT_TRUE(D.OK);
        EXPECT_TRUE(D.HASALPHA);
        ASSERT_EQ(D.W, IMG->width);
        for (uint32_t Y = 0; Y < IMG->height; ++Y) {
            for (uint32_t X = 0; X < IMG->width; ++X) {
                ASSERT_EQ(PIXELAT(BACK, X, Y), PIXELAT(IMG, X, Y)) << "at " << X << "," << Y;
                ASSERT_EQ(D.PIXELS[size_t{Y} * D.W + X], PIXELAT(IMG, X, Y)) << "at " << X << "," << Y;
            }
        }
        gfx_image_destroy(BACK);
        gfx_image_destroy(IMG);
    }
    // overwriting leaves the new picture and no temporary file behind
    EXPECT_EQ(std::distance(fs::directory_iterator(DIR), fs::directory_iterator{}), 1);
}

TEST_F(ScreenshotFiles, RefusedImagesAndPathsWriteNothing) {
    gfx_set_mode(8, 8, 32, 1, 0, 0);
    gfx_image* DEEP = gfx_image_create(4, 4, 0xFF336699u, 32, 0);
    gfx_image* SHALLOW = gfx_image_create(4, 4, 0x1234u, 16, 0);
    {
        std::ofstream KEEP(FILE("keep.png"));
        KEEP << "former";
    }
    struct CASE {
        const char* WHAT;
        const gfx_image* IMG;
        std::string NAME;
    };
    for (const CASE& C : {CASE{"null image", nullptr, FILE("keep.png")},
                          CASE{"16-bit image", SHALLOW, FILE("keep.png")},
                          CASE{"empty name", DEEP, ""},
                          CASE{"missing folder", DEEP, FILE("no/such/folder.png")},
                          CASE{"a folder in the way", DEEP, DIR.string()}}) {
        EXPECT_FALSE(ISTRUE(SAVEPNG(C.IMG, C.NAME))) << C.WHAT;
    }
    EXPECT_FALSE(ISTRUE(BITMAP().SAVETOFILE(FILE("keep.png"))));  // an empty bitmap
    std::ifstream KEPT(FILE("keep.png"));
    std::string TEXT;
    KEPT >> TEXT;
    EXPECT_EQ(TEXT, "former");
    EXPECT_EQ(std::distance(fs::directory_iterator(DIR), fs::directory_iterator{}), 1);
    gfx_image_destroy(DEEP);
    gfx_image_destroy(SHALLOW);
}

TEST_F(ScreenshotFiles, ScreenshotIsAnIndependentCopyOfTheScreen) {
    BITMAP SHOT;
    EXPECT_FALSE(ISTRUE(TAKESCREENSHOT(SHOT)));  // no screen mode yet
    EXPECT_EQ(SHOT.HANDLE(), nullptr);

    gfx_set_mode(23, 7, 32, 1, 0, 0);
    FILLNOISE(HEADLESS::SCREEN());
    SHOT.CREATE(5, 5, 0x12u, 8);  // a former 8-bit image must not set the depth
    ASSERT_TRUE(ISTRUE(TAKESCREENSHOT(SHOT)));
    ASSERT_EQ(SHOT.WIDTH(), 23u);
    ASSERT_EQ(SHOT.HEIGHT(), 7u);
    ASSERT_EQ(SHOT.BPP(), 4);
    std::vector<uint32_t> WANT;
    for (int32_t Y = 0; Y < 7; ++Y) {
        for (int32_t X = 0; X < 23; ++X) {
            WANT.push_back(HEADLESS::SCREENPIXEL(X, Y));
            ASSERT_EQ(SHOT.PIXEL({X, Y}), WANT.back()) << "at " << X << "," << Y;
        }
    }
    std::memset(PLATFORM::IMAGEPIXELS(HEADLESS::SCREEN()), 0, size_t{HEADLESS::SCREEN()->pitch} * 7);
    EXPECT_EQ(SHOT.PIXEL({3, 4}), WANT[4 * 23 + 3]);

    // the screenshot round-trips through a file like any bitmap
    ASSERT_TRUE(ISTRUE(SHOT.SAVETOFILE(FILE("shot.png"))));
    BITMAP BACK(FILE("shot.png"));
    ASSERT_EQ(BACK.WIDTH(), 23u);
    for (int32_t Y = 0; Y < 7; ++Y) {
        for (int32_t X = 0; X < 23; ++X) ASSERT_EQ(BACK.PIXEL({X, Y}), WANT[size_t(Y) * 23 + X]);
    }
}

TEST_F(ScreenshotFiles, NumberedScreenshotsTakeTheNextFreeNumberAndAreOpaque) {
    const std::string PREFIX = FILE("shot-");
    EXPECT_EQ(SAVENUMBEREDSCREENSHOT(PREFIX), "");  // no screen mode yet

    gfx_set_mode(6, 4, 32, 1, 0, 0);
    FILLNOISE(HEADLESS::SCREEN());
    std::ofstream(PREFIX + "0001.png") << "someone else's";
    EXPECT_EQ(SAVENUMBEREDSCREENSHOT(PREFIX), PREFIX + "0002.png");
    EXPECT_EQ(SAVENUMBEREDSCREENSHOT(PREFIX), PREFIX + "0003.png");
    EXPECT_EQ(fs::file_size(PREFIX + "0001.png"), 14u);
    // each file appears whole under its number: no temporary file is left beside them
    EXPECT_EQ(std::distance(fs::directory_iterator(DIR), fs::directory_iterator{}), 3);

    const DECODED D = READBACK(PREFIX + "0002.png");
    ASSERT_TRUE(D.OK);
    EXPECT_FALSE(D.HASALPHA);
    ASSERT_EQ(D.W, 6u);
    ASSERT_EQ(D.H, 4u);
    for (int32_t Y = 0; Y < 4; ++Y) {
        for (int32_t X = 0; X < 6; ++X) {
            EXPECT_EQ(D.PIXELS[size_t(Y) * 6 + X], HEADLESS::SCREENPIXEL(X, Y) | 0xFF000000u);
        }
    }

    EXPECT_EQ(SAVENUMBEREDSCREENSHOT(FILE("missing/shot-")), "");
}

// Names up to the longest a folder holds (255 bytes) are saved, a replaced
// file keeps its mode, a new one gets 0666 less the umask, and nothing but
// the file itself is left in the folder, whether the save worked or not.
TEST_F(ScreenshotFiles, SavesKeepModesAndLongNamesAndLeaveNothingBehind) {
    gfx_set_mode(8, 8, 32, 1, 0, 0);
    gfx_image* IMG = gfx_image_create(3, 2, 0x80336699u, 32, 0);
    ASSERT_NE(IMG, nullptr);
    const mode_t UMASK = ::umask(022);
    for (const size_t LENGTH : {size_t{245}, size_t{251}, size_t{255}}) {
        const std::string NAME = std::string(LENGTH - 4, 'n') + ".png";
        EXPECT_TRUE(ISTRUE(SAVEPNG(IMG, FILE(NAME)))) << LENGTH << " bytes";
        EXPECT_EQ(READBACK(FILE(NAME)).W, 3u) << LENGTH << " bytes";
        fs::remove(FILE(NAME));
    }
    const auto MODEOF = [](const std::string& NAME) {
        struct stat INFO {};
        return ::stat(NAME.c_str(), &INFO) == 0 ? INFO.st_mode & 07777 : 0;
    };
    ASSERT_TRUE(ISTRUE(SAVEPNG(IMG, FILE("new.png"))));
    EXPECT_EQ(MODEOF(FILE("new.png")), 0644u);
    for (const mode_t MODE : {mode_t{0640}, mode_t{0600}, mode_t{0755}}) {
        ASSERT_EQ(::chmod(FILE("new.png").c_str(), MODE), 0);
        ASSERT_TRUE(ISTRUE(SAVEPNG(IMG, FILE("new.png"))));
        EXPECT_EQ(MODEOF(FILE("new.png")), MODE);
    }
    fs::create_directory(DIR / "in-the-way.png");
    EXPECT_FALSE(ISTRUE(SAVEPNG(IMG, FILE("in-the-way.png"))));  // a folder of that name
    std::vector<std::string> LEFT;
    for (const auto& ENTRY : fs::directory_iterator(DIR)) LEFT.push_back(ENTRY.path().filename().string());
    std::sort(LEFT.begin(), LEFT.end());
    EXPECT_EQ(LEFT, (std::vector<std::string>{"in-the-way.png", "new.png"}));
    ::umask(UMASK);
    gfx_image_destroy(IMG);
}
