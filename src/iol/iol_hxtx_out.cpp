/* iol_hxtx_out.cpp
 *     The HXT++(X) writer's frame: the output state with its buffer and the
 *     job's file list, the XML output routines every section writer uses,
 *     attribute and property lists, the escaping of texts, lengths in the
 *     document's units and the two export entry points. */
#include "iol.h"

#include "csn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Set from the consider_origin argument by iol__hxtx_export_job, or, for an in-memory export, from
// the "export_consider_origin" setting read in iol__hxtx_out_open (0 when that setting is missing
// or cannot be read).
uint8_t iol_hxtx_export_consider_origin = 0;
// Filled in only by iol__hxtx_set_save_job_cb.
iol_hxtx_save_job_rtn iol_hxtx_save_job = nullptr;

namespace
{

/* The entity name of each 7-bit character, or none. */
const char *entity_table[128];

/* The attribute scratch buffer: only grows. */
char *attr_buf = nullptr;
size_t attr_buf_size = 0;

// The three drawing routines given to iol__hxtx_set_save_job_cb, in the order they were passed.
iol_hxtx_draw_cb draw_cbs[3];

// One entry of the XML entity table: a 7-bit character code and the entity name written between
// '&' and ';'.
struct entity_pair {
    int ascii_ind;
    const char *name;
};
// The five characters iol__hxtx_escape replaces; every other character has a null slot in
// entity_table and is copied as it is.
const entity_pair entity_pairs[] = {{'"', "quot"}, {'&', "amp"}, {'\'', "apos"}, {'<', "lt"}, {'>', "gt"}};

/* Escapes a text of any length into a string sized to it. */
int escape_any(const char *in, std::string &res)
{
    // Each input character grows to at most six bytes ("&quot;" and "&apos;" are the longest), so
    // len * 6 + 1 always satisfies iol__hxtx_escape's bounds. For example, 3 quote characters need
    // 18 bytes plus the terminator, and the buffer holds 19. An empty text gives a 1-byte buffer
    // and an empty result.
    size_t len = std::strlen(in);
    std::vector<char> buf(len * 6 + 1);
    GEN_RAISE(iol__hxtx_escape(in, buf.data(), (int)buf.size()));
    res.assign(buf.data());
    return E_OK;
}

/* Removes the temporary file of an output state that was not renamed. */
void drop_temp(iol_hxtx_out_state_struc *out)
{
    // Closing before unlinking means no stream is left pointing at a removed file. Both fields are
    // cleared, so a second call does nothing.
    if (out->file) {
        std::fclose(out->file);
        out->file = nullptr;
    }
    // An empty tmp_path means no temporary file exists, either because none was opened or because
    // iol__hxtx_out_finish already renamed it into place.
    if (out->tmp_path[0]) {
        unlink(out->tmp_path);
        out->tmp_path[0] = '\0';
    }
}

/* Opens a private temporary file beside path, with the mode a new file at
 * path would get. */
int open_temp(iol_hxtx_out_state_struc *out, const char *path)
{
    std::string p = path;
    size_t slash = p.rfind('/');
    // The temporary file sits in the same folder as the target, so the final rename stays within
    // one file system. For example, "out/job.xml" gives the template "out/.job.xml.XXXXXX", and a
    // bare "job.xml" gives "./.job.xml.XXXXXX".
    std::string dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash);
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    // The name must fit within LEN_PATH characters before it is copied into tmp_path.
    if (tmpl.size() > LEN_PATH) {
        gen__log_report("ERROR", "Cannot open file %s for writing", path);
        return E_IOL_HXTX_FILE_ERR;
    }
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        GEN_SYS_ERROR("mkstemp");
        gen__log_report("ERROR", "Cannot open file %s for writing", path);
        return E_IOL_HXTX_FILE_ERR;
    }
    std::strcpy(out->tmp_path, name.data());
    // umask can only be read by setting it, so it is set to 0 and at once restored. mkstemp
    // creates the file with mode 0600; with a umask of 022 the file becomes 0644, like a file
    // created at path. A failed fchmod is reported but does not stop the export.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0)
        GEN_SYS_ERROR("fchmod");
    out->file = fdopen(fd, "wb");
    // When fdopen fails, the descriptor is closed here, and drop_temp then unlinks the file by
    // name.
    if (!out->file) {
        close(fd);
        drop_temp(out);
        return E_IOL_HXTX_FILE_ERR;
    }
    /* the output buffer is the only one: each block goes straight out */
    setvbuf(out->file, nullptr, _IONBF, 0);
    return E_OK;
}

int grow_files(iol_hxtx_out_state_struc *out)
{
    // Makes room for one more entry at files[files_num]; failure gives the allocation status.
    GEN_RAISE(iol_grow(&out->files, out->files_num, &out->files_capacity, 100, IOL_HXTX_STATUS_ALLOC));
    return E_OK;
}

