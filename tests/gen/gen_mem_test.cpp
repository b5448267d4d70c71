/* Memory layer: block framing, owners, guard damage, table growth, validation
 * and failing heaps. */
#include "gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

// Reads a 32-bit word at a byte offset by memcpy, so unaligned or negative offsets into a block's
// frame can be read without breaking type rules.
std::uint32_t word(const void *p, std::ptrdiff_t off)
{
    std::uint32_t w;
    std::memcpy(&w, static_cast<const char *>(p) + off, 4);
    return w;
}

// An EXPECT inside a helper records a failure but still returns the struct, so the test goes on.
gen_mem_info_struc info()
{
    gen_mem_info_struc i;
    EXPECT_EQ(gen__mem_get_info(&i), E_OK);
    return i;
}

/* The allocator's dump written to path and read back; *status_p its status. */
std::string dump_text(const std::string &path, int *status_p)
{
    // The dump's own message is captured and dropped; the file it wrote is then read back whole.
    testing::internal::CaptureStderr();
    *status_p = gen__mem_dump_to(path.c_str());
    testing::internal::GetCapturedStderr();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/* A heap whose calls fail while `failing` is set. */
bool failing = false;
// Counts only the refused calls, so a test can tell how many tries were made.
int failed_calls = 0;
void *fail_alloc(std::size_t n)
{
    if (failing) {
        failed_calls++;
        return nullptr;
    }
    return std::malloc(n);
}
void *fail_resize(void *p, std::size_t n)
{
    if (failing) {
        failed_calls++;
        return nullptr;
    }
    return std::realloc(p, n);
}
void fail_release(void *p)
{
    // Releasing is never refused; only allocating and resizing can fail.
    std::free(p);
}
const gen_mem_heap_struc failing_heap = {fail_alloc, fail_resize, fail_release};

struct gen_mem_failing_heap : testing::Test {
    void SetUp() override
    {
        failing = false;
        failed_calls = 0;
        // Installed for each test and removed with null in TearDown, so other tests run on the
        // default heap.
        gen__mem_set_heap(&failing_heap);
    }
    void TearDown() override
    {
        // failing is cleared before the heap is removed, so a test that stopped midway cannot
        // leave later calls refused.
        failing = false;
        gen__mem_set_heap(nullptr);
    }
};

} // namespace

// Runs in a death-test child, so the replaced operations stay in force only in that process.
static void child_replaced_ops()
{
    static int calls = 0;
    // Each of the six entries only counts its call and returns null or 0.
    gen_mem_ops_struc ops = {
        [](int, int, const char *, int) -> void * {
            calls++;
            return nullptr;
        },
        [](int, int, int, const char *, int) -> void * {
            calls++;
            return nullptr;
        },
        [](void *, int, int, const char *, int) -> void * {
            calls++;
            return nullptr;
        },
        [](void *, int, const char *, int) { calls++; },
        [](void *) {
            calls++;
            return 0;
        },
        [](void *, int *) {
            calls++;
            return 0;
        },
    };
    gen__mem_set_ops(&ops);
    int n = 0;
    // Six calls in all (calloc, realloc, free, malloc, link and link count), one for each entry; a
    // null result passed into the next call still goes to the replacement, so calls must end at
    // exactly 6.
    GEN_FREE(GEN_REALLOC(GEN_CALLOC(1, 1), 2));
    gen__mem_link(GEN_MALLOC(1));
    gen__mem_link_count(nullptr, &n);
    std::exit(calls == 6 ? 0 : 1);
}

TEST(gen_mem, block_layout)
{
    struct row {
        int size;
        std::uint32_t block;
    } rows[] = {{1, 20}, {4, 20}, {5, 24}, {13, 32}, {100, 116}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.size);
        char *p = static_cast<char *>(GEN_MALLOC(r.size));
        ASSERT_NE(p, nullptr);
        // The frame begins 8 bytes before the user pointer, with the start guard word and then the
        // block size.
        char *b = p - 8;
        EXPECT_EQ(word(b, 0), (std::uint32_t)MALLOC_SENTINEL);
        EXPECT_EQ(word(b, 4), r.block);
        // The end guard is the block's last word, and the word before it is the block's index in
        // the table.
        EXPECT_EQ(word(b, r.block - 4), (std::uint32_t)MALLOC_SENTINEL);
        std::uint32_t idx = word(b, r.block - 8);
        EXPECT_LT(idx, (std::uint32_t)info().malloc_buf_num);
        int links = 0;
        EXPECT_EQ(gen__mem_link_count(p, &links), E_OK);
        // A new block starts with one owner.
        EXPECT_EQ(links, 1);
        GEN_FREE(p);
    }
}

TEST(gen_mem, zero_size_is_reported_and_freeable)
{
    gen_mem_info_struc before = info();
    CaptureStderr();
    // Records the number of the following source line, where the warning must point.
    int line = __LINE__ + 1;
    void *p = GEN_MALLOC(0);
    std::string out = GetCapturedStderr();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(out.find("malloc(0) at tests/gen/gen_mem_test.cpp " + std::to_string(line) + "\n"), std::string::npos)
        << out;
    // A zero-size request is warned about but still allocated and counted, and it frees silently.
    EXPECT_EQ(info().alloc_num, before.alloc_num + 1);
    CaptureStderr();
    GEN_FREE(p);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(info().alloc_num, before.alloc_num);
    EXPECT_EQ(info().alloc_size, before.alloc_size);
}

