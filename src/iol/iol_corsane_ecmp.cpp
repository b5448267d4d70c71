/* iol_corsane_ecmp.cpp
 *     The embedded components file of a step ("embedded_comps"): one header
 *     line per component followed by its point lines, coordinates in inches
 *     and sizes in mils. The components go to and come from the
 *     embedded-components store of the step's EDA record. */
#include "iol_corsane_ecmp.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

static const iol_ecmp_rtns iol_ecmp_default = {dml__ecmp_init, dml__ecmp_free, dml__ecmp_add_comp,
                                               dml__ecmp_get_comp_info};
static iol_ecmp_rtns iol_ecmp = iol_ecmp_default;

/* iol__corsane_set_ecmp_rtns
 *     Installs the store's routines (NULL: the data model's); *old_p (may be
 *     NULL) receives the previous ones. Returns 0 or 60001. */
int iol__corsane_set_ecmp_rtns(const iol_ecmp_rtns *rtns, iol_ecmp_rtns *old_p)
{
    if (L_PTR(old_p))
        *old_p = iol_ecmp;
    if (!L_PTR(rtns)) {
        iol_ecmp = iol_ecmp_default;
        return E_OK;
    }
    GEN_ASSERT(rtns->init && rtns->free && rtns->add_comp && rtns->get_comp_info, IOL_CORSANE_STATUS_ARG);
    iol_ecmp = *rtns;
    return E_OK;
}

#define ECMP_FILE "embedded_comps"
#define ECMP_LINE_LEN 1024
#define ECMP_NAME_LEN 64

static int32_t ecmp_units(double v, double per)
{
    double u = v * per;
    return (int32_t)(u < 0 ? std::ceil(u - 0.5) : std::floor(u + 0.5));
}

/* The file's path in the step's folder; *exists_p whether it is there. */
static int ecmp_path(int stpid, char *path, bool *exists_p)
{
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, ECMP_FILE));
    *exists_p = gen__fs_path_type(path) != 0;
    return E_OK;
}

/* Reads one line into buf; false at the end of the file. */
static bool ecmp_line(FILE *fp, char *buf)
{
    if (!std::fgets(buf, ECMP_LINE_LEN, fp))
        return false;
    buf[std::strcspn(buf, "\r\n")] = '\0';
    return true;
}

/* A number of the line in inches (per 10,160,000) or mils (per 10,160). */
static int ecmp_num(const char **p, double *v_p)
{
    GEN_RAISE(gen__str_to_num(*p, v_p, p));
    return E_OK;
}

/* Parses a header line (name and layer into the caller's buffers). */
static int ecmp_header(const char *line, char *name, char *lyr_name, dml_ecmp_comp_struc *c)
{
    const char *p = line;
    char cls = 0, kind = 0;
    GEN_RAISE(gen__str_get_word(p, name, ECMP_NAME_LEN + 1, &p));
    GEN_RAISE(gen__str_get_word(p, lyr_name, ECMP_NAME_LEN + 1, &p));
    GEN_RAISE(gen__str_get_char(p, &cls, &p));
    GEN_RAISE(gen__str_get_char(p, &kind, &p));
    for (double &v : c->val)
        GEN_RAISE(ecmp_num(&p, &v));
    double x = 0, y = 0, s1 = 0, s2 = 0;
    GEN_RAISE(ecmp_num(&p, &x));
    GEN_RAISE(ecmp_num(&p, &y));
    GEN_RAISE(ecmp_num(&p, &s1));
    GEN_RAISE(ecmp_num(&p, &s2));
    int count = 0;
    GEN_RAISE(gen__str_get_int(p, &count, &p));
    if (count < 0 || count > DML_ECMP_MAX_POINTS)
        return IOL_CORSANE_STATUS_ARG;
    c->cls = cls != 'R';
    c->kind = kind == 'A' ? 1 : 2;
    c->spare = -1;
    c->x = ecmp_units(x, DML_UNITS_PER_INCH);
    c->y = ecmp_units(y, DML_UNITS_PER_INCH);
    c->size1 = ecmp_units(s1, DML_UNITS_PER_MIL);
    c->size2 = ecmp_units(s2, DML_UNITS_PER_MIL);
    c->num_pts = count;
    return E_OK;
}

