/* iol_eda_rlq.cpp
 *     The parts-library package file of a step ("eda/rlq_pkgs", or its ".gz"
 *     form): the package text with its header of counts and its trailer,
 *     compressed into the container and enciphered on disk. Also the package
 *     order that puts the maker-library packages last before a save, the
 *     marking that makes both component layers be saved together, and the
 *     pin-type override of a package property. */
#include "iol.h"

#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

/* What the deciphering reads and the uncompressing restores: a file or a
 * text beyond this is refused before anything is allocated for it. */
constexpr long long RLQ_MAX_BYTES = 256LL * 1024 * 1024;
/* The most a zlib stream restores from one byte of its data. */
constexpr long long RLQ_MAX_RATIO = 1032LL;

const char *const RLQ_FILE = "rlq_pkgs";

/* Removes a file that exists with a size above 0. */
void remove_if_filled(const std::string &path)
{
    if (gen__fs_file_size(path.c_str()) > 0)
        gen__unix_unlink(path.c_str());
}

/* The gzip form of bytes, through zlib; false when zlib fails. */
bool gzip_bytes(const unsigned char *data, int len, std::vector<unsigned char> *out)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->resize(deflateBound(&zs, (uLong)len) + 64);
    zs.next_in = const_cast<Bytef *>(data);
    zs.avail_in = (uInt)len;
    zs.next_out = out->data();
    zs.avail_out = (uInt)out->size();
    int rc = deflate(&zs, Z_FINISH);
    out->resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END;
}

/* The bytes of a gzip file restored through zlib, at most RLQ_MAX_BYTES.
 * Returns 0, 314001 (damaged, cut or too large) or 314003. */
int gunzip_file(const char *path, std::vector<unsigned char> *out)
{
    gzFile gz = gzopen(path, "rb");
    if (!gz) {
        gen__log_report("ERROR", "Could not open file %s", path);
        return IOL_EDA_STATUS_OPEN;
    }
    out->clear();
    unsigned char chunk[65536];
    int n = 0, status = E_OK;
    while ((n = gzread(gz, chunk, sizeof(chunk))) > 0) {
        if ((long long)out->size() + n > RLQ_MAX_BYTES) {
            gen__log_report("INTERNAL", "(%s) at %s %d\n", "unzipped_len <= max_len", __FILE__, __LINE__);
            status = IOL_EDA_STATUS_ARG;
            break;
        }
        out->insert(out->end(), chunk, chunk + n);
    }
    int err = Z_OK;
    if (status == E_OK && (n < 0 || (gzerror(gz, &err), err != Z_OK && err != Z_STREAM_END))) {
        gen__log_report("ERROR", "error while reading %s file\n", path);
        status = IOL_EDA_STATUS_ARG;
    }
    gzclose(gz);
    return status;
}

/* Writes bytes into path through a private temporary sibling renamed into
 * place; the open logs "write file - <path>". Returns 0, 60001 (not all
 * written), 314001 (a failed close) or 314003. */
int write_private(const std::string &path, const void *data, int len)
{
    FILE *fp = iol__corsane_file_open(path.c_str(), "wb");
    if (!fp) {
        gen__log_report("ERROR", "unable to open file for write - %s", path.c_str());
        return IOL_EDA_STATUS_OPEN;
    }
    if (::fchmod(fileno(fp), S_IRUSR | S_IWUSR) != 0)
        GEN_SYS_ERROR("fchmod");
    if (std::fwrite(data, 1, (size_t)len, fp) != (size_t)len) {
        gen__log_report("ERROR", "error while writing to %s file\n", path.c_str());
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ARG;
    }
    if (iol__corsane_file_close(fp) != E_OK) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", "status == E_OK", __FILE__, __LINE__);
        return IOL_EDA_STATUS_ARG;
    }
    return E_OK;
}

/* The enciphered form of a text, compressed first when compress is set; a
 * compression that fails is reported and the text goes as it is. */