TEST(gen_mem, negative_sizes_give_null)
{
    CaptureStderr();
    // Negative sizes fail the argument checks and give null.
    EXPECT_EQ(GEN_MALLOC(-1), nullptr);
    EXPECT_EQ(GEN_CALLOC(-2, 3), nullptr);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(size >= 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("(csize >= 0)"), std::string::npos) << out;
}

TEST(gen_mem, calloc_zeroes)
{
    int *p = static_cast<int *>(GEN_CALLOC(50, sizeof(int)));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(p[i], 0);
    // 50 ints of 4 bytes each make 200 bytes, plus 16, read from the size word 4 bytes before the
    // pointer.
    EXPECT_EQ(word(p, -4), 16u + 200u);
    GEN_FREE(p);
}

TEST(gen_mem, linked_block_needs_two_frees)
{
    gen_mem_info_struc before = info();
    char *p = static_cast<char *>(GEN_MALLOC(10));
    // Linking adds an owner, and each free removes one; only the last free releases the block and
    // lowers the count.
    ASSERT_EQ(gen__mem_link(p), E_OK);
    int links = 0;
    gen__mem_link_count(p, &links);
    EXPECT_EQ(links, 2);
    GEN_FREE(p);
    gen__mem_link_count(p, &links);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(info().alloc_num, before.alloc_num + 1);
    GEN_FREE(p);
    EXPECT_EQ(info().alloc_num, before.alloc_num);
    // A null pointer gives a count of 0 with E_OK.
    EXPECT_EQ(gen__mem_link_count(nullptr, &links), E_OK);
    EXPECT_EQ(links, 0);
}

TEST(gen_mem, realloc_of_linked_block_copies_and_keeps_the_old_one)
{
    char *p = static_cast<char *>(GEN_MALLOC(8));
    std::memcpy(p, "abcdefg", 8);
    gen__mem_link(p);
    // Resizing a shared block makes a new block with the contents, and the old one stays with its
    // other owner, each keeping one owner.
    char *q = static_cast<char *>(GEN_REALLOC(p, 100));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_STREQ(q, "abcdefg");
    EXPECT_STREQ(p, "abcdefg");
    int links = 0;
    EXPECT_EQ(gen__mem_link_count(p, &links), E_OK);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(gen__mem_link_count(q, &links), E_OK);
    EXPECT_EQ(links, 1);
    GEN_FREE(p);
    GEN_FREE(q);
}

TEST(gen_mem, realloc_keeps_contents_and_accounts_sizes)
{
    gen_mem_info_struc before = info();
    // A null pointer makes realloc act as a fresh allocation.
    char *p = static_cast<char *>(GEN_REALLOC(nullptr, 6));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "hello", 6);
    p = static_cast<char *>(GEN_REALLOC(p, 100000));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "hello");
    // 100,000 is a multiple of 4, so the block counts 100,000 + 16.
    EXPECT_EQ(info().alloc_size, before.alloc_size + 100016u);
    p = static_cast<char *>(GEN_REALLOC(p, 3));
    EXPECT_EQ(std::string(p, 3), "hel");
    // Shrinking to 3 rounds up to 4, plus 16 gives 20.
    EXPECT_EQ(info().alloc_size, before.alloc_size + 20u);
    EXPECT_EQ(info().alloc_num, before.alloc_num + 1);
    GEN_FREE(p);
    EXPECT_EQ(info().alloc_size, before.alloc_size);
}

/* Blocks of megabytes move into storage of their own as they grow past a
 * few megabytes and on: every byte they held comes along, the frame stays
 * whole and the sizes are counted, through growth and shrinking alike. */
TEST(gen_mem, large_blocks_keep_their_bytes_as_they_grow_and_shrink)
{
    gen_mem_info_struc before = info();
    // The sizes grow past and shrink below several megabytes, and one is no multiple of 4, so
    // blocks move in both directions between storage kinds.
    const int sizes[] = {3 << 20, (4 << 20) + 5, 9 << 20, 5 << 20, 1 << 20, 6 << 20};
    unsigned char *p = nullptr;
    int have = 0;
    for (int n : sizes) {
        SCOPED_TRACE(n);
        p = static_cast<unsigned char *>(GEN_REALLOC(p, n));
        ASSERT_NE(p, nullptr);
        int kept = std::min(have, n);
        // Sampling every 4093 bytes, plus the last kept byte, checks the copied contents without
        // reading each byte.
        for (int i = 0; i < kept; i += 4093)
            ASSERT_EQ(p[i], (unsigned char)(i * 7)) << "byte " << i;
        if (kept > 0)
            ASSERT_EQ(p[kept - 1], (unsigned char)((kept - 1) * 7));
        // Each byte holds its position times 7, cut to a byte, so a byte copied to the wrong place
        // is seen.
        for (int i = 0; i < n; i++)
            p[i] = (unsigned char)(i * 7);
        have = n;
        EXPECT_EQ(word(p, -8), MALLOC_SENTINEL);
        // For example (4 << 20) + 5 rounds up to (4 << 20) + 8, and 16 is added.
        EXPECT_EQ(info().alloc_size, before.alloc_size + (std::uint32_t)(((n + 3) / 4) * 4 + 16));
        CaptureStderr();
        EXPECT_EQ(gen__mem_validate(), 0);
        GetCapturedStderr();
    }
    GEN_FREE(p);
    EXPECT_EQ(info().alloc_size, before.alloc_size);
    EXPECT_EQ(info().alloc_num, before.alloc_num);
}

