/* dml_f_rotname.cpp
 *     Rotation suffixes of symbol names ("_90", "_180", "_270") and the
 *     editor context in which turning a pad by quarter turns renames its
 *     standard symbol (rect100x50 turned by 90 is rect50x100) and keeps the
 *     pad at orientation 0. */
#include "dml.h"

#include <cctype>
#include <cstring>
#include <utility>

#define BAD_UNITS_VAL -111

/* The editor context: set by the editor around its feature edits. */
static bool glbEditorSet = false;
static int glbEditorUnits = BAD_UNITS_VAL;
static int glbStepId = NULL_DID;

/* dml__f_editor_ctx_set, dml__f_editor_ctx_reset
 *     Sets and clears the editor context. */
int dml__f_editor_ctx_set(int units, int stpid)
{
    glbEditorSet = true;
    glbEditorUnits = units;
    glbStepId = stpid;
    return E_OK;
}

int dml__f_editor_ctx_reset(void)
{
    glbEditorSet = false;
    glbEditorUnits = BAD_UNITS_VAL;
    glbStepId = NULL_DID;
    return E_OK;
}

/* dml__f_editor_ctx_get
 *     Whether the editor context is set: *set_p 1 or 0. Returns 0. */
int dml__f_editor_ctx_get(int *set_p)
{
    GEN_ASSERT(L_PTR (set_p), DML_F_STATUS_ARG);
    *set_p = glbEditorSet ? 1 : 0;
    return E_OK;
}

/* The first "_" of a name when a digit follows it, else null. */
static char *dml_rotname_suffix_pos(char *name)
{
    char *us = std::strchr(name, '_');
    return (us && std::isdigit((unsigned char)us[1])) ? us : nullptr;
}

/* dml__f_sym_name_suffix
 *     Parses the text after the "_" of a name: at most 5 characters, a
 *     leading "0" skipped, digits and at most one "." (digits after it only
 *     when the text begins with "0", and not counted); the counted digits
 *     must read 90, 180 or 270. An empty text is angle 0. */
int dml__f_sym_name_suffix(const char *suffix, int *angle_p, int *ok_p)
{
    GEN_ASSERT(L_PTR (suffix) && L_PTR (angle_p) && L_PTR (ok_p), DML_F_STATUS_ARG);
    *ok_p = 0;
    *angle_p = 0;
    size_t len = std::strlen(suffix);
    if (len == 0) {
        *ok_p = 1;
        return E_OK;
    }
    if (len > 5)
        return E_OK;
    const bool lead0 = suffix[0] == '0';
    const char *p = lead0 ? suffix + 1 : suffix;
    char digits[8] = "";
    int nd = 0;
    bool dot = false;
    for (; *p; p++) {
        if (*p == '.') {
            if (dot)
                return E_OK;
            dot = true;
        } else if (std::isdigit((unsigned char)*p)) {
            if (dot) {
                if (!lead0)
                    return E_OK;
            } else {
                digits[nd++] = *p;
            }
        } else {
            return E_OK;
        }
    }
    digits[nd] = '\0';
    if (std::strcmp(digits, "90") == 0)
        *angle_p = 90;
    else if (std::strcmp(digits, "180") == 0)
        *angle_p = 180;
    else if (std::strcmp(digits, "270") == 0)
        *angle_p = 270;
    else
        return E_OK;
    *ok_p = 1;
    return E_OK;
}

/* dml__f_sym_name_can_modify
 *     1 when the name's suffix (if any) is a rotation suffix and its base is
 *     a standard symbol of the families SQUARE to OCTAGON. */
int dml__f_sym_name_can_modify(int units, const char *sym_name, int *can_modify_name)
{
    GEN_ASSERT(L_PTR (can_modify_name), DML_F_STATUS_ARG);
    *can_modify_name = 0;
    GEN_ASSERT(L_PTR (sym_name), DML_F_STATUS_ARG);
    char base[LEN_PATH + 1];
    gen__str_ncpy(base, sym_name, sizeof(base) - 1);
    char *us = dml_rotname_suffix_pos(base);
    if (us) {
        int angle = 0, ok = 0;
        GEN_RAISE(dml__f_sym_name_suffix(us + 1, &angle, &ok));
        if (!ok)
            return E_OK;
        *us = '\0';
    }
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    if (dml__fsymlib_name_to_struc(base, units, &struc) != E_OK)
        return E_OK;
    *can_modify_name = struc.type >= DML_FSYMLIB_TYPE_SQUARE && struc.type <= DML_FSYMLIB_TYPE_OCTAGON;
    return E_OK;
}

/* dml__f_corners_rot
 *     The corner flags of a rounded or chamfered rectangle turned by a
 *     multiple of 90 degrees. */
int dml__f_corners_rot(int32_t *corners, int rotation)
{
    GEN_ASSERT(L_PTR (corners), DML_F_STATUS_ARG);
    int k = ((rotation / 90) % 4 + 4) % 4;
    GEN_ASSERT((IS_BOUNDED(k, 4)), DML_F_STATUS_ARG);
    GEN_RAISE(dml__fsymlib_corners_rotate(corners, k * 90));
    return E_OK;
}

/* The parameters of a standard symbol turned by a quarter-turn rotation;
 * *changed_p 0 for a family whose name does not follow rotation. */
