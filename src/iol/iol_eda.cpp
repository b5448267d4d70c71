/* iol_eda.cpp
 *     A step's EDA data on disk: reading the folder "eda" of a step into the
 *     step's EDA entity when the step is read (the data file in two passes,
 *     then the parts-library package text and the net properties), and
 *     writing the record back when the job is saved. */
#include "iol.h"
#include "iol_commit.h"
#include "iol_eda_p.h"

#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace
{

/* The line counts of the second pass: every line counts; a line opening
 * with "NET" is the next net. */
bool read_raw_line(FILE *fp, char *buf)
{
    if (!std::fgets(buf, IOL_EDA_LINE_BUF, fp))
        return false;
    return true;
}

/* The second pass: the attribute assignments after the last ";" of every
 * NET line go on that net's pad of the net-attribute layer. */
int read_net_attrs(FILE *fp, int edaid, int net_attr_lyrid, const iol_eda_tables_struc *tables)
{
    if (tables->num_atr_nums <= 0)
        return E_OK;
    std::rewind(fp);
    int jobid = NULL_DID, atrid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(net_attr_lyrid, &jobid));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    std::string buffer(IOL_EDA_LINE_BUF + 1, '\0');
    char *buf = buffer.data();
    dml_fatr_struc *fatr = (dml_fatr_struc *)GEN_MALLOC(sizeof(dml_fatr_struc));
    GEN_ASSERT(fatr != NULL, IOL_EDA_STATUS_ALLOC);
    int status = E_OK, net_num = -1;
    while (status == E_OK && read_raw_line(fp, buf)) {
        if (std::strncmp(buf, "NET", 3) != 0)
            continue;
        net_num++;
        char *semi = std::strrchr(buf, ';');
        if (!semi)
            continue;
        size_t len = std::strlen(semi);
        while (len > 0 && (semi[len - 1] == '\n' || semi[len - 1] == '\r'))
            semi[--len] = '\0';
        int lyrid = NULL_DID, nf = -1;
        status = dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf);
        if (status != E_OK || !IS_LYR(lyrid) || nf < 0)
            continue;
        fatr->num_val = 0;
        status = iol__corsane_str2fatr(lyrid, atrid, nf, semi + 1, tables->atr_nums, tables->num_atr_nums,
                                       tables->tinds, tables->num_tinds, fatr);
        if (status == E_OK && fatr->num_val > 0)
            status = dml__fatr_set_f(lyrid, fatr, nf, 1, nullptr);
    }
    GEN_FREE(fatr);
    GEN_RAISE(status);
    return E_OK;
}

void free_tables(iol_eda_tables_struc *tables)
{
    if (tables->atr_nums)
        GEN_FREE(tables->atr_nums);
    if (tables->tinds)
        GEN_FREE(tables->tinds);
    tables->atr_nums = nullptr;
    tables->tinds = nullptr;
    tables->num_atr_nums = tables->num_tinds = 0;
}

/* The package text of the parts library, read with the record loop in text
 * mode after its header block and without its trailer. */
