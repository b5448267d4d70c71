/* dml_fsym_derive.cpp
 *     Derived symbols: the symbol a feature needs after it was rotated,
 *     mirrored, enlarged, shrunk or stretched, found under its derived name
 *     or made once; and the preparation of symbols for saving. */
#include "dml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#define FSYM_MAX_WORK 2147483646

namespace {

double round_away(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
}

/* "%.1lf" without the locale. */
std::string fixed1(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

/* A delta rounded to 0.1 mil, back in units. */
int round_tenth(int d)
{
    double tenths = round_away(d / (double)DML_UNITS_PER_MIL * 10) * 0.1;
    return (int)round_away(tenths * DML_UNITS_PER_MIL);
}

bool near_angle(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

/* A pad of a reference at the origin, added to a layer. */
int add_pad(int lyrid, int sym_type, int sym)
{
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, sym_type);
    pad.sym = sym;
    pad.ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &pad, nullptr, nullptr));
    return E_OK;
}

/* The index of a layer's first feature that is not deleted, -1 when none. */
int first_feature(int lyrid)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int i = 0; i < lyr->num_f; i++)
        if (!F_DELETE(&DML_LYR_F(lyr)[i]))
            return i;
    return -1;
}

/* Deletes a symbol entity made during an operation (its layer goes with it). */
void drop_symbol(int lyrid)
{
    if (IS_LYR(lyrid) && IS_SYM(ENT_PARENT(lyrid)))
        dml__data_delete(ENT_PARENT(lyrid));
}

/* A temporary work copy "tmp%d" (the first free number) of a symbol, its
 * layer contourized. The caller deletes it (drop_symbol). */
int work_copy(int jobid, int sym_type, int sym, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    char name[LEN_NAME + 1];
    int32_t exists = 1;
    for (long n = 0; exists; n++) {
        GEN_ASSERT(n <= FSYM_MAX_WORK, DML_FSYM_STATUS_ARG);
        std::string s = "tmp" + std::to_string(n);
        gen__str_cpy(name, s.c_str(), LEN_NAME);
        GEN_RAISE(dml__fsym_exists(jobid, name, 0, &exists, nullptr));
    }
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_create_tmp(jobid, name, &lyrid, 1));
    int st = E_OK;
    if (sym_type == DML_F_SYM_SPECIAL) {
        int copy = NULL_DID;
        st = dml__data_copy(ENT_PARENT(sym), jobid, name, &copy);
        /* a copy of a standard symbol is an ordinary one */
        if (st == E_OK) {
            dml_data_arg arg = DML_ARG("standard_fsym", 0);
            st = dml__data_set(ENT_PARENT(lyrid), &arg, 1);
        }
    } else {
        st = add_pad(lyrid, sym_type, sym);
    }
    if (st == E_OK)
        st = dml__fglobal_contourize(lyrid, 0, 0, 0, nullptr, nullptr, nullptr);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *lyrid_p = lyrid;
    return E_OK;
}

/* The result of a name lookup that may find nothing: *found_p tells. */
int lookup(int id, const char *name, int *found_p, int *sym_type_p, int *sym_p)
{
    *found_p = 0;
    int st = dml__fsym_get_by_name(id, name, 0, 0, sym_type_p, sym_p);
    if (st == DML_FSYM_STATUS_NO_SYM)
        return E_OK;
    GEN_RAISE(st);
    *found_p = 1;
    return E_OK;
}

/* A new special symbol of the name holding one surface of the contour
 * (copied), turned about the origin by angle degrees when not zero. */
int surface_symbol(int jobid, const char *name, const mat_cont_struc *cont, double angle, int temporary,
                   int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    int lyrid = NULL_DID;
    if (temporary)
        GEN_RAISE(dml__fsym_create_tmp(jobid, name, &lyrid, 1));
    else
        GEN_RAISE(dml__fsym_create(jobid, name, &lyrid, 1));
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.ind = -1;
    int st = mat__cont_dup(cont, &F_SURFACE_CONT(&f), __FILE__, __LINE__);
    if (st == E_OK && angle != 0)
        st = dml__f_rotate(&f, 0, 0, angle);
    if (st == E_OK)
        st = dml__f_add(lyrid, &f, nullptr, nullptr);
    if (L_PTR(F_SURFACE_CONT(&f)))
        dml__f_arr_free(&f, 1);
    if (st == E_OK)
        st = dml__f_lyr_calc_limits(lyrid);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *lyrid_p = lyrid;
    return E_OK;
}

/* The "_vst_" suffix of a stretch by x and y units, turned by angle. */
std::string vst_suffix(int x, int y, double angle)
{
    std::string s = "_vst_" + fixed1(x / (double)DML_UNITS_PER_MIL) + "_" + fixed1(y / (double)DML_UNITS_PER_MIL);
    if (angle != 0)
        s += "_" + fixed1(angle);
    return s;
}

#define ROTATE_SAVED 0
#define ROTATE_TMP 1
#define ROTATE_TMP_NAME 2

