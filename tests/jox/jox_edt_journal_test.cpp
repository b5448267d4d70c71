/* The journal lines the editor tests read back: those an action wrote, also
 * when the log passed its limit meanwhile and kept only its newer half. */
#include "jox_edt_fixture.h"

#include <string>

using namespace edt_fx;

namespace
{

class Journal : public Editor
{
protected:
    static std::uintmax_t log_size() { return fs::file_size(log_path()); }
    /* A line written to the log as the journal writes its lines. */
    static void log_line(const std::string &text)
    {
        const std::string line = text + "\n";
        ASSERT_EQ(gen__log_write(gen__log_fd(), line.data(), (int)line.size()), E_OK);
    }
    /* Lines of 960 bytes until the log holds at least size bytes. */
    static void fill_log_to(std::uintmax_t size)
    {
        const std::string filler(960, 'f');
        for (int guard = 0; log_size() < size && guard < 2000; guard++)
            log_line(filler);
    }
};

TEST_F(Journal, the_lines_of_an_action_are_found_when_the_log_trims_itself_meanwhile)
{
    ASSERT_FALSE(log_path().empty());
    struct {
        const char *id;
        std::uintmax_t fill_to; /* the log's size before the action */
        int reports;            /* of about 1,000 bytes, written by the action */
    } cases[] = {{"no trim", 0, 3}, {"trimmed during the action", 990000, 40}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        fill_log_to(c.fill_to);
        ASSERT_GE(log_size(), c.fill_to);
        log_line("before the action");
        const std::uintmax_t before = log_size();
        std::string lines;
        ASSERT_EQ(journal_of(
                      [&] {
                          const std::string body(960, 'a');
                          for (int k = 0; k < c.reports; k++)
                              log_line(body);
                          log_line("the action's last line");
                          return E_OK;
                      },
                      &lines),
                  E_OK);
        if (c.fill_to > 0)
            ASSERT_LT(log_size(), before) << "the log was to trim itself during the action";
        EXPECT_NE(lines.find("the action's last line"), std::string::npos);
        EXPECT_EQ(lines.find("before the action"), std::string::npos) << "only the action's lines";
        EXPECT_GE(lines.size(), (size_t)c.reports * 960);
    }
}

} // namespace