int read_rlq_text(const char *path, int *line_count_p, int net_attr_lyrid, int edaid, int stpid,
                  const char *data_path, iol_eda_tables_struc *tables, gen_str_sprintf_struc *hdr)
{
    char *text = nullptr;
    int len = 0;
    GEN_RAISE(iol__eda_read_rlq_pkgs(IOL_EDA_RLQ_COMPRESS, 0, path, &text, &len));
    if (len <= 0 || !text)
        return E_OK;
    const char *rest = nullptr;
    int status = iol__eda_read_rlq_hdr(text, hdr, &rest);
    if (status == E_OK && rest)
        status = iol__eda_cut_rlq_trailer(const_cast<char *>(rest));
    if (status == E_OK && rest && *rest)
        status = iol__eda_read_lines(nullptr, &rest, true, line_count_p, net_attr_lyrid, edaid, stpid, data_path,
                                     tables);
    GEN_FREE(text);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__eda_date_line
 *     The first two lines of a written EDA file: "# " with the date "%d %b %Y"
 *     and the time "%I:%M %p" of now, in English whatever the locale, then
 *     "#". */
void iol__eda_date_line(char *text, size_t size)
{
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm tm_now;
    localtime_r(&now, &tm_now);
    int hour = tm_now.tm_hour % 12 == 0 ? 12 : tm_now.tm_hour % 12;
    std::snprintf(text, size, "# %02d %s %d %02d:%02d %s\n#\n", tm_now.tm_mday, months[tm_now.tm_mon],
                  tm_now.tm_year + 1900, hour, tm_now.tm_min, tm_now.tm_hour < 12 ? "AM" : "PM");
}

namespace
{

/* Whether any pad of the net-attribute layer carries an attribute. */
int net_attrs_used(int lyrid, bool *used_p)
{
    *used_p = false;
    if (!IS_LYR(lyrid))
        return E_OK;
    int num_lists = dml_table[lyrid].ptr.lyr->fatr_lyr.num_list;
    for (int k = 0; k < num_lists && !*used_p; k++) {
        int has = 0;
        GEN_RAISE(dml__fatr_lyr_has(lyrid, k, &has));
        *used_p = has != 0;
    }
    return E_OK;
}

/* The body of the data file, into out. */
int write_body(iol_out_struc *out, int edaid, const char *path, bool pkg_flag)
{
    char date[80];
    iol__eda_date_line(date, sizeof(date));
    int wstatus = iol__corsane_out_write_raw(out, date, (int)std::strlen(date));
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    GEN_RAISE(iol__eda_write_hdr(out, edaid));
    GEN_RAISE(iol__eda_write_lyrs(out, edaid));
    iol_eda_sink sink = {out, nullptr};
    GEN_RAISE(iol__eda_write_prp(&sink, edaid, &DML_EDA_REC(edaid)->props));

    int net_attr_lyrid = DML_EDA_REC(edaid)->net_attr_lyrid;
    bool used = false;
    GEN_RAISE(net_attrs_used(net_attr_lyrid, &used));
    iol_atr_num_struc *atr_nums = nullptr;
    int num_atr_nums = 0;
    if (used)
        GEN_RAISE(iol__corsane_write_atr_tables(net_attr_lyrid, out, &atr_nums, &num_atr_nums, true));

    int status = E_OK;
    for (int n = 0; status == E_OK && n < DML_EDA_REC(edaid)->num_nets; n++)
        status = iol__eda_write_net(out, edaid, &DML_EDA_REC(edaid)->nets[n], n, atr_nums, num_atr_nums);
    if (atr_nums)
        GEN_FREE(atr_nums);
    GEN_RAISE(status);
    wstatus = iol__corsane_out_write_raw(out, "#\n", 2);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);

    gen_str_sprintf_struc text;
    std::memset(&text, 0, sizeof(text));
    uint8_t header_written = 0;
    if (pkg_flag) {
        GEN_RAISE(gen__str_sprintf_init(&text));
        status = iol__eda_write_rlq_hdr(&text, edaid, &header_written);
    }
    iol_eda_sink rlq_sink = {nullptr, &text};
    int num_rlq = 0;
    for (int p = 0; status == E_OK && p < DML_EDA_REC(edaid)->num_pkgs; p++) {
        const dml_eda_pkg_struc *pkg = &DML_EDA_REC(edaid)->pkgs[p];
        bool to_text = pkg_flag && pkg->pkg_origin == 1;
        num_rlq += to_text;
        status = iol__eda_write_pkg(to_text ? &rlq_sink : &sink, edaid, pkg, p);
    }
    if (status == E_OK && pkg_flag) {
        if (num_rlq > 0 && !header_written)
            GEN_CHECK(header_written);
        if (num_rlq > 0 || header_written) {
            status = iol__eda_write_rlq_trailer(&text);
            if (status == E_OK)
                status = iol__eda_write_rlq_pkgs(IOL_EDA_RLQ_COMPRESS, 0, text.line ? text.line : "", text.line_len,
                                                 path, 0);
        }
    }
    if (text.line)
        gen__str_sprintf_free(&text);
    GEN_RAISE(status);

    for (int g = 0; g < DML_EDA_REC(edaid)->num_fgroups; g++)
        GEN_RAISE(iol__eda_write_fgr(out, edaid, &DML_EDA_REC(edaid)->fgroups[g], g));
    return E_OK;
}

/* Puts the written "data" into its compressed form when the configuration
 * asks for it; the other form is removed once the new one is in place. */
int place_data_file(const char *plain, const char *packed)
{
    int done = 0;
    int status = iol__corsane_commit_packed(plain, packed, &done);
    if (status != E_OK || !done)
        return E_OK; /* the program is missing, failed or compression is off: plain stays */
    gen__log_print(GEN_LOG_TYPE_PLAIN, "write file - %s\n", packed);
    return E_OK;
}

} // namespace

/* iol__eda_in_lib_job
 *     Whether an entity belongs to the library job. */
