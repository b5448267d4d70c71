/* The compressed buffer container: chunking into zlib streams, the header,
 * the room rules and damaged containers. */
#include "gen.h"
#include "gen_report_capture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Repeats a 24-character line, so the data compresses well.
std::vector<char> text_of(int n)
{
    std::vector<char> v((size_t)n);
    for (int i = 0; i < n; i++)
        v[(size_t)i] = "line of text 0123456789\n"[i % 24];
    return v;
}

// A fixed seed makes the bytes the same on every run. Random bytes barely compress.
std::vector<char> random_of(int n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::vector<char> v((size_t)n);
    for (char &c : v)
        c = (char)(rng() & 0xFF);
    return v;
}

/* The input lengths of the zlib streams of a container, found by inflating
 * them one by one. */
std::vector<int> stream_lengths(const std::vector<char> &box, int header_len)
{
    // Each stream is inflated to its end and its output size recorded; inflateReset then zeroes
    // total_out for the next stream. The loop stops at the first stream that does not finish, or
    // when the input is used up.
    std::vector<int> lens;
    z_stream zs{};
    inflateInit2(&zs, 15);
    std::vector<char> out(200000);
    zs.next_in = (Bytef *)box.data() + header_len;
    zs.avail_in = (uInt)(box.size() - (size_t)header_len);
    while (zs.avail_in > 0) {
        zs.next_out = (Bytef *)out.data();
        zs.avail_out = (uInt)out.size();
        // Z_FINISH needs the whole output to fit. 200000 bytes is enough for any chunk in these
        // tests, the largest being 81919.
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
            break;
        lens.push_back((int)zs.total_out);
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    return lens;
}

std::vector<char> compress(const std::vector<char> &src, int verify = 1)
{
    // Room of twice the input plus 1024 is always enough, so this helper never fails for lack of
    // room.
    std::vector<char> box(src.size() * 2 + 1024);
    int len = 0;
    EXPECT_EQ(gen__compress_buffer(-1, verify, src.data(), (int)src.size(), (int)box.size(), box.data(), &len), E_OK);
    box.resize((size_t)len);
    return box;
}

} // namespace

TEST(gen_compress, chunks_of_the_input)
{
    struct {
        int len;
        std::vector<int> chunks;
    } cases[] = {
        {70000, {70000}},         {90000, {65536, 24464}}, {65536, {65536}},
        {131072, {65536, 65536}}, {81919, {81919}},        {81920, {65536, 16384}},
        {1, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.len);
        std::vector<char> src = text_of(c.len);
        std::vector<char> box = compress(src);
        int orig = 0, header = 0, compressed = 0;
        ASSERT_EQ(gen__compress_parse_header(box.data(), (int)box.size(), &orig, &header, &compressed), E_OK);
        EXPECT_EQ(compressed, 1);
        EXPECT_EQ(orig, c.len);
        std::string expect_header = "#@COMPRESSED BUFFER VER01.00 " + std::to_string(c.len) + "# ";
        EXPECT_EQ(std::string(box.data(), (size_t)header), expect_header);
        EXPECT_EQ(stream_lengths(box, header), c.chunks);
        std::vector<char> back((size_t)c.len);
        int back_len = 0;
        ASSERT_EQ(gen__compress_uncompress(box.data(), (int)box.size(), (int)back.size(), back.data(), &back_len), E_OK);
        EXPECT_EQ(back_len, c.len);
        EXPECT_EQ(back, src);
    }
}

