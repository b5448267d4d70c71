/* gui_jpeg.cpp
 *     JPEG files through libjpeg: the writer of an RGB image (quality 100)
 *     and the reader, optionally scaled down, into the module's one image
 *     buffer. A library error ends the call through the module's error
 *     manager: the writer deletes its partial file, the reader gives empty
 *     outputs; both return 36501. */
#include "gui.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

namespace
{

/* The library's error manager with a place to return to. */
struct jpeg_error {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

[[noreturn]] void error_exit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<jpeg_error *>(info->err)->back, 1);
}

/* The reader's buffer: grown, never shrunk. */
unsigned char *image_buf = nullptr;
size_t image_size = 0;

FILE *open_or_report(const char *path, const char *mode)
{
    FILE *fp = L_PTR(path) ? std::fopen(path, mode) : nullptr;
    if (fp == nullptr)
        std::fprintf(stderr, "can't open %s\n", path ? path : "");
    return fp;
}

/* Grows the image buffer to rows of row_size bytes times height plus 10. */
int grow_buffer(int row_size, int height)
{
    const uint64_t need = (uint64_t)row_size * (uint64_t)height + 10u;
    GEN_ASSERT(row_size > 0 && height > 0 && need <= (uint64_t)SIZE_MAX / 2, GUI_JPEG_STATUS);
    if (need <= image_size)
        return E_OK;
    void *_new_buf = GEN_REALLOC(image_buf, (size_t)need);
    GEN_ASSERT(L_PTR(_new_buf), GUI_JPEG_STATUS);
    image_buf = static_cast<unsigned char *>(_new_buf);
    image_size = (size_t)need;
    return E_OK;
}

} // namespace

/* gui__jpeg_write
 *     Writes width x height RGB pixels (rows from the top) as a JPEG file of
 *     quality 100 with permissions rw-rw-r--. Returns 0, or 36501 when the
 *     file cannot be opened or the library refuses the image (the partial
 *     file is deleted). */
int gui__jpeg_write(const unsigned char *pixels, int width, int height, const char *path)
{
    GEN_ASSERT(L_PTR(pixels) || width <= 0 || height <= 0, GUI_JPEG_STATUS);
    jpeg_compress_struct cinfo;
    jpeg_error jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = error_exit;
    FILE *volatile fp = nullptr;
    if (setjmp(jerr.back)) {
        jpeg_destroy_compress(&cinfo);
        if (fp) {
            std::fclose(fp);
            std::remove(path);
        }
        return GUI_JPEG_STATUS;
    }
    jpeg_create_compress(&cinfo);
    fp = open_or_report(path, "wb");
    if (fp == nullptr) {
        jpeg_destroy_compress(&cinfo);
        return GUI_JPEG_STATUS;
    }
    chmod(path, 0664);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = (JDIMENSION)(width > 0 ? width : 0);
    cinfo.image_height = (JDIMENSION)(height > 0 ? height : 0);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + (size_t)3 * (size_t)width * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::fclose(fp);
    fp = nullptr;
    jpeg_destroy_compress(&cinfo);
    return E_OK;
}

/* gui__jpeg_read
 *     Decodes a JPEG file, scaled by 1/denominator when that is not 1, into
 *     the module's buffer (valid until the next read): width, height, pixels
 *     (3 bytes a pixel for colour, 1 for grey) and the row size. Returns 0, or
 *     36501 with empty outputs when the file cannot be opened or decoded or
 *     the buffer cannot grow. */
int gui__jpeg_read(const char *path, int denominator, int *width_p, int *height_p, unsigned char **pixels_p,
                   int *row_size_p)
{
    GEN_ASSERT(L_PTR(width_p) && L_PTR(height_p) && L_PTR(pixels_p) && L_PTR(row_size_p), GUI_JPEG_STATUS);
    *width_p = *height_p = *row_size_p = 0;
    *pixels_p = nullptr;
    FILE *fp = open_or_report(path, "rb");
    if (fp == nullptr)
        return GUI_JPEG_STATUS;
    jpeg_decompress_struct cinfo;
    jpeg_error jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = error_exit;
    if (setjmp(jerr.back)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(fp);
        return GUI_JPEG_STATUS;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, fp);
    jpeg_read_header(&cinfo, TRUE);
    if (denominator != 1 && denominator > 0) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = (unsigned int)denominator;
    }
    jpeg_start_decompress(&cinfo);
    const int row_size = (int)(cinfo.output_width * (JDIMENSION)cinfo.output_components);
    if (grow_buffer(row_size, (int)cinfo.output_height) != E_OK) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(fp);
        return GUI_JPEG_STATUS;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image_buf + (size_t)row_size * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    *width_p = (int)cinfo.output_width;
    *height_p = (int)cinfo.output_height;
    *row_size_p = row_size;
    *pixels_p = image_buf;
    jpeg_destroy_decompress(&cinfo);
    std::fclose(fp);
    return E_OK;
}