/* Parses a point line; a net name that the EDA data lacks gives net -1. */
static int ecmp_point(int edaid, const char *line, dml_ecmp_point_struc *pt)
{
    const char *p = line;
    double x = 0, y = 0;
    GEN_RAISE(ecmp_num(&p, &x));
    GEN_RAISE(ecmp_num(&p, &y));
    pt->x = ecmp_units(x, DML_UNITS_PER_INCH);
    pt->y = ecmp_units(y, DML_UNITS_PER_INCH);
    pt->net = -1;
    char net[ECMP_NAME_LEN + 1] = "";
    const char *q = p;
    while (*q == ' ' || *q == '\t')
        q++;
    if (*q) {
        GEN_RAISE(gen__str_get_word(p, net, sizeof net, &p));
        int side = 0, index = -1;
        GEN_RAISE(dml__eda_find_name(edaid, 4, net, &side, &index));
        pt->net = index;
    }
    return E_OK;
}

/* The components of an open file, into the store. */
static int ecmp_read_file(int stpid, int edaid, void *store, FILE *fp)
{
    char line[ECMP_LINE_LEN];
    while (ecmp_line(fp, line)) {
        const char *p = line;
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            continue;
        dml_ecmp_comp_struc c;
        std::memset(&c, 0, sizeof c);
        char name[ECMP_NAME_LEN + 1], lyr_name[ECMP_NAME_LEN + 1];
        GEN_RAISE(ecmp_header(p, name, lyr_name, &c));
        dml_ecmp_point_struc pts[DML_ECMP_MAX_POINTS];
        int num = 0;
        /* a file that ends among the point lines gives the points read */
        while (num < c.num_pts && ecmp_line(fp, line)) {
            GEN_RAISE(ecmp_point(edaid, line, pts + num));
            num++;
        }
        c.pts = pts;
        c.num_pts = num;
        int hash = 0;
        GEN_RAISE(dml__eda_add_name(edaid, name, &c.name_ix, &hash));
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &lyrid));
        if (!exists)
            return IOL_CORSANE_STATUS_ARG;
        c.lyrid = lyrid;
        GEN_RAISE(iol_ecmp.add_comp(store, &c));
    }
    return E_OK;
}

/* iol__corsane_read_embedded_comps
 *     Reads the step's embedded components file into a new store of its EDA
 *     record. A step without EDA data or without the file reads nothing.
 * Returns 0, 60001 (more than 10 points, a layer the step lacks), 60005, or
 * the parser's status. */