/* The job folder's file list, "*.sum" files and empty folders left out. */
int build_file_list(iol_hxtx_out_state_struc *out, const char *parent_dir)
{
    char dir[LEN_PATH + 1];
    std::snprintf(dir, sizeof dir, "%s", out->dir_path);
    /* a job read from a document into a folder not yet made has no files */
    if (gen__fs_path_type(dir) == 0)
        return E_OK;
    gen_fs_parse_dir_struc *recs = nullptr;
    int num = 0;
    GEN_RAISE(gen__fs_parse_dir(dir, &recs, &num));
    int st = E_OK;
    for (int i = 0; i < num && st == E_OK; i++) {
        // Entries are stored at their record position, and parent fields index into files. Both
        // depend on each record's id matching its position.
        if (recs[i].id != i) {
            gen__log_report("INTERNAL", "(parse_dir[i].id == i) at %s %d\n", __FILE__, __LINE__);
            st = IOL_HXTX_STATUS_ARG;
            break;
        }
        char *rel = nullptr;
        // rel is this record's path relative to the walk's root. It is allocated, and it is freed
        // at the end of each pass, on failure too.
        st = gen__fs_path_levels(recs, 0, i, &rel);
        if (st != E_OK)
            break;
        st = grow_files(out);
        if (st == E_OK) {
            iol_hxtx_file_entry_struc *e = &out->files[out->files_num];
            std::memset(e, 0, sizeof *e);
            std::snprintf(e->path, sizeof e->path, "%s%s", parent_dir, rel);
            e->is_dir = (uint8_t)recs[i].is_dir;
            e->id = recs[i].id;
            e->parent = recs[i].parent_id;
            // A parent is counted only if it is already in the list, so children counts depend on
            // parents coming before their children.
            if (e->parent >= 0 && e->parent < out->files_num)
                out->files[e->parent].children++;
            // Entry 0 is the job folder itself and keeps the empty name left by memset. Every
            // other entry is named by the part of rel after its first '/'.
            if (i > 0) {
                const char *p = std::strchr(rel, '/');
                if (!p) {
                    gen__log_report("INTERNAL", "(p != NULL) at %s %d\n", __FILE__, __LINE__);
                    st = IOL_HXTX_STATUS_ARG;
                } else {
                    std::snprintf(e->name, sizeof e->name, "%s", p + 1);
                }
            }
            // The entry is counted even when its name could not be set. The nonzero st then ends
            // the loop, and the list is dropped by the raise below.
            out->files_num++;
        }
        if (rel)
            GEN_FREE(rel);
    }
    // recs is freed before st is raised, so a failed walk does not keep it.
    if (recs)
        GEN_FREE(recs);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_check_files(out));
    // Going from the last entry back means each file is handled before its folder. A folder whose
    // only child is a "*.sum" file loses its last child when iol__hxtx_file_done marks that file,
    // so the folder is marked as well and then skipped here. A folder with no children at all is
    // left out directly.
    for (int i = out->files_num - 1; i >= 0; i--) {
        iol_hxtx_file_entry_struc *e = &out->files[i];
        if (e->left_out)
            continue;
        if (e->is_dir ? e->children <= 0 : gen__str_match_wild(e->name, "*.sum"))
            GEN_RAISE(iol__hxtx_file_done(out, i));
    }
    return E_OK;
}

// Writes one ATT element for attribute atr_num of entity. It writes nothing for an empty value,
// or, when all is 0, for the job's comment or board thickness attribute.
int write_att(iol_hxtx_out_state_struc *out, int all, int entity, int atr_num, int ind)
{
    if (!all && (atr_num == out->comment_atr || atr_num == out->thickness_atr))
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(out->job_atrid, atr_num, &elem));
    dml_atr_val val = {};
    GEN_RAISE(dml__etr_get_val(entity, atr_num, &val));
    std::string text;
    int st = E_OK;
    // A text value is escaped as it stands. Any other type is first turned into text by
    // dml__atr_val2str, in a 10,000-byte buffer.
    if (elem->type == DML_ATR_TYPE_TXT) {
        if (!L_PTR(val.u.t)) {
            gen__log_report("INTERNAL", "(L_PTR (val.u.t)) at %s %d\n", __FILE__, __LINE__);
            st = 59001;
        } else {
            st = escape_any(val.u.t, text);
        }
    } else {
        char buf[10000];
        buf[0] = '\0';
        st = dml__atr_val2str(out->job_atrid, &val, buf);
        if (st == E_OK)
            st = escape_any(buf, text);
    }
    // The value is freed before any error is raised, so a failed conversion or escape does not
    // keep it.
    dml__atr_free_val(out->job_atrid, &val);
    GEN_RAISE(st);
    if (text.empty())
        return E_OK;
    // ATT sits two columns deeper than the ATT_LIST it belongs to. The value is already escaped,
    // so it is written with iol__hxtx_attr in the N/V form.
    GEN_RAISE(iol__hxtx_tag_start(out, "ATT", ind + 2));
    GEN_RAISE(iol__hxtx_attr(out, elem->name, text.c_str(), 1));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

} // namespace

/* iol__hxtx_set_save_job_cb
 *     Registers the routine that saves a job after a read and the three
 *     drawing routines of the layer images. A null save routine is stored,
 *     reported and refused with 647001, the drawing routines kept. */
int iol__hxtx_set_save_job_cb(iol_hxtx_save_job_rtn save_job_cb, iol_hxtx_draw_cb draw_cb1, iol_hxtx_draw_cb draw_cb2,
                              iol_hxtx_draw_cb draw_cb3)
{
    if (save_job_cb == nullptr)
        iol_hxtx_save_job = nullptr;
    GEN_ASSERT(L_PTR(save_job_cb), IOL_HXTX_STATUS_ARG);
    iol_hxtx_save_job = save_job_cb;
    draw_cbs[0] = draw_cb1;
    draw_cbs[1] = draw_cb2;
    draw_cbs[2] = draw_cb3;
    return E_OK;
}

/* iol__hxtx_escape_init
 *     Fills the character-entity table of the five XML entities. */
