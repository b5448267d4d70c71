/* iol_hxtx_out_files.cpp
 *     The HXT++(X) writer's embedded job files: the files an entity's
 *     elements represent are left out of the job's file list, and what
 *     remains is written Base64-encoded as CAD_FILE_LIST. */
#include "iol.h"

#include <sys/stat.h>

namespace
{

// Each table lists, relative to an entity's folder, the files whose content the document's own
// elements already carry for that kind of entity; represented_of pairs a table with its count.
const char *const stp_files[] = {"profile", "attrlist"};
const char *const sym_files[] = {"features", "features.Z", "attrlist"};
const char *const net_files[] = {"netlist"};
const char *const eda_files[] = {"data", "data.Z"};
const char *const bom_files[] = {"bom"};
// Only iol__hxtx_drop_extra_files uses these, and only for a step's layer whose list type equals
// IOL_HXTX_COMP_LYR_TYPE; each name appears plain and compressed.
const char *const comp_files[] = {"components",    "components.Z", "components2",
                                  "components2.Z", "components3",  "components3.Z"};
// These are matched against an entry's name field, not its full path, in
// iol__hxtx_drop_fixed_files.
const char *const fixed_files[] = {"misc/last_save", "misc/attrlist", "misc/job_name", "fonts/standard",
                                   "user/sharelists"};

// Entity types above this value have no folder handled here: both drop functions return 0 for them
// without touching the list.
#define IOL_HXTX_LAST_TYPE 27
#define IOL_HXTX_COMP_LYR_TYPE 512

// A table of represented names and its count; a null table with count 0 means the table pass drops
// nothing.
struct represented {
    const char *const *names;
    int num;
};

// Takes the row already resolved by the caller, so a layer arrives as LYR or SYM depending on its
// parent. Any other type, LST included, gets the empty table.
represented represented_of(int type)
{
    switch (type) {
    case DML_ENT_TYPE_STP:
        return {stp_files, 2};
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_LYR:
        return {sym_files, 3};
    case DML_ENT_TYPE_NET:
        return {net_files, 1};
    case DML_ENT_TYPE_EDA:
        return {eda_files, 2};
    case DML_ENT_TYPE_BOM:
        return {bom_files, 1};
    default:
        return {nullptr, 0};
    }
}

/* The first entry not left out whose full path is path (case ignored). */
int drop_path(iol_hxtx_out_state_struc *out, const char *path)
{
    // At most one entry is passed to iol__hxtx_file_done per call; a path with no live entry is
    // not an error and returns 0.
    for (int i = 0; i < out->files_num; i++)
        if (!out->files[i].left_out && gen__str_cmp_nc(out->files[i].path, path) == 0) {
            GEN_RAISE(iol__hxtx_file_done(out, i));
            return E_OK;
        }
    return E_OK;
}

// Reads the entity's "type" through the generic data accessor, so the callers can branch on the
// type.
int ent_type(int ent, int *type_p)
{
    int type = DML_ENT_TYPE_NONE;
    dml_data_arg a = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(ent, &a, 1));
    *type_p = type;
    return E_OK;
}

} // namespace

/* iol__hxtx_check_files
 *     Leaves out of the file list every entry that is neither a regular file
 *     nor a real directory (links, devices, FIFOs), with a warning, and
 *     everything below such an entry. */
