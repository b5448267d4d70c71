/* The block cipher of data files: the block function against the
 * construction's published vectors, round trips of every set and form, and
 * damaged forms. */
#include "gen.h"
#include "gen_report_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Turns a text of hexadecimal digit pairs into bytes, two digits per byte, e.g. "0A1F" gives
// {0x0A, 0x1F}; the loop stops once fewer than two characters remain, so an odd trailing digit is
// dropped.
std::vector<unsigned char> bytes_of_hex(const char *hex)
{
    std::vector<unsigned char> v;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        v.push_back((unsigned char)std::stoi(std::string(hex + i, 2), nullptr, 16));
    return v;
}

// Builds exactly n bytes of line-structured sample text by appending numbered measurement lines
// until the length reaches n, then cutting at n; n of 1 gives just "M", so the text need not end
// in a line end.
std::string measure_text(int n)
{
    std::string s;
    for (int i = 0; (int)s.size() < n; i++)
        s += "MEASUREMENT " + std::to_string(i) + " SHAPE=SG X=1.25 Y=-3.5\n";
    s.resize((size_t)n);
    return s;
}

// Asks gen__crypt_size for the room the form needs before encrypting, then shrinks the string to
// the length actually written; failures are only recorded with EXPECT, so the caller still gets a
// string back.
std::string encrypt(int mode, const std::string &src)
{
    int size = 0;
    EXPECT_EQ(gen__crypt_size(mode, (int)src.size(), &size), E_OK);
    std::string out((size_t)size, '\0');
    int len = 0;
    EXPECT_EQ(gen__crypt_encrypt(mode, src.data(), (int)src.size(), size, out.data(), &len), E_OK);
    out.resize((size_t)len);
    return out;
}

// Decrypts with mode 0 and lets the form's leading mode word choose the set and form, as the round
// trips made with other modes show; the output gets the form's size plus 16 bytes of room, and
// whatever length was reported is handed back even on failure.
int decrypt(const std::string &form, std::string *out)
{
    std::string buf(form.size() + 16, '\0');
    int len = 0;
    int status = gen__crypt_decrypt(0, form.data(), (int)form.size(), (int)buf.size(), buf.data(), &len);
    buf.resize((size_t)len);
    *out = buf;
    return status;
}

} // namespace

/* Published test vectors of the construction (key, plain block, cipher block). */
TEST(gen_crypt, block_function_vectors)
{
    // Each case holds a key, a plain block and the expected cipher block, each written as 16
    // hexadecimal digits, that is 8 bytes.
    struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    // One state is reused; gen__crypt_key_state rebuilds it from each case's key before that
    // case's block is enciphered.
    gen_crypt_state_struc st;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<unsigned char> key = bytes_of_hex(c.key);
        ASSERT_EQ(gen__crypt_key_state(&st, NULL, key.data(), (int)key.size()), E_OK);
        std::vector<unsigned char> p = bytes_of_hex(c.plain), x = bytes_of_hex(c.cipher);
        // Packs the 8 plain bytes big-endian into two 32-bit halves, bytes 0 to 3 into l and 4 to
        // 7 into r; plain "0123456789ABCDEF" gives l = 0x01234567 and r = 0x89ABCDEF.
        uint32_t l = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
        uint32_t r = (uint32_t)p[4] << 24 | (uint32_t)p[5] << 16 | (uint32_t)p[6] << 8 | p[7];
        gen__crypt_block_encipher(&st, &l, &r);
        char got[17];
        // Prints the halves as 16 upper-case digits, the layout of the expected strings, so they
        // compare as text; 17 bytes hold the digits and the terminator.
        std::snprintf(got, sizeof(got), "%08X%08X", l, r);
        EXPECT_STREQ(got, c.cipher);
        // Deciphering the enciphered halves with the same state must restore the plain block.
        gen__crypt_block_decipher(&st, &l, &r);
        std::snprintf(got, sizeof(got), "%08X%08X", l, r);
        EXPECT_STREQ(got, c.plain);
    }
}

TEST(gen_crypt, round_trips_of_every_set_and_form)
{
    std::vector<std::string> texts = {measure_text(1), measure_text(5000), measure_text(70000), std::string(300, '\n'),
                                      std::string("no newline at all")};
    // Every key set is tried with each of the four flag combinations and each text, from one byte
    // to 70000 bytes, line ends only, and no line end.
    for (int set = 0; set < GEN_CRYPT_PARAMS_SETS_NUM; set++)
        for (int flags : {0, GEN_CRYPT_HEX, GEN_CRYPT_BY_SIZE, GEN_CRYPT_HEX | GEN_CRYPT_BY_SIZE})
            for (const std::string &t : texts) {
                // The set number and the flags are combined by OR, so they must occupy separate
                // bits.
                int mode = set | flags;
                SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(t.size()));
                std::string form = encrypt(mode, t);
                char word[8];
                // The form opens with the whole mode as four upper-case hexadecimal digits, e.g.
                // mode 0 gives "0000".
                std::snprintf(word, sizeof(word), "%04X", mode);
                EXPECT_EQ(form.substr(0, 4), word);
                if (flags & GEN_CRYPT_HEX) {
                    // Hexadecimal forms hold only upper-case digits and line ends, with a line end
                    // at index 80.
                    EXPECT_EQ(form[80], '\n');
                    EXPECT_EQ(form.find_first_not_of("0123456789ABCDEF\n"), std::string::npos);
                }
                std::string back;
                ASSERT_EQ(decrypt(form, &back), E_OK);
                EXPECT_EQ(back, t);
                // Encrypting the same text again gives a different form, while each form still
                // decrypts to the text.
                EXPECT_NE(encrypt(mode, t), form);
            }
}