int iol__corsane_read_embedded_comps(int stpid)
{
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    char path[LEN_PATH + 1];
    bool exists = false;
    GEN_RAISE(ecmp_path(stpid, path, &exists));
    if (!exists)
        return E_OK;
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    int status = dml__eda_ecmp_release(edaid);
    void *store = nullptr;
    if (status == E_OK)
        status = iol_ecmp.init(&store);
    if (status == E_OK)
        status = dml__eda_ecmp_set(edaid, store, iol_ecmp.free);
    if (status == E_OK)
        status = ecmp_read_file(stpid, edaid, store, fp);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* "%f" as the "C" locale prints it. */
static std::string ecmp_fixed(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    return buf;
}

/* A name of at most 64 characters (a longer one is reported and cut). */
static std::string ecmp_name(const char *name)
{
    std::string s = name ? name : "";
    if (s.size() > ECMP_NAME_LEN) {
        gen__log_report("INTERNAL", "(STRLEN(name) <= %d) at %s %d\n", ECMP_NAME_LEN, __FILE__, __LINE__);
        s.resize(ECMP_NAME_LEN);
    }
    return s;
}

static int ecmp_write_comp(int edaid, const dml_eda_struc *eda, const dml_ecmp_comp_struc *c, iol_out_struc *out)
{
    char lyr_name[LEN_NAME + 1] = "";
    dml_data_arg a = DML_ARG("name", lyr_name);
    GEN_RAISE(dml__data_get(c->lyrid, &a, 1));
    char x[64], y[64], s1[64], s2[64];
    GEN_RAISE(dml__data_num2str((double)c->x / DML_UNITS_PER_INCH, 8, 1, x));
    GEN_RAISE(dml__data_num2str((double)c->y / DML_UNITS_PER_INCH, 8, 1, y));
    GEN_RAISE(dml__data_val2str(c->size1, 0, 1, 1, s1));
    GEN_RAISE(dml__data_val2str(c->size2, 0, 1, 1, s2));
    int count = c->num_pts < 0 ? 0 : c->num_pts > DML_ECMP_MAX_POINTS ? DML_ECMP_MAX_POINTS : c->num_pts;
    if (iol__corsane_out_write(out, "%s %s %c %c %s %s %s %s %s %s %s %d\n",
                                     ecmp_name(EDA_NAME(eda, c->name_ix)).c_str(), lyr_name, c->cls ? 'C' : 'R',
                                     c->kind == 1 ? 'A' : 'S', ecmp_fixed(c->val[0]).c_str(),
                                     ecmp_fixed(c->val[1]).c_str(), ecmp_fixed(c->val[2]).c_str(), x, y, s1, s2,
                                     count) < 0)
        return IOL_CORSANE_STATUS_WRITE;
    for (int i = 0; i < count; i++) {
        const dml_ecmp_point_struc *pt = c->pts + i;
        GEN_RAISE(dml__data_num2str((double)pt->x / DML_UNITS_PER_INCH, 8, 1, x));
        GEN_RAISE(dml__data_num2str((double)pt->y / DML_UNITS_PER_INCH, 8, 1, y));
        const char *net = "";
        if (pt->net >= 0 && pt->net < eda->num_nets)
            net = EDA_NAME(eda, eda->nets[pt->net].name_ix);
        if (iol__corsane_out_write(out, "%s %s %s\n", x, y, ecmp_name(net).c_str()) < 0)
            return IOL_CORSANE_STATUS_WRITE;
    }
    (void)edaid;
    return E_OK;
}

/* iol__corsane_write_embedded_comps
 *     Writes the components of the step's store to its embedded components
 *     file; a step without EDA data or without a store is left untouched.
 * Returns 0, 60005, or 60025 for a failing write. */
int iol__corsane_write_embedded_comps(int stpid)
{
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    void *store = dml__eda_ecmp_get(edaid);
    if (!store)
        return E_OK;
    char path[LEN_PATH + 1];
    bool exists = false;
    GEN_RAISE(ecmp_path(stpid, path, &exists));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    iol_out_struc *out = new iol_out_struc;
    out->fp = fp;
    out->size = 0;
    int status = E_OK;
    /* each call hands out the component at pos and moves pos on, to -1
     * after the last one; a call that fills nothing (name index left -1)
     * or does not move on ends the list */
    for (int pos = 0; status == E_OK && pos != -1;) {
        dml_ecmp_comp_struc c;
        std::memset(&c, 0, sizeof c);
        c.name_ix = -1;
        int at = pos;
        status = iol_ecmp.get_comp_info(store, &pos, &c);
        if (status != E_OK || c.name_ix < 0)
            break;
        status = ecmp_write_comp(edaid, eda, &c, out);
        if (pos == at)
            break;
    }
    if (status == E_OK && iol__corsane_out_write(out, nullptr) < 0)
        status = IOL_CORSANE_STATUS_WRITE;
    delete out;
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_WRITE;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}