int iol__hxtx_check_files(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    for (int i = 0; i < out->files_num; i++) {
        iol_hxtx_file_entry_struc *e = &out->files[i];
        int parent = e->parent;
        // A parent must come before its children (parent < i), so a left-out parent has already
        // been decided; the child is then flagged directly, without its own lstat.
        if (parent >= 0 && parent < i && out->files[parent].left_out) {
            e->left_out = 1;
            continue;
        }
        struct stat st;
        // lstat does not follow symbolic links, so a link fails both S_ISDIR and S_ISREG and is
        // rejected. An entry whose real type differs from is_dir (a directory listed as a file)
        // fails too.
        bool ok = lstat(e->path, &st) == 0 && (e->is_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        if (ok)
            continue;
        gen__log_report("WARNING", "%s is not a regular file - not embedded", e->path);
        // The root entry (index 0) is only flagged; any other failing entry goes through
        // iol__hxtx_file_done, and the parent check above then carries the exclusion down to its
        // descendants.
        if (i == 0)
            e->left_out = 1;
        else
            GEN_RAISE(iol__hxtx_file_done(out, i));
    }
    return E_OK;
}

/* iol__hxtx_drop_ent_files
 *     Leaves the files that entity ent's elements represent out of the
 *     file list. */
int iol__hxtx_drop_ent_files(iol_hxtx_out_state_struc *out, int ent)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE;
    GEN_RAISE(ent_type(ent, &type));
    // row picks the represented table and type drives the range check; they differ only for a
    // layer, whose row is taken from its parent's type.
    int row = type;
    if (type == DML_ENT_TYPE_LYR) {
        int parent = NULL_DID;
        dml_data_arg a = DML_ARG("parent", &parent);
        GEN_RAISE(dml__data_get(ent, &a, 1));
        int ptype = DML_ENT_TYPE_NONE;
        GEN_RAISE(ent_type(parent, &ptype));
        type = ptype;
        GEN_ASSERT(type == DML_ENT_TYPE_STP || type == DML_ENT_TYPE_SYM, IOL_HXTX_STATUS_ARG);
        // A step's layer keeps the LYR row, which also gets the components-layer pass at the end;
        // a symbol's layer uses the SYM row. Both rows map to the same table.
        row = type == DML_ENT_TYPE_STP ? DML_ENT_TYPE_LYR : DML_ENT_TYPE_SYM;
    }
    GEN_ASSERT(type >= 0, IOL_HXTX_STATUS_ARG);
    // For example a type of 28 or higher returns 0 with nothing dropped.
    if (type > IOL_HXTX_LAST_TYPE)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(ent, dir));
    // For a list entity the folder path itself is dropped as one entry; the LST row has an empty
    // table, so the loop below does nothing for it.
    if (row == DML_ENT_TYPE_LST)
        GEN_RAISE(iol__hxtx_drop_extra_files(out, dir, DML_ENT_TYPE_LST, ent));
    represented rep = represented_of(row);
    int matched = 0;
    // The scan stops once rep.num entries are dropped, for example after three for a symbol, so
    // each represented name is taken at most once.
    for (int i = 0; i < out->files_num && matched < rep.num; i++) {
        if (out->files[i].left_out)
            continue;
        for (int k = 0; k < rep.num; k++) {
            char path[2 * LEN_PATH + 2];
            // The full path is the entity folder, a slash and the table name, such as
            // dir/features.Z, rebuilt for every entry compared.
            std::snprintf(path, sizeof path, "%s/%s", dir, rep.names[k]);
            if (gen__str_cmp_nc(out->files[i].path, path) == 0) {
                GEN_RAISE(iol__hxtx_file_done(out, i));
                matched++;
                break;
            }
        }
    }
    // Runs after the table pass, so the component files are matched only among entries still live.
    if (row == DML_ENT_TYPE_LYR)
        GEN_RAISE(iol__hxtx_drop_extra_files(out, dir, DML_ENT_TYPE_LYR, ent));
    return E_OK;
}

/* iol__hxtx_drop_extra_files
 *     The component files of a components layer (type 3), the matrix file
 *     (type 7). */
int iol__hxtx_drop_extra_files(iol_hxtx_out_state_struc *out, const char *dir, int type, int ent)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(dir), IOL_HXTX_STATUS_ARG);
    // For a list, dir itself is the entry to drop; the file list holds directories as entries too.
    if (type == DML_ENT_TYPE_LST) {
        GEN_RAISE(drop_path(out, dir));
        return E_OK;
    }
    if (type != DML_ENT_TYPE_LYR)
        return E_OK;
    int lyr_type = 0;
    GEN_RAISE(dml__lst_lyr_type(ent, &lyr_type));
    // Any layer whose list type is not this constant returns 0 with the list untouched.
    if (lyr_type != IOL_HXTX_COMP_LYR_TYPE)
        return E_OK;
    // Unlike the table pass there is no early stop: every live entry matching each name is
    // dropped.
    for (const char *name : comp_files) {
        char path[2 * LEN_PATH + 2];
        std::snprintf(path, sizeof path, "%s/%s", dir, name);
        for (int i = 0; i < out->files_num; i++)
            if (!out->files[i].left_out && gen__str_cmp_nc(out->files[i].path, path) == 0)
                GEN_RAISE(iol__hxtx_file_done(out, i));
    }
    return E_OK;
}

/* iol__hxtx_drop_ent_dir
 *     Leaves the folder of entity ent, with all below it, out of the list. */
