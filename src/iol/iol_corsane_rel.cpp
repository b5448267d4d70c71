/* iol_corsane_rel.cpp
 *     The relations of a layer on disk: the relation entity that every layer
 *     reads, its "relations" text table (one block per relation, values in
 *     inches) in the layer's relation folder when the relations switch is
 *     set, and the saved table of the layer whose features were written last,
 *     through which relations follow their features into the new file. */
#include "iol.h"
#include "iol_commit.h"

#include "dml.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#define INCH ((double)DML_UNITS_PER_INCH)

namespace
{

/* The switch word; bit 6 enables relations files. Nothing in the program
 * sets it. */
int rel_switch = 0;

bool rel_files_on() { return (rel_switch & IOL_CORSANE_SWITCH_REL) != 0; }

/* ---- The file's records ---- */

struct file_feat {
    int32_t index;
    int32_t mode;
};

struct file_formula {
    char text[200];
};

struct file_ref {
    int32_t type;
    file_feat feature;
    file_formula formula;
};

struct file_dim {
    int32_t dmode;
    double dx, dy, angle;
    int32_t linetype;
    int32_t is_special;
    file_ref source_f, dest_f;
};

struct file_con {
    file_ref f1, f2, fc;
    int32_t mode;
    double size1, size2;
    int32_t type_x, type_y;
    int32_t point_rel_2_f1;
    int32_t func;
    int32_t intersect;
    double radius;
};

struct file_prm {
    int32_t ang_arrmode, dim_arrmode, ang_boxmode, dim_boxmode, inline_mode, outline_mode;
    char font_spec[10];
    char text_sufx[10];
};

struct file_grp {
    file_prm prm;
    double dim_x, dim_y, ang_x, ang_y;
};

struct file_rel {
    int32_t version;
    int32_t rel_type;
    file_dim dim;
    file_con con;
    file_grp graphic;
};

struct file_rels {
    file_rel *rels;
    int32_t num_rels;
};

file_feat feat_tmpl;
file_formula formula_tmpl;
file_ref ref_tmpl;
file_dim dim_tmpl;
file_con con_tmpl;
file_prm prm_tmpl;
file_grp grp_tmpl;
file_rel rel_tmpl;
file_rels rels_tmpl;

#define N_OPTS(o) ((int)(sizeof(o) / sizeof((o)[0])))
#define F_INT(key, def, field, tmpl) {key, GEN_TXT_INT, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define F_DBL(key, def, field, tmpl) {key, GEN_TXT_DOUBLE, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define F_STR(key, def, field, tmpl)                                                                       \
    {key, GEN_TXT_STRING, def, &(tmpl).field, &(tmpl), (int)sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
#define F_OPT(kind, key, def, field, tmpl, opts)                                                           \
    {key, kind, def, &(tmpl).field, &(tmpl), 0, N_OPTS(opts), opts, NULL, NULL, NULL}
#define F_REC(key, field, tmpl, fields)                                                                    \
    {key, GEN_TXT_RECORD, NULL, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, fields}

const gen_txt_opt_struc rel_type_opts[] = {{DML_REL_TYPE_DIM, "dim"}, {DML_REL_TYPE_CON, "con"}};
const gen_txt_opt_struc ref_type_opts[] = {{DML_REL_REF_FEAT, "feat"}, {DML_REL_REF_FORMULA, "formula"}};
const gen_txt_opt_struc point_opts[] = {{0, "all"}, {1, "ps"}, {2, "pe"}};
const gen_txt_opt_struc dmode_opts[] = {{0, "dist"}, {1, "dxdy"}};
const gen_txt_opt_struc linetype_opts[] = {{0, "horz"}, {1, "vert"}, {2, "diag"}};
const gen_txt_opt_struc con_mode_opts[] = {{0, "corner"}, {1, "round"}, {2, "chamfer"}};
const gen_txt_opt_struc size_opts[] = {{0, "dist"}, {1, "angle"}};
const gen_txt_opt_struc func_opts[] = {{0, "line2arc"}, {1, "line2circle"}, {2, "circle2line"}, {3, "circle2circle"}};
const gen_txt_opt_struc arr_opts[] = {{0, "edge"}, {1, "full"}, {2, "none"}};
const gen_txt_opt_struc box_opts[] = {{0, "sqr"}, {1, "rnd"}, {2, "none"}, {3, "empty"}};
const gen_txt_opt_struc inline_opts[] = {{0, "all"}, {1, "none"}};
const gen_txt_opt_struc outline_opts[] = {{0, "all"}, {1, "horizontal"}, {2, "vertical"}};

const gen_txt_field_struc feat_fields[] = {F_INT("\"index\"", "0", index, feat_tmpl),
                                           F_OPT(GEN_TXT_OPTION, "\"mode\"", "all", mode, feat_tmpl, point_opts),
                                           {}};

const gen_txt_field_struc formula_fields[] = {F_STR("\"text\"", "", text, formula_tmpl), {}};

/* "type" chooses which of the two blocks after it is written. */
const gen_txt_field_struc ref_fields[] = {F_OPT(GEN_TXT_SELECT, "\"type\"", "feat", type, ref_tmpl, ref_type_opts),
                                          F_REC("\"feature\"", feature, ref_tmpl, feat_fields),
                                          F_REC("\"formula\"", formula, ref_tmpl, formula_fields),
                                          {}};

const gen_txt_field_struc dim_fields[] = {F_OPT(GEN_TXT_OPTION, "\"dmode\"", "dist", dmode, dim_tmpl, dmode_opts),
                                          F_DBL("\"dx\"", "0", dx, dim_tmpl),
                                          F_DBL("\"dy\"", "0", dy, dim_tmpl),
                                          F_DBL("\"angle\"", "0", angle, dim_tmpl),
                                          F_OPT(GEN_TXT_OPTION, "\"linetype\"", "horz", linetype, dim_tmpl,
                                                linetype_opts),
                                          F_INT("\"is_special\"", "0", is_special, dim_tmpl),
                                          F_REC("\"source_f\"", source_f, dim_tmpl, ref_fields),
                                          F_REC("\"dest_f\"", dest_f, dim_tmpl, ref_fields),
                                          {}};

const gen_txt_field_struc con_fields[] = {
    F_REC("\"feature-1\"", f1, con_tmpl, ref_fields),
    F_REC("\"feature-2\"", f2, con_tmpl, ref_fields),
    F_REC("\"feature-c\"", fc, con_tmpl, ref_fields),
    F_OPT(GEN_TXT_OPTION, "\"mode\"", "corner", mode, con_tmpl, con_mode_opts),
    F_DBL("\"size1\"", "0", size1, con_tmpl),
    F_DBL("\"size2\"", "0", size2, con_tmpl),
    F_OPT(GEN_TXT_OPTION, "\"type_x\"", "dist", type_x, con_tmpl, size_opts),
    F_OPT(GEN_TXT_OPTION, "\"type_y\"", "dist", type_y, con_tmpl, size_opts),
    F_OPT(GEN_TXT_OPTION, "\"point_rel_2_f1\"", "all", point_rel_2_f1, con_tmpl, point_opts),
    F_OPT(GEN_TXT_OPTION, "\"func\"", "line2arc", func, con_tmpl, func_opts),
    F_INT("\"intersect\"", "0", intersect, con_tmpl),
    F_DBL("\"radius\"", "0", radius, con_tmpl),
    {}};

const gen_txt_field_struc prm_fields[] = {
    F_OPT(GEN_TXT_OPTION, "\"ang_arrmode\"", "none", ang_arrmode, prm_tmpl, arr_opts),
    F_OPT(GEN_TXT_OPTION, "\"dim_arrmode\"", "none", dim_arrmode, prm_tmpl, arr_opts),
    F_OPT(GEN_TXT_OPTION, "\"ang_boxmode\"", "none", ang_boxmode, prm_tmpl, box_opts),
    F_OPT(GEN_TXT_OPTION, "\"dim_boxmode\"", "none", dim_boxmode, prm_tmpl, box_opts),
    F_OPT(GEN_TXT_OPTION, "\"inline_mode\"", "all", inline_mode, prm_tmpl, inline_opts),
    F_OPT(GEN_TXT_OPTION, "\"outline_mode\"", "all", outline_mode, prm_tmpl, outline_opts),
    F_STR("\"font_spec\"", "cbr12", font_spec, prm_tmpl),
    F_STR("\"text_sufx\"", "", text_sufx, prm_tmpl),
    {}};

const gen_txt_field_struc grp_fields[] = {F_REC("\"grp-params\"", prm, grp_tmpl, prm_fields),
                                          F_DBL("\"dim_x\"", "0", dim_x, grp_tmpl),
                                          F_DBL("\"dim_y\"", "0", dim_y, grp_tmpl),
                                          F_DBL("\"ang_x\"", "0", ang_x, grp_tmpl),
                                          F_DBL("\"ang_y\"", "0", ang_y, grp_tmpl),
                                          {}};

/* "rel_type" chooses which of the two blocks after it is written. */
const gen_txt_field_struc rel_fields[] = {
    F_INT("\"version\"", "0", version, rel_tmpl),
    F_OPT(GEN_TXT_SELECT, "\"rel_type\"", "dim", rel_type, rel_tmpl, rel_type_opts),
    F_REC("\"dimension\"", dim, rel_tmpl, dim_fields),
    F_REC("\"connection\"", con, rel_tmpl, con_fields),
    F_REC("\"graphic\"", graphic, rel_tmpl, grp_fields),
    {}};

const gen_txt_field_struc rels_fields[] = {{"\"relations\"", GEN_TXT_ARRAY, NULL, &rels_tmpl.rels, &rels_tmpl,
                                            sizeof(file_rel), 0, NULL, NULL, &rels_tmpl.num_rels, rel_fields},
                                           {}};

/* Inches to units, rounded half away from zero. */
double to_units_dbl(double inch) { return std::round(inch * INCH); }

int32_t to_units(double inch)
{
    double u = to_units_dbl(inch);
    if (u > (double)INT_MAX)
        return INT_MAX;
    if (u < (double)INT_MIN)
        return INT_MIN;
    return (int32_t)u;
}

void ref_from_file(const file_ref &f, rel_f_ref *r)
{
    r->type = f.type;
    r->index = f.feature.index;
    r->mode = f.feature.mode;
    gen__str_cpy(r->text, f.formula.text, (int)sizeof(r->text) - 1);
}

void ref_to_file(const rel_f_ref &r, file_ref *f)
{
    f->type = r.type;
    f->feature.index = r.index;
    f->feature.mode = r.mode;
    gen__str_cpy(f->formula.text, r.text, (int)sizeof(f->formula.text) - 1);
}

/* A size read from the file: units for a distance, unchanged for an angle. */
double size_from_file(double v, int type) { return type == DML_REL_SIZE_DIST ? to_units_dbl(v) : v; }
double size_to_file(double v, int type) { return type == DML_REL_SIZE_DIST ? v / INCH : v; }

/* The drawing parameters between the file's record and the data model's,
 * whose fields go by the same names. */
template <typename From, typename To> void prm_copy(const From &p, To *q)
{
    q->ang_arrmode = p.ang_arrmode;
    q->dim_arrmode = p.dim_arrmode;
    q->ang_boxmode = p.ang_boxmode;
    q->dim_boxmode = p.dim_boxmode;
    q->inline_mode = p.inline_mode;
    q->outline_mode = p.outline_mode;
    gen__str_cpy(q->font_spec, p.font_spec, (int)sizeof(q->font_spec) - 1);
    gen__str_cpy(q->text_sufx, p.text_sufx, (int)sizeof(q->text_sufx) - 1);
}

void rel_from_file(const file_rel &f, int number, rel_elem *re)
{
    std::memset(re, 0, sizeof(*re));
    re->number = number;
    re->rel_type = f.rel_type;
    if (f.rel_type == DML_REL_TYPE_DIM) {
        rel_dim *d = &re->dim;
        d->dmode = f.dim.dmode;
        d->dx = to_units(f.dim.dx);
        d->dy = to_units(f.dim.dy);
        d->angle = f.dim.angle;
        d->linetype = f.dim.linetype;
        d->is_special = f.dim.is_special;
        ref_from_file(f.dim.source_f, &d->src);
        ref_from_file(f.dim.dest_f, &d->dst);
    } else {
        rel_con *c = &re->con;
        ref_from_file(f.con.f1, &c->f1);
        ref_from_file(f.con.f2, &c->f2);
        ref_from_file(f.con.fc, &c->f3);
        c->mode = f.con.mode;
        c->type_x = f.con.type_x;
        c->type_y = f.con.type_y;
        c->size1 = size_from_file(f.con.size1, c->type_x);
        c->size2 = size_from_file(f.con.size2, c->type_y);
        c->p_mode = f.con.point_rel_2_f1;
        c->func = f.con.func;
        c->intersect = f.con.intersect;
        c->radius = std::fabs(f.con.radius) < 2147483648.0 ? (int32_t)std::trunc(f.con.radius) : 0;
    }
    prm_copy(f.graphic.prm, &re->grp.prm);
    re->grp.dim_x = to_units(f.graphic.dim_x);
    re->grp.dim_y = to_units(f.graphic.dim_y);
    re->grp.ang_x = to_units(f.graphic.ang_x);
    re->grp.ang_y = to_units(f.graphic.ang_y);
}

void rel_to_file(const rel_elem &re, file_rel *f)
{
    std::memset(f, 0, sizeof(*f));
    f->version = 1;
    f->rel_type = re.rel_type;
    if (re.rel_type == DML_REL_TYPE_DIM) {
        f->dim.dmode = re.dim.dmode;
        f->dim.dx = re.dim.dx / INCH;
        f->dim.dy = re.dim.dy / INCH;
        f->dim.angle = re.dim.angle;
        f->dim.linetype = re.dim.linetype;
        f->dim.is_special = re.dim.is_special;
        ref_to_file(re.dim.src, &f->dim.source_f);
        ref_to_file(re.dim.dst, &f->dim.dest_f);
    } else {
        ref_to_file(re.con.f1, &f->con.f1);
        ref_to_file(re.con.f2, &f->con.f2);
        ref_to_file(re.con.f3, &f->con.fc);
        f->con.mode = re.con.mode;
        f->con.type_x = re.con.type_x;
        f->con.type_y = re.con.type_y;
        f->con.size1 = size_to_file(re.con.size1, re.con.type_x);
        f->con.size2 = size_to_file(re.con.size2, re.con.type_y);
        f->con.point_rel_2_f1 = re.con.p_mode;
        f->con.func = re.con.func;
        f->con.intersect = re.con.intersect;
        f->con.radius = re.con.radius;
    }
    prm_copy(re.grp.prm, &f->graphic.prm);
    f->graphic.dim_x = re.grp.dim_x / INCH;
    f->graphic.dim_y = re.grp.dim_y / INCH;
    f->graphic.ang_x = re.grp.ang_x / INCH;
    f->graphic.ang_y = re.grp.ang_y / INCH;
}

/* Whether every feature that the check of a stored relation examines is a
 * live feature of the layer. */
int refs_live(int lyrid, const rel_elem &re, bool *live_p)
{
    const rel_f_ref *refs[3] = {nullptr, nullptr, nullptr};
    if (re.rel_type == DML_REL_TYPE_DIM) {
        refs[0] = &re.dim.src, refs[1] = &re.dim.dst;
    } else if (re.rel_type == DML_REL_TYPE_CON) {
        refs[0] = &re.con.f1, refs[1] = &re.con.f2;
        if (re.con.f3.index != -1)
            refs[2] = &re.con.f3;
    }
    *live_p = true;
    for (const rel_f_ref *ref : refs) {
        if (!ref)
            continue;
        int exists = 0;
        GEN_RAISE(dml__f_exists(lyrid, ref->index, &exists));
        if (!exists) {
            *live_p = false;
            return E_OK;
        }
    }
    return E_OK;
}

bool dir_exists(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

/* The saved table: per old feature index its new index plus 1 (0: none). */
int saved_lyrid = NULL_DID;
int *saved_table = nullptr;
int num_saved_table = 0;

/* The reading of one relations file: each relation block, as soon as it is
 * read, becomes a relation (dropped when it names a feature the layer does not
 * hold) and the image keeps one slot after the first, used again by every
 * further block, so that it never grows. */
struct read_ctx {
    file_rels *img;
    int lyrid;
    std::vector<rel_elem> *out;
    int dropped;
    int status;
};
read_ctx *reading = nullptr;

int take_block(void *element)
{
    read_ctx *ctx = reading;
    const file_rel *slots = ctx->img->rels;
    if (element != (const void *)&slots[0] && element != (const void *)&slots[1])
        return 0; /* a block inside a relation */
    ctx->img->num_rels = 1;
    if (ctx->status != E_OK)
        return 1;
    rel_elem re;
    rel_from_file(*(const file_rel *)element, (int)ctx->out->size(), &re);
    bool live = true;
    ctx->status = refs_live(ctx->lyrid, re, &live);
    if (ctx->status != E_OK)
        return 1;
    if (live)
        ctx->out->push_back(re);
    else
        ctx->dropped++;
    return 0;
}

} // namespace

/* iol__corsane_switch_set_for_test
 *     Sets the switch word; only tests and benchmarks call it. */
int iol__corsane_switch_set_for_test(int word)
{
    rel_switch = word;
    return E_OK;
}

/* iol__corsane_read_relation
 *     Gives the layer its relation entity of the name (created when absent)
 *     and reads it: from the "relations" file of its folder when the switch is
 *     set and the folder exists, else empty. *relid_p = the entity. Returns 0,
 *     60001 or a callee's status; a failed file read deletes the entity. */
int iol__corsane_read_relation(int lyrid, const char *name, int *relid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (relid_p), IOL_CORSANE_STATUS_ARG);
    *relid_p = NULL_DID;
    int32_t exists = 0;
    int relid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_REL, name, lyrid, 0, &exists, &relid));
    if (!exists)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_REL, name, lyrid, 0, &relid));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    int status = iol__corsane_rel_path(relid, dir);
    if (status != E_OK) {
        dml__data_delete_no_record(relid);
        GEN_RAISE(status);
    }
    dml_data_arg r = DML_ARG("is_read", 1);
    if (!rel_files_on() || !dir_exists(dir)) {
        GEN_RAISE(dml__data_set(relid, &r, 1));
        GEN_RAISE(dml__rel_put(relid, nullptr, 0));
        *relid_p = relid;
        return E_OK;
    }
    status = iol_path_fmt(path, "%s/%s", dir, "relations");
    if (status == E_OK)
        status = iol__corsane_read_relations_file(relid, lyrid, path);
    if (status == E_OK)
        status = dml__data_set(relid, &r, 1);
    if (status != E_OK) {
        dml__data_delete_no_record(relid);
        GEN_RAISE(status);
    }
    *relid_p = relid;
    return E_OK;
}

