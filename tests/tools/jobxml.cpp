/* jobxml.cpp
 *     Exports a job folder, or a job read from an HXT++(X) file, as one
 *     HXT++(X) document without a display:
 *         jobxml <job folder | HXT++(X) file> <out.xml> [inch|mm]
 *     Prints the status and the errors on failure and exits 1; a wrong call
 *     exits 2. */
#include "csn.h"
#include "dml.h"
#include "gen.h"
#include "iol.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Error messages kept by keep_message, in the order they were logged; main clears them before the
// export, so a failed export lists only the messages logged during the export.
std::vector<std::string> errors;

// Installed as the log's redirect: messages below GEN_LOG_TYPE_ERROR are dropped. The rest are
// formatted into 4096 bytes (vsnprintf cuts longer texts), stripped of trailing newlines and
// spaces, and kept only when something remains.
void keep_message(int type, const char *, const char *fmt, va_list args)
{
    if (type < GEN_LOG_TYPE_ERROR)
        return;
    char buf[4096];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    if (!s.empty())
        errors.push_back(s);
}

const char *login_name(void)
{
    return "jobxml";
}

// Always returns 1, so main can return its result as the exit code.
int fail(const std::string &what, int status)
{
    std::printf("FAILED %s: status %d\n", what.c_str(), status);
    for (const std::string &e : errors)
        std::printf("  error: %s\n", e.c_str());
    return 1;
}

/* A job read from an HXT++(X) file into a temporary folder. */
int open_xml(const std::string &path, std::string *folder_p, int *jobid_p)
{
    // Takes the text after the last '/'; with no '/', npos + 1 wraps to 0 and the whole path is
    // used. ".xml" is cut only from longer names: "board.xml" gives "board", while ".xml" alone
    // stays as it is.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        name.erase(name.size() - 4);
    char valid[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_valid_name_dash(name.c_str(), valid));
    // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a writable,
    // NUL-terminated buffer.
    std::string templ = std::string(gen__kavro_get_tmp()) + "/tmp_xml_jobXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // On failure *folder_p is left empty, so main has no folder to remove.
    if (!mkdtemp(buf.data()))
        return 1;
    *folder_p = buf.data();
    // The job's dir_path lies inside the temporary folder, under the name made valid above; main
    // removes the whole folder after the export.
    std::string job_path = *folder_p + "/" + valid;
    GEN_RAISE(dml__data_job_create(valid, jobid_p));
    dml_data_arg a = DML_ARG("dir_path", job_path.c_str());
    GEN_RAISE(dml__data_set(*jobid_p, &a, 1));
    // The system attributes are read only when gen__fs_path_type gives 1 for the path, and before
    // the document itself is read into the job.
    std::string sysattr = std::string(gen__kavro_get_epath()) + "/all/sysattr";
    if (gen__fs_path_type(sysattr.c_str()) == 1)
        GEN_RAISE(iol__serv_read_atr(ENT_PTR(*jobid_p).job->atrid, sysattr.c_str(), 0));
    GEN_RAISE(iol__hxtx_read(path.c_str(), *jobid_p));
    return E_OK;
}

} // namespace

int main(int argc, char **argv)
{
    int units = 0;
    // units is 0 by default or for "inch", and 1 for "mm"; any other fourth argument sets argc to
    // 0, which forces the usage message and exit code 2.
    if (argc == 4 && std::strcmp(argv[3], "mm") == 0)
        units = 1;
    else if (argc == 4 && std::strcmp(argv[3], "inch") != 0)
        argc = 0;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: jobxml <job folder | HXT++(X) file> <out.xml> [inch|mm]\n");
        return 2;
    }
    // The path is made absolute and normalised, and trailing slashes are dropped, so that the text
    // after the last '/' is the job name: "jobs/b1/" gives ".../jobs/b1" and the name "b1".
    std::string src = std::filesystem::absolute(argv[1]).lexically_normal().string();
    while (src.size() > 1 && src.back() == '/')
        src.pop_back();
    std::string out = std::filesystem::absolute(argv[2]).string();
    // The redirect is installed before start-up, so fail() also lists errors logged during
    // initialisation.
    gen__log_set_redirect(keep_message);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gen_arg_struc tools[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                             {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
    int status = gen__fs_init(tools, 2);
    dml_data_hook hooks[] = {{"lib_list", reinterpret_cast<void *>(iol__corsane_lib_list)},
                             {"lib_read", reinterpret_cast<void *>(iol__corsane_lib_read)},
                             {"sym_syms_list", reinterpret_cast<void *>(iol__corsane_sym_syms_list)},
                             {"lyr_syms_list", reinterpret_cast<void *>(iol__corsane_lyr_syms_list)},
                             {"lyrs_list", reinterpret_cast<void *>(iol__corsane_lyrs_list)},
                             {"stp_stps_list", reinterpret_cast<void *>(iol__corsane_stp_stps_list)},
                             {"login_name", reinterpret_cast<void *>(login_name)}};
    // The hooks are installed only if gen__fs_init succeeded; the first failing status is the one
    // reported.
    if (status == E_OK)
        status = dml__data_set_hooks(hooks, sizeof hooks / sizeof hooks[0]);
    if (status != E_OK)
        return fail("start-up", status);
    int jobid = NULL_DID, is_xml = 0;
    std::string folder;
    status = iol__hxtx_is_xml(src.c_str(), &is_xml);
    if (status == E_OK && is_xml) {
        status = open_xml(src, &folder, &jobid);
    } else if (status == E_OK) {
        std::string name = src.substr(src.find_last_of('/') + 1);
        status = iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, name.c_str(), src.c_str(), 1, &jobid);
    }
    int rc = 0;
    // A job id still equal to NULL_DID counts as a failure even when the status is E_OK.
    if (status != E_OK || jobid == NULL_DID) {
        rc = fail("open " + src, status);
    } else {
        errors.clear();
        status = iol__hxtx_export_job(jobid, out.c_str(), units, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0);
        if (status != E_OK)
            rc = fail("export " + out, status);
        else
            std::printf("exported %s\n", out.c_str());
    }
    // Clean-up runs after both success and failure: the job is deleted before its temporary folder
    // is removed.
    if (jobid != NULL_DID)
        dml__data_delete_no_record(jobid);
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return rc;
}
