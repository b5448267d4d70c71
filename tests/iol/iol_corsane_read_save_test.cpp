/* Reading a whole job and saving it back changes nothing: a copy of the job
 * is opened, every layer read, the whole job marked changed and saved, and
 * all of that once more; every file of the original is then byte-identical
 * in the copy (".Z" files compared uncompressed, an EDA data file also with
 * its compressed form, enciphered checklist files deciphered, a parts-library
 * package file deciphered without its trailer of random filler; the
 * bookkeeping files and the date, time and user lines of checksum companions
 * and the date line of EDA data and net properties files set aside). */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace
{

/* The text of a file, uncompressed through gzip for ".Z" files. */
std::string contents(const fs::path &p)
{
    std::string ext = p.extension().string();
    if (ext != ".Z" && ext != ".z")
        return iol_test::read_file(p);
    int fds[2];
    if (pipe(fds) != 0)
        return "<pipe failed>";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl("/usr/bin/gzip", "gzip", "-cd", p.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(fds[0], buf.data(), buf.size())) > 0)
        out.append(buf.data(), (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

/* The file kind of an enciphered checklist file by its place, 0 for any
 * other file: each writing enciphers under fresh keys, so these are compared
 * deciphered. */
int enciphered_kind(const std::string &rel)
{
    std::string name = fs::path(rel).filename().string();
    if (rel.find("/chk/") == std::string::npos || (name != "hdr_p" && name != "text_p" && name != "meas_p"))
        return 0;
    if (rel.find("/def/") != std::string::npos)
        return 1;
    return name == "text_p" ? 3 : name == "meas_p" ? 4 : 2;
}

std::string deciphered(const fs::path &p, int kind)
{
    char *text = nullptr;
    int len = 0;
    bool found = false;
    if (iol__corsane_read_crypt_file(kind, IOL_CHK_CRYPT_COMPRESS, 0, p.c_str(), &text, &len, &found) != E_OK)
        return "<cannot be deciphered>";
    std::string s = text ? std::string(text, (size_t)len) : std::string();
    if (text)
        gen__mem_free(text, 1, __FILE__, __LINE__);
    return s;
}

/* The text of a parts-library package file without its trailer: each
 * writing fills the trailer afresh. */
std::string rlq_text(const fs::path &p)
{
    char *text = nullptr;
    int len = 0;
    if (iol__eda_read_rlq_pkgs(IOL_EDA_RLQ_COMPRESS, 0, p.parent_path().c_str(), &text, &len) != E_OK)
        return "<cannot be read>";
    if (!text)
        return "";
    const char *rest = text;
    gen_str_sprintf_struc hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    std::string s = "<no header>";
    if (gen__str_sprintf_init(&hdr) == E_OK && iol__eda_read_rlq_hdr(text, &hdr, &rest) == E_OK) {
        if (rest)
            iol__eda_cut_rlq_trailer(const_cast<char *>(rest));
        s = std::string(hdr.line ? hdr.line : "") + "--\n" + (rest ? rest : "");
    }
    gen__str_sprintf_free(&hdr);
    gen__mem_free(text, 1, __FILE__, __LINE__);
    return s;
}

/* A checksum companion without its DATE, TIME, USER and VERSION lines (the
 * version names the writing host's system), and for an enciphered file
 * without its SIZE and SUM lines too. */
std::string without_stamps(const std::string &text, bool enciphered)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, end - pos);
        bool stamp = line.rfind("DATE", 0) == 0 || line.rfind("TIME", 0) == 0 || line.rfind("USER", 0) == 0 ||
                     line.rfind("VERSION", 0) == 0;
        if (enciphered)
            stamp = stamp || line.rfind("SIZE", 0) == 0 || line.rfind("SUM", 0) == 0;
        if (!stamp)
            out += line;
        pos = end;
    }
    return out;
}

/* An EDA data or net properties file without its first line, the date of
 * writing. */