int iol__hxtx_escape_init(void)
{
    // Writing the same five slots on every call makes repeated calls harmless; each export calls
    // this before writing.
    for (const entity_pair &p : entity_pairs) {
        int ascii_ind = p.ascii_ind;
        GEN_ASSERT(ascii_ind >= 0 && ascii_ind < 128, IOL_HXTX_STATUS_ARG);
        entity_table[ascii_ind] = p.name;
    }
    return E_OK;
}

/* iol__hxtx_escape
 *     The escaped form of in, into out of max_len bytes. A text of max_len
 *     characters or more, or one whose escaped form does not fit, is refused
 *     with 647001; out is never written past its bound. */
int iol__hxtx_escape(const char *in, char *out, int max_len)
{
    GEN_ASSERT(L_PTR(in) && L_PTR(out), IOL_HXTX_STATUS_ARG);
    int len = (int)std::strlen(in);
    GEN_ASSERT(len < max_len, IOL_HXTX_STATUS_ARG);
    // The text counts as single-byte when no encoding is reported or the encoding is ISO-8859-1
    // (compared without regard to case).
    const char *enc = "ISO-8859-1";
    gen__nls_encoding(&enc);
    bool single = !L_PTR(enc) || gen__str_cmp_nc(enc, "ISO-8859-1") == 0;
    int o = 0;
    for (int i = 0; i < len;) {
        unsigned char c = (unsigned char)in[i];
        const char *ent = c < 128 ? entity_table[c] : nullptr;
        int need;
        // In a multi-byte encoding, a byte of 128 or more is copied together with the byte after
        // it and is never escaped. For a text "\xc3\xa9<", this copies 2 bytes and then writes
        // "&lt;". A lead byte at the very end is copied alone.
        if (c >= 128 && !single) {
            need = i + 1 < len ? 2 : 1;
            // The strict '<' keeps one byte free for the terminating NUL written after the loop.
            GEN_ASSERT(o + need < max_len, IOL_HXTX_STATUS_ARG);
            std::memcpy(out + o, in + i, (size_t)need);
            o += need;
            i += need;
            continue;
        }
        if (ent) {
            // Two is added for '&' and ';'. For example, '&' needs 5 bytes ("&amp;") and '"' needs
            // 6 ("&quot;").
            need = (int)std::strlen(ent) + 2;
            GEN_ASSERT(o + need < max_len, IOL_HXTX_STATUS_ARG);
            out[o] = '&';
            std::memcpy(out + o + 1, ent, (size_t)need - 2);
            out[o + need - 1] = ';';
            o += need;
        } else {
            GEN_ASSERT(o + 1 < max_len, IOL_HXTX_STATUS_ARG);
            out[o++] = (char)c;
        }
        i++;
    }
    out[o] = '\0';
    return E_OK;
}

/* iol__hxtx_out_open
 *     Creates the output state of one export (handed out at once, also on
 *     failure) and, for a file, opens its temporary sibling and lists the
 *     job folder. units 0 inch, 1 mm; mode and level as the content table. */