TEST(gen_mem, broken_end_guard_is_found_at_free_and_the_block_kept)
{
    // The code is set to 1 here and back to 0 at the end; the damaged free below changes it to 2.
    gen__mem_set_gmf_code(1);
    char *p = static_cast<char *>(GEN_MALLOC(8));
    std::uint32_t bsize = word(p, -4);
    // The end guard lies at the block start (p - 8) plus the block size minus 4.
    char *end_guard = p - 8 + bsize - 4;
    std::memset(end_guard, 0x55, 4);
    gen_mem_info_struc before = info();
    CaptureStderr();
    int line = __LINE__ + 1;
    GEN_FREE(p);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("((*esentinel_p) == MALLOC_SENTINEL) at src/gen/gen_mem.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("gen__mem_free/ error at file tests/gen/gen_mem_test.cpp - line " + std::to_string(line)),
              std::string::npos)
        << out;
    int code = 0;
    EXPECT_EQ(gen__mem_get_gmf_code(&code), E_OK);
    EXPECT_EQ(code, 2);
    // The damaged block is not released: the count is unchanged.
    EXPECT_EQ(info().alloc_num, before.alloc_num);
    int links = 0;
    CaptureStderr();
    // With its end guard broken, both the count and the link calls refuse the block with
    // GEN_MEM_STATUS_BLOCK.
    EXPECT_EQ(gen__mem_link_count(p, &links), GEN_MEM_STATUS_BLOCK);
    EXPECT_EQ(gen__mem_link(p), GEN_MEM_STATUS_BLOCK);
    GetCapturedStderr();
    CaptureStderr();
    // validate returns the number of damaged blocks it finds, here 1.
    EXPECT_EQ(gen__mem_validate(), 1);
    out = GetCapturedStderr();
    EXPECT_NE(out.find("*VALIDATE-ERR* End sentinel corrupted\n"), std::string::npos) << out;
    EXPECT_NE(out.find("*VALIDATE* 1 errors found\n"), std::string::npos) << out;
    /* mended, the block frees normally */
    std::uint32_t s = MALLOC_SENTINEL;
    // Restoring the guard word makes the block pass the checks again, so the free below releases
    // it.
    std::memcpy(end_guard, &s, 4);
    GEN_FREE(p);
    // before was taken while p was held, so after this free the count is one lower.
    EXPECT_EQ(info().alloc_num, before.alloc_num - 1);
    gen__mem_set_gmf_code(0);
}

TEST(gen_mem, broken_start_guard_and_foreign_pointer)
{
    char *p = static_cast<char *>(GEN_MALLOC(8));
    std::uint32_t saved = word(p, -8);
    // A zeroed start guard makes the free assert; the saved word is put back and the block then
    // frees normally.
    std::memset(p - 8, 0, 4);
    CaptureStderr();
    GEN_FREE(p);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("((*sentinel_p) == MALLOC_SENTINEL)"), std::string::npos) << out;
    std::memcpy(p - 8, &saved, 4);
    GEN_FREE(p);

    /* a framed area that is not in the table */
    alignas(8) std::uint32_t fake[6] = {MALLOC_SENTINEL, 24, 0, 0, 999999, MALLOC_SENTINEL};
    // fake holds a start guard, block size 24, two data words, the index 999999 and an end guard:
    // it is framed correctly, but its index lies outside the table, so both calls give
    // GEN_MEM_STATUS_TABLE.
    int links = 0;
    CaptureStderr();
    EXPECT_EQ(gen__mem_link_count(reinterpret_cast<char *>(fake) + 8, &links), GEN_MEM_STATUS_TABLE);
    EXPECT_EQ(gen__mem_link(reinterpret_cast<char *>(fake) + 8), GEN_MEM_STATUS_TABLE);
    out = GetCapturedStderr();
    EXPECT_NE(out.find("(IS_BOUNDED(mtable_n, malloc_buf_num))"), std::string::npos) << out;
}

TEST(gen_mem, free_of_null_is_reported_with_the_callers_position)
{
    CaptureStderr();
    // Records the following source line, which the error must name as the caller's position.
    int line = __LINE__ + 1;
    GEN_FREE(nullptr);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(L_PTR(p)) at src/gen/gen_mem.cpp"), std::string::npos) << out;
    // A free of null is reported under a MEMORY header with the position passed to the macro.
    EXPECT_NE(out.find("***********  MEMORY "), std::string::npos) << out;
    EXPECT_NE(out.find("gen__mem_free/ error at file tests/gen/gen_mem_test.cpp - line " + std::to_string(line) + "\n"),
              std::string::npos)
        << out;
}

