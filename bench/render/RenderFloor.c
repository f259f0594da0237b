/* The least a render of page 1 can cost, as a process of its own: read the page, draw its ink
 * segments (and, in a QINS file, its box outlines) one pixel wide into a one-byte-a-pixel image,
 * and write that as a palette PNG deflated by ISA-L at level 0, rows unfiltered. No labels, no
 * antialiasing, no checks beyond what keeps it inside its buffers: a floor to measure against.
 *
 *   qins_render_floor FILE.qins|FILE.qinl OUT.png [SCALE]
 */
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Walks the file's bytes in place with one moving pointer. A first pass over the strokes records
   where the points of each begin and finds the least coordinates, which fix the origin before
   anything can be drawn. Strokes and boxes then go through Segment and Plot into the shared
   Pixels, so main sets Width, Height and Pixels ahead of the first Segment. The finished image is
   copied into filtered rows, deflated in one call and written out by Chunk. A failure that main
   checks for ends the process with status 2. */
enum { PageWidth = 1500, PageHeight = 2000 };

/* Little-endian, read bytewise so that p needs no alignment. The casts restore the sign: bytes FF
   FF make 65535, then -1. */
static int16_t I16(const unsigned char* p) {
    return (int16_t)(uint16_t)(p[0] | p[1] << 8);
}

static int32_t I32(const unsigned char* p) {
    /* Each byte is widened to unsigned before its shift, so a top byte of 80 hex or more never
       shifts into the sign bit of an int. */
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                     (uint32_t)p[3] << 24);
}

static unsigned char* Pixels;
static int Width, Height;

static void Plot(int x, int y, unsigned char colour) {
    /* Clips point by point, so Segment may run through coordinates outside the image. The colour
       is an index into the palette written at the end. */
    if (x >= 0 && y >= 0 && x < Width && y < Height)
        Pixels[(size_t)y * (size_t)Width + (size_t)x] = colour;
}