int rotate_do(int variant, int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
              int *new_sym_p)
{
    GEN_ASSERT(L_PTR (new_sym_type_p) && L_PTR (new_sym_p), DML_FSYM_STATUS_ARG);
    *new_sym_type_p = sym_type;
    *new_sym_p = sym;
    angle = mat__trans_angle_norm(angle);
    if (sym_type == DML_F_SYM_ROUND || (angle == 0 && !mirror))
        return E_OK;
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    char rot[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_rot_name(sym_type, sym, angle, mirror, rot));
    int is_std = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_std));
    std::string name = is_std ? std::string("v-+_") + rot : std::string(rot);
    if (variant == ROTATE_TMP_NAME)
        name += "_tmp";
    GEN_ASSERT(name.size() <= LEN_NAME, DML_FSYM_STATUS_ARG);

    int found = 0, t = 0, s = 0;
    GEN_RAISE(lookup(id, name.c_str(), &found, &t, &s));
    if (found) {
        *new_sym_type_p = t;
        *new_sym_p = s;
        return E_OK;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int lyrid = NULL_DID;
    if (variant == ROTATE_SAVED)
        GEN_RAISE(dml__fsym_create(jobid, name.c_str(), &lyrid, 1));
    else
        GEN_RAISE(dml__fsym_create_tmp(jobid, name.c_str(), &lyrid, 1));
    int st = add_pad(lyrid, sym_type, sym);
    bool quarter = near_angle(angle, 0) || near_angle(angle, 90) || near_angle(angle, 180) ||
                   near_angle(angle, 270) || near_angle(angle, 360);
    if (st == E_OK && !quarter)
        st = dml__fglobal_contourize(lyrid, 0, 0, 0, nullptr, nullptr, nullptr);
    if (st == E_OK) {
        dml_f_change_struc change;
        std::memset(&change, 0, sizeof(change));
        change.flags = (mirror ? DML_F_CHANGE_MIRROR : 0) | (angle != 0 ? DML_F_CHANGE_ROTATE : 0);
        change.angle = angle;
        change.x_factor = change.y_factor = 1;
        int count = 0;
        st = dml__fglobal_change(lyrid, 0, nullptr, &change, &count, nullptr);
    }
    if (st == E_OK)
        st = dml__f_lyr_calc_limits(lyrid);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *new_sym_type_p = DML_F_SYM_SPECIAL;
    *new_sym_p = lyrid;
    return E_OK;
}

/* Resize through a standard base: the base's record resized by the total
 * offset, then turned by the rotation. */
int resize_std(int id, const char *base_name, int offset, double rotation, int *new_sym_p)
{
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_name_to_struc(base_name, 0, &struc));
    int st = dml__fsymlib_struc_resize(&struc, offset, 1);
    if (st == DML_FSYMLIB_STATUS_SIZE)
        return DML_FSYM_STATUS_STRETCH;
    GEN_RAISE(st);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsymlib_struc_to_name(&struc, 0, name));
    int t = 0, s = 0;
    GEN_RAISE(dml__fsym_get_by_name(id, name, 0, 0, &t, &s));
    int rt = t, rs = s;
    if (rotation != 0) {
        GEN_RAISE(dml__fsym_rotate(t, s, rotation, 0, id, &rt, &rs));
        if (rt == DML_F_SYM_SPECIAL && !(t == rt && s == rs)) {
            int symid = ENT_PARENT(rs);
            GEN_RAISE(dml__data_dependent_set_orig(symid, s, t));
            GEN_RAISE(dml__data_dependent_set_rotation(symid, rotation));
            GEN_RAISE(dml__data_set_temporary(symid, 1));
        }
    }
    *new_sym_p = rs;
    return E_OK;
}

/* Resize through a special base: "..inc.." symbol of the base, found or made
 * from a pad of the base resized and turned. */