/* iol__corsane_read_relations_file
 *     Reads the relations file at path into the relation entity, one relation
 *     per block in file order, numbered by position. Relations naming a
 *     feature the layer does not hold are dropped and the file is reported.
 *     Returns 0, 60001 or a callee's status. */
int iol__corsane_read_relations_file(int relid, int lyrid, const char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    file_rels img = {nullptr, 0};
    std::vector<rel_elem> rel;
    read_ctx ctx = {&img, lyrid, &rel, 0, E_OK};
    reading = &ctx;
    int status = gen__txt_read_str(path, &img, rels_fields, iol__corsane_file_open, iol__corsane_file_close,
                                   iol__corsane_file_close_err, nullptr, take_block, 0);
    reading = nullptr;
    if (img.rels)
        GEN_FREE(img.rels);
    GEN_RAISE(ctx.status);
    GEN_RAISE(status);
    if (ctx.dropped > 0)
        gen__log_report("WARNING", "relations naming missing features dropped (%d) - %s", ctx.dropped, path);
    GEN_RAISE(dml__rel_put(relid, rel.empty() ? nullptr : rel.data(), (int)rel.size()));
    return E_OK;
}

/* iol__corsane_write_relation
 *     Saves a relation entity when the switch is set: its "relations" file
 *     when it holds records, else the layer's whole "relation" folder goes.
 *     Returns 0, 60001 or a callee's status. */