int iol__hxtx_out_open(iol_hxtx_out_state_struc **out_p, int job, const char *path, int units, int mode, int level,
                       int to_memory, int active_only, int extra_flag, int opt_flags, int with_nets)
{
    GEN_ASSERT(L_PTR(out_p), IOL_HXTX_STATUS_ARG);
    *out_p = nullptr;
    // The state is handed out before anything else can fail, so the caller's iol__hxtx_out_close
    // frees what was made even when this call fails.
    iol_hxtx_out_state_struc *out_state = (iol_hxtx_out_state_struc *)GEN_CALLOC(1, sizeof *out_state);
    GEN_ASSERT(out_state != NULL, IOL_HXTX_STATUS_ALLOC);
    *out_p = out_state;
    out_state->edaid = NULL_DID;
    out_state->f_state.sym_cache_kind = -1;
    out_state->f_state.sym_cache_sym = -1;
    out_state->out_buf = (char *)GEN_CALLOC(1, IOL_HXTX_OUT_BUF);
    GEN_ASSERT(out_state->out_buf != NULL, IOL_HXTX_STATUS_ALLOC);
    out_state->out_capacity = IOL_HXTX_OUT_BUF;
    out_state->to_memory = (uint8_t)(to_memory != 0);
    out_state->active_only = (uint8_t)(active_only != 0);
    out_state->with_nets = (uint8_t)(with_nets != 0);
    out_state->extra_flag = (uint8_t)(extra_flag != 0);
    // An in-memory export opens no file and leaves path unused. It takes the origin choice from
    // the configuration.
    if (to_memory) {
        int val = 0;
        bool found = false;
        if (gen__cfg_get("export_consider_origin", &val, &found) != E_OK || !found)
            val = 0;
        iol_hxtx_export_consider_origin = (uint8_t)(val != 0);
    } else {
        GEN_ASSERT(L_PTR(path), IOL_HXTX_STATUS_ARG);
        // An overlong path is only reported. snprintf then cuts it to fit full_path, and the cut
        // path is the one used.
        if (std::strlen(path) > sizeof(out_state->full_path) - 1)
            gen__log_report("INTERNAL", "(STRLEN(path) <= (sizeof(out_state->full_path)-1)) at %s %d\n", __FILE__,
                            __LINE__);
        std::snprintf(out_state->full_path, sizeof out_state->full_path, "%s", path);
        GEN_RAISE(open_temp(out_state, out_state->full_path));
    }
    if (units == 0) {
        out_state->imperial = 1;
        out_state->inch_text = 1;
    } else if (units == 1) {
        out_state->metric_text = 1;
    } else {
        // units != units is never true, so any unit other than 0 or 1 is refused with the argument
        // status.
        GEN_ASSERT(units != units, IOL_HXTX_STATUS_ARG);
    }
    // Every content bit starts set. Mode 2 and mode 3 clear the bits their table lists for the
    // level.
    out_state->content = 0xffffffffu;
    out_state->opt_flags = (uint32_t)opt_flags;
    static const uint32_t mode2_off[5] = {0, 0x3, 0x7, 0x807, 0xc07};
    static const uint32_t mode3_off[7] = {0, 0x800, 0xc00, 0xe00, 0xf01, 0xf81, 0xff1};
    // Mode 1 is turned into mode 3 at level 6 with content 14. Mode 2 clamps its level to 1..4 and
    // mode 3 to 1..6. For example, mode 2 with level 9 becomes level 4 and clears 0xc07, and mode
    // 3 with level 0 becomes level 1 and clears nothing. Any other mode is refused.
    switch (mode) {
    case 0:
        break;
    case 1:
        mode = 3;
        level = 6;
        out_state->content = 14;
        break;
    case 2:
        level = level < 1 ? 1 : level > 4 ? 4 : level;
        out_state->content &= ~mode2_off[level];
        break;
    case 3:
        level = level < 1 ? 1 : level > 6 ? 6 : level;
        out_state->content &= ~mode3_off[level];
        break;
    default:
        GEN_ASSERT(mode != mode, IOL_HXTX_STATUS_ARG);
    }
    out_state->mode = mode;
    out_state->level = level;
    out_state->job = job;
    // A state without a job, as the BOM export uses, stops here. It reads no job data, looks up no
    // attribute numbers and builds no file list.
    if (job == NULL_DID)
        return E_OK;
    dml_data_arg a[4] = {DML_ARG("name", out_state->name), DML_ARG("job_lstid", &out_state->job_lstid),
                         DML_ARG("job_atrid", &out_state->job_atrid), DML_ARG("dir_path", out_state->dir_path)};
    GEN_RAISE(dml__data_get(job, a, 4));
    struct {
        const char *name;
        int mask;
        int32_t *num;
    } atrs[] = {{".comment", 1, &out_state->comment_atr},
                {".board_thickness", 1, &out_state->thickness_atr},
                {".geometry", DML_ATR_MASK_FEATURE, &out_state->geometry_atr},
                {".pad_usage", DML_ATR_MASK_FEATURE, &out_state->pad_usage_atr},
                {".drill", DML_ATR_MASK_FEATURE, &out_state->drill_atr},
                {".test_point", DML_ATR_MASK_FEATURE, &out_state->test_point_atr},
                {".nomenclature", DML_ATR_MASK_FEATURE, &out_state->nomenclature_atr},
                {".string", DML_ATR_MASK_FEATURE, &out_state->string_atr},
                {".string_angle", DML_ATR_MASK_FEATURE, &out_state->string_angle_atr},
                {".comp_mount_type", DML_ATR_MASK_COMPONENT, &out_state->comp_mount_type_atr},
                {".comp_height", DML_ATR_MASK_COMPONENT, &out_state->comp_height_atr},
                {".comp_weight", DML_ATR_MASK_COMPONENT, &out_state->comp_weight_atr}};
    // Each number is set to -1 before its lookup, and that result is stored in the state.
    for (auto &t : atrs) {
        int num = -1;
        GEN_RAISE(dml__atr_name2num_try(out_state->job_atrid, t.name, t.mask, &num));
        *t.num = num;
    }
    // The parent is dir_path cut just after its last '/'. For example, "/w/jobs/j1" gives
    // "/w/jobs/". Each file-list path is this prefix followed by the relative path. A dir_path
    // with no '/' is refused.
    char parent[LEN_PATH + 1];
    std::snprintf(parent, sizeof parent, "%s", out_state->dir_path);
    char *p = std::strrchr(parent, '/');
    GEN_ASSERT(p != NULL, IOL_HXTX_STATUS_ARG);
    p[1] = '\0';
    std::strcpy(out_state->version, "4.1");
    // An in-memory export has no file list.
    if (to_memory)
        return E_OK;
    GEN_RAISE(build_file_list(out_state, parent));
    return E_OK;
}

/* iol__hxtx_out_close
 *     Frees an output state. Writes nothing: pending output is lost, and a
 *     temporary file not yet renamed into place is removed. */
int iol__hxtx_out_close(iol_hxtx_out_state_struc *out)
{
    // A null state is accepted, so callers can close after a failed open.
    if (!L_PTR(out))
        return E_OK;
    drop_temp(out);
    if (out->out_buf)
        GEN_FREE(out->out_buf);
    if (out->files)
        GEN_FREE(out->files);
    if (out->lyr_table)
        GEN_FREE(out->lyr_table);
    if (out->f_state.set_text)
        GEN_FREE(out->f_state.set_text);
    // The state is zeroed before it is freed, so any pointer still held to it sees cleared fields.
    std::memset(out, 0, sizeof *out);
    GEN_FREE(out);
    return E_OK;
}

/* iol__hxtx_out_finish
 *     Writes the pending output, closes the file and renames it into place. */