int encipher_text(int compress, int mode, const char *text, int len, std::vector<unsigned char> *out)
{
    const void *data = text;
    int data_len = len;
    char *comp_buffer = nullptr;
    if (compress) {
        long long alloc = (long long)(len * 1.2);
        if (alloc <= 2048)
            alloc = 2048;
        GEN_ASSERT(alloc <= INT32_MAX, IOL_EDA_STATUS_ARG);
        comp_buffer = (char *)GEN_MALLOC(alloc);
        GEN_ASSERT(comp_buffer != NULL, IOL_EDA_STATUS_ALLOC);
        int comp_len = 0;
        int status = gen__compress_buffer(-1, 1, text, len, (int)alloc, comp_buffer, &comp_len);
        if (status == E_OK) {
            data = comp_buffer;
            data_len = comp_len;
            mode += compress;
        } else {
            GEN_FREE(comp_buffer);
            comp_buffer = nullptr;
            gen__log_report(
                "ERROR", "%s",
                gen__nls_nlst(GEN_NLS_KEY("HXT++ job disk capacity is larger than usual due to compression\n"
                                          "error occured during the 'save job' operation.\n"
                                          "Please send the HXT++ job to the support address of the "
                                          "maker.\n")));
        }
    }
    int size = 0;
    int status = gen__crypt_size(mode, data_len, &size);
    if (status == E_OK && !GEN_CHECK(size > 0))
        status = IOL_EDA_STATUS_ALLOC;
    int out_len = 0;
    if (status == E_OK) {
        out->resize((size_t)size);
        status = gen__crypt_encrypt(mode, data, data_len, size, out->data(), &out_len);
    }
    if (comp_buffer)
        GEN_FREE(comp_buffer);
    GEN_RAISE(status);
    out->resize((size_t)out_len);
    return E_OK;
}

/* The deciphered, and when it is a container uncompressed, text of the
 * bytes of a package file. Container lengths are checked against the data
 * and the cap before anything is allocated for them. */
int decipher_bytes(int mode, const unsigned char *bytes, int len, char **text_p, int *len_p)
{
    char *decr = (char *)GEN_MALLOC((long long)len + 10);
    GEN_ASSERT(decr != NULL, IOL_EDA_STATUS_ALLOC);
    int decr_len = 0;
    int status = gen__crypt_decrypt(mode, bytes, len, len + 9, decr, &decr_len);
    if (status != E_OK) {
        GEN_FREE(decr);
        GEN_TRACE();
        return status;
    }
    decr[decr_len] = '\0';
    int compressed = 0, orig_len = 0;
    status = gen__compress_info(decr, decr_len, &compressed, &orig_len);
    if (status != E_OK) {
        GEN_FREE(decr);
        GEN_TRACE();
        return status;
    }
    if (!compressed) {
        *text_p = decr;
        *len_p = decr_len;
        return E_OK;
    }
    if (!GEN_CHECK(orig_len > 0 && (long long)orig_len <= (long long)decr_len * RLQ_MAX_RATIO &&
                   (long long)orig_len <= RLQ_MAX_BYTES)) {
        GEN_FREE(decr);
        return IOL_EDA_STATUS_ARG;
    }
    char *orig = (char *)GEN_MALLOC((long long)orig_len + 2048);
    if (!GEN_CHECK(orig != NULL)) {
        GEN_FREE(decr);
        return IOL_EDA_STATUS_ALLOC;
    }
    int out_len = 0;
    status = gen__compress_uncompress(decr, decr_len, orig_len + 2048, orig, &out_len);
    GEN_FREE(decr);
    if (status != E_OK) {
        GEN_FREE(orig);
        GEN_TRACE();
        return status;
    }
    orig[out_len] = '\0';
    *text_p = orig;
    *len_p = out_len;
    return E_OK;
}

/* Whether a line is the word w, without regard to case. */
bool line_is(const char *line, const char *w)
{
    return strcasecmp(line, w) == 0;
}

} // namespace

/* ---- the package file ---- */

/* iol__eda_has_rlq_pkgs
 *     Whether a step's EDA record needs the package file: it was read with
 *     one, or it holds a maker-library or user-library package. No EDA:
 *     false. */
int iol__eda_has_rlq_pkgs(int edaid, bool *needed_p)
{
    GEN_ASSERT(L_PTR(needed_p), IOL_EDA_STATUS_ARG);
    *needed_p = false;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->rlq_pkg_file) {
        *needed_p = true;
        return E_OK;
    }
    int cad = 0, user = 0, maker = 0;
    GEN_RAISE(dml__eda_count_rlq_pkgs(edaid, &cad, &user, &maker));
    *needed_p = user > 0 || maker > 0;
    return E_OK;
}

/* iol__eda_job_has_rlq_pkgs
 *     Whether any step of a job needs the package file. */