TEST(gen_mem, table_grows_by_ten_thousand)
{
    gen_mem_info_struc start = info();
    std::vector<void *> blocks;
    // The table is created at the first allocation, so when there is none yet one block is taken
    // to create it.
    if (start.malloc_buf_num == 0) /* the table is made at the first block */
        blocks.push_back(GEN_MALLOC(4));
    /* an earlier test may have grown the table: fill what it has now */
    const int room = info().malloc_buf_num;
    // The table size moves in steps of 10000.
    ASSERT_EQ(room % 10000, 0);
    // Every entry is filled, so the next allocation must grow the table by exactly one step.
    while (info().alloc_num < room)
        blocks.push_back(GEN_MALLOC(4));
    EXPECT_EQ(info().malloc_buf_num, room);
    blocks.push_back(GEN_MALLOC(4));
    EXPECT_EQ(info().malloc_buf_num, room + 10000);
    EXPECT_EQ(info().alloc_num, room + 1);
    for (void *p : blocks)
        GEN_FREE(p);
    EXPECT_EQ(info().alloc_num, start.alloc_num);
    // The table keeps its grown size after its blocks are freed.
    EXPECT_EQ(info().malloc_buf_num, room + 10000);
}

/* A table of many steps (its storage moved into huge pages on the way)
 * keeps every entry: each block is still found, framed and freed. */
TEST(gen_mem, a_table_of_many_steps_keeps_its_entries)
{
    gen_mem_info_struc start = info();
    std::vector<int *> blocks;
    // 150,000 blocks push the table through many steps of 10,000 entries.
    for (int i = 0; i < 150000; i++) {
        int *p = static_cast<int *>(GEN_MALLOC(sizeof(int)));
        ASSERT_NE(p, nullptr);
        *p = i;
        blocks.push_back(p);
    }
    EXPECT_EQ(info().malloc_buf_num % 10000, 0);
    EXPECT_GE(info().malloc_buf_num, start.alloc_num + 150000);
    CaptureStderr();
    EXPECT_EQ(gen__mem_validate(), 0);
    GetCapturedStderr();
    for (int i = 0; i < (int)blocks.size(); i++) {
        // Each block holds its own index, so a lost or swapped entry would show.
        ASSERT_EQ(*blocks[i], i);
        GEN_FREE(blocks[i]);
    }
    EXPECT_EQ(info().alloc_num, start.alloc_num);
}

TEST(gen_mem, validate_clean_table)
{
    std::vector<void *> blocks;
    for (int i = 0; i < 5; i++)
        blocks.push_back(GEN_MALLOC(i + 1));
    gen_mem_info_struc now = info();
    CaptureStderr();
    EXPECT_EQ(gen__mem_validate(), 0);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("*VALIDATE* No errors found\n"), std::string::npos) << out;
    EXPECT_NE(out.find("*VALIDATE*              alloc_num  = " + std::to_string(now.alloc_num) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("*VALIDATE*              alloc_size = " + std::to_string(now.alloc_size) + "\n"),
              std::string::npos)
        << out;
    // A clean validate prints the counts and no "gen_mem_info." line.
    EXPECT_EQ(out.find("gen_mem_info."), std::string::npos) << out;
    for (void *p : blocks)
        GEN_FREE(p);
}

TEST(gen_mem, print_info_and_dump)
{
    void *p = GEN_MALLOC(12);
    testing::internal::CaptureStdout();
    gen__mem_print_info();
    std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find(" Segs - "), std::string::npos);
    EXPECT_NE(line.find(" highest\n"), std::string::npos);

    std::string path = testing::TempDir() + "gen_mem_dump.txt";
    CaptureStderr();
    EXPECT_EQ(gen__mem_dump_to(path.c_str()), E_OK);
    EXPECT_NE(GetCapturedStderr().find("Memory file written to: " + path), std::string::npos);
    FILE *fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    /* the whole dump: blocks that earlier tests of the program keep come first */
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), fp)) > 0;)
        text.append(buf, n);
    std::fclose(fp);
    // 12 bytes plus 16 gives the size 28 on this block's line, with this file as its position.
    EXPECT_NE(text.find(": s=   28 tests/gen/gen_mem_test.cpp - "), std::string::npos) << text;
    EXPECT_NE(text.find("Number of slots in buffer : "), std::string::npos) << text;
    std::remove(path.c_str());
    GEN_FREE(p);
}

/* Sets the serial of the next allocation, for tests (gen_mem.cpp); gives
 * the one it replaces. */
int gen__mem_serial_set(int serial);

/* Serials wrap from the largest int to 0 in a process past 2^31 allocations;
 * the blocks keep the serials they were given. */