TEST(gen_crypt, damaged_forms)
{
    report_capture cap;
    std::string t = measure_text(3000);
    std::string back;
    // The damaged cases below are edited or cut copies of these two forms of one 3000-byte text.
    std::string hex = encrypt(2 | GEN_CRYPT_HEX, t);
    std::string raw = encrypt(1, t);

    /* A hexadecimal digit made lower case: of the first or second digit of a byte. */
    for (size_t pos : {(size_t)100, (size_t)101}) {
        std::string bad = hex;
        size_t i = pos;
        // Steps by two from the start position so the same digit place within a byte is kept,
        // until a letter A to F is found, since only letters have a lower case.
        while (!(bad[i] >= 'A' && bad[i] <= 'F'))
            i += 2;
        bad[i] = (char)(bad[i] - 'A' + 'a');
        cap.lines.clear();
        // Every damaged form yields the same status 801001; the captured report tells which check
        // failed.
        EXPECT_EQ(decrypt(bad, &back), 801001);
        EXPECT_TRUE(cap.has("(c1 != c1)") || cap.has("(c2 != c2)")) << cap.all();
    }
    struct {
        const char *id;
        std::string form;
        const char *report;
    } cases[] = {
        {"set 5", "0005" + raw.substr(4), "param_set >= 0"},
        {"another set", "0003" + raw.substr(4), ""},
        {"another set, hexadecimal", "0100" + hex.substr(4), ""},
        {"cut inside a chunk", raw.substr(0, raw.size() - 5), "encr_buf_pos < encr_buffer_length"},
        {"cut inside the hexadecimal text", hex.substr(0, hex.size() - 7), ""},
        {"a newline missing", hex.substr(0, 80) + hex.substr(81), "*in_pos++ == '\\n'"},
        {"lower-case mode word", "000a" + raw.substr(4), "(mult1 != mult1)"},
        {"only the mode word", raw.substr(0, 4), "encr_buf_pos < encr_buffer_length"},
        {"bytes after the end", raw + "12345678", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        cap.lines.clear();
        EXPECT_EQ(decrypt(c.form, &back), 801001);
        EXPECT_TRUE(cap.has(c.report)) << cap.all();
    }
    /* Too little room for the plain data. */
    std::string small(100, '\0');
    int len = 0;
    // Room for 100 bytes is far below the 3000-byte plain text, and the decryption must fail.
    EXPECT_EQ(gen__crypt_decrypt(0, raw.data(), (int)raw.size(), (int)small.size(), small.data(), &len), 801001);
    /* An encipherment with a set out of range. */
    EXPECT_EQ(gen__crypt_encrypt(5, t.data(), (int)t.size(), 100000, small.data(), &len), 801001);
    /* Too little room for the form. */
    std::string room(200, '\0');
    // 200 bytes cannot hold the form of 3000 bytes of text, and encryption fails.
    EXPECT_EQ(gen__crypt_encrypt(0, t.data(), (int)t.size(), (int)room.size(), room.data(), &len), 801001);
}

TEST(gen_crypt, fixed_keys_are_settings)
{
    report_capture cap;
    std::string t = measure_text(500);
    std::string form = encrypt(0, t), back;
    // The array's size less one drops the terminating null, so only the text's characters become
    // the key.
    const unsigned char other[] = "another header key";
    // Replacing set 0's key makes the form made before unreadable while new forms decrypt;
    // gen__crypt_key_reset restores the earlier key, so the old form decrypts again and later
    // tests see the usual key.
    ASSERT_EQ(gen__crypt_key_set(0, 0, other, (int)sizeof(other) - 1), E_OK);
    EXPECT_EQ(decrypt(form, &back), 801001);
    std::string form2 = encrypt(0, t);
    ASSERT_EQ(decrypt(form2, &back), E_OK);
    EXPECT_EQ(back, t);
    gen__crypt_key_reset();
    ASSERT_EQ(decrypt(form, &back), E_OK);
    EXPECT_EQ(back, t);
}

TEST(gen_crypt, fillers)
{
    struct {
        int n, len;
    } cases[] = {{2040, 0}, {2000, 48}, {2037, 11}, {2038, 0}, {0, 2048}, {3000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        int len = -1;
        ASSERT_EQ(gen__crypt_filler_len(c.n, &len), E_OK);
        EXPECT_EQ(len, c.len);
    }
    // 48 filler letters plus a terminator, which the std::string built from buf relies on.
    char buf[49];
    ASSERT_EQ(gen__crypt_filler(48, buf), E_OK);
    EXPECT_EQ(std::string(buf).size(), 48u);
    EXPECT_EQ(std::string(buf).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    report_capture cap;
    // A filler of length zero is refused with the report of the failed check.
    EXPECT_EQ(gen__crypt_filler(0, buf), 801001);
    EXPECT_TRUE(cap.has("(filler_length > 0)"));
}