int iol__corsane_write_relation(int relid)
{
    if (!rel_files_on())
        return E_OK;
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("parent", &parent)};
    GEN_RAISE(dml__data_get(relid, a, 2));
    GEN_ASSERT(type == DML_ENT_TYPE_REL, IOL_CORSANE_STATUS_ARG);
    int num = 0;
    GEN_RAISE(dml__rel_num(relid, &num));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    if (num > 0) {
        GEN_RAISE(iol__corsane_rel_path(relid, dir));
        GEN_RAISE(iol__corsane_mkdir(dir));
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "relations"));
        GEN_RAISE(iol__corsane_write_relations_file(relid, path));
        return E_OK;
    }
    char lyr_dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(parent, lyr_dir));
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", lyr_dir, "relation"));
    if (!dir_exists(dir))
        return E_OK;
    if (iol__corsane_commit_remove_tree(dir) != E_OK) {
        gen__log_report("ERROR", "unable to delete - %s", dir);
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* iol__corsane_write_relations_file
 *     Writes the live relations whose features all survived the last
 *     features write (through the saved table) to path. */
int iol__corsane_write_relations_file(int relid, const char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    rel_elem *rels = nullptr;
    int count = 0;
    GEN_RAISE(dml__rel_get(relid, &rels, &count));
    file_rels img = {nullptr, 0};
    file_rel *rel = (file_rel *)GEN_CALLOC(count > 0 ? count : 1, sizeof(file_rel));
    if (!rel)
        dml__rel_arr_free(rels, count);
    GEN_ASSERT(L_PTR (rel), IOL_CORSANE_STATUS_ARG);
    int status = E_OK;
    for (int i = 0; i < count && status == E_OK; i++) {
        if (R_DELETE(&rels[i]))
            continue;
        int keep = 0;
        status = iol__corsane_rel_reindex(relid, &rels[i], &keep);
        if (status == E_OK && keep)
            rel_to_file(rels[i], &rel[img.num_rels++]);
    }
    dml__rel_arr_free(rels, count);
    img.rels = rel;
    if (status == E_OK)
        status = iol__corsane_txt_write_upper(path, rels_fields, &img);
    GEN_FREE(rel);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_rel_reindex
 *     Moves the relation's feature references to the new indices of the
 *     saved table; *keep_p 0 at the first reference whose feature was not
 *     written. */
int iol__corsane_rel_reindex(int relid, rel_elem *rel, int *keep_p)
{
    GEN_ASSERT(L_PTR (rel) && L_PTR (keep_p), IOL_CORSANE_STATUS_ARG);
    int lyrid = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &a, 1));
    rel_f_ref *refs[3] = {nullptr, nullptr, nullptr};
    if (R_TYPE(rel) == DML_REL_TYPE_DIM)
        refs[0] = &rel->dim.src, refs[1] = &rel->dim.dst;
    else
        refs[0] = &rel->con.f1, refs[1] = &rel->con.f2, refs[2] = &rel->con.f3;
    *keep_p = 1;
    for (rel_f_ref *ref : refs) {
        if (!ref)
            continue;
        GEN_RAISE(iol__corsane_rel_ref_reindex(lyrid, ref, keep_p));
        if (!*keep_p)
            return E_OK;
    }
    return E_OK;
}