int iol__hxtx_out_finish(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    // Flushing with no bytes writes whatever is still buffered. In memory the call adds nothing
    // and the buffer keeps the document.
    GEN_RAISE(iol__hxtx_out_append(out, nullptr, 0, 1));
    if (out->to_memory || !out->file)
        return E_OK;
    // The data is synced to disk before the rename, so path holds either the old file or the
    // complete new one. The file is closed even when the flush or sync fails; a temporary left
    // after a failure is removed by iol__hxtx_out_close.
    int st = std::fflush(out->file) == 0 && fsync(fileno(out->file)) == 0 ? 0 : -1;
    st |= std::fclose(out->file);
    out->file = nullptr;
    if (st != 0) {
        GEN_SYS_ERROR("fclose");
        return E_IOL_HXTX_FILE_ERR;
    }
    if (std::rename(out->tmp_path, out->full_path) != 0) {
        GEN_SYS_ERROR("rename");
        return E_IOL_HXTX_FILE_ERR;
    }
    // With the temporary name cleared, iol__hxtx_out_close has no temporary file left to remove.
    out->tmp_path[0] = '\0';
    return E_OK;
}

/* iol__hxtx_out_append
 *     Appends len bytes; flush writes everything pending to the file. In
 *     memory (or diverted) the bytes only collect. */
int iol__hxtx_out_append(iol_hxtx_out_state_struc *out, const char *bytes, int len, int flush)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    // In memory or while diverted, the buffer grows by at least IOL_HXTX_OUT_BUF bytes, or by len
    // when that is larger. Nothing goes to the file, and the flush request is ignored here.
    if (out->to_memory || out->divert) {
        if (len <= 0 || !bytes)
            return E_OK;
        if (out->out_size + len > out->out_capacity) {
            int more = len > IOL_HXTX_OUT_BUF ? len : IOL_HXTX_OUT_BUF;
            void *_new_buf = GEN_REALLOC(out->out_buf, (size_t)out->out_capacity + more);
            GEN_ASSERT(L_PTR(_new_buf), IOL_HXTX_STATUS_ALLOC);
            out->out_buf = (char *)_new_buf;
            out->out_capacity += more;
        }
        std::memcpy(out->out_buf + out->out_size, bytes, (size_t)len);
        out->out_size += len;
        return E_OK;
    }
    // Buffered bytes are written out when asked to flush or when the new block would overflow. For
    // example, with capacity C, 10 bytes held and C bytes arriving, the 10 bytes are written first
    // and the buffer is emptied.
    if ((flush || out->out_size + len > out->out_capacity) && out->out_size > 0) {
        GEN_ASSERT(out->file != NULL, E_IOL_HXTX_FILE_ERR);
        size_t actual = std::fwrite(out->out_buf, 1, (size_t)out->out_size, out->file);
        if ((int)actual != out->out_size) {
            gen__log_report("INTERNAL", "(actual == out_state->out_size) at %s %d\n", __FILE__, __LINE__);
            GEN_SYS_ERROR("fwrite");
            return E_IOL_HXTX_FILE_ERR;
        }
        out->out_size = 0;
    }
    if (len > 0 && bytes) {
        // After that, out_size is 0, so a block longer than the whole buffer only needs the
        // capacity grown by len to fit.
        if (len > out->out_capacity) {
            void *_new_buf = GEN_REALLOC(out->out_buf, (size_t)out->out_capacity + len);
            GEN_ASSERT(L_PTR(_new_buf), IOL_HXTX_STATUS_ALLOC);
            out->out_buf = (char *)_new_buf;
            out->out_capacity += len;
        }
        std::memcpy(out->out_buf + out->out_size, bytes, (size_t)len);
        out->out_size += len;
    }
    return E_OK;
}

/* iol__hxtx_out_printf
 *     Formats into a buffer of 10,000 bytes and appends the text. */
int iol__hxtx_out_printf(iol_hxtx_out_state_struc *out, const char *format, ...)
{
    char buf[10000];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // A negative result (a formatting error) or a text of 10,000 bytes or more is refused; it is
    // not cut short.
    GEN_ASSERT(n >= 0 && n < (int)sizeof buf, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_out_append(out, buf, n, 0));
    return E_OK;
}

/* iol__hxtx_file_done
 *     Leaves file-list entry index out, and each directory above it whose
 *     last entry that was. */
int iol__hxtx_file_done(iol_hxtx_out_state_struc *out, int index)
{
    GEN_ASSERT(L_PTR(out) && index >= 0 && index < out->files_num, IOL_HXTX_STATUS_ARG);
    // Each step marks one entry and removes it from its parent's count. The walk moves up only
    // when that count reaches 0. For example, with file 5 the only child of folder 2, marking 5
    // brings folder 2 to 0 children, so folder 2 is marked next. An entry already left out stops
    // the walk, so it is never counted twice.
    while (index >= 0 && !out->files[index].left_out) {
        out->files[index].left_out = 1;
        int parent = out->files[index].parent;
        if (parent < 0 || parent >= out->files_num)
            break;
        if (--out->files[parent].children > 0)
            break;
        index = parent;
    }
    return E_OK;
}

// Finds the name paired with value by a linear search over count entries. A value that is not in
// the table is refused.
int iol__hxtx_enum_name(const iol_hxtx_enum_struc *pairs, int count, int value, const char **name_p)
{
    GEN_ASSERT(L_PTR(pairs) && L_PTR(name_p), IOL_HXTX_STATUS_ARG);
    int nv = 0;
    while (nv < count && pairs[nv].value != value)
        nv++;
    GEN_ASSERT(nv < count, IOL_HXTX_STATUS_ARG);
    *name_p = pairs[nv].name;
    return E_OK;
}