int resize_special(int id, const char *base_name, int offset, double rotation, int *new_sym_p)
{
    int base_sym = NULL_DID;
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_inc_name(id, base_name, &offset, rotation, &base_sym, name));
    GEN_ASSERT(IS_LYR(base_sym), DML_FSYM_STATUS_ARG);
    if (offset == 0 && rotation == 0) {
        *new_sym_p = base_sym;
        return E_OK;
    }
    int found = 0, t = 0, s = 0;
    GEN_RAISE(lookup(id, name, &found, &t, &s));
    if (found && t == DML_F_SYM_SPECIAL && IS_LYR(s)) {
        *new_sym_p = s;
        return E_OK;
    }
    char *saved_name = nullptr;
    GEN_RAISE(gen__str_replace(name, "..inc..", "_inc_", &saved_name));
    int st = lookup(id, saved_name, &found, &t, &s);
    GEN_FREE(saved_name);
    GEN_RAISE(st);
    if (found && t == DML_F_SYM_SPECIAL && IS_LYR(s)) {
        *new_sym_p = s;
        return E_OK;
    }

    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_create_tmp(jobid, name, &lyrid, 1));
    st = add_pad(lyrid, DML_F_SYM_SPECIAL, base_sym);
    if (st == E_OK)
        st = dml__fglobal_contourize(lyrid, 0, 0, 0, nullptr, nullptr, nullptr);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    bool have_f = false;
    if (st == E_OK) {
        int next = first_feature(lyrid) + 1;
        if (!GEN_CHECK(next != 0))
            st = DML_FSYM_STATUS_ARG;
        else
            st = dml__f_get(lyrid, next - 1, &f, __FILE__, __LINE__);
        have_f = st == E_OK;
    }
    if (st == E_OK && !GEN_CHECK(F_TYPE (&f) == DML_F_TYPE_SURFACE))
        st = DML_FSYM_STATUS_ARG;
    if (st == E_OK) {
        st = dml__f_surf_resize(&f, offset, offset, 0);
        if (st == DML_F_STATUS_SURF_GONE) {
            if (have_f)
                dml__f_arr_free(&f, 1);
            drop_symbol(lyrid);
            return DML_FSYM_STATUS_STRETCH;
        }
    }
    if (st == E_OK && rotation != 0)
        st = dml__f_rotate(&f, 0, 0, rotation);
    if (st == E_OK)
        st = dml__f_replace(lyrid, &f, 0, 2, nullptr);
    if (have_f)
        dml__f_arr_free(&f, 1);
    if (st == E_OK)
        st = dml__f_lyr_calc_limits(lyrid);

    int symid = ENT_PARENT(lyrid);
    bool base_dep = false;
    int orig = NULL_DID, orig_type = -1;
    if (st == E_OK)
        st = dml__data_dependent_orig(ENT_PARENT(base_sym), &base_dep, &orig, &orig_type);
    if (st == E_OK && base_dep) {
        double base_rot = 0;
        st = dml__data_dependent_rotation(ENT_PARENT(base_sym), &base_rot);
        if (st == E_OK)
            st = dml__data_dependent_set_orig(symid, orig, orig_type);
        if (st == E_OK)
            st = dml__data_dependent_set_rotation(symid, base_rot);
    } else if (st == E_OK) {
        st = dml__data_dependent_set_orig(symid, base_sym, DML_F_SYM_SPECIAL);
        if (st == E_OK)
            st = dml__data_dependent_set_rotation(symid, rotation);
    }
    if (st == E_OK)
        st = dml__data_dependent_set_offset(symid, offset);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *new_sym_p = lyrid;
    return E_OK;
}

} // namespace

/* dml__fsym_rotate, dml__fsym_rotate_tmp, dml__fsym_rotate_tmp_name
 *     The reference of a symbol turned by angle degrees and mirrored when
 *     asked: the symbol of the derived name when the job has it, else a new
 *     special symbol holding a pad of the given one, turned (its outline,
 *     for an angle that is not a quarter turn). A round symbol and a zero
 *     turn without mirror come back unchanged. The variants make temporary
 *     symbols, the last one named with "_tmp" added.
 * Fills the outputs; returns 0, 43001, or a passed status (nothing made is
 * left behind). */
int dml__fsym_rotate(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p, int *new_sym_p)
{
    GEN_RAISE(rotate_do(ROTATE_SAVED, sym_type, sym, angle, mirror, id, new_sym_type_p, new_sym_p));
    return E_OK;
}

int dml__fsym_rotate_tmp(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p)
{
    GEN_RAISE(rotate_do(ROTATE_TMP, sym_type, sym, angle, mirror, id, new_sym_type_p, new_sym_p));
    return E_OK;
}

int dml__fsym_rotate_tmp_name(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                              int *new_sym_p)
{
    GEN_RAISE(rotate_do(ROTATE_TMP_NAME, sym_type, sym, angle, mirror, id, new_sym_type_p, new_sym_p));
    return E_OK;
}

/* dml__fsym_rotate_std
 *     dml__fsym_rotate for a standard symbol: a whole quarter turn is folded
 *     into the standard record where its family allows it. */
int dml__fsym_rotate_std(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p)
{
    GEN_ASSERT(L_PTR (new_sym_type_p) && L_PTR (new_sym_p), DML_FSYM_STATUS_ARG);
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    int is_standard = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_standard));
    GEN_ASSERT(is_standard, DML_FSYM_STATUS_ARG);
    double whole = round_away(angle);
    if (whole == angle && std::fmod(whole, 90) == 0) {
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        if (sym_type == DML_F_SYM_SPECIAL) {
            char is_std = 0;
            GEN_RAISE(dml__fsymlib_lyr_struc(sym, &is_std, &struc));
        } else {
            struc.type = sym_type == DML_F_SYM_ROUND ? DML_FSYMLIB_TYPE_ROUND : DML_FSYMLIB_TYPE_SQUARE;
            struc.u.round.size = sym;
        }
        char ok = 0;
        GEN_RAISE(dml__fsymlib_struc_orient(&struc, (int)whole, mirror, &ok));
        if (ok) {
            int jobid = NULL_DID;
            GEN_RAISE(dml__data_jobid_get(id, &jobid));
            GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &struc, new_sym_type_p, new_sym_p));
            return E_OK;
        }
    }
    GEN_RAISE(dml__fsym_rotate(sym_type, sym, angle, mirror, id, new_sym_type_p, new_sym_p));
    return E_OK;
}