int iol__eda_job_has_rlq_pkgs(int jobid, bool *needed_p)
{
    GEN_ASSERT(L_PTR(needed_p), IOL_EDA_STATUS_ARG);
    *needed_p = false;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    int status = E_OK;
    for (int i = 0; status == E_OK && !*needed_p && i < kids.num_ids; i++) {
        int id = kids.ids[i];
        if (!VALID_ID(id) || ENT_TYPE(id) != DML_ENT_TYPE_STP)
            continue;
        int edaid = NULL_DID;
        status = dml__eda_get_edaid(id, &edaid);
        if (status == E_OK && edaid != NULL_DID)
            status = iol__eda_has_rlq_pkgs(edaid, needed_p);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__eda_write_rlq_hdr
 *     Appends the header block of package counts to text when the EDA holds
 *     a parts-library package, and sets *written_p; else appends nothing. */
int iol__eda_write_rlq_hdr(gen_str_sprintf_struc *text, int edaid, uint8_t *written_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(written_p), IOL_EDA_STATUS_ARG);
    *written_p = 0;
    int cad = 0, user = 0, maker = 0;
    GEN_RAISE(dml__eda_count_rlq_pkgs(edaid, &cad, &user, &maker));
    if (user == 0 && maker == 0)
        return E_OK;
    GEN_RAISE(gen__str_sprintf(text, "HEADER {\n"));
    GEN_RAISE(gen__str_sprintf(text, "   %s %d\n", "RLQ_KAVRO:", maker));
    GEN_RAISE(gen__str_sprintf(text, "   %s %d\n", "RLQ_USER:", user));
    GEN_RAISE(gen__str_sprintf(text, "   %s %d\n", "NON_RLQ:", cad));
    GEN_RAISE(gen__str_sprintf(text, "}\n"));
    *written_p = 1;
    return E_OK;
}

/* iol__eda_write_rlq_trailer
 *     Appends the trailer block, whose filler brings the text to the
 *     cipher's length; nothing when no filler is due. */
int iol__eda_write_rlq_trailer(gen_str_sprintf_struc *text)
{
    GEN_ASSERT(L_PTR(text), IOL_EDA_STATUS_ARG);
    int len = 0;
    GEN_RAISE(gen__crypt_filler_len(text->line_len, &len));
    if (len <= 0)
        return E_OK;
    std::vector<char> filler((size_t)len + 1);
    GEN_RAISE(gen__crypt_filler(len, filler.data()));
    GEN_RAISE(gen__str_sprintf(text, "TRAILER {\n"));
    GEN_RAISE(gen__str_sprintf_big(text, len + 8, "   %s\n", filler.data()));
    GEN_RAISE(gen__str_sprintf(text, "}\n"));
    return E_OK;
}

/* iol__eda_write_rlq_pkgs
 *     Writes a text as the package file of the folder eda_path: compressed
 *     (compress is the flag added to the cipher's mode word) and
 *     enciphered, with gzip as "rlq_pkgs.gz" through zlib. The file is
 *     written privately under a temporary sibling and renamed into place;
 *     the other form is removed only after. A text shorter than 1 byte
 *     writes nothing. Returns 0, 60001, 314001, 314002, 314003 or a
 *     callee's status. */
int iol__eda_write_rlq_pkgs(int compress, int mode, const char *text, int len, const char *eda_path, int gzip)
{
    if (len < 1 || !L_PTR(text))
        return E_OK;
    GEN_ASSERT(L_PTR(eda_path), IOL_EDA_STATUS_ARG);
    GEN_RAISE(iol__corsane_mkdir(eda_path));
    std::string plain = std::string(eda_path) + "/" + RLQ_FILE, packed = plain + ".gz";
    GEN_ASSERT(packed.size() <= LEN_PATH, IOL_EDA_STATUS_ARG);
    std::vector<unsigned char> bytes;
    GEN_RAISE(encipher_text(compress, mode, text, len, &bytes));
    std::vector<unsigned char> zipped;
    bool zip = gzip && gzip_bytes(bytes.data(), (int)bytes.size(), &zipped);
    if (zip) {
        GEN_RAISE(write_private(packed, zipped.data(), (int)zipped.size()));
        remove_if_filled(plain);
    } else {
        GEN_RAISE(write_private(plain, bytes.data(), (int)bytes.size()));
        remove_if_filled(packed);
    }
    return E_OK;
}

/* iol__eda_read_rlq_pkgs
 *     Reads the package file of the folder eda_path ("rlq_pkgs", else
 *     "rlq_pkgs.gz") into a new terminated text that the caller frees with
 *     gen__mem_free. A missing or empty file gives length 0 and no text.
 *     The file is never changed. Returns 0, 314001 (short read, damaged or
 *     too large), 314002, 314003 or the cipher's or container's status. */
int iol__eda_read_rlq_pkgs(int compress, int mode, const char *eda_path, char **text_p, int *len_p)
{
    GEN_ASSERT(L_PTR(eda_path) && L_PTR(text_p) && L_PTR(len_p), IOL_EDA_STATUS_ARG);
    *text_p = nullptr;
    *len_p = 0;
    std::string path = std::string(eda_path) + "/" + RLQ_FILE;
    GEN_ASSERT(path.size() + 3 <= LEN_PATH, IOL_EDA_STATUS_ARG);
    bool zipped = false;
    long long size = gen__fs_file_size(path.c_str());
    if (size <= 0) {
        path += ".gz";
        char gz[LEN_PATH + 1];
        gen__str_cpy(gz, path.c_str(), LEN_PATH);
        size = gen__fs_file_size(gz);
        if (gen__fs_path_missing(gz) || size < 1)
            return E_OK;
        zipped = true;
    }
    gen__log_print(GEN_LOG_TYPE_PLAIN, "read file - %s\n", path.c_str());
    if (!GEN_CHECK(size <= RLQ_MAX_BYTES))
        return IOL_EDA_STATUS_ARG;

    std::vector<unsigned char> bytes;
    if (zipped) {
        GEN_RAISE(gunzip_file(path.c_str(), &bytes));
    } else {
        FILE *fp = gen__fs_fopen(path.c_str(), "rb", __FILE__, __LINE__);
        if (!fp)
            return IOL_EDA_STATUS_OPEN;
        bytes.resize((size_t)size);
        size_t got = std::fread(bytes.data(), 1, bytes.size(), fp);
        gen__fs_fclose(fp, __FILE__, __LINE__);
        if (got != bytes.size()) {
            gen__log_report("ERROR", "error while reading %s file\n", path.c_str());
            return IOL_EDA_STATUS_ARG;
        }
    }
    if (bytes.empty())
        return E_OK;
    GEN_RAISE(decipher_bytes(mode + compress, bytes.data(), (int)bytes.size(), text_p, len_p));
    return E_OK;
}

/* iol__eda_read_rlq_hdr
 *     Appends the lines inside a leading "HEADER {" block of text to hdr and
 *     gives in *rest_p the first character after the block: text itself
 *     when there is no block, NULL when the text ends inside the block or
 *     right after it. */
int iol__eda_read_rlq_hdr(const char *text, gen_str_sprintf_struc *hdr, const char **rest_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(hdr) && L_PTR(rest_p), IOL_EDA_STATUS_ARG);
    *rest_p = text;
    std::vector<char> line(IOL_EDA_LINE_BUF + 1);
    const char *cursor = text;
    GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
    if (!line_is(line.data(), "HEADER {"))
        return E_OK;
    while (cursor) {
        GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
        if (line[0] == '}') {
            *rest_p = cursor;
            return E_OK;
        }
        GEN_RAISE(gen__str_sprintf_big(hdr, (int)std::strlen(line.data()) + 2, "%s\n", line.data()));
    }
    *rest_p = nullptr;
    return E_OK;
}

