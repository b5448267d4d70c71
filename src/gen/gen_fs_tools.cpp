/* gen_fs_tools.cpp
 *     The external compression and archive programs: their paths, running a
 *     program as a filter from one file into another, and making and
 *     unpacking tar and zip archives. Every program gets an argument vector;
 *     an archive is listed first and unpacked into a private folder. */
#include "gen.h"
#include "gen_fs_io.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

char tar_file_path[512] = "";
char gzip_file_path[512] = "";
char gunzip_file_path[512] = "";
char unzip_file_path[512] = "";
char compress_file_path[512] = "";
char uncompress_file_path[512] = "";

bool member_unsafe(const std::string &name)
{
    if (name.empty())
        return false;
    if (name[0] == '/')
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

/* A path handed to a program as an argument never reads as an option. */
std::string as_arg(const char *path)
{
    std::string p(path);
    if (!p.empty() && p[0] == '-')
        return "./" + p;
    return p;
}

/* Runs a program whose standard output goes to a private temporary file and
 * gives that output back. */
int run_capture(const std::vector<std::string> &args, std::string &out, int *code_p)
{
    char tmpl[] = "/tmp/gen_fs_listXXXXXX";
    std::string dir = gen__kavro_get_tmp();
    std::string path = (dir.empty() ? std::string("/tmp") : dir) + "/gen_fs_listXXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fd = ::mkstemp(tmpl);
        if (fd < 0) {
            GEN_SYS_ERROR("mkstemp");
            return GEN_FS_STATUS_ARG;
        }
        name.assign(tmpl, tmpl + sizeof(tmpl));
    }
    ::close(fd);
    std::vector<const char *> v;
    for (const std::string &a : args)
        v.push_back(a.c_str());
    v.push_back(nullptr);
    int st = gen__com_spawn(v.data(), "/dev/null", name.data(), 1, code_p);
    if (st == E_OK) {
        std::ifstream in(name.data(), std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::unlink(name.data());
    return st == E_OK ? E_OK : GEN_FS_STATUS_ARG;
}

int run_args(const std::vector<std::string> &args, int *code_p)
{
    std::vector<const char *> v;
    for (const std::string &a : args)
        v.push_back(a.c_str());
    v.push_back(nullptr);
    if (gen__com_spawn(v.data(), "/dev/null", nullptr, 1, code_p) != E_OK) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "CreateProcess", gen__err_sys_text(),
                        __FILE__, __LINE__);
        return GEN_FS_STATUS_ARG;
    }
    return E_OK;
}

/* Checks every listed member name; a refused one is reported. */
int check_members(const std::string &listing, const char *archive)
{
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::string name = listing.substr(start, end - start);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (member_unsafe(name)) {
            gen__log_report("ERROR", "Archive member outside its folder refused - %s in %s", name.c_str(), archive);
            return GEN_FS_STATUS_ARG;
        }
        start = end + 1;
    }
    return E_OK;
}

/* Every link in the unpacked tree must lead to a place inside it. */
int check_links(const fs::path &root)
{
    std::error_code ec;
    fs::path base = fs::weakly_canonical(root, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_symlink(ec))
            continue;
        fs::path target = fs::read_symlink(it->path(), ec);
        if (ec)
            return GEN_FS_STATUS_ARG;
        fs::path resolved = target.is_absolute() ? target : (it->path().parent_path() / target);
        resolved = fs::weakly_canonical(resolved.lexically_normal(), ec);
        auto rel = resolved.lexically_relative(base);
        if (target.is_absolute() || rel.empty() || *rel.begin() == "..") {
            gen__log_report("ERROR", "Archive link outside its folder refused - %s", it->path().c_str());
            return GEN_FS_STATUS_ARG;
        }
    }
    return ec ? GEN_FS_STATUS_ARG : E_OK;
}

/* Lists, unpacks into a fresh private folder beside the destination, checks
 * the links and merges the result into the destination. */