/* dml__fsym_is_one_surface
 *     1 when a special symbol that is not standard holds exactly one feature
 *     and it is a surface; 0 for round and square. */
int dml__fsym_is_one_surface(int sym_type, int sym, int *yes_p)
{
    GEN_ASSERT(L_PTR (yes_p), DML_FSYM_STATUS_ARG);
    *yes_p = 0;
    if (sym_type != DML_F_SYM_SPECIAL)
        return E_OK;
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    int is_standard = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_standard));
    GEN_ASSERT(!is_standard, DML_FSYM_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    int count = 0, type = -1;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = &DML_LYR_F(lyr)[i];
        if (F_DELETE(f))
            continue;
        count++;
        type = F_TYPE(f);
    }
    *yes_p = count == 1 && type == DML_F_TYPE_SURFACE;
    return E_OK;
}

/* dml__fsym_resize
 *     The layer of a special symbol enlarged (delta > 0) or shrunk by delta
 *     units: a derived symbol is resized from its base with the offsets
 *     summed. A symbol that does not come out as one surface gives no symbol
 *     (NULL_DID) and success.
 * Returns 0, 43010 when the symbol cannot take that change (nothing made),
 * 43001, or a passed status. */
int dml__fsym_resize(int sym_type, int sym, int id, int delta, int *new_sym_p)
{
    GEN_ASSERT(L_PTR (new_sym_p), DML_FSYM_STATUS_ARG);
    *new_sym_p = NULL_DID;
    if (delta == 0) {
        *new_sym_p = sym;
        return E_OK;
    }
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    GEN_ASSERT(sym_type == DML_F_SYM_SPECIAL, DML_FSYM_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int work = NULL_DID;
    GEN_RAISE(work_copy(jobid, sym_type, sym, &work));
    int one = 0;
    int st = dml__fsym_is_one_surface(DML_F_SYM_SPECIAL, work, &one);
    drop_symbol(work);
    GEN_RAISE(st);
    if (!one)
        return E_OK;

    int symid = ENT_PARENT(sym);
    bool dep = false;
    int orig = NULL_DID, orig_type = -1;
    GEN_RAISE(dml__data_dependent_orig(symid, &dep, &orig, &orig_type));
    char base_name[LEN_NAME + 1];
    int offset = delta, base_std = 0;
    double rotation = 0;
    if (dep) {
        int rec_offset = 0;
        GEN_RAISE(dml__fsym_get_name(base_name, 0, orig_type, orig));
        GEN_RAISE(dml__fsym_is_standard(orig_type, orig, &base_std));
        GEN_RAISE(dml__data_dependent_offset(symid, &rec_offset));
        GEN_RAISE(dml__data_dependent_rotation(symid, &rotation));
        offset += rec_offset;
    } else {
        GEN_RAISE(dml__fsym_get_name(base_name, 0, sym_type, sym));
        GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &base_std));
    }
    if (base_std)
        st = resize_std(id, base_name, offset, rotation, new_sym_p);
    else
        st = resize_special(id, base_name, offset, rotation, new_sym_p);
    if (st == DML_FSYM_STATUS_STRETCH)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

/* dml__fsym_stretch
 *     The reference of a symbol stretched by dx in x and dy in y (each
 *     rounded to 0.1 mil): a stretched name adds to the stretch it carries, a
 *     standard base is stretched as a record, anything else becomes the
 *     "_vst_" symbol of its stretched outline, found or made once.
 * Returns 0, 43010 for an illegal stretch, 43001, or a passed status. */