// Writes the declaration line <?xml version = "1.0" encoding = "…"?>, naming the current encoding,
// or ISO-8859-1 when none is reported.
int iol__hxtx_write_decl(iol_hxtx_out_state_struc *out)
{
    const char *enc = "ISO-8859-1";
    gen__nls_encoding(&enc);
    GEN_RAISE(iol__hxtx_out_printf(out, "%c?%s", '<', "xml"));
    GEN_RAISE(iol__hxtx_attr(out, "version", "1.0", 0));
    GEN_RAISE(iol__hxtx_attr(out, "encoding", L_PTR(enc) ? enc : "ISO-8859-1", 0));
    GEN_RAISE(iol__hxtx_out_printf(out, "?%c\n", '>'));
    return E_OK;
}

// The width ind + 1 pads '<' with ind spaces. For example, ind 2 writes "  <ATT". The tag is left
// open for attributes.
int iol__hxtx_tag_start(iol_hxtx_out_state_struc *out, const char *tag, int ind)
{
    GEN_RAISE(iol__hxtx_out_printf(out, "%*c%s", ind + 1, '<', tag));
    return E_OK;
}

// Closes a start tag and ends the line: "/>" for an empty element, ">" for one with content.
int iol__hxtx_tag_end(iol_hxtx_out_state_struc *out, int empty)
{
    GEN_RAISE(empty ? iol__hxtx_out_printf(out, "%c%c\n", '/', '>') : iol__hxtx_out_printf(out, "%c\n", '>'));
    return E_OK;
}

// Writes a start tag with no attributes on its own line, for example "<HXX>" at ind 0.
int iol__hxtx_elem_open(iol_hxtx_out_state_struc *out, const char *tag, int ind)
{
    GEN_RAISE(iol__hxtx_tag_start(out, tag, ind));
    GEN_RAISE(iol__hxtx_tag_end(out, 0));
    return E_OK;
}

// Writes the end tag with the same indentation that iol__hxtx_tag_start uses, for example "
// </ATT_LIST>" at ind 2.
int iol__hxtx_elem_close(iol_hxtx_out_state_struc *out, const char *tag, int ind)
{
    GEN_RAISE(iol__hxtx_out_printf(out, "%*c%c%s%c\n", ind + 1, '<', '/', tag, '>'));
    return E_OK;
}

/* iol__hxtx_attr
 *     Appends one attribute, plain ( NAME = "v") or as a pair ( N="name"
 *     V="v"); the value unchanged. */
int iol__hxtx_attr(iol_hxtx_out_state_struc *out, const char *name, const char *value, int nv)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(name) && L_PTR(value), IOL_HXTX_STATUS_ARG);
    // Twelve bytes cover the longer form's fixed characters (" N=\"\" V=\"\"" is 11) and the
    // terminator. The extra 1000 bytes let shorter later calls reuse the buffer. The buffer is
    // shared by all output states and is never freed here.
    size_t need = std::strlen(name) + std::strlen(value) + 12;
    if (need > attr_buf_size) {
        void *_new_buf = GEN_REALLOC(attr_buf, need + 1000);
        GEN_ASSERT(L_PTR(_new_buf), IOL_HXTX_STATUS_ALLOC);
        attr_buf = (char *)_new_buf;
        attr_buf_size = need + 1000;
    }
    int n = nv ? std::snprintf(attr_buf, attr_buf_size, " N=\"%s\" V=\"%s\"", name, value)
               : std::snprintf(attr_buf, attr_buf_size, " %s = \"%s\"", name, value);
    GEN_RAISE(iol__hxtx_out_append(out, attr_buf, n, 0));
    return E_OK;
}

/* iol__hxtx_attr_text
 *     A plain attribute with its value escaped; values of any length. */
int iol__hxtx_attr_text(iol_hxtx_out_state_struc *out, const char *name, const char *value)
{
    std::string text;
    // A null or empty value gives an empty attribute, NAME = "", without calling the escape.
    if (L_PTR(value) && value[0])
        GEN_RAISE(escape_any(value, text));
    GEN_RAISE(iol__hxtx_attr(out, name, text.c_str(), 0));
    return E_OK;
}

// Writes one tag that has a single escaped attribute; empty chooses between "/>" and ">".
int iol__hxtx_elem_attr(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value, int ind,
                        int empty)
{
    GEN_RAISE(iol__hxtx_tag_start(out, tag, ind));
    GEN_RAISE(iol__hxtx_attr_text(out, name, value));
    GEN_RAISE(iol__hxtx_tag_end(out, empty));
    return E_OK;
}

/* iol__hxtx_write_file_loc
 *     FILE_LOC with the source line and file, only with content bit 0 and a
 *     line other than 0. */
int iol__hxtx_write_file_loc(iol_hxtx_out_state_struc *out, int line, const char *file, int ind)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    if (!(out->content & IOL_HXTX_C_FILE_LOC) || line == 0)
        return E_OK;
    // Sixteen bytes hold any int in decimal, including its sign.
    char num[16];
    std::snprintf(num, sizeof num, "%d", line);
    GEN_RAISE(iol__hxtx_tag_start(out, "FILE_LOC", ind));
    GEN_RAISE(iol__hxtx_attr(out, "LINE", num, 0));
    GEN_RAISE(iol__hxtx_attr_text(out, "FILE", file));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

