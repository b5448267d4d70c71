/* Log file: routing before and after opening, echo and print-off, trimming
 * past the size limit, closing with and without a saved copy, and the
 * limited-repeat reporter. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

/* Runs f with standard output and error captured. */
template <class F> static void run_captured(F f, std::string &out, std::string &err)
{
    // The error capture starts first and is stopped last, so the output capture nests inside it
    // and is ended before the outer one is read.
    fd_capture e(2);
    fd_capture o(1);
    f();
    out = o.stop();
    err = e.stop();
}

TEST(gen_log_file, before_opening_errors_go_to_stderr)
{
    // The test expects no log to be open when it starts; gen__log_fd gives -1 in that state, as
    // the close checks below also rely on.
    ASSERT_EQ(gen__log_fd(), -1);
    std::string out, err;
    run_captured([] { gen__log_report("ERROR", "no log %d", 1); }, out, err);
    EXPECT_EQ(out, "");
    // rfind from position 0 tests that the error text starts with the header, not merely that it
    // contains it.
    EXPECT_EQ(err.rfind("*********** ERROR ", 0), 0u) << err;
    EXPECT_NE(err.find("\nno log 1\n"), std::string::npos);
    EXPECT_STREQ(gen__log_name(), "");
}

TEST(gen_log_file, routing_after_opening)
{
    test_dir d;
    std::string log = d / "log";
    // The process name "WOX" and id 4242 given here reappear in each header line and are handed
    // back by gen__log_proc_info.
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 4242, ""), E_OK);
    EXPECT_EQ(std::string(gen__log_name()), log);
    const char *proc = nullptr;
    int pid = 0;
    // The third output is passed as null because the test asks only for the name and the id.
    gen__log_proc_info(&proc, &pid, nullptr);
    EXPECT_STREQ(proc, "WOX");
    EXPECT_EQ(pid, 4242);

    std::string out, err;
    run_captured([] { gen__log_report("WARNING", "careful %s", "now"); }, out, err);
    std::string in_log = read_file(log);
    EXPECT_NE(in_log.find("*********** WARNING "), std::string::npos);
    EXPECT_NE(in_log.find(" WOX 4242 "), std::string::npos);
    EXPECT_NE(in_log.find("careful now\n"), std::string::npos);
    // With echo on, a report goes to the log and to standard output alike; the log was new and
    // empty, so the two texts must be equal byte for byte.
    EXPECT_EQ(out, in_log);
    EXPECT_EQ(err, "");

    // A NONE report of a status-raised line goes to the error stream only, without a header, and
    // leaves the log as it was.
    run_captured([] { gen__log_report("NONE", "Status raised : module - %s, line - %d", "x.cpp", 3); }, out, err);
    EXPECT_EQ(err, "Status raised : module - x.cpp, line - 3\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(read_file(log), in_log);

    /* Echo off: the log only. */
    gen__log_echo_off();
    run_captured([] { gen__log_report("ACTION", "quiet"); }, out, err);
    // Echo is turned back on before the checks, so a failing expectation cannot leave it off for
    // the tests that follow.
    gen__log_echo_on();
    EXPECT_EQ(out, "");
    EXPECT_NE(read_file(log).find("quiet\n"), std::string::npos);

    EXPECT_EQ(gen__log_close(nullptr), E_OK);
    EXPECT_EQ(gen__log_fd(), -1);
    // Closing with no saved name keeps the file where it is, and gen__fs_path_type gives 1 for it;
    // the moved log in the saved-copy test gives 0.
    EXPECT_EQ(gen__fs_path_type(log.c_str()), 1);
}

