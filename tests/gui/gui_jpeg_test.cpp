/* JPEG files: write and read back, permissions, scaled reading, the reader's
 * buffer, and the errors of the library ending in a status. */
#include "gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class Jpeg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the directory name keeps simultaneous runs of the test program apart.
        dir = fs::temp_directory_path() / ("gui_jpeg_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char *name) const { return (dir / name).string(); }
    /* An image of w x h whose red grows to the right and green downwards. */
    static std::vector<unsigned char> image(int w, int h)
    {
        // Pixels are stored in rows from the top, 3 bytes per pixel in red, green, blue order. The
        // w > 1 and h > 1 guards avoid a division by zero for one-pixel images. For w = 33, x = 32
        // gives 32 * 255 / 32 = 255.
        std::vector<unsigned char> px((size_t)w * h * 3);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                unsigned char *p = &px[((size_t)y * w + x) * 3];
                p[0] = (unsigned char)(x * 255 / (w > 1 ? w - 1 : 1));
                p[1] = (unsigned char)(y * 255 / (h > 1 ? h - 1 : 1));
                p[2] = 60;
            }
        return px;
    }
    fs::path dir;
};

} // namespace

TEST_F(Jpeg, one_pixel_written_group_writable_and_read_back)
{
    const unsigned char px[3] = {200, 40, 10};
    const std::string f = path("one.jpg");
    // With umask 022, a plain create would give 0644. The expected 0664 therefore shows that the
    // writer sets group write itself. The old mask is restored right after the write.
    const mode_t old = umask(022);
    ASSERT_EQ(gui__jpeg_write(px, 1, 1, f.c_str()), 0);
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    int w = 0, h = 0, row = 0;
    unsigned char *pixels = nullptr;
    ASSERT_EQ(gui__jpeg_read(f.c_str(), 1, &w, &h, &pixels, &row), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(row, 3);
    ASSERT_NE(pixels, nullptr);
    // JPEG is lossy, so each channel is only expected to lie within 6 of the written value.
    EXPECT_NEAR(pixels[0], 200, 6);
    EXPECT_NEAR(pixels[1], 40, 6);
    EXPECT_NEAR(pixels[2], 10, 6);
}

TEST_F(Jpeg, scaled_reading_and_the_shared_buffer)
{
    const std::string big = path("big.jpg"), small = path("small.jpg");
    std::vector<unsigned char> a = image(33, 21), b = image(8, 8);
    ASSERT_EQ(gui__jpeg_write(a.data(), 33, 21, big.c_str()), 0);
    ASSERT_EQ(gui__jpeg_write(b.data(), 8, 8, small.c_str()), 0);
    int w = 0, h = 0, row = 0;
    unsigned char *first = nullptr, *second = nullptr;
    ASSERT_EQ(gui__jpeg_read(big.c_str(), 2, &w, &h, &first, &row), 0);
    // Reading at scale 2 rounds up: 33 becomes 17 and 21 becomes 11. The row length is the width
    // times 3 bytes.
    EXPECT_EQ(w, 17);
    EXPECT_EQ(h, 11);
    EXPECT_EQ(row, 17 * 3);
    /* the right half is redder than the left, the bottom greener than the top */
    EXPECT_GT(first[(5 * 17 + 16) * 3], first[(5 * 17 + 0) * 3] + 100);
    EXPECT_GT(first[(10 * 17 + 8) * 3 + 1], first[(0 * 17 + 8) * 3 + 1] + 100);
    ASSERT_EQ(gui__jpeg_read(small.c_str(), 1, &w, &h, &second, &row), 0);
    EXPECT_EQ(w, 8);
    // Both reads return the same pointer, so the reader reuses one buffer and the first image's
    // pixels are overwritten by the second read. The test frees neither pointer.
    EXPECT_EQ(second, first);
}

TEST_F(Jpeg, library_errors_end_in_a_status)
{
    /* a file that is not a JPEG file: status, empty outputs */
    const std::string text = path("text.jpg");
    FILE *fp = std::fopen(text.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("not an image at all\n", fp);
    std::fclose(fp);
    int w = 5, h = 5, row = 5;
    // The outputs start non-zero, and pixels starts non-null, so the test can show that a failed
    // read clears them all.
    unsigned char *pixels = reinterpret_cast<unsigned char *>(&w);
    // The library's messages go to stderr. They are captured so the missing file can be checked
    // and the bad file's output stays quiet.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gui__jpeg_read(text.c_str(), 1, &w, &h, &pixels, &row), GUI_JPEG_STATUS);
    EXPECT_EQ(gui__jpeg_read(path("missing.jpg").c_str(), 1, &w, &h, &pixels, &row), GUI_JPEG_STATUS);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can't open " + path("missing.jpg")), std::string::npos) << err;
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(pixels, nullptr);

    /* an image of width 0: status, no partial file, the program goes on */
    const unsigned char px[3] = {1, 2, 3};
    const std::string empty = path("empty.jpg");
    testing::internal::CaptureStderr();
    // A width of 0 and a path in a missing directory both fail with the status. The later
    // successful write to the same path shows that the writer stays usable after a failure.
    EXPECT_EQ(gui__jpeg_write(px, 0, 1, empty.c_str()), GUI_JPEG_STATUS);
    EXPECT_EQ(gui__jpeg_write(px, 1, 1, path("no/such/dir.jpg").c_str()), GUI_JPEG_STATUS);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_EQ(gui__jpeg_write(px, 1, 1, empty.c_str()), 0);
    EXPECT_TRUE(fs::exists(empty));
}
