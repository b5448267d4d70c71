/* iol_corsane_symtab.cpp
 *     The symbol table at the head of a features file: the layer's distinct
 *     symbols numbered, user symbols derived from one source folded into one
 *     "$" line, and the extended table the features writer and reader use. */
#include "iol.h"

#include "dml.h"

#include <cstdint>
#include <unordered_map>

static uint64_t sym_key(int32_t sym_type, int32_t sym)
{
    return ((uint64_t)(uint32_t)sym_type << 32) | (uint32_t)sym;
}

/* Writes the "$" line of one table entry. */
static int write_line(iol_out_struc *out, int units, const iol_fsym_ex_struc *rec)
{
    int is_standard = 0;
    GEN_RAISE(dml__fsym_is_standard(rec->sym_type, rec->sym, &is_standard));
    char name[LEN_PATH + 1];
    int len;
    if (rec->sym_type == DML_F_SYM_SPECIAL && !is_standard && !iol__corsane_get_old_version_save()) {
        int sym_units = 0;
        GEN_RAISE(dml__data_lyr_units(rec->sym, &sym_units));
        GEN_RAISE(dml__fsym_get_name(name, sym_units, rec->sym_type, rec->sym));
        len = iol__corsane_out_write(out, "$%d %s %s\n", rec->num, name, sym_units == 1 ? "M" : "I");
    } else {
        GEN_RAISE(dml__fsym_get_name(name, units, rec->sym_type, rec->sym));
        len = iol__corsane_out_write(out, "$%d %s\n", rec->num, name);
    }
    if (len <= 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

static int fill_table(const iol_fsym_struc *fsyms, int num_fsyms, int units, iol_out_struc *out,
                      iol_fsym_ex_struc *fsyms_ex)
{
    /* first table number of each source symbol among the user symbols */
    std::unordered_map<uint64_t, int32_t> first_of;
    int32_t next = 0;
    for (int i = 0; i < num_fsyms; i++) {
        if (fsyms[i].sym_type < 0)
            continue;
        iol_fsym_ex_struc *rec = &fsyms_ex[i];
        rec->sym = fsyms[i].sym;
        rec->sym_type = fsyms[i].sym_type;
        if (fsyms[i].sym_type == DML_F_SYM_SPECIAL) {
            int parent = NULL_DID;
            dml_data_arg a = DML_ARG("parent", &parent);
            GEN_RAISE(dml__data_get(fsyms[i].sym, &a, 1));
            int is_dep = 0, orig = -1, orig_type = -1, offset = 0;
            double rotation = 0;
            GEN_RAISE(dml__data_dependent_get(parent, &is_dep, &orig, &orig_type, &offset, &rotation));
            if (offset != 0 || rotation != 0) {
                rec->base_offset = offset;
                rec->rotation = rotation;
                rec->sym = orig;
                rec->sym_type = orig_type;
                auto it = first_of.find(sym_key(rec->sym_type, rec->sym));
                if (it != first_of.end()) {
                    rec->num = it->second;
                    continue;
                }
            }
        }
        rec->num = next++;
        if (fsyms[i].sym_type == DML_F_SYM_SPECIAL)
            first_of.emplace(sym_key(rec->sym_type, rec->sym), rec->num);
        if (out)
            GEN_RAISE(write_line(out, units, rec));
    }
    if (out && iol__corsane_out_write(out, "\n") <= 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* iol__corsane_write_sym_table
 *     Numbers the symbols of a layer's list, writes their "$" lines and a
 *     closing empty line to out (when given) and hands out the extended table
 *     (one record per list entry, NULL for an empty list; freed by the caller).
 * Returns 0, 60001, 60025 for a failed write, or the data model's status. */
int iol__corsane_write_sym_table(const iol_fsym_struc *fsyms, int num_fsyms, int units, iol_out_struc *out,
                                 iol_fsym_ex_struc **fsyms_ex_p)
{
    GEN_ASSERT(L_PTR(fsyms_ex_p), IOL_CORSANE_STATUS_ARG);
    *fsyms_ex_p = NULL;
    if (num_fsyms <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(fsyms), IOL_CORSANE_STATUS_ARG);
    iol_fsym_ex_struc *fsyms_ex = (iol_fsym_ex_struc *)GEN_CALLOC(num_fsyms, sizeof(iol_fsym_ex_struc));
    GEN_ASSERT(fsyms_ex != NULL, IOL_CORSANE_STATUS_ARG);
    int status = fill_table(fsyms, num_fsyms, units, out, fsyms_ex);
    if (status != E_OK) {
        GEN_FREE(fsyms_ex);
        GEN_RAISE(status);
    }
    *fsyms_ex_p = fsyms_ex;
    return E_OK;
}
