/*
 * Converts between PNG or JPEG bytes and RGBA pixels. Decode picks the codec by signature, and
 * both decoders check the size from the header before they allocate pixels. The encoders take a
 * full pixel array and return an empty vector on failure. Rows are flipped on the way in and out,
 * since files start at the top and the pixel arrays at the bottom. Library errors in the JPEG code
 * and the PNG writer come back as long jumps, so the calls that can fail sit in small helpers that
 * return false, and their callers do the cleanup.
 */
#include "platform/render/ImageCodec.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace platform::image {

// Looks at the leading bytes alone, so a match does not mean that the rest can be decoded.
Kind Sniff(std::span<const uint8_t> b) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Kind::Png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Kind::Jpeg;
    return Kind::Unknown;
}

namespace {

// The sides come in as long long so that the product cannot overflow for 32-bit sizes. 16384x4096
// is exactly 67108864 pixels and passes; 16384x16384 has allowed sides but too many pixels.
bool SizeAllowed(long long w, long long h, std::string* error) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        if (error) *error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is not supported";
        return false;
    }
    return true;
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        if (error) *error = std::string("PNG: ") + img.message;
        return std::nullopt;
    }
    if (!SizeAllowed(img.width, img.height, error)) {
        // A successful begin leaves libpng holding read state, which has to be released when the
        // picture is given up before finish_read.
        png_image_free(&img);
        return std::nullopt;
    }
    Image out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    // Has to be read before the next assignment to format, because PNG_FORMAT_RGBA itself carries
    // the alpha flag.
    out.hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    // A negative row stride makes libpng store the rows bottom-up, as textures keep them.
    int stride = -static_cast<int>(PNG_IMAGE_ROW_STRIDE(img));
    // libpng takes the start of the buffer even with a negative stride and finds the last row
    // itself: with three rows, the top one lands in row 2.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), stride, nullptr)) {
        if (error) *error = std::string("PNG: ") + img.message;
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

// libjpeg reports errors through a callback that must not return: it jumps back to the
// setjmp of the function that is running. Those functions hold only plain locals.
struct JpegError {
    // Must stay the first member: OnJpegError gets a pointer to this part and casts it back to the
    // whole JpegError.
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is saved in the JpegError before the jump, so the caller can still report it
// afterwards.
void OnJpegError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}  // warnings stay quiet

// Sets its own jump target, as does each later stage, because a jump into a function that has
// already returned is undefined.
bool JpegReadHeader(jpeg_decompress_struct* ci, JpegError* err, const uint8_t* data, size_t size) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_src(ci, data, static_cast<unsigned long>(size));
    jpeg_read_header(ci, TRUE);
    return true;
}

// out must have room for four bytes per pixel of the whole picture. Both output formats used here
// take four, so the same buffer serves either.
bool JpegReadPixels(jpeg_decompress_struct* ci, JpegError* err, uint8_t* out, bool cmyk) {
    if (setjmp(err->jump)) return false;
    // Set between reading the header, which fills in a default, and starting the decompression,
    // which fixes the conversion. libjpeg can turn YCCK into CMYK but not into RGB, so those files
    // are converted by the caller.
    ci->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(ci);
    const size_t stride = static_cast<size_t>(ci->output_width) * 4;
    const JDIMENSION h = ci->output_height;
    while (ci->output_scanline < h) {
        // For a height of 4, scanline 0 goes to row 3 and scanline 3 to row 0.
        JSAMPROW row = out + static_cast<size_t>(h - 1 - ci->output_scanline) * stride;
        jpeg_read_scanlines(ci, &row, 1);
    }
    jpeg_finish_decompress(ci);
    return true;
}