int dml__fsym_stretch(int sym_type, int sym, int id, int dx, int dy, int *new_sym_type_p, int *new_sym_p)
{
    GEN_ASSERT(L_PTR (new_sym_type_p) && L_PTR (new_sym_p), DML_FSYM_STATUS_ARG);
    *new_sym_p = NULL_DID;
    *new_sym_type_p = DML_F_SYM_SPECIAL;
    dx = round_tenth(dx);
    dy = round_tenth(dy);
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
        *new_sym_type_p = sym_type;
        *new_sym_p = sym;
        return E_OK;
    }
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_get_name(name, 0, sym_type, sym));

    int to_type = sym_type, to_sym = sym;
    double angle = 0;
    int ok = 0, x = 0, y = 0;
    double vst_angle = 0;
    char base[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_vst_parse(name, &ok, base, nullptr, &x, &y, &vst_angle));
    int tx = dx, ty = dy;
    if (ok) {
        if (near_angle(vst_angle, 0) || near_angle(vst_angle, 180) || near_angle(vst_angle, 360)) {
            tx = x + dx;
            ty = y + dy;
        } else if (near_angle(vst_angle, 90) || near_angle(vst_angle, 270)) {
            tx = x + dy;
            ty = y + dx;
        } else {
            ok = 0;
        }
    }
    if (ok) {
        GEN_RAISE(dml__fsym_vst_decode(base));
        bool small = std::abs(tx) <= 1 && std::abs(ty) <= 1;
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        int t = 0, s = 0;
        if (dml__fsymlib_name_to_struc(base, 0, &struc) == E_OK) {
            GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &struc, &t, &s));
            if (!small) {
                int st_t = 0, st_s = -1;
                int st = dml__fsymlib_struc_stretch(&struc, jobid, tx, ty, 0, &st_t, &st_s);
                if (st == DML_FSYMLIB_STATUS_SIZE)
                    return DML_FSYM_STATUS_STRETCH;
                GEN_RAISE(st);
                if (st_s != -1) {
                    t = st_t;
                    s = st_s;
                } else {
                    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &struc, &t, &s));
                }
            }
            if (vst_angle != 0)
                GEN_RAISE(dml__fsym_rotate(t, s, vst_angle, 0, id, new_sym_type_p, new_sym_p));
            else
                *new_sym_type_p = t, *new_sym_p = s;
            return E_OK;
        }
        int found = 0;
        GEN_RAISE(lookup(id, base, &found, &t, &s));
        if (found && small) {
            if (vst_angle != 0)
                GEN_RAISE(dml__fsym_rotate(t, s, vst_angle, 0, id, new_sym_type_p, new_sym_p));
            else
                *new_sym_type_p = t, *new_sym_p = s;
            return E_OK;
        }
        if (found) {
            to_type = t;
            to_sym = s;
            dx = tx;
            dy = ty;
            angle = vst_angle;
        }
    }

    int work = NULL_DID;
    GEN_RAISE(work_copy(jobid, to_type, to_sym, &work));
    char base_name[LEN_NAME + 1];
    char vname[LEN_NAME + 1];
    int full = 0;
    int st = dml__fsym_get_name(base_name, 0, to_type, to_sym);
    if (st == E_OK)
        st = dml__fsym_unique_name(base_name, vst_suffix(dx, dy, angle).c_str(), jobid, vname, &full);
    if (st == E_OK && full) {
        int found = 0, t = 0, s = 0;
        st = lookup(id, vname, &found, &t, &s);
        if (st == E_OK && found) {
            drop_symbol(work);
            *new_sym_type_p = t;
            *new_sym_p = s;
            return E_OK;
        }
    }
    int next = st == E_OK ? first_feature(work) + 1 : 0;
    if (st == E_OK && !GEN_CHECK(next != 0))
        st = DML_FSYM_STATUS_ARG;
    const dml_f_struc *surf = st == E_OK ? &DML_LYR_F(dml_table[work].ptr.lyr)[next - 1] : nullptr;
    if (st == E_OK && !GEN_CHECK(F_TYPE (surf) == DML_F_TYPE_SURFACE))
        st = DML_FSYM_STATUS_ARG;
    mat_cont_struc *cont = nullptr;
    if (st == E_OK)
        st = mat__cont_dup(F_SURFACE_CONT(surf), &cont, __FILE__, __LINE__);
    unsigned char left = 0;
    if (st == E_OK)
        st = mat__cont_resize_hi_prec(&cont, dx / 2, dy / 2, &left);
    if (st == E_OK && (!left || C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM))
        st = DML_FSYM_STATUS_STRETCH;
    int lyrid = NULL_DID;
    if (st == E_OK)
        st = surface_symbol(jobid, vname, cont, angle, 0, &lyrid);
    if (L_PTR(cont))
        mat__cont_free(cont);
    drop_symbol(work);
    if (st == DML_FSYM_STATUS_STRETCH)
        return st;
    GEN_RAISE(st);
    *new_sym_type_p = DML_F_SYM_SPECIAL;
    *new_sym_p = lyrid;
    return E_OK;
}

/* dml__fsym_stretch_cont
 *     The layer of a special symbol drawn by a library contour stretched by
 *     dx and dy (rounded to 0.1 mil), named from lib_name with "_vst_";
 *     an existing symbol of that name is reused.
 * Returns 0, 43010 for a stretch of at most 1 unit or one that leaves
 * nothing, 43001, or a passed status. */