TEST(gen_mem, serials_wrap_to_zero)
{
    char tmpl[] = "/tmp/gen_mem_serial_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, path = dir + "/dump.txt";
    // Starting at INT_MAX - 1, the three blocks get INT_MAX - 1, INT_MAX and 0, so the next serial
    // is 1.
    const int saved = gen__mem_serial_set(INT_MAX - 1);
    void *p[3];
    for (int i = 0; i < 3; i++)
        p[i] = GEN_MALLOC(21 + i);
    const int next = info().serial;
    int status = 0;
    // The dump is taken before the frees so that the three blocks are listed.
    const std::string text = dump_text(path, &status);
    for (void *b : p)
        GEN_FREE(b);
    // The serial is restored before any check, so a failing expectation cannot leave it changed.
    gen__mem_serial_set(saved);
    EXPECT_EQ(next, 1);
    ASSERT_EQ(status, E_OK);
    /* each serial on a line of a block of this file */
    for (const char *serial : {"Mem 2147483646: ", "Mem 2147483647: ", "Mem 0: "}) {
        bool ours = false;
        // Each occurrence of the serial is tried, and its own line must name this file, since
        // blocks kept by other tests may carry the same serial.
        for (std::size_t at = text.find(serial); at != std::string::npos && !ours; at = text.find(serial, at + 1))
            ours = text.substr(at, text.find('\n', at) - at).find("tests/gen/gen_mem_test.cpp") != std::string::npos;
        EXPECT_TRUE(ours) << serial;
    }
    std::filesystem::remove_all(dir);
}

/* Every block is listed with the source path and line it was taken or last
 * resized at, whatever the number of positions and however alike they are
 * (one path at many lines, one line in two paths). */
TEST(gen_mem, dump_lists_each_blocks_own_position)
{
    char tmpl[] = "/tmp/gen_mem_sites_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, path = dir + "/dump.txt";
    static const char *const files[] = {"site/a.cpp", "site/b.cpp"};
    const int lines = 300, base = 1500000000;
    const int saved = gen__mem_serial_set(base);
    std::vector<void *> blocks;
    // 1200 blocks: block k gets serial base + k, the path k % 2 and the line (k % 600) / 2 + 1.
    for (int round = 0; round < 2; round++)
        for (int i = 0; i < 2 * lines; i++)
            blocks.push_back(gen__mem_malloc(8, 1, files[i % 2], i / 2 + 1));
    /* the last block resized elsewhere takes that position and the next serial */
    void *moved = gen__mem_realloc(blocks.back(), 4000, 1, "site/c.cpp", 7);
    ASSERT_NE(moved, nullptr);
    blocks.back() = moved;
    int status = 0;
    const std::string text = dump_text(path, &status);
    for (void *b : blocks)
        GEN_FREE(b);
    gen__mem_serial_set(saved);
    ASSERT_EQ(status, E_OK);
    for (int k = 0; k < 4 * lines - 1; k++) {
        const int i = k % (2 * lines);
        // 8 bytes plus 16 gives the size 24 shown.
        const std::string want = "Mem " + std::to_string(base + k) + ": s=   24 " + files[i % 2] + " - " +
                                 std::to_string(i / 2 + 1) + "\n";
        EXPECT_NE(text.find(want), std::string::npos) << want;
    }
    // 4000 + 16 gives 4016; the resized block takes the next serial, base + 1200.
    const std::string last = "Mem " + std::to_string(base + 4 * lines) + ": s= 4016 site/c.cpp - 7\n";
    EXPECT_NE(text.find(last), std::string::npos) << last;
    // The block's old serial, base + 1199, is no longer listed.
    EXPECT_EQ(text.find("Mem " + std::to_string(base + 4 * lines - 1) + ":"), std::string::npos)
        << "the resized block's old serial is gone";
    std::filesystem::remove_all(dir);
}

TEST(gen_mem, copy_routines)
{
    char buf[16] = "abcdefgh";
    // The copy may overlap: copying "abcd" onto offset 2 gives "ababcdgh".
    EXPECT_EQ(gen__mem_copy(buf + 2, buf, 4), E_OK);
    EXPECT_STREQ(buf, "ababcdgh");
    EXPECT_EQ(gen__mem_copy(buf, buf, 0), E_OK);
    EXPECT_EQ(gen__mem_move(buf, buf + 1, 3), buf);
    // A length of 0 is refused by gen__mem_cpy with null, while gen__mem_copy above accepts it.
    EXPECT_EQ(gen__mem_cpy(buf, "zz", 0), nullptr);
    CaptureStderr();
    EXPECT_EQ(gen__mem_copy(nullptr, buf, 3), GEN_MEM_STATUS_ARG);
    EXPECT_EQ(gen__mem_cpy(buf, nullptr, 3), nullptr);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(L_PTR(s1) && L_PTR(s2) && n > 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("(L_PTR (dest) && L_PTR (src) && (size > 0))"), std::string::npos) << out;
}