int iol__eda_in_lib_job(int id, bool *in_lib_p)
{
    GEN_ASSERT(L_PTR(in_lib_p), IOL_EDA_STATUS_ARG);
    *in_lib_p = false;
    int libid = NULL_DID, jobid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (libid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    *in_lib_p = jobid == libid;
    return E_OK;
}

/* iol__eda_read
 *     Reads the EDA data of a step from its folder "eda" (path): "data", or
 *     "data.Z" uncompressed into a temporary file. No data file: success and
 *     no EDA entity. A bad record leaves the step without EDA entity. Read
 *     again, the data replace the old and the component layers are read
 *     anew when next asked for. */
int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name)
{
    GEN_ASSERT(L_PTR(path), IOL_EDA_STATUS_ARG);
    bool in_lib = false;
    GEN_RAISE(iol__eda_in_lib_job(stpid, &in_lib));
    if (in_lib)
        return E_OK;
    char data_path[LEN_PATH + 1], temp[LEN_PATH + 1] = "";
    if (!GEN_CHECK(std::strlen(path) + 8 <= LEN_PATH))
        return IOL_EDA_STATUS_ARG;
    GEN_RAISE(iol_path_fmt(data_path, "%s/data", path));
    if (gen__fs_file_size(data_path) <= 0) {
        GEN_RAISE(iol_path_fmt(data_path, "%s/data.Z", path));
        if (gen__fs_path_missing(data_path) || gen__fs_file_size(data_path) < 1)
            return E_OK;
        int status = iol__corsane_uncompress_file(data_path, temp);
        if (status != E_OK) {
            if (temp[0])
                ::unlink(temp);
            GEN_TRACE();
            return status;
        }
    }
    gen__log_print(GEN_LOG_TYPE_PLAIN, "read file - %s\n", data_path);
    FILE *fp = std::fopen(temp[0] ? temp : data_path, "r");
    if (!fp) {
        GEN_SYS_ERROR("fopen");
        if (temp[0])
            ::unlink(temp);
        return IOL_EDA_STATUS_OPEN;
    }
    auto fail = [&](int status) {
        std::fclose(fp);
        if (temp[0])
            ::unlink(temp);
        GEN_TRACE();
        return status;
    };

    int32_t exists = 0;
    int edaid = NULL_DID;
    int status = dml__data_find(DML_ENT_TYPE_EDA, "eda", stpid, 0, &exists, &edaid);
    if (status == E_OK && exists && IS_EDA(edaid)) {
        status = dml__eda_free_data(edaid);
        /* the component layers emptied with the old data are read again,
         * with the new, when next asked for */
        for (int side = EDA_SIDE_TOP; status == E_OK && side <= EDA_SIDE_BOT; side++) {
            const int lyrid = DML_EDA_REC(edaid)->side[side].lyrid;
            if (IS_LYR(lyrid))
                status = dml__f_lyr_unread(lyrid);
        }
    } else if (status == E_OK)
        status = dml__data_create(DML_ENT_TYPE_EDA, "eda", stpid, 0, &edaid);
    int net_attr_lyrid = NULL_DID;
    if (status == E_OK)
        status = dml__edanets_get_net_attr_lyr_create(edaid, &net_attr_lyrid);
    if (status != E_OK)
        return fail(status);
    iol__eda_fid_forget(edaid);
    iol_eda_rd.cur_props = &DML_EDA_REC(edaid)->props;
    iol_eda_rd.add_fid_mode = 0;
    uint8_t pkg_flag = 0;
    if ((status = iol__eda_rlq_file_state(stpid, edaid, path, lyrs_name, comps_name, &pkg_flag, nullptr, nullptr,
                                          nullptr)) != E_OK)
        return fail(status);

    iol_eda_tables_struc tables;
    std::memset(&tables, 0, sizeof(tables));
    int line_count = 0;
    status = iol__eda_read_lines(fp, nullptr, pkg_flag != 0, &line_count, net_attr_lyrid, edaid, stpid, data_path,
                                 &tables);
    if (status == E_OK)
        status = iol__eda_pin_type_override(edaid);
    if (status == E_OK)
        status = read_net_attrs(fp, edaid, net_attr_lyrid, &tables);
    if (status != E_OK) {
        free_tables(&tables);
        return fail(status);
    }
    std::fclose(fp);
    if (temp[0])
        ::unlink(temp);
    if (line_count >= 10000)
        gen__log_print_raw("\n");

    gen_str_sprintf_struc hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    status = gen__str_sprintf_init(&hdr);
    if (status == E_OK && pkg_flag)
        status = read_rlq_text(path, &line_count, net_attr_lyrid, edaid, stpid, data_path, &tables, &hdr);
    free_tables(&tables);
    if (status == E_OK)
        status = iol__eda_check_rlq_counts(edaid, pkg_flag, hdr.line_len > 0 ? hdr.line : nullptr);
    if (hdr.line)
        gen__str_sprintf_free(&hdr);
    GEN_RAISE(status);
    GEN_RAISE(iol__eda_read_net_prp(edaid, path));
    GEN_RAISE(dml__data_change_reset(net_attr_lyrid, 0));
    GEN_RAISE(dml__eda_add_point_back(edaid));
    GEN_RAISE(dml__eda_calc_pkgs_limits(edaid));
    GEN_RAISE(dml__eda_calc_envelopes(edaid));
    dml_inform_struc inform;
    GEN_RAISE(dml__data_inform_init(edaid, &inform));
    inform.act = 8;
    GEN_RAISE(dml__data_inform(&inform));
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    for (int p = 0; p < eda->num_pkgs; p++)
        if (eda->pkgs[p].pitch < 1 && eda->pkgs[p].num_pins > 1) {
            GEN_RAISE(dml__eda_calc_pkgs_pitch(edaid));
            break;
        }
    if (pkg_flag)
        DML_EDA_REC(edaid)->rlq_pkg_file = 1;
    GEN_RAISE(iol__eda_fid_check(edaid));
    return E_OK;
}