int dml__fsym_stretch_cont(const mat_cont_struc *lib_cont, const char *lib_name, int dx, int dy, int id,
                           int *new_sym_p)
{
    GEN_ASSERT(L_PTR (lib_cont) && L_PTR (lib_name) && L_PTR (new_sym_p), DML_FSYM_STATUS_ARG);
    *new_sym_p = NULL_DID;
    dx = round_tenth(dx);
    dy = round_tenth(dy);
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        return DML_FSYM_STATUS_STRETCH;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    char name[LEN_NAME + 1];
    int full = 0;
    GEN_RAISE(dml__fsym_unique_name(lib_name, vst_suffix(dx, dy, 0).c_str(), jobid, name, &full));
    if (full) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__fsym_exists(jobid, name, 2, &exists, &lyrid));
        if (exists && lyrid != NULL_DID) {
            *new_sym_p = lyrid;
            return E_OK;
        }
    }
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cont_dup(lib_cont, &cont, __FILE__, __LINE__));
    unsigned char left = 0;
    int st = mat__cont_resize_hi_prec(&cont, dx / 2, dy / 2, &left);
    if (st == E_OK && (!left || C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM))
        st = DML_FSYM_STATUS_STRETCH;
    int lyrid = NULL_DID;
    if (st == E_OK)
        st = surface_symbol(jobid, name, cont, 0, 0, &lyrid);
    if (L_PTR(cont))
        mat__cont_free(cont);
    if (st == DML_FSYM_STATUS_STRETCH)
        return st;
    GEN_RAISE(st);
    *new_sym_p = lyrid;
    return E_OK;
}

/* dml__fsym_save_prepare
 *     Prepares a symbol entity for saving: a standard symbol of a family the
 *     job format cannot name gets its "_spc" copy (made once), a derived
 *     symbol with a size offset takes its "_inc_" name; with clear, the copy
 *     and the derived symbol lose their dependency and are saved as
 *     ordinary special symbols. *lyrid_p is the layer to write or NULL_DID;
 *     *spc_symid_p (may be NULL) the "_spc" symbol made now, else NULL_DID.
 * Returns 0, 43001, or a passed status. */
int dml__fsym_save_prepare(int symid, int *lyrid_p, int *spc_symid_p, int clear)
{
    GEN_ASSERT(L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    *lyrid_p = NULL_DID;
    if (L_PTR(spc_symid_p))
        *spc_symid_p = NULL_DID;
    GEN_ASSERT(IS_SYM (symid), DML_FSYM_STATUS_ARG);
    dml_id_list_struc children;
    GEN_RAISE(dml__data_children_get(symid, &children));
    int sym_lyrid = NULL_DID;
    for (int i = 0; i < children.num_ids; i++)
        if (IS_LYR(children.ids[i]))
            sym_lyrid = children.ids[i];
    if (children.ids)
        GEN_FREE(children.ids);
    GEN_ASSERT(IS_LYR (sym_lyrid), DML_FSYM_STATUS_ARG);

    bool is_std = dml_table[symid].ptr.stp->standard_fsym != 0;
    if (is_std) {
        char std_flag = 0;
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        GEN_RAISE(dml__fsymlib_lyr_struc(sym_lyrid, &std_flag, &struc));
        bool unnamed = (struc.type >= DML_FSYMLIB_TYPE_DONUT_SR && struc.type <= DML_FSYMLIB_TYPE_DONUT_O) ||
                       (struc.type >= DML_FSYMLIB_TYPE_THERMAL_RS && struc.type <= DML_FSYMLIB_TYPE_THERMAL_O);
        if (unnamed) {
            std::string spc = std::string(dml_table[symid].name) + "_spc";
            GEN_ASSERT(spc.size() <= LEN_NAME, DML_FSYM_STATUS_ARG);
            int jobid = NULL_DID;
            GEN_RAISE(dml__data_jobid_get(symid, &jobid));
            int32_t exists = 0;
            int spc_lyr = NULL_DID;
            GEN_RAISE(dml__fsym_exists(jobid, spc.c_str(), 4, &exists, &spc_lyr));
            if (exists) {
                GEN_RAISE(dml__fsym_exists(jobid, spc.c_str(), 2, &exists, &spc_lyr));
            } else {
                GEN_RAISE(dml__fsym_create_tmp(jobid, spc.c_str(), &spc_lyr, 1));
                int spc_sym = ENT_PARENT(spc_lyr);
                int copy = NULL_DID;
                int st = dml__data_copy(symid, jobid, spc.c_str(), &copy);
                if (st == E_OK && clear)
                    st = dml__data_dependent_clear(spc_sym, 0);
                if (st == E_OK)
                    st = dml__data_mark_changed_tree(spc_sym);
                if (st == E_OK) {
                    dml_data_arg arg = DML_ARG("standard_fsym", 0);
                    st = dml__data_set(spc_sym, &arg, 1);
                }
                if (st != E_OK) {
                    drop_symbol(spc_lyr);
                    GEN_RAISE(st);
                }
                if (L_PTR(spc_symid_p))
                    *spc_symid_p = spc_sym;
            }
            *lyrid_p = spc_lyr;
        }
    }

    bool dep = false;
    int orig = NULL_DID, orig_type = -1;
    GEN_RAISE(dml__data_dependent_orig(symid, &dep, &orig, &orig_type));
    if (dep) {
        int offset = 0;
        GEN_RAISE(dml__data_dependent_offset(symid, &offset));
        if (offset != 0) {
            char *renamed = nullptr;
            GEN_RAISE(gen__str_replace(dml_table[symid].name, "..inc..", "_inc_", &renamed));
            std::string saved_name = renamed;
            GEN_FREE(renamed);
            /* the layer keeps the symbol's name, so that it is still found by it */
            for (int id : {sym_lyrid, symid}) {
                dml_data_arg args[2] = {DML_ARG("name", saved_name.c_str()), DML_ARG("db_name", saved_name.c_str())};
                GEN_RAISE(dml__data_set(id, args, 2));
            }
        }
        *lyrid_p = sym_lyrid;
        if (clear)
            GEN_RAISE(dml__data_dependent_clear(symid, 0));
    }
    if (!is_std)
        GEN_RAISE(dml__f_sym_lyr_prepare(sym_lyrid));
    return E_OK;
}

/* dml__fsym_rotation
 *     The rotation a special, non-standard symbol carries when its name is a
 *     standard name with a rotation suffix; 0 otherwise and for round and
 *     square. */
int dml__fsym_rotation(int sym, int sym_type, double *rotation_p)
{
    GEN_ASSERT(L_PTR (rotation_p), DML_FSYM_STATUS_ARG);
    *rotation_p = 0;
    if (sym_type != DML_F_SYM_SPECIAL)
        return E_OK;
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    int is_std = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_std));
    if (is_std)
        return E_OK;
    char yes = 0;
    double rot = 0;
    GEN_RAISE(dml__fsymlib_is_std_rot_name(dml_table[sym].name, &yes, nullptr, &rot));
    if (yes)
        *rotation_p = rot;
    return E_OK;
}