/* iol__eda_cut_rlq_trailer
 *     Ends the text at its "TRAILER {" block when that block (three lines)
 *     closes the text; a trailer anywhere else stays. */
int iol__eda_cut_rlq_trailer(char *rest)
{
    GEN_ASSERT(L_PTR(rest), IOL_EDA_STATUS_ARG);
    std::vector<char> line(IOL_EDA_LINE_BUF + 1);
    const char *cursor = rest;
    while (cursor) {
        char *start = const_cast<char *>(cursor);
        GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
        if (!line_is(line.data(), "TRAILER {"))
            continue;
        if (!cursor)
            return E_OK;
        GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
        if (!cursor)
            return E_OK;
        GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
        if (line[0] == '}' && !cursor)
            *start = '\0';
        return E_OK;
    }
    return E_OK;
}

/* iol__eda_check_rlq_counts
 *     Compares the package counts of a header text (NULL: none was read)
 *     with the packages of the EDA record. Returns 0, or 314001 for a count
 *     that differs, or for parts-library packages read without a header. */
int iol__eda_check_rlq_counts(int edaid, uint8_t read_flag, const char *hdr_text)
{
    int cad = 0, user = 0, maker = 0;
    GEN_RAISE(dml__eda_count_rlq_pkgs(edaid, &cad, &user, &maker));
    if (!L_PTR(hdr_text)) {
        if (read_flag && (maker > 0 || user > 0)) {
            gen__log_report("INTERNAL", "(%s) at %s %d\n", "parts-library packages without a header", __FILE__,
                            __LINE__);
            return IOL_EDA_STATUS_ARG;
        }
        return E_OK;
    }
    int saved_maker = -1, saved_user = -1, saved_cad = -1;
    const char *cursor = hdr_text;
    std::vector<char> line(IOL_EDA_LINE_BUF + 1);
    while (cursor && *cursor) {
        GEN_RAISE(iol__eda_str_line(&cursor, line.data(), IOL_EDA_LINE_BUF));
        const char *p = line.data();
        char word[IOL_EDA_WORD_MAX + 1];
        while (*p == ' ' || *p == '\t')
            p++;
        int n = 0;
        while (*p && *p != ' ' && *p != '\t' && n < IOL_EDA_WORD_MAX)
            word[n++] = *p++;
        word[n] = '\0';
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            continue;
        int *slot = strcasecmp(word, "RLQ_KAVRO:") == 0  ? &saved_maker
                    : strcasecmp(word, "RLQ_USER:") == 0 ? &saved_user
                    : strcasecmp(word, "NON_RLQ:") == 0  ? &saved_cad
                                                         : nullptr;
        /* a count that is no number stays unread and fails the comparison */
        if (slot && gen__str_get_int(p, slot, nullptr) != E_OK)
            *slot = -1;
    }
    const struct {
        const char *label;
        int count, saved;
    } checks[] = {{"NON_RLQ:", cad, saved_cad}, {"RLQ_KAVRO:", maker, saved_maker}, {"RLQ_USER:", user, saved_user}};
    for (const auto &c : checks)
        if (c.count != c.saved) {
            gen__log_report("INTERNAL", "(%s %d packages, %d in the header) at %s %d\n", c.label, c.count, c.saved,
                            __FILE__, __LINE__);
            return IOL_EDA_STATUS_ARG;
        }
    return E_OK;
}