TEST_F(gen_mem_failing_heap, failed_realloc_leaves_the_block_valid)
{
    gen__mem_set_gmf_code(1);
    char *p = static_cast<char *>(GEN_MALLOC(16));
    std::memcpy(p, "kept", 5);
    gen_mem_info_struc before = info();
    failing = true;
    CaptureStderr();
    // 5000 + 16 gives the 5016 bytes asked of the heap; the test expects one call and one retry,
    // both refused, and a null result.
    EXPECT_EQ(GEN_REALLOC(p, 5000), nullptr);
    std::string out = GetCapturedStderr();
    failing = false;
    EXPECT_EQ(failed_calls, 2) << "one call and one retry";
    EXPECT_NE(out.find("Allocation of size 5016 failed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("System realloc call error : "), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to allocate 5000 bytes of memory\nat tests/gen/gen_mem_test.cpp:"), std::string::npos)
        << out;
    int code = 0;
    gen__mem_get_gmf_code(&code);
    // A failed resize leaves the code at 1, unlike the damaged free that sets 2.
    EXPECT_EQ(code, 1);
    // The old block stays usable, keeping its text and single owner and leaving the counts
    // unchanged.
    EXPECT_STREQ(p, "kept");
    int links = 0;
    EXPECT_EQ(gen__mem_link_count(p, &links), E_OK);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(info().alloc_num, before.alloc_num);
    EXPECT_EQ(info().alloc_size, before.alloc_size);

    /* a shared block keeps both owners when the copy cannot be made */
    gen__mem_link(p);
    failing = true;
    CaptureStderr();
    EXPECT_EQ(GEN_REALLOC(p, 5000), nullptr);
    GetCapturedStderr();
    failing = false;
    EXPECT_EQ(gen__mem_link_count(p, &links), E_OK);
    EXPECT_EQ(links, 2);
    GEN_FREE(p);
    GEN_FREE(p);
    // before included p, so after both frees the count is one lower.
    EXPECT_EQ(info().alloc_num, before.alloc_num - 1);
    gen__mem_set_gmf_code(0);
}

TEST_F(gen_mem_failing_heap, failed_malloc_reports_and_gives_null)
{
    failing = true;
    CaptureStderr();
    int line = __LINE__ + 1;
    // The failure must be reported with this call's position.
    void *p = GEN_MALLOC(64);
    std::string out = GetCapturedStderr();
    failing = false;
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(out.find("System malloc call error : "), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to allocate 64 bytes of memory\nat tests/gen/gen_mem_test.cpp:" + std::to_string(line)),
              std::string::npos)
        << out;
}

TEST(gen_mem, replaced_operations_are_used)
{
    EXPECT_EXIT(child_replaced_ops(), testing::ExitedWithCode(0), "");
}

namespace
{

/* A heap that counts its calls and the bytes it has given out; what it
 * gives holds a byte pattern, as storage used before may hold anything. */
int heap_allocs = 0, heap_releases = 0;
bool heap_refuse = false;
void *count_alloc(std::size_t n)
{
    // A refused call returns before it is counted, so heap_allocs counts only the blocks actually
    // given.
    if (heap_refuse)
        return nullptr;
    heap_allocs++;
    void *p = std::malloc(n);
    // The pattern means a zeroed pool block must be cleared by the allocator and not by the heap.
    if (p)
        std::memset(p, 0xa5, n);
    return p;
}
void *count_resize(void *p, std::size_t n)
{
    // Resizes are not counted.
    return std::realloc(p, n);
}
void count_release(void *p)
{
    heap_releases++;
    std::free(p);
}
const gen_mem_heap_struc counting_heap = {count_alloc, count_resize, count_release};

struct gen_mem_pool : testing::Test {
    int pool = -1;
    void SetUp() override
    {
        heap_allocs = heap_releases = 0;
        heap_refuse = false;
        gen__mem_set_heap(&counting_heap);
        ASSERT_EQ(gen__mem_pool_open(&pool), E_OK);
    }
    void TearDown() override
    {
        // The thread is taken off the pool before it is closed, and the heap is removed after.
        gen__mem_pool_use(-1);
        gen__mem_pool_close(pool);
        gen__mem_set_heap(nullptr);
    }
};

} // namespace

TEST_F(gen_mem_pool, small_blocks_share_a_chunk_that_goes_back_with_the_last_block)
{
    gen_mem_info_struc before = info();
    // use returns the pool used before, -1 here.
    EXPECT_EQ(gen__mem_pool_use(pool), -1);
    std::vector<char *> blocks;
    for (int i = 0; i < 100; i++) {
        // malloc(40) and calloc(5, 8) alternate; both are 40 bytes, 56 with the frame.
        char *p = static_cast<char *>(i % 2 ? GEN_MALLOC(40) : GEN_CALLOC(5, 8));
        ASSERT_NE(p, nullptr);
        std::snprintf(p, 40, "block %d", i);
        blocks.push_back(p);
    }
    /* a block above the largest a pool takes comes from the heap */
    char *big = static_cast<char *>(GEN_MALLOC(64 << 10));
    EXPECT_EQ(gen__mem_pool_use(-1), pool);
    // All 100 small blocks fit in one chunk, while the 64 KiB block is above what a pool takes and
    // comes straight from the heap.
    EXPECT_EQ(heap_allocs, 2) << "one chunk and the big block";
    long long held = 0;
    EXPECT_EQ(gen__mem_pool_held(&held), E_OK);
    // The chunk's 64 KiB minus 100 × 56 bytes of blocks.
    EXPECT_EQ(held, (64 << 10) - 100 * 56) << "the chunk's room beyond its blocks";
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(word(blocks[i], -8), MALLOC_SENTINEL);
        EXPECT_EQ(blocks[i][0], 'b');
        // Pool blocks are aligned to 8 bytes.
        EXPECT_EQ((std::uintptr_t)blocks[i] % 8, 0u);
    }
    EXPECT_EQ(info().alloc_num, before.alloc_num + 101);
    // 100 × 56 for the small blocks plus 64 KiB + 16 for the big one.
    EXPECT_EQ(info().alloc_size, before.alloc_size + 100 * 56 + (64 << 10) + 16);
    CaptureStderr();
    EXPECT_EQ(gen__mem_validate(), 0);
    std::string out = GetCapturedStderr();
    EXPECT_EQ(out.find("gen_mem_info."), std::string::npos) << out;
    GEN_FREE(big);
    EXPECT_EQ(heap_releases, 1);

    /* the pool is closed while blocks live: the chunk waits for the last,
     * holding no whole page past its blocks */
    ASSERT_EQ(gen__mem_pool_close(pool), E_OK);
    EXPECT_EQ(gen__mem_pool_held(&held), E_OK);
    // On close the chunk gives back its unused whole pages, so less than two pages stay held.
    EXPECT_LT(held, 2 * 4096);
    for (int i = 0; i < 99; i++)
        GEN_FREE(blocks[i]);
    // The first 99 frees release nothing; the chunk goes back only with the last block.
    EXPECT_EQ(heap_releases, 1);
    GEN_FREE(blocks[99]);
    EXPECT_EQ(heap_releases, 2);
    EXPECT_EQ(gen__mem_pool_held(&held), E_OK);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(info().alloc_num, before.alloc_num);
    EXPECT_EQ(info().alloc_size, before.alloc_size);
    // Reopened so that TearDown has a pool to close.
    ASSERT_EQ(gen__mem_pool_open(&pool), E_OK);
}