std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, std::string* error) {
    jpeg_decompress_struct ci;
    JpegError err;
    // jpeg_std_error fills in the default handlers, so the two replacements must come after it.
    ci.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.output_message = OnJpegMessage;
    err.message[0] = 0;
    jpeg_create_decompress(&ci);
    std::optional<Image> result;
    if (!JpegReadHeader(&ci, &err, bytes.data(), bytes.size())) {
        if (error) *error = std::string("JPEG: ") + err.message;
    } else if (SizeAllowed(ci.image_width, ci.image_height, error)) {
        bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
        Image out;
        out.width = static_cast<int>(ci.image_width);
        out.height = static_cast<int>(ci.image_height);
        out.isJpeg = true;
        out.pixels.resize(static_cast<size_t>(out.width) * out.height);
        if (!JpegReadPixels(&ci, &err, reinterpret_cast<uint8_t*>(out.pixels.data()), cmyk)) {
            if (error) *error = std::string("JPEG: ") + err.message;
        } else {
            if (cmyk) {
                // Adobe writes CMYK inverted; this is what every common viewer assumes.
                for (auto& p : out.pixels) {
                    // The fourth byte holds the inverted black here, so 255 means no black. Each
                    // channel is scaled by it: red 200 with 128 gives 200 * 128 / 255 = 100.
                    int k = p.a;
                    p = Color32(static_cast<uint8_t>(p.r * k / 255), static_cast<uint8_t>(p.g * k / 255),
                                static_cast<uint8_t>(p.b * k / 255), 255);
                }
            }
            // Set only after all rows were read, so an error halfway returns no picture instead of
            // a partial one.
            result = std::move(out);
        }
    }
    jpeg_destroy_decompress(&ci);
    return result;
}

// With *buffer null, libjpeg allocates the output itself and the caller has to free it. The
// pointer and size are final only after jpeg_finish_compress.
bool JpegWrite(jpeg_compress_struct* ci, JpegError* err, const Color32* pixels, int w, int h, int quality,
               unsigned char** buffer, unsigned long* size) {
    if (setjmp(err->jump)) return false;
    jpeg_mem_dest(ci, buffer, size);
    ci->image_width = static_cast<JDIMENSION>(w);
    ci->image_height = static_cast<JDIMENSION>(h);
    ci->input_components = 4;
    ci->in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite its tables.
    jpeg_set_defaults(ci);
    jpeg_set_quality(ci, quality, TRUE);
    jpeg_start_compress(ci, TRUE);
    while (ci->next_scanline < ci->image_height) {
        const Color32* src = pixels + static_cast<size_t>(h - 1 - static_cast<int>(ci->next_scanline)) * w;
        // libjpeg's interface wants a non-const row although it just reads from it.
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(src));
        jpeg_write_scanlines(ci, &row, 1);
    }
    jpeg_finish_compress(ci);
    return true;
}

// libpng, too, reports errors by a jump back to the setjmp of the running function.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng delivers the file in pieces, in order; the io pointer is the vector given to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushPng(png_structp) {}

// One pass straight into the output; without alpha, libpng drops each pixel's fourth byte
// as it goes.
bool PngWrite(png_structp png, png_infop info, png_bytepp rows, int w, int h, bool withAlpha,
              std::vector<uint8_t>* out) {
    // The row table and output vector belong to the caller, so a jump back here skips no
    // destructors.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendPng, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Must follow png_write_info, as libpng checks the filler against the colour type already
    // written.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string* error) {
    static_assert(sizeof(Color32) == 4, "pixels are handed to the codecs as RGBA bytes");
    switch (Sniff(bytes)) {
        case Kind::Png: return DecodePng(bytes, error);
        case Kind::Jpeg: return DecodeJpeg(bytes, error);
        default:
            if (error) *error = bytes.empty() ? "no picture bytes" : "not a PNG or JPEG picture";
            return std::nullopt;
    }
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels, bool withAlpha) {
    // The size must match exactly, since the row pointers below are computed from width and height
    // alone.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return {};
    std::vector<uint8_t> out;
    // Half a byte per pixel is just a starting guess; the vector grows when the picture compresses
    // less well.
    out.reserve(pixels.size() / 2 + 1024);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Textures keep the bottom row first; the file starts with the top one.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(
            reinterpret_cast<const uint8_t*>(pixels.data() + static_cast<size_t>(height - 1 - y) * width));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    bool ok = info && PngWrite(png, info, rows.data(), width, height, withAlpha, &out);
    png_destroy_write_struct(&png, &info);
    // An error can strike after some chunks were appended, so the partial file is dropped.
    if (!ok) out.clear();
    return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<Color32>& pixels, int quality) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return {};
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    jpeg_compress_struct ci;
    JpegError err;
    ci.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.output_message = OnJpegMessage;
    jpeg_create_compress(&ci);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = JpegWrite(&ci, &err, pixels.data(), width, height, quality, &buffer, &size);
    jpeg_destroy_compress(&ci);
    std::vector<uint8_t> out;
    // Copied out before the free below, which also covers a null buffer.
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace platform::image