/* ---- package order and component layers ---- */

/* iol__eda_renumber_comp_pkgs
 *     Gives every component of a side's layer of a force mode the package
 *     number that table holds for its old one. */
int iol__eda_renumber_comp_pkgs(int edaid, int side, int force_mode, const int32_t *conformity_table)
{
    GEN_ASSERT(L_PTR(conformity_table), IOL_EDA_STATUS_ARG);
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 0, &num));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int c = 0; c < num; c++) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, c, &comp));
        if (IS_BOUNDED(comp->pkg_num, eda->num_pkgs))
            comp->pkg_num = conformity_table[comp->pkg_num];
    }
    return E_OK;
}

/* iol__eda_reorder_pkgs
 *     Puts the maker-library packages after all other packages, both groups
 *     in their order, and renumbers the components' packages. When packages
 *     move, the component layers are read first (so that no component keeps
 *     an old number) and marked changed with the EDA, whatever the tracking
 *     switch says. Returns 0, 314001, 314002 or a callee's status. */
int iol__eda_reorder_pkgs(int edaid)
{
    GEN_ASSERT(edaid != NULL_DID, IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int num = eda->num_pkgs;
    if (num <= 0)
        return E_OK;
    int flagged = 0, breaks = 0;
    for (int p = 0; p < num; p++) {
        bool is_rlq = eda->pkgs[p].pkg_origin == 1;
        flagged += is_rlq;
        breaks += p > 0 && !is_rlq && eda->pkgs[p - 1].pkg_origin == 1;
    }
    bool last_flagged = eda->pkgs[num - 1].pkg_origin == 1;
    if (flagged == 0 || flagged == num || (breaks == 0 && last_flagged))
        return E_OK;

    /* the layers hold the components whose numbers follow the packages */
    int lyrs[2] = {NULL_DID, NULL_DID};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_CAD, 1, &lyrs[side]));
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));

    dml_eda_pkg_struc *tmp_pkgs = (dml_eda_pkg_struc *)GEN_MALLOC((long long)num * sizeof(dml_eda_pkg_struc));
    GEN_ASSERT(tmp_pkgs != NULL, IOL_EDA_STATUS_ALLOC);
    int32_t *conformity_table = (int32_t *)GEN_MALLOC((long long)num * sizeof(int32_t));
    if (!GEN_CHECK(conformity_table != NULL)) {
        GEN_FREE(tmp_pkgs);
        return IOL_EDA_STATUS_ALLOC;
    }
    int next_cad = 0, next_rlq = num - flagged;
    for (int p = 0; p < num; p++) {
        int to = eda->pkgs[p].pkg_origin == 1 ? next_rlq++ : next_cad++;
        tmp_pkgs[to] = eda->pkgs[p];
        conformity_table[p] = to;
    }
    std::memcpy(eda->pkgs, tmp_pkgs, (size_t)num * sizeof(dml_eda_pkg_struc));
    GEN_FREE(tmp_pkgs);

    int track = 0;
    int status = dml__data_get_track(&track);
    if (status == E_OK)
        status = dml__data_set_track(1);
    if (status == E_OK)
        status = dml__data_mark_changed(edaid);
    for (int side = EDA_SIDE_TOP; status == E_OK && side <= EDA_SIDE_BOT; side++)
        if (lyrs[side] != NULL_DID)
            status = dml__data_mark_changed(lyrs[side]);
    dml__data_set_track(track);
    for (int side = EDA_SIDE_TOP; status == E_OK && side <= EDA_SIDE_BOT; side++) {
        if (lyrs[side] == NULL_DID)
            continue;
        status = iol__eda_renumber_comp_pkgs(edaid, side, COMP_FORCE_MODE_CAD, conformity_table);
        if (status == E_OK)
            status = iol__eda_renumber_comp_pkgs(edaid, side, COMP_FORCE_MODE_RLQ, conformity_table);
    }
    GEN_FREE(conformity_table);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__eda_mark_comp_lyrs
 *     Makes the two CAD component layers of an EDA change together: when
 *     exactly one is marked changed (and neither is temporary), the other is
 *     read and marked too, whatever the tracking switch says. */