/* A zeroed block carved from a chunk is zero over all its bytes and framed
 * as any other, whatever the chunk held, at sizes on and off the word. */
TEST_F(gen_mem_pool, zeroed_blocks_are_zero_and_framed)
{
    gen__mem_pool_use(pool);
    const int sizes[] = {1, 3, 4, 5, 40, 1000, 16000};
    std::vector<unsigned char *> blocks;
    for (int n : sizes) {
        SCOPED_TRACE(n);
        auto *p = static_cast<unsigned char *>(GEN_CALLOC(n, 1));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(p[i], 0) << "byte " << i;
        EXPECT_EQ(word(p, -8), MALLOC_SENTINEL);
        // The size word is the rounded size plus 16, for example 5 gives 8 + 16 = 24.
        EXPECT_EQ(word(p, -4), (std::uint32_t)(((n + 3) / 4) * 4 + 16));
        blocks.push_back(p);
    }
    gen__mem_pool_use(-1);
    // The seven blocks take 20 + 20 + 20 + 24 + 56 + 1016 + 16016 = 17,172 bytes, which fit in one
    // 64 KiB chunk.
    EXPECT_EQ(heap_allocs, 1) << "one chunk";
    CaptureStderr();
    EXPECT_EQ(gen__mem_validate(), 0);
    std::string out = GetCapturedStderr();
    EXPECT_EQ(out.find("gen_mem_info."), std::string::npos) << out;
    for (unsigned char *p : blocks)
        GEN_FREE(p);
}

TEST_F(gen_mem_pool, full_chunks_are_followed_by_larger_ones)
{
    gen__mem_pool_use(pool);
    std::vector<void *> blocks;
    for (int i = 0; i < 40; i++)
        blocks.push_back(GEN_MALLOC(8000));
    gen__mem_pool_use(-1);
    EXPECT_EQ(heap_allocs, 3) << "64, 128 and 256 KiB";
    long long held = 0;
    gen__mem_pool_held(&held);
    // 448 KiB of chunks minus 40 × 8016.
    EXPECT_EQ(held, ((64 + 128 + 256) << 10) - 40 * 8016);
    /* a chunk the pool has left goes back as soon as it holds no block */
    for (int i = 0; i < 8; i++)
        GEN_FREE(blocks[i]);
    EXPECT_EQ(heap_releases, 1);
    for (int i = 8; i < 40; i++)
        GEN_FREE(blocks[i]);
    // The emptied 128 KiB chunk goes back, while the current 256 KiB chunk stays.
    EXPECT_EQ(heap_releases, 2) << "the current chunk stays while the pool is open";
    gen__mem_pool_close(pool);
    // Closing releases the current chunk.
    EXPECT_EQ(heap_releases, 3);
    gen__mem_pool_open(&pool);
}

/* An emptied chunk of the largest size waits for the next pool, so a layer
 * read after a released one carves from pages already backed; one whose
 * unused end went back to the system when its pool closed goes too, as its
 * pages there would come back one by one. A large pool starts at the
 * largest chunk. */