TEST(gen_log_file, print_off_keeps_the_echo)
{
    test_dir d;
    std::string log = d / "log";
    // Options are passed as name and value pairs; "0" clears print-off again before the close, so
    // later tests start with it off.
    gen_arg_struc on[] = {{"Gen_logNlogPrintOff", "1"}};
    gen_arg_struc off[] = {{"Gen_logNlogPrintOff", "0"}};
    ASSERT_EQ(gen__log_init(on, 1), E_OK);
    std::string out, err;
    // With print-off set and no log open, neither the trace nor the warning reaches either stream.
    run_captured([] { gen__log_report("NONE", "a trace"); gen__log_report("WARNING", "before the log"); }, out, err);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    // Once a log is open, the warning is still echoed to standard output and written to the log
    // under print-off, while the trace reaches neither stream.
    run_captured([] { gen__log_report("NONE", "a trace"); gen__log_report("WARNING", "in the log"); }, out, err);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("in the log"), std::string::npos);
    EXPECT_NE(read_file(log).find("in the log"), std::string::npos);
    gen__log_init(off, 1);
    gen__log_close(nullptr);

    fd_capture e(2);
    gen_arg_struc unknown[] = {{"Gen_logNother", "1"}};
    // An unknown option name is not fatal: it is reported on the error stream and the test reads
    // that text.
    gen__log_init(unknown, 1);
    EXPECT_NE(e.stop().find("variable does not exist - Gen_logNother"), std::string::npos);
}

TEST(gen_log_file, trimming_keeps_the_newer_half)
{
    test_dir d;
    std::string log = d / "log";
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    gen__log_echo_off();
    // Each line is the 990-character body plus a six-digit counter, a space and a newline, about
    // 998 bytes, so roughly a thousand lines reach a limit near 1,000,000 bytes.
    std::string line(990, 'x');
    int n = 0;
    long long last = 0, size = 0;
    // Lines are written until the file size drops, which marks a trim; n is then the counter of
    // the line that caused it. The 2000-line bound is about twice what the limit needs.
    for (; n < 2000; n++) {
        gen__log_report("", "%06d %s", n, line.c_str());
        size = gen__fs_file_size(log.c_str());
        if (size < last)
            break;
        last = size;
    }
    ASSERT_LT(n, 2000) << "the log never shrank";
    // The largest size seen before the trim may pass the limit by at most about one line.
    EXPECT_LE(last, 1000000 + 1000);
    // After the trim the file holds about half the limit, between 450,000 and 550,000 bytes.
    EXPECT_GT(size, 450000);
    EXPECT_LT(size, 550000);
    /* The newest line is whole at the end, the oldest ones are gone. */
    std::string text = read_file(log);
    char tail[16];
    // The line that caused the trim is found by its zero-padded counter, for example "001003 ".
    std::snprintf(tail, sizeof(tail), "%06d ", n);
    EXPECT_NE(text.find(tail), std::string::npos);
    EXPECT_EQ(text.find("000000 "), std::string::npos);
    // The cut leaves no partial line: the file still ends with a newline.
    EXPECT_EQ(text.back(), '\n');

    /* The count restarts from the trimmed size: the next trim comes only
     * after another half is written. */
    int more = 0;
    for (; more < 2000; more++) {
        gen__log_report("", "%06d %s", n + 1 + more, line.c_str());
        long long s = gen__fs_file_size(log.c_str());
        if (s < size)
            break;
        size = s;
    }
    // About 500 lines of roughly 1000 bytes take the file from half the limit back to it, so the
    // next trim must come after 400 to 600 more lines.
    EXPECT_GT(more, 400);
    EXPECT_LT(more, 600);
    gen__log_echo_on();
    gen__log_close(nullptr);
}

TEST(gen_log_file, close_with_saved_copy)
{
    test_dir d;
    std::string log = d / "log";
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    gen__log_echo_off();
    gen__log_report("WARNING", "keep me");
    gen__log_echo_on();
    // Giving the log's own path as the saved name keeps the file in place with its text.
    EXPECT_EQ(gen__log_close(log.c_str()), E_OK);
    EXPECT_NE(read_file(log).find("keep me"), std::string::npos);

    // The reopened log appends to the kept file, so "keep me" is still in it when it is saved
    // below.
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    std::string saved = d / "wox.saved";
    EXPECT_EQ(gen__log_close(saved.c_str()), E_OK);
    // Closing with another name moves the log: the old path no longer exists (type 0) and the
    // saved file holds the text.
    EXPECT_EQ(gen__fs_path_type(log.c_str()), 0);
    EXPECT_NE(read_file(saved).find("keep me"), std::string::npos);
    // A second close with no log open still returns E_OK.
    EXPECT_EQ(gen__log_close(saved.c_str()), E_OK);
}