int iol__eda_mark_comp_lyrs(int edaid)
{
    if (!GEN_CHECK(edaid != NULL_DID))
        return E_OK;
    int lyrs[2] = {NULL_DID, NULL_DID};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &lyrs[side]));
    if (lyrs[0] == NULL_DID || lyrs[1] == NULL_DID)
        return E_OK;
    bool changed[2];
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        uint8_t temporary = 0;
        GEN_RAISE(dml__data_get_temporary(lyrs[side], &temporary));
        if (temporary)
            return E_OK;
        const dml_change_struc *change = dml_table[lyrs[side]].change;
        changed[side] = L_PTR(change) && change->changed;
    }
    if (changed[0] == changed[1])
        return E_OK;
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    GEN_RAISE(dml__data_set_track(1));
    int other = changed[0] ? lyrs[1] : lyrs[0];
    int status = dml__f_lyr_read(other, 0);
    if (status == E_OK)
        status = dml__data_mark_changed(other);
    dml__data_set_track(track);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__eda_pin_type_override
 *     Applies every package's property "PKG_PIN_TYPE_OVERRIDE" to its pins:
 *     pin i takes the type of letter i of the text (U, T, B, S; any other
 *     letter U), pins beyond the text the type of its first letter. An empty
 *     or missing text leaves the pins alone; the property stays as it is. */
int iol__eda_pin_type_override(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int p = 0; p < eda->num_pkgs; p++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[p];
        int prop_num = -1;
        GEN_RAISE(dml__eda_find_prop(edaid, &pkg->props, "PKG_PIN_TYPE_OVERRIDE", &prop_num));
        if (prop_num < 0)
            continue;
        const char *text = pkg->props.p[prop_num].text_value;
        if (!L_PTR(text) || !*text)
            continue;
        size_t len = std::strlen(text);
        for (int k = 0; k < pkg->num_pins; k++) {
            char letter[2] = {text[(size_t)k < len ? k : 0], '\0'};
            GEN_RAISE(dml__eda_pin_codes(&pkg->pins[k], letter, nullptr, nullptr, nullptr));
        }
    }
    return E_OK;
}