int iol__hxtx_drop_ent_dir(iol_hxtx_out_state_struc *out, int ent)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE;
    GEN_RAISE(ent_type(ent, &type));
    GEN_ASSERT(type >= 0, IOL_HXTX_STATUS_ARG);
    if (type > IOL_HXTX_LAST_TYPE)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(ent, dir));
    // Dropping the folder's own entry is enough: iol__hxtx_write_file_node returns at once for a
    // left-out directory, so nothing below it is written.
    GEN_RAISE(drop_path(out, dir));
    return E_OK;
}

int iol__hxtx_drop_fixed_files(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    int dropped = 0;
    // The scan ends once five entries, the number of names in fixed_files, have been dropped.
    for (int i = 0; i < out->files_num && dropped < 5; i++) {
        if (out->files[i].left_out)
            continue;
        for (const char *name : fixed_files)
            if (gen__str_cmp(out->files[i].name, name) == 0) {
                GEN_RAISE(iol__hxtx_file_done(out, i));
                dropped++;
                break;
            }
    }
    return E_OK;
}

/* iol__hxtx_write_files
 *     CAD_FILE_LIST at 6: every job file not represented by the document. */
int iol__hxtx_write_files(iol_hxtx_out_state_struc *out)
{
    // The fixed files must be left out before the tree walk, since iol__hxtx_write_file_node
    // writes every entry not yet left out.
    GEN_RAISE(iol__hxtx_drop_fixed_files(out));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_FILE_LIST", 6));
    // Entry 0 is the root directory; writing it with recursive set walks the whole tree, and the
    // root itself gets no DIR element.
    if (out->files_num > 0)
        GEN_RAISE(iol__hxtx_write_file_node(out, 0, 6, 1));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_FILE_LIST", 6));
    return E_OK;
}

/* iol__hxtx_write_file_node
 *     One file as FILE with its Base64 text in ENCODE lines of 80
 *     characters, or a directory as DIR with its entries; each written entry
 *     is left out. */
int iol__hxtx_write_file_node(iol_hxtx_out_state_struc *out, int index, int ind, int recursive)
{
    GEN_ASSERT(L_PTR(out) && index >= 0 && index < out->files_num, IOL_HXTX_STATUS_ARG);
    iol_hxtx_file_entry_struc *e = &out->files[index];
    // Every written file is left out at the end of its branch, so a second call for the same index
    // writes nothing.
    if (e->left_out)
        return E_OK;
    // Only the last path component becomes NAME; the nesting is carried by the enclosing DIR
    // elements.
    const char *slash = std::strrchr(e->name, '/');
    const char *name = slash ? slash + 1 : e->name;
    if (!e->is_dir) {
        GEN_RAISE(iol__hxtx_elem_attr(out, "FILE", "NAME", name, ind, 0));
        char *text = nullptr;
        GEN_RAISE(gen__fs_encode_file(e->path, &text));
        // A failure inside the loop is kept in st, so the encoded text is still freed before
        // returning.
        int st = E_OK;
        int len = text ? (int)std::strlen(text) : 0;
        // For example a 200-character encoding gives ENCODE lines of 80, 80 and 40 characters; a
        // null or empty encoding gives a FILE with no ENCODE.
        for (int off = 0; off < len && st == E_OK; off += 80) {
            char piece[81];
            int n = len - off < 80 ? len - off : 80;
            std::memcpy(piece, text + off, (size_t)n);
            piece[n] = '\0';
            st = iol__hxtx_tag_start(out, "ENCODE", ind + 2);
            if (st == E_OK)
                st = iol__hxtx_attr(out, "BASE64", piece, 1);
            if (st == E_OK)
                st = iol__hxtx_tag_end(out, 1);
        }
        if (text)
            GEN_FREE(text);
        GEN_RAISE(st);
        GEN_RAISE(iol__hxtx_elem_close(out, "FILE", ind));
        GEN_RAISE(iol__hxtx_file_done(out, index));
        return E_OK;
    }
    if (!recursive)
        return E_OK;
    // The root has no DIR element of its own; its children sit directly inside CAD_FILE_LIST, two
    // columns deeper.
    if (index != 0)
        GEN_RAISE(iol__hxtx_elem_attr(out, "DIR", "NAME", name, ind, 0));
    // Children are found by their parent index among later entries only (i > index), and the walk
    // stops if the directory itself becomes left out.
    for (int i = index + 1; i < out->files_num && !out->files[index].left_out; i++)
        if (out->files[i].parent == index)
            GEN_RAISE(iol__hxtx_write_file_node(out, i, index != 0 ? ind + 2 : ind + 2, recursive));
    if (index != 0)
        GEN_RAISE(iol__hxtx_elem_close(out, "DIR", ind));
    return E_OK;
}
