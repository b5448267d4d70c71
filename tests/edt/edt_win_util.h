/* edt_win_util.h
 *     The inch, a layer looked up by name, the sample job without its
 *     components and the open list chooser, which many editor window tests
 *     share: one definition here, so that the tests compile together in one
 *     unity batch. */
#ifndef JOX_TEST_EDT_WIN_UTIL_H
#define JOX_TEST_EDT_WIN_UTIL_H

#include "dml.h"
#include "gui.h"
#include "gui_page_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

/* World units per inch. */
inline constexpr int U = 10160000;

/* A length in inches in world units, rounded. */
inline int in(double inch)
{
    return (int)std::lround(inch * U);
}

/* The layer of the step by name, NULL_DID when it has none. */
inline int lyr_in(int stpid, const char *name)
{
    int32_t found = 0;
    int id = NULL_DID;
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &found, &id), E_OK);
    return found ? id : NULL_DID;
}

/* Takes the sample job's own component layers and EDA data out of a copy of
 * it. The matrix loses its component rows and the other rows close up. */
inline void strip_components(const std::string &job)
{
    std::filesystem::remove_all(job + "/steps/pcb/eda");
    for (const char *l : {"comp_+_top", "comp_+_bot"})
        std::filesystem::remove_all(job + "/steps/pcb/layers/" + l);
    const std::string path = job + "/matrix/matrix";
    std::ifstream in_file(path);
    std::string text((std::istreambuf_iterator<char>(in_file)), std::istreambuf_iterator<char>());
    in_file.close();
    std::string out;
    int row = 0;
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find("\n}\n", at);
        next = next == std::string::npos ? text.size() : next + 3;
        std::string block = text.substr(at, next - at);
        at = next;
        if (block.find("TYPE=COMPONENT") != std::string::npos)
            continue;
        const size_t r = block.find("ROW=");
        if (r != std::string::npos)
            block.replace(r + 4, block.find('\n', r) - r - 4, std::to_string(++row));
        out += block;
    }
    std::ofstream(path) << out;
}

/* The open list chooser's page (a dialog with "list" and "ok"), -1 when none. */
inline int chooser_page()
{
    for (int p = num_gui_pages - 1; p >= 0; p--)
        if (gui_pages[p].busy && gui_pages[p].is_dialog && gui__page_element_exists(p, "list") &&
            gui__page_element_exists(p, "ok"))
            return p;
    return -1;
}

/* A layer reading routine that always fails. */
inline int failing_read(int)
{
    return 60003;
}

#endif