/* iol__eda_write_text_file
 *     Opens path for writing through a temporary sibling, hands the output to
 *     the body routine, writes it out and closes (one rename); any failure
 *     closes with the error path, so the old file stays. */
int iol__eda_write_text_file(const char *path, iol_eda_body_rtn body, void *ctx)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(body), IOL_EDA_STATUS_ARG);
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "unable to open file for write - %s", path);
        return IOL_EDA_STATUS_OPEN;
    }
    iol_out_struc *out = (iol_out_struc *)GEN_CALLOC(1, sizeof(iol_out_struc));
    if (!out) {
        iol__corsane_file_close_err(fp);
        return IOL_EDA_STATUS_ALLOC;
    }
    out->fp = fp;
    int status = body(out, ctx);
    if (status == E_OK && iol__corsane_out_write(out, nullptr) < 0) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", "wstatus >= 0", __FILE__, __LINE__);
        status = IOL_EDA_STATUS_ARG;
    }
    GEN_FREE(out);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    if (iol__corsane_file_close(fp) != E_OK) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", "status == E_OK", __FILE__, __LINE__);
        return IOL_EDA_STATUS_ARG;
    }
    return E_OK;
}

/* iol__eda_write
 *     Writes an EDA record into the folder path as "data" (then "data.Z"
 *     when compressed files are asked for), then its net constraints as
 *     "net_prp". Each file is written under a temporary name and renamed
 *     into place; a failure leaves the old files as they were. */
int iol__eda_write(int edaid, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_EDA_STATUS_ARG);
    bool pkg_flag = false;
    GEN_RAISE(iol__eda_has_rlq_pkgs(edaid, &pkg_flag));
    GEN_ASSERT(edaid != NULL_DID, IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(iol__corsane_mkdir(path));
    char plain[LEN_PATH + 1], packed[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(plain, "%s/data", path));
    GEN_RAISE(iol_path_fmt(packed, "%s/data.Z", path));

    struct body_args {
        int edaid;
        const char *path;
        bool pkg_flag;
    } args{edaid, path, pkg_flag};
    GEN_RAISE(iol__eda_write_text_file(
        plain,
        [](iol_out_struc *out, void *ctx) {
            const body_args *a = (const body_args *)ctx;
            int status = dml__eda_build_f_ref_tables(a->edaid);
            if (status == E_OK) {
                status = write_body(out, a->edaid, a->path, a->pkg_flag);
                dml__eda_free_f_ref_tables();
            }
            return status;
        },
        &args));
    GEN_RAISE(place_data_file(plain, packed));
    if (!pkg_flag) {
        /* a package file left from an earlier save goes once the data file
         * that no longer needs it is in place */
        std::string rlq = std::string(path) + "/rlq_pkgs";
        for (const std::string &form : {rlq + ".gz", rlq})
            if (gen__fs_file_size(form.c_str()) > 0)
                GEN_RAISE(iol__corsane_commit_unlink(form.c_str()));
    }

    /* The net constraints once the data file is in place: "net_prp" is
     * replaced in one rename, or removed when the tables are empty. */
    char net_prp[LEN_PATH + 1] = "";
    GEN_RAISE(iol__eda_write_net_prp(edaid, path, net_prp));
    if (!net_prp[0]) {
        char old_path[LEN_PATH + 1];
        GEN_RAISE(iol_path_fmt(old_path, "%s/net_prp", path));
        GEN_RAISE(iol__corsane_commit_unlink(old_path));
        GEN_RAISE(iol__corsane_sum_path(path, "net_prp", old_path));
        GEN_RAISE(iol__corsane_commit_unlink(old_path));
    }
    return E_OK;
}