TEST_F(gen_mem_pool, an_emptied_largest_chunk_is_kept_for_the_next_pool)
{
    auto fill = [](int pool, int num, int size, std::vector<void *> &blocks) {
        gen__mem_pool_use(pool);
        for (int i = 0; i < num; i++)
            blocks.push_back(GEN_MALLOC(size));
        gen__mem_pool_use(-1);
    };
    auto free_all = [](std::vector<void *> &blocks) {
        for (void *b : blocks)
            GEN_FREE(b);
        blocks.clear();
    };
    std::vector<void *> blocks;
    fill(pool, 200, 16000, blocks);
    // Blocks of 16016 bytes fit 4, 8, 16, 32 and 65 into chunks of 64 KiB to 1 MiB, 125 in all,
    // and the other 75 go into a 2 MiB chunk: six chunks.
    EXPECT_EQ(heap_allocs, 6) << "chunks of 64 KiB up to 2 MiB";
    free_all(blocks);
    gen__mem_pool_close(pool);
    // All six go back, the 2 MiB one included, since its unused end was returned.
    EXPECT_EQ(heap_releases, 6) << "the 2 MiB chunk's end went back: it goes too";
    long long held = 0;
    gen__mem_pool_held(&held);
    EXPECT_EQ(held, 0);

    /* blocks of 16 KiB with their frames fill a 2 MiB chunk to its end */
    ASSERT_EQ(gen__mem_pool_open_large(&pool), E_OK);
    // 16384 - 16 bytes plus the 16-byte frame make exactly 16 KiB, so 128 blocks fill 2 MiB with
    // no unused end and the chunk is kept.
    fill(pool, 128, 16384 - 16, blocks);
    EXPECT_EQ(heap_allocs, 7) << "one chunk of 2 MiB";
    free_all(blocks);
    gen__mem_pool_close(pool);
    // Releases stay at 6: the full chunk is kept.
    EXPECT_EQ(heap_releases, 6) << "the full 2 MiB chunk is kept";
    gen__mem_pool_held(&held);
    EXPECT_EQ(held, 2 << 20);

    gen__mem_pool_open(&pool);
    fill(pool, 200, 16000, blocks);
    // Five new chunks of 64 KiB to 1 MiB make 12 allocations, and the kept 2 MiB chunk serves in
    // place of a sixth.
    EXPECT_EQ(heap_allocs, 12) << "the kept chunk serves the second pool";
    char *last = static_cast<char *>(blocks.back());
    // Writes the whole last block, which lies in the kept chunk, then checks its guard and the
    // table.
    std::memset(last, 'x', 16000);
    EXPECT_EQ(word(last, -8), MALLOC_SENTINEL);
    CaptureStderr();
    EXPECT_EQ(gen__mem_validate(), 0);
    GetCapturedStderr();
    free_all(blocks);
    gen__mem_pool_close(pool);
    // Six more releases: the kept chunk is only partly used this time, so it goes back with the
    // others.
    EXPECT_EQ(heap_releases, 12);

    gen__mem_pool_spare_free();
    // Nothing was kept, so freeing the spare chunks releases nothing.
    EXPECT_EQ(heap_releases, 12);
    gen__mem_pool_held(&held);
    EXPECT_EQ(held, 0);
    gen__mem_pool_open(&pool);
}

TEST_F(gen_mem_pool, resizing_and_sharing_a_pool_block)
{
    gen__mem_pool_use(pool);
    char *p = static_cast<char *>(GEN_MALLOC(16));
    char *q = static_cast<char *>(GEN_MALLOC(16));
    std::memcpy(p, "pooled", 7);
    /* a resized pool block is a heap block with the same contents */
    char *r = static_cast<char *>(GEN_REALLOC(p, 20000));
    gen__mem_pool_use(-1);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, p);
    EXPECT_STREQ(r, "pooled");
    EXPECT_EQ(heap_allocs, 2);
    /* two owners of a pool block */
    EXPECT_EQ(gen__mem_link(q), E_OK);
    GEN_FREE(q);
    int links = 0;
    EXPECT_EQ(gen__mem_link_count(q, &links), E_OK);
    EXPECT_EQ(links, 1);
    gen__mem_pool_close(pool);
    // The closed pool's chunk waits for q, its last block.
    EXPECT_EQ(heap_releases, 0);
    GEN_FREE(q);
    EXPECT_EQ(heap_releases, 1);
    GEN_FREE(r);
    EXPECT_EQ(heap_releases, 2);
    gen__mem_pool_open(&pool);
}

TEST_F(gen_mem_pool, a_heap_without_room_and_a_closed_pool)
{
    heap_refuse = true;
    gen__mem_pool_use(pool);
    CaptureStderr();
    // The refusing heap gives the pool no chunk, so the allocation fails with the message.
    void *p = GEN_MALLOC(24);
    std::string out = GetCapturedStderr();
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(out.find("Failed to allocate 24 bytes of memory"), std::string::npos) << out;
    heap_refuse = false;
    p = GEN_MALLOC(24);
    EXPECT_NE(p, nullptr);
    gen__mem_pool_close(pool);
    /* a closed pool gives nothing; the thread is back on the heap */
    void *h = GEN_MALLOC(24);
    EXPECT_EQ(heap_allocs, 2);
    CaptureStderr();
    // Closing a closed pool, or -1, gives GEN_MEM_STATUS_ARG.
    EXPECT_EQ(gen__mem_pool_close(pool), GEN_MEM_STATUS_ARG);
    EXPECT_EQ(gen__mem_pool_close(-1), GEN_MEM_STATUS_ARG);
    GetCapturedStderr();
    GEN_FREE(p);
    GEN_FREE(h);
    // Freeing p releases its chunk and freeing h releases h, two in all.
    EXPECT_EQ(heap_releases, 2);
    gen__mem_pool_open(&pool);
}