/* Bresenham, the last point left out as a line drawing does. */
static void Segment(int x0, int y0, int x1, int y1, unsigned char colour) {
    const int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    /* From (0,0) to (3,1), dx is 3, dy is -1 and error starts at 2; the points plotted are (0,0),
       (1,0) and (2,1). */
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Plot(x0, y0, colour);
        /* Taken once for both tests: the x step changes error, and the y test must still see the
           old value. When both pass, the step is diagonal. */
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

/* PNG stores its integers with the highest byte first: a width of 2250 becomes 0, 0, 8, 202. */
static void PutBig(unsigned char* at, uint32_t value) {
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

static void Chunk(FILE* out, const char* type, const unsigned char* data, uint32_t size) {
    unsigned char head[8];
    PutBig(head, size);
    memcpy(head + 4, type, 4);
    /* The checksum covers type and data but not the length, so it starts at head + 4 and its
       result seeds the run over the data. */
    uint32_t crc = crc32_gzip_refl(0, head + 4, 4);
    crc = crc32_gzip_refl(crc, data, size);
    unsigned char tail[4];
    PutBig(tail, crc);
    fwrite(head, 1, 8, out);
    fwrite(data, 1, size, out);
    fwrite(tail, 1, 4, out);
}

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const size_t nameLength = strlen(argv[1]);
    /* The length test comes first so that a short name is never indexed before its start. A name
       without the .qinl ending is read as QINS. */
    const int qins = nameLength < 5 || strcmp(argv[1] + nameLength - 5, ".qinl") != 0;
    const double scale = argc > 3 ? atof(argv[3]) : 1.5;
    FILE* in = fopen(argv[1], "rb");
    if (!in)
        return 2;
    fseek(in, 0, SEEK_END);
    const long length = ftell(in);
    fseek(in, 0, SEEK_SET);
    unsigned char* bytes = malloc((size_t)length);
    if (!bytes || fread(bytes, 1, (size_t)length, in) != (size_t)length)
        return 2;
    fclose(in);

    /* Page 1: the points of its strokes, in file units. */
    const unsigned char* p = bytes + I32(bytes);
    /* A page has its stroke count at byte 8 and its first stroke at byte 12. */
    const int32_t strokes = I32(p + 8);
    p += 12;
    int32_t* counts = malloc(sizeof(int32_t) * (size_t)(strokes > 0 ? strokes : 1));
    const unsigned char** first = malloc(sizeof(*first) * (size_t)(strokes > 0 ? strokes : 1));
    /* Above any 16-bit coordinate, so the first point replaces both. */
    int minX = 1 << 30, minY = 1 << 30;
    for (int32_t s = 0; s < strokes; ++s) {
        /* A stroke is a 16-bit point count followed by four bytes a point, x then y: three points
           take 2 + 12 = 14 bytes. */
        counts[s] = I16(p);
        first[s] = p + 2;
        for (int j = 0; j < counts[s]; ++j) {
            const int x = I16(p + 2 + 4 * j), y = I16(p + 4 + 4 * j);
            if (x < minX)
                minX = x;
            if (y < minY)
                minY = y;
        }
        p += 2 + 4 * counts[s];
    }
    /* The origin puts the leftmost and highest ink 20 pixels in, as the viewer does. */
    const double ox = 20 - (int)(minX / 10.0), oy = (int)(-minY / 10.0) + 20;
    Width = (int)(scale * PageWidth);
    Height = (int)(scale * PageHeight);
    /* The zeroed pixels are palette entry 0, the white background. */
    Pixels = calloc((size_t)Width * (size_t)Height, 1);
    for (int32_t s = 0; s < strokes; ++s) {
        int lastX = 0, lastY = 0;
        for (int j = 0; j < counts[s]; ++j) {
            const int x = (int)(ox + scale * (I16(first[s] + 4 * j) / 10.0f));
            /* The two minus signs cancel: a raw y of 50 becomes -5.0 and lands 5 * scale below oy,
               so larger file values lie lower in the image. */
            const int y = (int)(oy - scale * (I16(first[s] + 4 * j + 2) / -10.0f));
            if (j > 0)
                Segment(lastX, lastY, x, y, 1);
            lastX = x;
            lastY = y;
        }
    }
    if (qins) {
        /* Each character's box round the points of its strokes. */
        const int lines = I16(p);
        p += 2;
        for (int l = 0; l < lines; ++l) {
            /* Steps over the line's own count and its 16-bit values; a count of 3 moves p by 8
               bytes. */
            p += 2 + 2 * I16(p);
            const int chars = I16(p);
            p += 2;
            for (int c = 0; c < chars; ++c) {
                /* In a character's record the stroke count is at byte 2 and the 16-bit stroke
                   indices start at byte 4. */
                const int k = I16(p + 2);
                /* Reversed extremes, so that left stays greater than right when no stroke gives a
                   point. */
                float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
                for (int e = 0; e < k; ++e) {
                    const int s = I16(p + 4 + 2 * e);
                    for (int j = 0; s >= 0 && s < strokes && j < counts[s]; ++j) {
                        const float x = I16(first[s] + 4 * j) / 10.0f;
                        const float y = I16(first[s] + 4 * j + 2) / -10.0f;
                        left = x < left ? x : left;
                        right = x > right ? x : right;
                        top = y > top ? y : top;
                        bottom = y < bottom ? y : bottom;
                    }
                }
                /* Moves on before the continue below, or a character without points would be read
                   again as the next one. */
                p += 4 + 2 * k;
                if (left > right)
                    continue;
                const int x0 = (int)(ox + scale * left), x1 = (int)(ox + scale * right);
                const int y0 = (int)(oy - scale * top), y1 = (int)(oy - scale * bottom);
                /* The sides run head to tail: each leaves out its last corner, which the next one
                   draws. */
                Segment(x0, y0, x1, y0, 2);
                Segment(x1, y0, x1, y1, 2);
                Segment(x1, y1, x0, y1, 2);
                Segment(x0, y1, x0, y0, 2);
            }
        }
    }

    /* Rows with their filter byte (none), deflated whole. */
    const size_t rowBytes = (size_t)Width + 1;
    unsigned char* rows = malloc(rowBytes * (size_t)Height);
    for (int y = 0; y < Height; ++y) {
        rows[(size_t)y * rowBytes] = 0;
        memcpy(rows + (size_t)y * rowBytes + 1, Pixels + (size_t)y * (size_t)Width, (size_t)Width);
    }
    /* Deflate can make data slightly larger, and the single call below needs space for the whole
       stream, hence the spare megabyte. */
    const size_t room = rowBytes * (size_t)Height + (1 << 20);
    unsigned char* compressed = malloc(room);
    struct isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 0;
    /* PNG image data must be a zlib stream, with its header and checksum, not bare deflate. */
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = rows;
    stream.avail_in = (uint32_t)(rowBytes * (size_t)Height);
    stream.next_out = compressed;
    stream.avail_out = (uint32_t)room;
    /* COMP_OK alone can also mean that the output space ran out; the end state shows that the
       stream is complete. */
    if (isal_deflate(&stream) != COMP_OK || stream.internal_state.state != ZSTATE_END)
        return 2;

    FILE* out = fopen(argv[2], "wb");
    if (!out)
        return 2;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    fwrite(signature, 1, 8, out);
    unsigned char header[13] = {0};
    PutBig(header, (uint32_t)Width);
    PutBig(header + 4, (uint32_t)Height);
    /* Eight bits a pixel, colour type 3 (palette). The three bytes left at zero select deflate,
       the standard filters and no interlacing. */
    header[8] = 8;
    header[9] = 3;
    Chunk(out, "IHDR", header, 13);
    /* Red, green and blue of entries 0 to 2: white ground, blue ink, black boxes. */
    static const unsigned char palette[9] = {255, 255, 255, 0, 0, 255, 0, 0, 0};
    Chunk(out, "PLTE", palette, 9);
    Chunk(out, "IDAT", compressed, stream.total_out);
    Chunk(out, "IEND", NULL, 0);
    /* Bytes still buffered are written by the close, so its result decides the exit status. */
    return fclose(out) == 0 ? 0 : 2;
}