int unpack(const char *archive, const char *dest, bool zip)
{
    std::string listing;
    int code = 0;
    std::vector<std::string> list_args;
    if (zip)
        list_args = {unzip_file_path, "-Z1", as_arg(archive)};
    else
        list_args = {tar_file_path, "--force-local", "-tf", archive};
    GEN_RAISE(run_capture(list_args, listing, &code));
    if (code != 0) {
        gen__log_report("ERROR", "Process Exit code - %d", code);
        return zip ? code : GEN_FS_STATUS_ARG;
    }
    GEN_RAISE(check_members(listing, archive));

    std::string tmpl = std::string(dest) + "/.unpack-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        GEN_SYS_ERROR("mkdtemp");
        return GEN_FS_STATUS_MKDIR;
    }
    std::string work = name.data();
    std::vector<std::string> args;
    if (zip)
        args = {unzip_file_path, "-q", as_arg(archive), "-d", work};
    else
        args = {tar_file_path, "--directory=" + work, "--no-same-owner", "--force-local", "-xf", archive};
    int st = run_args(args, &code);
    if (st == E_OK && code != 0) {
        gen__log_report("ERROR", "Process Exit code - %d", code);
        st = zip ? code : GEN_FS_STATUS_ARG;
    }
    if (st == E_OK)
        st = check_links(work);
    if (st == E_OK)
        st = gen__fs_move_merge(dest, work.c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    if (st != E_OK)
        GEN_TRACE();
    return st;
}

void set_tool(char *dst, size_t size, const char *value, const char *prog, bool convert)
{
    if (STRLEN(value) > size - 1)
        gen__log_report("INTERNAL", "(STRLEN(args[i].val) <= (sizeof(%s_file_path)-1)) at %s %d\n", prog, __FILE__,
                        __LINE__);
    if (convert) {
        char conv[LEN_PATH * 2 + 1];
        if (STRLEN(value) <= LEN_PATH && gen__unix_path_convert(value, conv) == E_OK)
            value = conv;
        gen__str_cpy(dst, value, (int)size - 1);
    } else {
        gen__str_cpy(dst, value, (int)size - 1);
    }
    if (!STREMPTY(dst) && gen__unix_access(dst, 0) != 0)
        dst[0] = '\0';
}

} // namespace

/* gen__fs_init
 *     Sets the program paths from name/value pairs ("Gen_fsNtarFilePath",
 *     "Gen_fsNgzipFilePath", ...); a path that does not exist leaves its
 *     program absent. */
int gen__fs_init(const gen_arg_struc *args, int num_args)
{
    GEN_ASSERT(args != NULL && num_args >= 0, GEN_FS_STATUS_ARG);
    for (int i = 0; i < num_args; i++) {
        const char *n = args[i].name, *v = L_PTR(args[i].val) ? args[i].val : "";
        if (!L_PTR(n))
            continue;
        if (strcasecmp(n, "Gen_fsNtarFilePath") == 0)
            set_tool(tar_file_path, sizeof(tar_file_path), v, "tar", false);
        else if (strcasecmp(n, "Gen_fsNgzipFilePath") == 0)
            set_tool(gzip_file_path, sizeof(gzip_file_path), v, "gzip", false);
        else if (strcasecmp(n, "Gen_fsNgunzipFilePath") == 0)
            set_tool(gunzip_file_path, sizeof(gunzip_file_path), v, "gunzip", false);
        else if (strcasecmp(n, "Gen_fsNunzipFilePath") == 0)
            set_tool(unzip_file_path, sizeof(unzip_file_path), v, "unzip", false);
        else if (strcasecmp(n, "Gen_fsNcompressFilePath") == 0)
            set_tool(compress_file_path, sizeof(compress_file_path), v, "compress", true);
        else if (strcasecmp(n, "Gen_fsNuncompressFilePath") == 0)
            set_tool(uncompress_file_path, sizeof(uncompress_file_path), v, "uncompress", true);
        else {
            GEN_CHECK(0);
            gen__log_report("ERROR", "variable does not exist - %s", n);
        }
    }
    return E_OK;
}

/* gen__fs_run_filter
 *     Runs a program from in_path into out_path: mode 0 compress, 1
 *     uncompress ("-cd"), 2 gzip, 3 gunzip. *done_p (optional) is 1 when
 *     compress or gzip compressed. 2001 absent program or failed start, 2007
 *     files, 2015 a failing exit code. */