/* dml__fsym_rot_base
 *     For a special symbol named with a rotation suffix: the symbol of the
 *     base name, made when the job lacks it by turning a pad of the symbol
 *     back (and mirroring it back). *has_base_p 0 when the name carries no
 *     rotation suffix (the outputs are then the symbol itself). */
int dml__fsym_rot_base(int sym_type, int sym, int *has_base_p, double *rotation_p, int *mirror_p,
                       int *base_sym_type_p, int *base_sym_p)
{
    GEN_ASSERT(L_PTR (has_base_p) && L_PTR (rotation_p) && L_PTR (mirror_p) && L_PTR (base_sym_type_p) &&
                   L_PTR (base_sym_p),
               DML_FSYM_STATUS_ARG);
    *has_base_p = 0;
    *rotation_p = 0;
    *mirror_p = 0;
    *base_sym_type_p = sym_type;
    *base_sym_p = sym;
    if (sym_type != DML_F_SYM_SPECIAL)
        return E_OK;
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    int rotated = 0, mirror = 0;
    double rotation = 0;
    char base[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_rot_parse(dml_table[sym].name, &rotated, base, &rotation, &mirror));
    if (!rotated)
        return E_OK;
    *has_base_p = 1;
    *rotation_p = rotation;
    *mirror_p = mirror;
    int found = 0, t = 0, s = 0;
    GEN_RAISE(lookup(sym, base, &found, &t, &s));
    if (found) {
        *base_sym_type_p = t;
        *base_sym_p = s;
        return E_OK;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(sym, &jobid));
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_create(jobid, base, &lyrid, 1));
    double back = mat__trans_angle_neg(rotation);
    bool quarter = near_angle(back, 0) || near_angle(back, 90) || near_angle(back, 180) || near_angle(back, 270) ||
                   near_angle(back, 360);
    int st = add_pad(lyrid, DML_F_SYM_SPECIAL, sym);
    if (st == E_OK && !quarter)
        st = dml__fglobal_contourize(lyrid, 0, 0, 0, nullptr, nullptr, nullptr);
    if (st == E_OK) {
        /* the mirror is undone first: the symbol was turned, then mirrored */
        dml_f_change_struc change;
        std::memset(&change, 0, sizeof(change));
        change.x_factor = change.y_factor = 1;
        int count = 0;
        if (mirror) {
            change.flags = DML_F_CHANGE_MIRROR;
            st = dml__fglobal_change(lyrid, 0, nullptr, &change, &count, nullptr);
        }
        if (st == E_OK && back != 0) {
            change.flags = DML_F_CHANGE_ROTATE;
            change.angle = back;
            st = dml__fglobal_change(lyrid, 0, nullptr, &change, &count, nullptr);
        }
    }
    if (st == E_OK)
        st = dml__f_lyr_calc_limits(lyrid);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *base_sym_type_p = DML_F_SYM_SPECIAL;
    *base_sym_p = lyrid;
    return E_OK;
}

/* dml__fsym_inc_get
 *     The layer of a "..inc.." name: the job's symbol of that name (named in
 *     mils), else a new symbol holding a pad of the base resized by the
 *     offset. A missing base is 43005 with the text "Base Symbol : %s". */