static int dml_rotname_turn(sym_struc *s, int rotation, bool *changed_p)
{
    const bool swap = rotation == 90 || rotation == 270;
    *changed_p = true;
    switch (s->type) {
    case DML_FSYMLIB_TYPE_SQUARE:
        break;
    case DML_FSYMLIB_TYPE_RECT:
    case DML_FSYMLIB_TYPE_OVAL:
    case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_OCTAGON:
        if (swap)
            std::swap(s->u.rect.width, s->u.rect.height);
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C: {
        if (swap)
            std::swap(s->u.rect_r.width, s->u.rect_r.height);
        int32_t *c = s->u.rect_r.corners;
        if (c[0] || c[1] || c[2] || c[3])
            GEN_RAISE(dml__f_corners_rot(c, rotation));
        break;
    }
    default:
        *changed_p = false;
    }
    return E_OK;
}

/* dml__f_sym_name_rot
 *     The name of the symbol turned by a multiple of 90 degrees: a rotation
 *     suffix is folded into the rotation and dropped; standard symbols of the
 *     families SQUARE to OCTAGON take their turned parameters. */
int dml__f_sym_name_rot(int units, char *sym_name, int rotation)
{
    GEN_ASSERT((L_PTR (sym_name)), DML_F_STATUS_ARG);
    if ((rotation % 90) != 0) {
        gen__log_report("INTERNAL", "((rotation%%90) == 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return DML_F_STATUS_ARG;
    }
    char base[LEN_PATH + 1];
    gen__str_ncpy(base, sym_name, sizeof(base) - 1);
    char *us = dml_rotname_suffix_pos(base);
    const bool had_suffix = us != nullptr;
    if (had_suffix) {
        int angle = 0, is_orthogonal_orig_rot = 0;
        GEN_RAISE(dml__f_sym_name_suffix(us + 1, &angle, &is_orthogonal_orig_rot));
        GEN_ASSERT((is_orthogonal_orig_rot), DML_F_STATUS_ARG);
        *us = '\0';
        rotation += angle;
    }
    rotation = (int)mat__trans_angle_norm((double)rotation);
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    char name[LEN_PATH + 1];
    if (rotation != 0) {
        if (dml__fsymlib_name_to_struc(base, had_suffix ? 0 : units, &struc) != E_OK)
            return E_OK;
        bool changed = false;
        GEN_RAISE(dml_rotname_turn(&struc, rotation, &changed));
        if (!changed)
            return E_OK;
        GEN_RAISE(dml__fsymlib_struc_to_name(&struc, units, name));
    } else {
        if (!had_suffix)
            return E_OK;
        std::strcpy(name, base);
        if (units != 0 && dml__fsymlib_name_to_struc(base, 0, &struc) == E_OK &&
            struc.type != DML_FSYMLIB_TYPE_NULL)
            GEN_RAISE(dml__fsymlib_struc_to_name(&struc, units, name));
    }
    std::strcpy(sym_name, name);
    return E_OK;
}

/* dml__f_sym_name_norm
 *     Re-formats the standard base of a suffixed name, keeping the suffix. */
int dml__f_sym_name_norm(char *sym_name)
{
    GEN_ASSERT(L_PTR (sym_name), DML_F_STATUS_ARG);
    char *us_pos = std::strchr(sym_name, '_');
    GEN_ASSERT((L_PTR (us_pos) && isdigit(*(us_pos+1))), DML_F_STATUS_ARG);
    char angle[56];
    GEN_CHECK((STRLEN(us_pos) <= (sizeof(angle)-1)));
    gen__str_ncpy(angle, us_pos, sizeof(angle) - 1);
    *us_pos = '\0';
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    char name[LEN_PATH + 1];
    std::strcpy(name, sym_name);
    if (dml__fsymlib_name_to_struc(sym_name, 0, &struc) == E_OK)
        GEN_RAISE(dml__fsymlib_struc_to_name(&struc, 0, name));
    std::strcat(name, angle);
    std::strcpy(sym_name, name);
    return E_OK;
}

/* dml__f_rotate_sym
 *     Rotates a feature about (x, y); in an editor context a pad of a
 *     standard symbol that follows quarter turns takes the symbol of its
 *     turned name and orientation 0. */
int dml__f_rotate_sym(dml_f_struc *f, int x, int y, double angle)
{
    GEN_RAISE(dml__f_rotate(f, x, y, angle));
    if (!glbEditorSet)
        return E_OK;
    GEN_ASSERT(((glbEditorUnits != BAD_UNITS_VAL) && (glbStepId != NULL_DID)), DML_F_STATUS_ARG);
    if (F_TYPE(f) != DML_F_TYPE_PAD || F_ORIENT(f) > 3)
        return E_OK;
    char name[LEN_PATH + 1];
    GEN_RAISE(dml__fsym_get_name(name, glbEditorUnits, F_SYM_TYPE(f), f->sym));
    int can_modify = 0;
    GEN_RAISE(dml__f_sym_name_can_modify(glbEditorUnits, name, &can_modify));
    if (!can_modify)
        return E_OK;
    GEN_RAISE(dml__f_sym_name_rot(glbEditorUnits, name, F_ORIENT(f) * 90));
    int sym_type = 0, sym = 0;
    GEN_RAISE(dml__fsym_get_by_name(glbStepId, name, glbEditorUnits, 0, &sym_type, &sym));
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = sym;
    F_SET_ORIENT(f, 0);
    f->angle = 0;
    return E_OK;
}
