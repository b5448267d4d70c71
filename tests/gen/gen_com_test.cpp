/* External programs: start-up delay, argument vectors and exit codes, and
 * the loopback TCP layer. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The helper program the tests run. They set JOX_TEST_EXIT_CODE to choose its exit code and
// JOX_TEST_ARGS_FILE to get its arguments written out, one per line.
const char *tool = JOX_TEST_EXIT_TOOL;

TEST(gen_com, short_delay_from_the_environment)
{
    // Only values from 1 to 99 are taken. 0, 100, "x" and the empty text all give the default 5,
    // as does an unset variable. Each gen__com_init reads the variable again.
    struct {
        const char *value;
        int delay;
    } cases[] = {{"0", 5}, {"100", 5}, {"x", 5}, {"7", 7}, {"99", 99}, {"1", 1}, {"", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        setenv("KAVRO_SHORT_DELAY", c.value, 1);
        EXPECT_EQ(gen__com_init(nullptr), E_OK);
        EXPECT_EQ(gen__com_short_delay(), c.delay);
    }
    unsetenv("KAVRO_SHORT_DELAY");
    EXPECT_EQ(gen__com_init(nullptr), E_OK);
    EXPECT_EQ(gen__com_short_delay(), 5);
}

TEST(gen_com, exit_codes)
{
    report_capture cap;
    const char *argv[] = {tool, nullptr};
    setenv("JOX_TEST_EXIT_CODE", "3", 1);
    // With exit code 3, gen__com_system gives 14501, and so does gen__com_run with a last argument
    // of 0. With 1, gen__com_run returns the child's own code, 3. A program that cannot be found
    // also gives 14501.
    EXPECT_EQ(gen__com_system(argv), 14501);
    EXPECT_EQ(gen__com_run(argv, 0, 1), 3);
    EXPECT_EQ(gen__com_run(argv, 0, 0), 14501);
    setenv("JOX_TEST_EXIT_CODE", "0", 1);
    EXPECT_EQ(gen__com_system(argv), E_OK);
    unsetenv("JOX_TEST_EXIT_CODE");
    const char *missing[] = {"/nonexistent/program", nullptr};
    EXPECT_EQ(gen__com_system(missing), 14501);
}

TEST(gen_com, arguments_arrive_unchanged)
{
    test_dir dir;
    std::string out = dir / "args";
    setenv("JOX_TEST_ARGS_FILE", out.c_str(), 1);
    std::string lead = std::string("   ") + tool;
    // The arguments carry blanks, quotes, a semicolon, "$(" and a backslash. The file must show
    // each of them exactly as passed.
    const char *argv[] = {lead.c_str(), "a b", "it's \"q\"", "x;rm -rf y", "$(HOME)", "back\\slash", nullptr};
    EXPECT_EQ(gen__com_run(argv, 0, 1), E_OK); /* leading blanks of the program skipped */
    EXPECT_EQ(read_file(out), "a b\nit's \"q\"\nx;rm -rf y\n$(HOME)\nback\\slash\n");
    EXPECT_EQ(gen__com_system(argv), E_OK); /* with the conversion of backslashes */
    EXPECT_EQ(read_file(out), "a b\nit's \"q\"\nx;rm -rf y\n$(HOME)\nback/slash\n");
    unsetenv("JOX_TEST_ARGS_FILE");
}

TEST(gen_com, script_runs_directly)
{
    test_dir dir;
    std::string script = dir / "s.sh", mark = dir / "mark";
    // The script records that it ran and then exits with 4. The nonzero exit makes
    // gen__com_run_script return 14501, while the mark file proves the script did run.
    write_file(script, "#!/bin/sh\necho ran > \"" + mark + "\"\nexit 4\n");
    chmod(script.c_str(), 0700);
    report_capture cap;
    EXPECT_EQ(gen__com_run_script(script.c_str()), 14501);
    EXPECT_EQ(read_file(mark), "ran\n");
}

TEST(gen_com, escape)
{
    char out[64];
    // A blank, a single quote and a backslash each get a backslash in front, so the 7 input
    // characters become 10.
    EXPECT_EQ(gen__com_escape("a b'c\\d", out), E_OK);
    EXPECT_STREQ(out, "a\\ b\\'c\\\\d");
}

TEST(gen_com, dotted_addresses)
{
    // Only four dot-separated parts count as dotted; "1.2.3" does not.
    EXPECT_TRUE(gen__com_is_dotted("127.0.0.1"));
    EXPECT_FALSE(gen__com_is_dotted("localhost"));
    EXPECT_FALSE(gen__com_is_dotted("1.2.3"));
    // When KAVRO_IP_ADDRESS is set, its value is returned whatever name is given; without it,
    // "localhost" resolves to 127.0.0.1.
    setenv("KAVRO_IP_ADDRESS", "10.1.2.3", 1);
    EXPECT_STREQ(gen__com_host_ip("anything"), "10.1.2.3");
    unsetenv("KAVRO_IP_ADDRESS");
    EXPECT_STREQ(gen__com_host_ip("localhost"), "127.0.0.1");
}

TEST(gen_com, listen_skips_a_busy_port_and_talks_on_loopback)
{
    report_capture cap;
    int port = 0, ms = -1;
    // The pid picks a base port between 20000 and 39999, so test runs going on at the same time
    // are unlikely to start on the same port.
    int base = 20000 + (int)(getpid() % 20000);
    ASSERT_EQ(gen__com_tcp_listen(base, base + 50, &port, &ms), E_OK);
    int port2 = 0, ms2 = -1;
    // The second listener starts its search at the first one's port, finds it busy, reports that
    // and takes the next port.
    ASSERT_EQ(gen__com_tcp_listen(port, port + 50, &port2, &ms2), E_OK);
    EXPECT_EQ(port2, port + 1);
    EXPECT_TRUE(cap.has("Port " + std::to_string(port) + " is busy\n"));

    int probe = 0;
    EXPECT_EQ(gen__com_tcp_probe(1, 2, "127.0.0.1", port, &probe), E_OK);
    EXPECT_GE(probe, 0);
    int sink = -1;
    char peer[128];
    // The probe opened a real connection, which is accepted and closed here so that it is not
    // mistaken for the later connect.
    ASSERT_EQ(gen__com_tcp_accept(ms, &sink, peer, sizeof(peer)), E_OK); /* the probe's connection */
    close(sink);

    int sd = -1;
    ASSERT_EQ(gen__com_tcp_connect(1, 1, "127.0.0.1", port, &sd), E_OK);
    int peer_sd = -1;
    ASSERT_EQ(gen__com_tcp_accept(ms, &peer_sd, peer, sizeof(peer)), E_OK);
    EXPECT_EQ(gen__com_send(sd, "hello", 5), E_OK);
    char buf[6] = {};
    EXPECT_EQ(gen__com_recv(peer_sd, buf, 5), E_OK);
    EXPECT_STREQ(buf, "hello");
    close(sd);
    // Once the sender's socket is closed, receiving gives 5010.
    EXPECT_EQ(gen__com_recv(peer_sd, buf, 1), 5010); /* peer gone */
    close(peer_sd);
    close(ms);
    close(ms2);

    // With zero tries, connect fails with 5009. The probe still returns E_OK, but with probe set
    // to -1 now that the listener is closed.
    EXPECT_EQ(gen__com_tcp_connect(1, 0, "127.0.0.1", port, &sd), 5009); /* no tries */
    EXPECT_EQ(gen__com_tcp_probe(1, 1, "127.0.0.1", port, &probe), E_OK);
    EXPECT_EQ(probe, -1);
}

} // namespace