int dml__fsym_inc_get(int id, const char *name, int units, int *sym_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (sym_p), DML_FSYM_STATUS_ARG);
    *sym_p = NULL_DID;
    char base[LEN_NAME + 1];
    int offset = 0;
    GEN_RAISE(dml__fsym_inc_parse(name, units, base, &offset));
    char mil_name[LEN_NAME + 1];
    gen__str_cpy(mil_name, name, LEN_NAME);
    if (units == 1 && offset != 0)
        GEN_RAISE(dml__fsym_inc_format(mil_name, 0, base, offset));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, mil_name, 2, &exists, &lyrid));
    if (exists && lyrid != NULL_DID) {
        *sym_p = lyrid;
        return E_OK;
    }
    int found = 0, t = 0, s = 0;
    GEN_RAISE(lookup(jobid, base, &found, &t, &s));
    if (!found) {
        gen__err_ext_set(DML_FSYM_STATUS_NO_SYM, "Base Symbol : %s", base);
        return DML_FSYM_STATUS_NO_SYM;
    }
    GEN_RAISE(dml__fsym_create(jobid, mil_name, &lyrid, 1));
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, t);
    pad.sym = s;
    pad.ind = -1;
    int st = dml__f_resize(&pad, offset, nullptr);
    if (st == E_OK && F_SYM_TYPE(&pad) == DML_F_SYM_SPECIAL && pad.sym == lyrid)
        pad.sym = s; /* a symbol never draws itself: the pad keeps its base */
    if (st == E_OK)
        st = dml__f_add(lyrid, &pad, nullptr, nullptr);
    if (st == E_OK)
        st = dml__f_lyr_calc_limits(lyrid);
    if (st != E_OK) {
        drop_symbol(lyrid);
        GEN_RAISE(st);
    }
    *sym_p = lyrid;
    return E_OK;
}

/* dml__fsym_dependent_check
 *     Whether a derived symbol still draws like its original resized by the
 *     offset and turned by the rotation (within 1 mil). */
int dml__fsym_dependent_check(int id, int sym, int orig_type, int orig_sym, int offset, double rotation,
                              int *equal_p)
{
    GEN_ASSERT(L_PTR (equal_p), DML_FSYM_STATUS_ARG);
    *equal_p = 0;
    GEN_RAISE(dml__fsym_check(DML_F_SYM_SPECIAL, sym));
    GEN_RAISE(dml__fsym_check(orig_type, orig_sym));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int work = NULL_DID;
    int t = orig_type, s = orig_sym;
    int st = E_OK;
    if (orig_type == DML_F_SYM_SPECIAL) {
        st = work_copy(jobid, orig_type, orig_sym, &work);
        if (st == E_OK) {
            dml_data_arg arg = DML_ARG("standard_fsym", 0);
            st = dml__data_set(ENT_PARENT(work), &arg, 1);
        }
        /* the copy is its own base, so that every symbol made from it is new */
        if (st == E_OK)
            st = dml__data_dependent_clear(ENT_PARENT(work), 1);
        s = work;
    }
    int made = NULL_DID;
    if (st == E_OK && offset != 0) {
        if (t == DML_F_SYM_SPECIAL) {
            st = dml__fsym_resize(t, s, jobid, offset, &made);
            s = made;
        } else {
            s = std::max(0, s + offset);
        }
    }
    int rt = t, rs = s;
    if (st == E_OK && s != NULL_DID && rotation != 0) {
        if (t == DML_F_SYM_SPECIAL)
            st = dml__fsym_rotate_tmp(t, s, rotation, 0, jobid, &rt, &rs);
        else
            st = dml__fsym_rotate_tmp_name(t, s, rotation, 0, jobid, &rt, &rs);
    }
    if (st == E_OK && s != NULL_DID) {
        dml_f_struc a, b;
        std::memset(&a, 0, sizeof(a));
        std::memset(&b, 0, sizeof(b));
        F_SET_TYPE(&a, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&a, DML_F_SYM_SPECIAL);
        a.sym = sym;
        a.ind = -1;
        F_SET_TYPE(&b, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&b, rt);
        b.sym = rs;
        b.ind = -1;
        st = dml__fsym_f_equal(&a, nullptr, &b, DML_UNITS_PER_MIL, equal_p);
    }
    /* only the temporary symbols made for the comparison go */
    if (rt == DML_F_SYM_SPECIAL && rs != s && IS_FSYM(rs) && dml_table[ENT_PARENT(rs)].temporary)
        drop_symbol(rs);
    if (made != NULL_DID && made != work && IS_FSYM(made) && dml_table[ENT_PARENT(made)].temporary)
        drop_symbol(made);
    if (work != NULL_DID)
        drop_symbol(work);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__fsym_get_base
 *     The symbol a derived symbol was made from (its original names the
 *     original symbol or that symbol's layer); NULL_DID when it is not
 *     derived. Returns 0 or 43001. */
int dml__fsym_get_base(int symid, int *base_p, int flag1, int flag2)
{
    (void)flag1, (void)flag2;
    GEN_ASSERT(IS_SYM(symid) && L_PTR(base_p), 43001);
    *base_p = NULL_DID;
    bool dep = false;
    int orig = NULL_DID;
    GEN_RAISE(dml__data_dependent_orig(symid, &dep, &orig, nullptr));
    if (dep)
        *base_p = IS_FSYM(orig) ? ENT_PARENT(orig) : IS_SYM(orig) ? orig : NULL_DID;
    return E_OK;
}