/* iol__corsane_rel_ref_reindex
 *     A "feat" reference of index 0 or more takes the saved table's new index
 *     (*keep_p 0 when there is none); others stay as they are. */
int iol__corsane_rel_ref_reindex(int lyrid, rel_f_ref *ref, int *keep_p)
{
    GEN_ASSERT(L_PTR (ref) && L_PTR (keep_p), IOL_CORSANE_STATUS_ARG);
    *keep_p = 1;
    if (ref->type != DML_REL_REF_FEAT || ref->index < 0)
        return E_OK;
    int new_ind = -1;
    GEN_RAISE(iol__corsane_ind_map_get(lyrid, ref->index, &new_ind));
    if (new_ind == -1) {
        *keep_p = 0;
        return E_OK;
    }
    ref->index = new_ind;
    return E_OK;
}

/* iol__corsane_check_relation
 *     Whether reading the relation's name under its layer finds the same
 *     entity. */
int iol__corsane_check_relation(int relid)
{
    int parent = NULL_DID;
    char name[LEN_NAME + 1] = "";
    dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("db_name", name)};
    GEN_RAISE(dml__data_get(relid, a, 2));
    int relid2 = NULL_DID;
    GEN_RAISE(iol__corsane_read_relation(parent, name, &relid2));
    GEN_ASSERT(relid == relid2, IOL_CORSANE_STATUS_ARG);
    return E_OK;
}