int gen__fs_run_filter(const char *in_path, const char *out_path, int mode, int *done_p)
{
    GEN_ASSERT(L_PTR(in_path) && L_PTR(out_path), GEN_FS_STATUS_ARG);
    if (L_PTR(done_p))
        *done_p = 0;
    std::vector<std::string> args;
    switch (mode) {
    case 0:
        if (STREMPTY(compress_file_path)) {
            gen__log_report("INTERNAL", "(!STREMPTY(compress_file_path)) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("ERROR", "compress program does not exist, please check");
            return GEN_FS_STATUS_ARG;
        }
        args = {compress_file_path};
        break;
    case 1:
        if (STREMPTY(uncompress_file_path)) {
            gen__log_report("INTERNAL", "(!STREMPTY(uncompress_file_path)) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("ERROR", "uncompress program does not exist, please check");
            return GEN_FS_STATUS_ARG;
        }
        args = {uncompress_file_path, "-cd"};
        break;
    case 2:
        if (STREMPTY(gzip_file_path)) {
            gen__log_report("INTERNAL", "(!STREMPTY(gzip_file_path)) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("ERROR", "gzip program does not exist, please check");
            return GEN_FS_STATUS_ARG;
        }
        args = {gzip_file_path};
        break;
    case 3:
        if (STREMPTY(gunzip_file_path)) {
            gen__log_report("INTERNAL", "(!STREMPTY(gunzip_file_path)) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("ERROR", "gunzip program does not exist, please check");
            return GEN_FS_STATUS_ARG;
        }
        args = {gunzip_file_path};
        break;
    default:
        GEN_ASSERT(mode & 0, GEN_FS_STATUS_ARG);
    }
    if (gen__unix_access(in_path, 0) != 0) {
        gen__log_report("INTERNAL", "(hIn != INVALID_HANDLE_VALUE) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("open");
        return GEN_FS_STATUS_OPEN_READ;
    }
    std::vector<const char *> v;
    for (const std::string &a : args)
        v.push_back(a.c_str());
    v.push_back(nullptr);
    int code = 0;
    if (gen__com_run_child(v.data(), in_path, out_path, &code) != E_OK) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "CreateProcess", gen__err_sys_text(),
                        __FILE__, __LINE__);
        return GEN_FS_STATUS_ARG;
    }
    if (code == 0) {
        if ((mode == 0 || mode == 2) && L_PTR(done_p))
            *done_p = 1;
        return E_OK;
    }
    /* compress and gzip end with 2 when the output would not be smaller;
     * a program ended by a signal wrote nothing to be trusted. */
    if (code >= 0 && (mode == 0 || mode == 2 || (mode == 3 && code == 2)))
        return E_OK;
    gen__log_report("ERROR", "Process Exit code - %d", code);
    GEN_TRACE();
    return GEN_FS_STATUS_EXIT;
}

/* gen__fs_compress_file
 *     Compresses with compress unless "iol_compress_hxt_files" is off and the
 *     caller passed a done flag; without a done flag the input is deleted
 *     when the compression happened. */
int gen__fs_compress_file(const char *in_path, const char *out_path, int *done_p)
{
    bool compress = true, found = false;
    gen__cfg_get("iol_compress_hxt_files", &compress, &found);
    if (found && !compress && L_PTR(done_p)) {
        *done_p = 0;
        return E_OK;
    }
    if (L_PTR(done_p))
        *done_p = 0;
    int done = 0;
    GEN_RAISE(gen__fs_run_filter(in_path, out_path, 0, &done));
    if (L_PTR(done_p))
        *done_p = done;
    else if (done)
        ::unlink(in_path);
    return E_OK;
}

/* gen__fs_uncompress_file: uncompresses in_path into out_path. */
int gen__fs_uncompress_file(const char *in_path, const char *out_path)
{
    GEN_RAISE(gen__fs_run_filter(in_path, out_path, 1, nullptr));
    return E_OK;
}

/* gen__fs_gzip_file
 *     Compresses with gzip; the input (one pair of surrounding single quotes
 *     removed) is deleted only after gzip ended with 0 and wrote its output. */
int gen__fs_gzip_file(const char *in_path, const char *out_path, int *done_p)
{
    if (L_PTR(done_p))
        *done_p = 0;
    int done = 0;
    GEN_RAISE(gen__fs_run_filter(in_path, out_path, 2, &done));
    if (L_PTR(done_p))
        *done_p = done;
    std::string in(in_path);
    if (!in.empty() && in.front() == '\'')
        in.erase(0, 1);
    if (!in.empty() && in.back() == '\'')
        in.pop_back();
    struct stat st;
    if (done && ::stat(out_path, &st) == 0 && st.st_size > 0 && gen__unix_access(in.c_str(), 2) == 0)
        ::unlink(in.c_str());
    return E_OK;
}

/* gen__fs_gunzip_file: gunzips in_path into out_path (exit code 2 is a warning). */
int gen__fs_gunzip_file(const char *in_path, const char *out_path)
{
    GEN_RAISE(gen__fs_run_filter(in_path, out_path, 3, nullptr));
    return E_OK;
}

/* gen__fs_check_members
 *     Checks the member names of an archive listing (one a line) before
 *     anything is unpacked: an absolute name or a ".." component is refused
 *     and reported with the archive's name. Returns 0 or 2001. */
int gen__fs_check_members(const char *listing, const char *archive)
{
    GEN_ASSERT(L_PTR(listing) && L_PTR(archive), GEN_FS_STATUS_ARG);
    return check_members(listing, archive);
}

/* gen__fs_extract
 *     Archives: tar_opt 1 unpacks the tar at path into the folder path2, 2
 *     unzips path into path2, 0 makes the tar path2 of path (tar_mode 0: the
 *     last part of path under its folder; 1: the contents of the folder path).
 *     A member that is absolute, holds ".." or is a link leading outside
 *     refuses the archive. 0, 2001, 2003, or unzip's exit code. */
int gen__fs_extract(const char *path, const char *path2, int tar_mode, int tar_opt)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(path2), GEN_FS_STATUS_ARG);
    if (tar_opt == 1 || tar_opt == 2) {
        bool zip = tar_opt == 2;
        if (gen__unix_access(path, 4) != 0) {
            gen__log_report("ERROR", zip ? "Input zip path not exist - %s" : "Input tar path not exist - %s", path);
            return GEN_FS_STATUS_ARG;
        }
        if (gen__fs_path_type(path2) != 2 || gen__unix_access(path2, 2) != 0) {
            gen__log_report("ERROR",
                            zip ? "destination zip path not writable - %s" : "destination tar path not writable - %s",
                            path2);
            return GEN_FS_STATUS_ARG;
        }
        if (STREMPTY(zip ? unzip_file_path : tar_file_path)) {
            gen__log_report("ERROR", zip ? "unzip program does not exist in misc directory"
                                         : "tar program does not exist in misc directory");
            return GEN_FS_STATUS_ARG;
        }
        GEN_RAISE(unpack(path, path2, zip));
        return E_OK;
    }
    GEN_ASSERT(tar_opt == 0, GEN_FS_STATUS_ARG);
    if (gen__unix_access(path, 4) != 0) {
        gen__log_report("ERROR", "source tar path not found - %s", path);
        return GEN_FS_STATUS_NOT_FOUND;
    }
    std::string dir, member;
    std::string src(path);
    if (tar_mode == 0) {
        while (src.size() > 1 && src.back() == '/')
            src.pop_back();
        size_t cut = src.rfind('/');
        if (cut == std::string::npos) {
            dir = ".";
            member = src;
        } else {
            dir = src.substr(0, cut + 1);
            member = src.substr(cut + 1);
        }
    } else if (tar_mode == 1) {
        dir = src;
        member = ".";
    } else {
        GEN_ASSERT(tar_mode & 0, GEN_FS_STATUS_ARG);
    }
    std::string archive(path2);
    size_t cut = archive.rfind('/');
    std::string adir = cut == std::string::npos ? "." : archive.substr(0, cut + 1);
    if (gen__unix_access(adir.c_str(), 2) != 0) {
        gen__log_report("ERROR", "destination tar path not writable - %s", adir.c_str());
        return GEN_FS_STATUS_ARG;
    }
    if (STREMPTY(tar_file_path)) {
        gen__log_report("ERROR", "tar program does not exist in misc directory");
        return GEN_FS_STATUS_ARG;
    }
    int code = 0;
    GEN_RAISE(run_args({tar_file_path, "-cf", archive, "--directory=" + dir, "--force-local", "--", member}, &code));
    if (code != 0) {
        gen__log_report("ERROR", "Process Exit code - %d", code);
        return GEN_FS_STATUS_ARG;
    }
    return E_OK;
}