TEST(gen_log_file, open_refuses_a_symbolic_link)
{
    test_dir d;
    write_file(d / "victim", "untouched");
    // The log path is made a symbolic link to another file; the open must fail and leave that file
    // unchanged.
    ASSERT_EQ(symlink((d / "victim").c_str(), (d / "log").c_str()), 0);
    fd_capture e(2);
    EXPECT_EQ(gen__log_open((d / "log").c_str(), "WOX", 1, ""), GEN_LOG_STATUS_OPEN);
    EXPECT_NE(e.stop().find("System log file open call error"), std::string::npos);
    EXPECT_EQ(gen__log_fd(), -1);
    EXPECT_EQ(read_file(d / "victim"), "untouched");

    fd_capture e2(2);
    // A null path gives GEN_LOG_STATUS_ARG; e2 keeps the assertion text out of the test's output.
    EXPECT_EQ(gen__log_open(nullptr, "WOX", 1, ""), GEN_LOG_STATUS_ARG);
}

TEST(gen_log_file, open_appends_to_an_existing_log)
{
    test_dir d;
    std::string log = d / "log";
    write_file(log, "earlier\n");
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    gen__log_echo_off();
    gen__log_report("", "later");
    gen__log_echo_on();
    gen__log_close(nullptr);
    // An existing file is appended to, and a report with an empty tag is written without a header,
    // so the file holds exactly the two lines.
    EXPECT_EQ(read_file(log), "earlier\nlater\n");
}

TEST(gen_log_file, limited_repeats)
{
    test_dir d;
    std::string log = d / "log";
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    gen__log_echo_off();
    // With these settings the counts below show one report for the repeated attribute text and 100
    // for the symbol texts 0 to 99, so 101 warning headers in all, each call returning 0.
    gen_log_msg_count_struc rec = {1, 100, 0, 0, 0, nullptr};
    ASSERT_EQ(gen__sort_ttable_create(&rec.td, "attr messages", 100, 1), E_OK);
    EXPECT_EQ(gen__log_file_error(&rec, "Attribute %s not defined", "size"), 0);
    EXPECT_EQ(gen__log_file_error(&rec, "Attribute %s not defined", "size"), 0);
    for (int i = 0; i < 150; i++)
        gen__log_file_error(&rec, "Symbol %d missing", i);
    gen__log_echo_on();
    gen__log_close(nullptr);
    std::string text = read_file(log);
    auto count = [&](const std::string &what) {
        int n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("Attribute size not defined"), 1);
    EXPECT_EQ(count("*********** WARNING"), 101);
    EXPECT_EQ(count("Symbol 99 missing"), 1);
    EXPECT_EQ(count("Symbol 100 missing"), 0);
}

TEST(gen_log_file, limited_repeats_with_file_and_status)
{
    test_dir d;
    std::string log = d / "log";
    ASSERT_EQ(gen__log_open(log.c_str(), "WOX", 1, ""), E_OK);
    gen__log_echo_off();
    gen_log_msg_count_struc rec = {5, 5, 0, 60001, 12, "features"};
    gen__sort_ttable_create(&rec.td, "errors", 10, 1);
    EXPECT_EQ(gen__log_file_error(&rec, "Bad line"), 60001);
    EXPECT_STREQ(gen__err_ext_get(60001), "Bad line at line 12 of file features");
    gen__log_echo_on();
    gen__log_close(nullptr);
    EXPECT_NE(read_file(log).find("*********** ERROR"), std::string::npos);
}