/* ---- The saved table ---- */

/* iol__corsane_ind_map_init
 *     Drops the previous table; for a layer, a zeroed entry per feature. */
int iol__corsane_ind_map_init(int lyrid)
{
    if (saved_table)
        GEN_FREE(saved_table);
    saved_table = nullptr;
    num_saved_table = 0;
    saved_lyrid = NULL_DID;
    if (lyrid == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num));
    saved_table = (int *)GEN_CALLOC(num > 0 ? num : 1, sizeof(int));
    GEN_ASSERT(saved_table != NULL, IOL_CORSANE_STATUS_ALLOC);
    num_saved_table = num;
    saved_lyrid = lyrid;
    return E_OK;
}

/* iol__corsane_ind_map_set
 *     Records that feature org_ind of the layer became new_ind. */
int iol__corsane_ind_map_set(int lid, int org_ind, int new_ind)
{
    GEN_ASSERT(lid == saved_lyrid, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(org_ind, num_saved_table), IOL_CORSANE_STATUS_ARG);
    saved_table[org_ind] = new_ind + 1;
    return E_OK;
}

/* iol__corsane_ind_map_get
 *     The new index of feature org_ind of the layer; -1 when it was not
 *     recorded. */
int iol__corsane_ind_map_get(int lid, int org_ind, int *new_ind)
{
    GEN_ASSERT(L_PTR(new_ind), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(lid == saved_lyrid, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(org_ind, num_saved_table), IOL_CORSANE_STATUS_ARG);
    *new_ind = saved_table[org_ind] - 1;
    return E_OK;
}