std::string without_date(const std::string &text)
{
    size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

bool bookkeeping(const std::string &rel)
{
    static const char *const files[] = {"misc/last_read", "misc/last_save", "misc/job_name", "misc/info"};
    return std::any_of(std::begin(files), std::end(files), [&](const char *f) { return rel == f; });
}

struct rs_job_case {
    const char *id;
    const char *folder; /* from the source tree */
    const char *name;
};

const rs_job_case rs_job_cases[] = {
    {"panel", "tests/data/iol/jobs/panel", "panel"}, {"extras", "tests/data/iol/jobs/extras", "extras"},
    {"sample_job", "samples/demo", "demo"},          {"eda", "tests/data/iol/eda", "eda"},
    {"rlq", "tests/data/iol/jobs/rlq", "rlq"},
};

class read_save : public iol_test::iol_job_dir, public testing::WithParamInterface<rs_job_case>
{
protected:
    fs::path original, copy;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        original = fs::path(JOX_SOURCE_DIR) / GetParam().folder;
        copy = dir / GetParam().name;
        fs::copy(original, copy, fs::copy_options::recursive);
    }

    /* Opens the copy, reads every layer of every step and symbol, marks the
     * whole job changed, saves and drops it from the store. */
    void open_read_save()
    {
        int jobid = NULL_DID;
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, GetParam().name, copy.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        ASSERT_NE(jobid, NULL_DID);
        for (int id = 1; id < num_dml_table; id++) {
            if (dml_table[id].type != DML_ENT_TYPE_LYR || dml_table[id].temporary)
                continue;
            int stp = ENT_PARENT(id);
            if (!VALID_ID(stp) || ENT_PARENT(stp) != jobid)
                continue;
            EXPECT_EQ(dml__f_lyr_read(id, 0), E_OK) << dml_table[id].name << "\n" << iol_test::all_reports();
        }
        ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
        EXPECT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
        EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        EXPECT_EQ(iol_test::used_slots(), 0);
    }
};

TEST_P(read_save, two_rounds_leave_every_file_as_it_was)
{
    open_read_save();
    open_read_save();
    int compared = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(original)) {
        if (!e.is_regular_file())
            continue;
        std::string rel = fs::relative(e.path(), original).generic_string();
        if (bookkeeping(rel))
            continue;
        fs::path saved = copy / rel;
        /* an EDA data file may come back in its compressed form */
        if (e.path().filename() == "data" && e.path().parent_path().filename() == "eda" && !fs::exists(saved))
            saved += ".Z";
        ASSERT_TRUE(fs::exists(saved)) << rel << " is gone after the saves";
        int kind = enciphered_kind(rel);
        bool rlq = e.path().filename() == "rlq_pkgs";
        std::string want = rlq ? rlq_text(e.path()) : kind ? deciphered(e.path(), kind) : contents(e.path());
        std::string got = rlq ? rlq_text(saved) : kind ? deciphered(saved, kind) : contents(saved);
        std::string name = e.path().filename().string();
        if (name.rfind(".", 0) == 0 && rel.find(".sum") != std::string::npos) {
            bool enciphered = name.find("_p.sum") != std::string::npos && rel.find("/chk/") != std::string::npos;
            want = without_stamps(want, enciphered);
            got = without_stamps(got, enciphered);
        }
        std::string file = e.path().filename().string();
        if (e.path().parent_path().filename() == "eda" && (file == "data" || file == "net_prp")) {
            EXPECT_EQ(got.substr(0, 2), "# ") << rel;
            want = without_date(want);
            got = without_date(got);
        }
        EXPECT_EQ(got, want) << rel;
        if (rlq) {
            EXPECT_NE(iol_test::read_file(saved), iol_test::read_file(e.path())) << rel << " was not written again";
        }
        compared++;
    }
    EXPECT_GT(compared, 0);
    /* no other form of the component and package files appeared (a "2"
     * file beside the "3" files, say) */
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(copy)) {
        std::string rel = fs::relative(e.path(), copy).generic_string();
        std::string name = e.path().filename().string();
        if (e.is_regular_file() && (name.rfind("components", 0) == 0 || name.rfind("rlq_pkgs", 0) == 0)) {
            EXPECT_TRUE(fs::exists(original / rel)) << rel << " is new after the saves";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(jobs, read_save, testing::ValuesIn(rs_job_cases),
                         [](const testing::TestParamInfo<rs_job_case> &i) { return std::string(i.param.id); });

} // namespace