// Writes an element with one escaped attribute, an optional FILE_LOC two columns deeper, and the
// closing tag. The element is written out even when FILE_LOC is left out.
int iol__hxtx_elem_attr_loc(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value,
                            int line, const char *file, int ind)
{
    GEN_RAISE(iol__hxtx_elem_attr(out, tag, name, value, ind, 0));
    GEN_RAISE(iol__hxtx_write_file_loc(out, line, file, ind + 2));
    GEN_RAISE(iol__hxtx_elem_close(out, tag, ind));
    return E_OK;
}

/* iol__hxtx_write_att_list
 *     ATT_LIST of an entity's attribute values, each ATT in pair form; all
 *     clear leaves the job's comment and board thickness out. */
int iol__hxtx_write_att_list(iol_hxtx_out_state_struc *out, int all, int entity, int ind)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_elem_open(out, "ATT_LIST", ind));
    // pos is the cursor of dml__etr_next. A negative attribute number ends the walk. An entity
    // without attributes still gives an empty ATT_LIST pair.
    int pos = 0;
    for (;;) {
        int atr_num = -1;
        GEN_RAISE(dml__etr_next(entity, &pos, &atr_num));
        if (atr_num < 0)
            break;
        GEN_RAISE(write_att(out, all, entity, atr_num, ind));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "ATT_LIST", ind));
    return E_OK;
}

/* iol__hxtx_write_prp_list
 *     CAD_PRP_LIST of EDA properties, in mode 0 only. */
int iol__hxtx_write_prp_list(iol_hxtx_out_state_struc *out, const dml_eda_props_struc *props, int ind)
{
    GEN_ASSERT(L_PTR(props), IOL_HXTX_STATUS_ARG);
    // A property list with entries that are all deleted still gives an empty CAD_PRP_LIST.
    if (out->mode != 0 || props->num < 1)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PRP_LIST", ind));
    for (int i = 0; i < props->num; i++) {
        const dml_eda_prop_struc *prp = &props->p[i];
        if (prp->deleted)
            continue;
        const char *name = "";
        const dml_eda_struc *eda = out->eda;
        // The name is found through two indices, prop_name_num into prop_names and name_ix into
        // names.line. Any index out of range, or a missing state, gives an empty NAME.
        if (eda && prp->prop_name_num >= 0 && prp->prop_name_num < eda->num_prop_names) {
            int ix = eda->prop_names[prp->prop_name_num].name_ix;
            if (ix >= 0 && ix < eda->names.line_len && eda->names.line)
                name = eda->names.line + ix;
        }
        GEN_RAISE(iol__hxtx_tag_start(out, "CAD_PRP", ind + 2));
        GEN_RAISE(iol__hxtx_attr_text(out, "NAME", name));
        if (prp->text_value && prp->text_value[0])
            GEN_RAISE(iol__hxtx_attr_text(out, "TEXT", prp->text_value));
        // A property without numeric values is written as one empty element. Otherwise its values
        // go in a nested CAD_VAL_LIST.
        if (prp->num_dvalues < 1) {
            GEN_RAISE(iol__hxtx_tag_end(out, 1));
            continue;
        }
        GEN_RAISE(iol__hxtx_tag_end(out, 0));
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_VAL_LIST", ind + 4));
        for (int k = 0; k < prp->num_dvalues; k++) {
            char v[64];
            // "%f" writes six decimals; for example, 2.5 becomes "2.500000".
            std::snprintf(v, sizeof v, "%f", prp->dvalues[k]);
            GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_VAL", "V", v, ind + 6, 1));
        }
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_VAL_LIST", ind + 4));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PRP", ind + 2));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PRP_LIST", ind));
    return E_OK;
}

/* ---- numbers ---- */

/* iol__hxtx_attr_pair
 *     Two attributes in the compact form: name1="v1" name2="v2". */
int iol__hxtx_attr_pair(iol_hxtx_out_state_struc *out, const char *value1, const char *value2, const char *name1,
                        const char *name2)
{
    char buf[200];
    // The values are written as they are, not escaped. Output of 200 bytes or more is refused, not
    // cut short.
    int n = std::snprintf(buf, sizeof buf, " %s%c%c%s%c %s%c%c%s%c", name1, '=', '"', value1, '"', name2, '=', '"',
                          value2, '"');
    GEN_ASSERT(n > 0 && n < (int)sizeof buf, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_out_append(out, buf, n, 0));
    return E_OK;
}

/* iol__hxtx_attr_point
 *     A point in the document's units, shifted by the step's origin when
 *     shift is set. */
int iol__hxtx_attr_point(iol_hxtx_out_state_struc *out, int shift, const mat_point_struc *point, const char *name_x,
                         const char *name_y)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(point), IOL_HXTX_STATUS_ARG);
    int32_t x = point->x, y = point->y;
    // The origin is subtracted in internal units, before conversion to text.
    if (shift) {
        x -= out->x_origin;
        y -= out->y_origin;
    }
    char sx[100], sy[100];
    GEN_RAISE(dml__data_val2str(x, out->metric_text, out->inch_text, 1, sx));
    GEN_RAISE(dml__data_val2str(y, out->metric_text, out->inch_text, 1, sy));
    GEN_RAISE(iol__hxtx_attr_pair(out, sx, sy, name_x, name_y));
    return E_OK;
}

// Writes one length, given in internal units, as text in the document's units.
int iol__hxtx_attr_dist(iol_hxtx_out_state_struc *out, const char *name, int32_t value)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    char s[64];
    GEN_RAISE(dml__data_val2str(value, out->metric_text, out->inch_text, 1, s));
    GEN_RAISE(iol__hxtx_attr(out, name, s, 0));
    return E_OK;
}