TEST(gen_compress, empty_and_plain_data)
{
    report_capture cap;
    char box[64];
    int len = 0;
    // Zero length is refused with the "(length > 0)" report when the fourth argument, set to 1 by
    // the compress helper, is 1. With 0 it is accepted, and the container is the header alone.
    EXPECT_EQ(gen__compress_buffer(-1, 1, "", 0, sizeof(box), box, &len), 802001);
    EXPECT_TRUE(cap.has("(length > 0)"));
    ASSERT_EQ(gen__compress_buffer(-1, 0, "", 0, sizeof(box), box, &len), E_OK);
    EXPECT_EQ(std::string(box, (size_t)len), "#@COMPRESSED BUFFER VER01.00 0# ");

    const char plain[] = "#@COMPRESSED BUFFER VE but not quite";
    int compressed = -1, orig = -1;
    cap.lines.clear();
    // Text that only almost matches the header is reported as not compressed, and nothing is
    // reported about it. Uncompressing the same text fails with a "(compressed)" report.
    EXPECT_EQ(gen__compress_info(plain, (int)sizeof(plain) - 1, &compressed, &orig), E_OK);
    EXPECT_EQ(compressed, 0);
    EXPECT_TRUE(cap.lines.empty());
    char out[16];
    EXPECT_EQ(gen__compress_uncompress(plain, (int)sizeof(plain) - 1, sizeof(out), out, &len), 802001);
    EXPECT_TRUE(cap.has("(compressed)"));
}

TEST(gen_compress, room_as_the_callers_allocate)
{
    report_capture cap;
    std::vector<char> text = text_of(10000);
    // 1.2 times the input is the room given here. Text shrinks into it, but 16 random bytes in 19
    // bytes of room, and 50000 random bytes in 50000 bytes, are both refused.
    std::vector<char> box((size_t)(1.2 * text.size()));
    int len = 0;
    EXPECT_EQ(gen__compress_buffer(-1, 1, text.data(), (int)text.size(), (int)box.size(), box.data(), &len), E_OK);
    EXPECT_LT(len, (int)text.size());

    std::vector<char> noise = random_of(16);
    std::vector<char> small((size_t)(1.2 * 16));
    EXPECT_EQ(gen__compress_buffer(-1, 1, noise.data(), 16, (int)small.size(), small.data(), &len), 802001);
    /* Random data does not shrink: it needs more room than it had. */
    noise = random_of(50000);
    small.assign(noise.size(), '\0');
    EXPECT_EQ(gen__compress_buffer(-1, 1, noise.data(), 50000, (int)small.size(), small.data(), &len), 802001);
}

TEST(gen_compress, damaged_containers)
{
    report_capture cap;
    std::vector<char> src = text_of(90000);
    std::vector<char> box = compress(src);
    std::vector<char> out(src.size());
    int len = 0;
    struct {
        const char *id;
        std::vector<char> data;
        int room;
    } cases[] = {
        {"cut in the last stream", std::vector<char>(box.begin(), box.end() - 10), (int)src.size()},
        {"cut at a stream boundary", std::vector<char>(box.begin(), box.end() - 1), (int)src.size()},
        {"recorded length above the room", box, (int)src.size() - 1},
        {"no fields", std::vector<char>({'#', '@', 'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', 'E', 'D', ' ', 'B', 'U', 'F',
                                          'F', 'E', 'R', ' ', 'V', 'E', 'R'}),
         100},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gen__compress_uncompress(c.data.data(), (int)c.data.size(), c.room, out.data(), &len), 802001);
    }
    /* A header that records more than its streams hold. */
    std::string h = "#@COMPRESSED BUFFER VER01.00 90001# ";
    std::vector<char> longer(h.begin(), h.end());
    int header = 0, orig = 0, compressed = 0;
    ASSERT_EQ(gen__compress_parse_header(box.data(), (int)box.size(), &orig, &header, &compressed), E_OK);
    longer.insert(longer.end(), box.begin() + header, box.end());
    std::vector<char> room(100000);
    EXPECT_EQ(gen__compress_uncompress(longer.data(), (int)longer.size(), (int)room.size(), room.data(), &len), 802001);
    /* A negative length. */
    std::string neg = "#@COMPRESSED BUFFER VER01.00 -5# ";
    // A negative recorded length is refused by gen__compress_info itself, with the same "(length >
    // 0)" report.
    EXPECT_EQ(gen__compress_info(neg.data(), (int)neg.size(), &compressed, &orig), 802001);
    EXPECT_TRUE(cap.has("(length > 0)"));
}