/* iol__hxtx_attr_inch
 *     A length in inches written as a length of the document. */
int iol__hxtx_attr_inch(iol_hxtx_out_state_struc *out, const char *name, double inches)
{
    // Inches times 1000 gives mils, and DML_UNITS_PER_MIL turns mils into internal units. Adding
    // or subtracting 0.5 before the cast rounds half away from zero: 2.4 becomes 2.9 and then 2,
    // and -3.5 becomes -4.0 and then -4.
    double u = inches * 1000.0 * DML_UNITS_PER_MIL;
    u = u >= 0 ? u + 0.5 : u - 0.5;
    GEN_RAISE(iol__hxtx_attr_dist(out, name, (int32_t)u));
    return E_OK;
}

/* ---- exports ---- */

/* iol__hxtx_export_job
 *     Writes the whole job to path as one HXT++(X) document; on failure an
 *     older file at path stays as it was. */
int iol__hxtx_export_job(int job, const char *path, int units, int consider_origin, int active_only, int mode,
                         int level, const int *step_list, int lyrs_mode, const int *lyrs, int lyrs_num, int with_nets,
                         int fragment_comps)
{
    GEN_RAISE(iol__hxtx_escape_init());
    iol_hxtx_export_consider_origin = (uint8_t)(consider_origin != 0);
    iol_hxtx_out_state_struc *out = nullptr;
    // The state is opened for a file (to_memory 0) with every option bit set (opt_flags -1, so
    // 0xffffffff).
    int st = iol__hxtx_out_open(&out, job, path, units, mode, level, 0, active_only, 0, -1, with_nets);
    if (st == E_OK) {
        out->fragment_comps = (uint8_t)(fragment_comps != 0);
        st = iol__hxtx_write_job_doc(out, step_list, lyrs_mode, lyrs, lyrs_num);
    }
    if (st == E_OK)
        st = iol__hxtx_out_finish(out);
    // The state is closed on every path, before the status is raised. After a failure this removes
    // the temporary file and leaves the file at path untouched.
    iol__hxtx_out_close(out);
    GEN_RAISE(st);
    return E_OK;
}

// Writes the declaration, then the HXX element holding the BOMs and then the CAD data.
// iol__hxtx_cleanup_state runs only after write_cad succeeds, and before the closing tag.
int iol__hxtx_write_job_doc(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                            int lyrs_num)
{
    GEN_RAISE(iol__hxtx_write_decl(out));
    GEN_RAISE(iol__hxtx_elem_open(out, "HXX", 0));
    GEN_RAISE(iol__hxtx_write_boms(out));
    GEN_RAISE(iol__hxtx_write_cad(out, step_list, lyrs_mode, lyrs, lyrs_num));
    iol__hxtx_cleanup_state();
    GEN_RAISE(iol__hxtx_elem_close(out, "HXX", 0));
    return E_OK;
}

/* iol__hxtx_export_bom
 *     Writes one BOM entity with its AVL data to path, in millimetres. */
int iol__hxtx_export_bom(int bomid, const char *path)
{
    GEN_RAISE(iol__hxtx_escape_init());
    iol_hxtx_out_state_struc *out = nullptr;
    // A state without a job, in millimetres (units 1), with mode 1, which iol__hxtx_out_open turns
    // into mode 3, level 6 with content 14. It has no file list.
    int st = iol__hxtx_out_open(&out, NULL_DID, path, 1, 1, 0, 0, 0, 0, -1, 1);
    if (st == E_OK)
        st = iol__hxtx_write_decl(out);
    if (st == E_OK)
        st = iol__hxtx_elem_open(out, "HXX", 0);
    if (st == E_OK)
        st = iol__hxtx_write_bom(out, bomid);
    if (st == E_OK)
        st = iol__hxtx_write_avl(out, bomid);
    if (st == E_OK)
        st = iol__hxtx_elem_close(out, "HXX", 0);
    if (st == E_OK)
        st = iol__hxtx_out_finish(out);
    // As in the job export, closing on every path removes the temporary file after any failure.
    iol__hxtx_out_close(out);
    GEN_RAISE(st);
    return E_OK;
}

iol_hxtx_progress::iol_hxtx_progress(const char *key, double size) : stopped(0)
{
    // The name is the translated text of key, cut to fit name. The frame is given the address of
    // stopped, which it can set to request a cancel.
    gen__str_cpy(name, gen__nls_nlst(key), (int)sizeof name - 1);
    progress_open_frame(name, size, __FILE__, __LINE__, &stopped);
}

iol_hxtx_progress::~iol_hxtx_progress()
{
    // Closes the frame opened under the same name when the object goes out of scope, on error
    // paths too.
    progress_frame_close(name, __FILE__, __LINE__, nullptr);
}

int iol_hxtx_progress::step(int k, int by)
{
    // With by greater than 1, only every by-th index reports. For example, with by 10, k = 9, 19,
    // 29 and so on report, and every other k returns at once.
    if (by > 1 && (k + 1) % by != 0)
        return E_OK;
    int stop = 0;
    progress_step_open(name, by, 1, __FILE__, __LINE__, &stop);
    // A stop requested by this step, or one already recorded in stopped, gives the cancel status,
    // which callers pass back up through GEN_RAISE.
    if (stop || stopped) {
        GEN_TRACE();
        return IOL_HXTX_STATUS_CANCEL;
    }
    return E_OK;
}
