/* iol_hdinets.cpp
 *     The HDI netlist file of a step (S/eda/hdi_netlist): a text table of the
 *     netlist's header, its dies and BGAs, its points (die bumps and
 *     destination balls) and its net types, read into the step's
 *     "hdi_netlist" entity and written back from it. */
#include "iol.h"

#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* ---- The file image ---- */

struct hdi_info_rec {
    // Header texts: source and version go to dml__hdinets_set_hdr on read and come back from
    // dml__hdinets_get_hdr on write.
    char source[LEN_NAME + 1];
    char version[LEN_NAME + 1];
    // On read this must be exactly "INCH" or "MM". The choice sets how coordinates and bump symbol
    // names are converted.
    char units[LEN_NAME + 1];
};

// One HDI_PACKAGE row, for a die or a BGA. type must match an entry of comp_type_options; ref_des,
// when set, is looked up among the step's EDA components.
struct hdi_comp_rec {
    char name[LEN_NAME + 1];
    char ref_des[LEN_NAME + 1];
    char type[LEN_NAME + 1];
};

// One HDI_NET_POINT row, kept as text. read_point accepts three shapes: an empty net_name makes a
// destination-only row; otherwise die and bump are required, and either x, y and sym are all set
// (a placed bump) or gate is set (a bump given as an EDA pin).
struct hdi_point_rec {
    char net_name[LEN_NAME + 1];
    // Coordinates stay as text in the image; coord_from_text and coord_to_text convert them to and
    // from integer units.
    char bump_x[LEN_NAME + 1];
    char bump_y[LEN_NAME + 1];
    char bump_sym[LEN_NAME + 1];
    char die_name[LEN_NAME + 1];
    char bump_name[LEN_NAME + 1];
    char gate_name[LEN_NAME + 1];
    // A placed bump takes either dest_comp with dest_pin (a ball) or dest_net alone, never both.
    char dest_net[LEN_NAME + 1];
    char dest_comp[LEN_NAME + 1];
    char dest_pin[LEN_NAME + 1];
    char dest_gate[LEN_NAME + 1];
};

// One HDI_NET_PROPERTIES row. type must match an entry of net_type_options, where the empty text
// is the first entry.
struct hdi_net_rec {
    char name[LEN_NAME + 1];
    char type[LEN_NAME + 1];
};

// The whole file as four arrays, each paired with its count. image_append grows them one record at
// a time and image_free releases them.
struct iol_hdinets_netlist_struc {
    hdi_info_rec *infos;
    int32_t num_infos;
    hdi_comp_rec *comps;
    int32_t num_comps;
    hdi_point_rec *points;
    int32_t num_points;
    hdi_net_rec *nets;
    int32_t num_nets;
};

/* One entry of the component name table built while reading. */
struct comp_name2id_struc {
    // The component's name in the file. add_pin matches die and destination component names
    // against it.
    char name[LEN_NAME + 1];
    // Set only when the EDA component was found and its reference designator equals the name.
    // add_pin refuses components without it.
    bool name_is_refdes;
    // EDA component number on side. It stays -1 when ref_des is empty, the step has no EDA data or
    // neither side holds the reference designator.
    int32_t comp_num;
    int32_t side;
};

// Template records that the field tables point into, for the address and size of each field.
hdi_info_rec info_tmpl;
hdi_comp_rec comp_tmpl;
hdi_point_rec point_tmpl;
hdi_net_rec net_tmpl;
iol_hdinets_netlist_struc netlist_tmpl;

// Builds a string field entry from a key, the field's address in a template and the field's buffer
// size.
#define HDI_STR(key, field, tmpl)                                                                          \
    {key, GEN_TXT_STRING, "", &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}

// Field tables of one record kind each; the empty entry ends every table.
const gen_txt_field_struc info_fields[] = {HDI_STR("source", source, info_tmpl),
                                           HDI_STR("version", version, info_tmpl),
                                           HDI_STR("units", units, info_tmpl), {}};
const gen_txt_field_struc comp_fields[] = {HDI_STR("name", name, comp_tmpl), HDI_STR("ref_des", ref_des, comp_tmpl),
                                           HDI_STR("type", type, comp_tmpl), {}};
const gen_txt_field_struc point_fields[] = {
    HDI_STR("net", net_name, point_tmpl),        HDI_STR("x", bump_x, point_tmpl),
    HDI_STR("y", bump_y, point_tmpl),            HDI_STR("sym", bump_sym, point_tmpl),
    HDI_STR("die", die_name, point_tmpl),        HDI_STR("bump", bump_name, point_tmpl),
    HDI_STR("gate", gate_name, point_tmpl),      HDI_STR("dest_net", dest_net, point_tmpl),
    HDI_STR("dest_comp", dest_comp, point_tmpl), HDI_STR("dest_pin", dest_pin, point_tmpl),
    HDI_STR("dest_gate", dest_gate, point_tmpl), {}};
const gen_txt_field_struc net_fields[] = {HDI_STR("net", name, net_tmpl), HDI_STR("type", type, net_tmpl), {}};

// Top-level sections of the file, each an array of records with its count field and its row field
// table. The section keys are the text matched on read and written on write.
const gen_txt_field_struc netlist_fields[] = {
    {"HDI_NETLIS_DATABASE", GEN_TXT_ARRAY, NULL, &netlist_tmpl.infos, &netlist_tmpl, sizeof(hdi_info_rec), 0, NULL,
     NULL, &netlist_tmpl.num_infos, info_fields},
    {"HDI_PACKAGE", GEN_TXT_ARRAY, NULL, &netlist_tmpl.comps, &netlist_tmpl, sizeof(hdi_comp_rec), 0, NULL, NULL,
     &netlist_tmpl.num_comps, comp_fields},
    {"HDI_NET_POINT", GEN_TXT_ARRAY, NULL, &netlist_tmpl.points, &netlist_tmpl, sizeof(hdi_point_rec), 0, NULL, NULL,
     &netlist_tmpl.num_points, point_fields},
    {"HDI_NET_PROPERTIES", GEN_TXT_ARRAY, NULL, &netlist_tmpl.nets, &netlist_tmpl, sizeof(hdi_net_rec), 0, NULL, NULL,
     &netlist_tmpl.num_nets, net_fields},
    {}};

// Parallel arrays: the index of the matched type text picks the type code.
const char *const comp_type_options[] = {"DIE", "BGA"};
const int comp_type_codes[] = {HDI_COMP_TYPE_DIE, HDI_COMP_TYPE_BGA};
// On read, the index of the matched text is passed as the net type. On write, the type indexes
// this table. Index and type code must therefore agree.
const char *const net_type_options[] = {"", "SIGNAL", "POWER", "GROUND"};

// Releases each array and zeroes pointers and counts, so a second call does nothing.
void image_free(iol_hdinets_netlist_struc *img)
{
    if (img->infos)
        GEN_FREE(img->infos);
    if (img->comps)
        GEN_FREE(img->comps);
    if (img->points)
        GEN_FREE(img->points);
    if (img->nets)
        GEN_FREE(img->nets);
    std::memset(img, 0, sizeof(*img));
}

/* A grown array of the image with one zeroed record more. */
template <typename T> int image_append(T **arr, int32_t *num, T **rec_p)
{
    // Grows by exactly one record per call, so N records cost N reallocations. *arr changes only
    // after the check passes, so the caller still holds the old array on failure.
    T *grown = (T *)GEN_REALLOC(*arr, (int)sizeof(T) * (*num + 1));
    GEN_ASSERT(L_PTR(grown), IOL_HDINETS_STATUS_ALLOC);
    *arr = grown;
    *rec_p = &grown[*num];
    // New records start zeroed, so every text field is empty until filled.
    std::memset(*rec_p, 0, sizeof(T));
    (*num)++;
    return E_OK;
}

/* A coordinate of the file in units, rounded half away from zero. */
int coord_from_text(const char *text, int units, int32_t *value_p)
{
    // Example: "1.5" in INCH gives 1.5 × 1000 × 10160 = 15,240,000. "25.4" in MM first becomes 1.0
    // and gives 10,160,000.
    double v = 0;
    const char *rest = nullptr;
    GEN_RAISE(gen__str_to_num(text, &v, &rest));
    if (units == DML_UNITS_MM)
        v /= 25.4;
    v = v * 1000.0 * 10160.0;
    // A value beyond the int32 range is rejected as bad content rather than wrapped.
    GEN_ASSERT(std::fabs(v) <= 2147483647.0, IOL_HDINETS_STATUS_CONTENT);
    *value_p = (int32_t)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
    return E_OK;
}

/* A coordinate in the file's units: 8 decimals of an inch, 6 of a mm. */
int coord_to_text(int32_t value, int units, char *text)
{
    // Inverse of coord_from_text: 10,160,000 units gives 1.0 in INCH and 25.4 in MM.
    double v = value / 10160.0 / 1000.0;
    if (units == DML_UNITS_MM)
        v *= 25.4;
    char num[LEN_NAME + 1];
    GEN_RAISE(dml__data_num2str(v, units == DML_UNITS_MM ? 6 : 8, 0, num));
    // The text is cut to LEN_NAME characters, the size of the point fields.
    gen__str_cpy(text, num, LEN_NAME);
    return E_OK;
}

/* Names on disk of the netlist's job and step, for the log. */
int job_step_names(int stpid, char *job, char *stp)
{
    // db_name of the job (the step's parent) and of the step itself.
    dml_data_arg js = DML_ARG("db_name", job), ss = DML_ARG("db_name", stp);
    GEN_RAISE(dml__data_get(ENT_PARENT(stpid), &js, 1));
    GEN_RAISE(dml__data_get(stpid, &ss, 1));
    return E_OK;
}

/* Logs why a step ends without a netlist and deletes the entity. */
int drop_netlist(int stpid, int netid, bool closed, const char *what, const char *path)
{
    char job[LEN_PATH + 1] = "", stp[LEN_PATH + 1] = "";
    GEN_RAISE(job_step_names(stpid, job, stp));
    // A non-null path means the file is missing or empty and is named in the log. Otherwise what
    // is logged as the reason.
    if (path != nullptr)
        gen__log_print(GEN_LOG_TYPE_WARNING, "<Job %s> <step %s> does not contain HDI netlist file '%s'\n", job, stp,
                       path);
    else
        gen__log_print(GEN_LOG_TYPE_WARNING, "<Job %s> <step %s> %s\n", job, stp, what);
    // closed means an existing netlist was emptied earlier in this read, so the log also says it
    // is gone.
    if (closed)
        gen__log_print(GEN_LOG_TYPE_WARNING, "<Job %s> <step %s>: existing netlist closed\n", job, stp);
    // Deletes the entity whether it was just created or already existed.
    GEN_RAISE(dml__data_delete(netid));
    return E_OK;
}

/* Adds an EDA pin given by component and pin name through the name table. */
int add_pin(int netid, int edaid, const comp_name2id_struc *name2id, int num_comps, const char *gate,
            const char *comp_name, const char *pin_name, const char *net_name)
{
    // Linear search of the name table by name; with duplicate names the first one wins.
    int cn = 0;
    while (cn < num_comps && std::strcmp(name2id[cn].name, comp_name) != 0)
        cn++;
    GEN_ASSERT(cn < num_comps, IOL_HDINETS_STATUS_CONTENT);
    // The component must exist in the EDA data and be named by its own reference designator.
    GEN_ASSERT(name2id[cn].name_is_refdes && name2id[cn].comp_num >= 0, IOL_HDINETS_STATUS_CONTENT);
    dml_eda_comp_struc *comp = nullptr;
    // The component leads to its package, whose pin list is searched by name.
    GEN_RAISE(dml__eda_get_comp_mode(edaid, name2id[cn].side, COMP_FORCE_MODE_CAD, name2id[cn].comp_num, &comp));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
    const dml_eda_struc *eda = DML_EDA_REC(edaid);
    int pn = 0;
    for (; pn < pkg->num_pins; pn++) {
        const char *name = EDA_NAME(eda, pkg->pins[pn].name_ix);
        // Pins whose name index gives no name are skipped.
        if (name != nullptr && std::strcmp(name, pin_name) == 0)
            break;
    }
    GEN_ASSERT(pn < pkg->num_pins, IOL_HDINETS_STATUS_CONTENT);
    // The pin is stored as component number, side and pin index within the package.
    dml_hdinets_pin_struc pin = {name2id[cn].comp_num, name2id[cn].side, pn};
    // net_name is attached with no net type; HDI_NETS_PROPERTIES rows set types later.
    GEN_RAISE(dml__hdinets_add_pin(netid, gate, &pin, net_name, HDI_NET_TYPE_NONE));
    return E_OK;
}

int read_point(int netid, int edaid, int jobid, int units, const comp_name2id_struc *name2id, int num_comps,
               const hdi_point_rec *pt)
{
    // Empty net: a destination-only row. dest_net, dest_comp and dest_pin are required. dest_gate
    // chooses between a plain destination and an EDA pin.
    if (STREMPTY(pt->net_name)) {
        GEN_ASSERT(!STREMPTY(pt->dest_net) && !STREMPTY(pt->dest_comp) && !STREMPTY(pt->dest_pin),
                   IOL_HDINETS_STATUS_CONTENT);
        if (STREMPTY(pt->dest_gate))
            GEN_RAISE(dml__hdinets_add_dest(netid, pt->dest_comp, pt->dest_pin, pt->dest_net));
        else
            GEN_RAISE(add_pin(netid, edaid, name2id, num_comps, pt->dest_gate, pt->dest_comp, pt->dest_pin,
                              pt->dest_net));
        return E_OK;
    }
    GEN_ASSERT(!STREMPTY(pt->die_name) && !STREMPTY(pt->bump_name), IOL_HDINETS_STATUS_CONTENT);
    // x, y and sym together make a placed bump. A gate is only checked here, not rejected.
    if (!STREMPTY(pt->bump_x) && !STREMPTY(pt->bump_y) && !STREMPTY(pt->bump_sym)) {
        GEN_CHECK(STREMPTY(pt->gate_name));
        dml_hdinets_pt_struc bpt = {0, 0, 0, -1};
        // The bump symbol is looked up by name in the job; the flag passed is 1 for MM files and 0
        // for INCH.
        GEN_RAISE(dml__fsym_get_by_name(jobid, pt->bump_sym, units == DML_UNITS_MM ? 1 : 0, 0, &bpt.sym_type,
                                        &bpt.sym));
        GEN_RAISE(coord_from_text(pt->bump_x, units, &bpt.x));
        GEN_RAISE(coord_from_text(pt->bump_y, units, &bpt.y));
        // A bump goes to a ball (comp and pin, no net) or to a net (net only). Both or neither is
        // bad content.
        const bool to_ball = !STREMPTY(pt->dest_comp) && !STREMPTY(pt->dest_pin) && STREMPTY(pt->dest_net);
        const bool to_net = STREMPTY(pt->dest_comp) && STREMPTY(pt->dest_pin) && !STREMPTY(pt->dest_net);
        GEN_ASSERT(to_ball || to_net, IOL_HDINETS_STATUS_CONTENT);
        GEN_RAISE(dml__hdinets_add_bump(netid, &bpt, pt->die_name, pt->bump_name, pt->net_name, pt->dest_comp,
                                        pt->dest_pin, pt->dest_net));
        return E_OK;
    }
    // Otherwise the bump is an EDA pin: the die name serves as component, the bump name as pin,
    // and the gate is required.
    GEN_ASSERT(!STREMPTY(pt->gate_name), IOL_HDINETS_STATUS_CONTENT);
    GEN_CHECK(STREMPTY(pt->bump_x) && STREMPTY(pt->bump_y) && STREMPTY(pt->bump_sym));
    GEN_RAISE(add_pin(netid, edaid, name2id, num_comps, pt->gate_name, pt->die_name, pt->bump_name, pt->net_name));
    return E_OK;
}

/* Fills the emptied netlist from the image read. */
int read_image(int stpid, int netid, const iol_hdinets_netlist_struc *img, comp_name2id_struc *name2id)
{
    // Exactly one header record is allowed; zero or several are bad content.
    GEN_ASSERT(img->num_infos == 1, IOL_HDINETS_STATUS_CONTENT);
    const hdi_info_rec *info = &img->infos[0];
    int units = -1;
    // Unit names are matched case-sensitively; any other text fails the read.
    if (std::strcmp(info->units, "INCH") == 0)
        units = DML_UNITS_INCH;
    else if (std::strcmp(info->units, "MM") == 0)
        units = DML_UNITS_MM;
    else
        return IOL_HDINETS_STATUS_CONTENT;
    GEN_RAISE(dml__hdinets_set_hdr(netid, info->source, info->version, units));

    int edaid = NULL_DID;
    // edaid can stay NULL_DID when the step has no EDA data. Then no component is matched and
    // every comp_num stays -1.
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(netid), &edaid));
    for (int itr = 0; itr < img->num_comps; itr++) {
        const hdi_comp_rec *c = &img->comps[itr];
        // name2id is parallel to img->comps: entry itr describes component itr, and read_point
        // searches it by name.
        comp_name2id_struc *e = &name2id[itr];
        e->name_is_refdes = false;
        e->comp_num = -1;
        e->side = EDA_SIDE_TOP;
        GEN_ASSERT(!STREMPTY(c->name), IOL_HDINETS_STATUS_CONTENT);
        // Both name buffers are LEN_NAME + 1 long.
        GEN_CHECK(STRLEN(c->name) <= (sizeof(e->name) - 1));
        gen__str_cpy(e->name, c->name, LEN_NAME);
        if (!STREMPTY(c->ref_des) && edaid != NULL_DID) {
            // The top side is searched first, and the loop stops at the first side that holds the
            // reference designator.
            for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT && e->comp_num < 0; side++) {
                int num = -1;
                GEN_RAISE(dml__eda_find_comp_lyr(edaid, side, COMP_FORCE_MODE_CAD, c->ref_des, &num));
                if (num >= 0) {
                    e->comp_num = num;
                    e->side = side;
                    // Example: name "U1" with ref_des "U1" sets the flag. Name "DIE_A" with
                    // ref_des "U1" finds the component, but add_pin still refuses it.
                    e->name_is_refdes = std::strcmp(c->name, c->ref_des) == 0;
                }
            }
        }
        int type_ind = 0;
        // The type text must be exactly "DIE" or "BGA".
        while (type_ind < 2 && std::strcmp(c->type, comp_type_options[type_ind]) != 0)
            type_ind++;
        GEN_ASSERT(type_ind < 2, IOL_HDINETS_STATUS_CONTENT);
        // Components are added before points, because points reach EDA components through the name
        // table filled here.
        GEN_RAISE(dml__hdinets_add_comp(netid, e->comp_num, e->side, comp_type_codes[type_ind], e->name));
    }

    // Bump symbols are looked up in the job, the step's parent.
    const int jobid = ENT_PARENT(stpid);
    for (int itr = 0; itr < img->num_points; itr++)
        GEN_RAISE(read_point(netid, edaid, jobid, units, name2id, img->num_comps, &img->points[itr]));

    for (int itr = 0; itr < img->num_nets; itr++) {
        const hdi_net_rec *n = &img->nets[itr];
        GEN_ASSERT(!STREMPTY(n->name), IOL_HDINETS_STATUS_CONTENT);
        int type_ind = 0;
        // Example: "POWER" matches index 2, which is passed as the net type. An empty type matches
        // index 0.
        while (type_ind < 4 && std::strcmp(n->type, net_type_options[type_ind]) != 0)
            type_ind++;
        GEN_ASSERT(type_ind < 4, IOL_HDINETS_STATUS_CONTENT);
        GEN_RAISE(dml__hdinets_set_net_type(netid, n->name, type_ind, 1));
    }
    // Called once all components, points and net types are in the netlist.
    GEN_RAISE(dml__hdinets_update_flags(netid));
    return E_OK;
}

/* The netlist entity as a file image. */
int build_image(int netid, iol_hdinets_netlist_struc *img)
{
    hdi_info_rec *info = nullptr;
    // The single header record the reader requires.
    GEN_RAISE(image_append(&img->infos, &img->num_infos, &info));
    int units = -1;
    GEN_RAISE(dml__hdinets_get_hdr(netid, info->source, sizeof(info->source), info->version, sizeof(info->version),
                                   &units));
    // Only INCH and MM can be written, matching what the reader accepts.
    GEN_ASSERT(units == DML_UNITS_INCH || units == DML_UNITS_MM, IOL_HDINETS_STATUS_ARG);
    gen__str_cpy(info->units, units == DML_UNITS_INCH ? "INCH" : "MM", LEN_NAME);

    int num = 0;
    GEN_RAISE(dml__hdinets_get_num_comps(netid, &num));
    for (int i = 0; i < num; i++) {
        hdi_comp_rec *c = nullptr;
        GEN_RAISE(image_append(&img->comps, &img->num_comps, &c));
        int type = 0;
        GEN_RAISE(dml__hdinets_get_comp(netid, i, c->name, c->ref_des, &type));
        GEN_ASSERT(type == HDI_COMP_TYPE_DIE || type == HDI_COMP_TYPE_BGA, IOL_HDINETS_STATUS_ARG);
        gen__str_cpy(c->type, comp_type_options[type == HDI_COMP_TYPE_DIE ? 0 : 1], LEN_NAME);
    }

    // Bumps come first, each as one point row with net, die, bump, gate, optional placement and
    // destination.
    GEN_RAISE(dml__hdinets_get_num_bumps(netid, &num));
    for (int i = 0; i < num; i++) {
        hdi_point_rec *p = nullptr;
        GEN_RAISE(image_append(&img->points, &img->num_points, &p));
        GEN_RAISE(dml__hdinets_get_bump_net(netid, i, p->net_name));
        GEN_RAISE(dml__hdinets_get_bump(netid, i, p->die_name, p->bump_name));
        GEN_RAISE(dml__hdinets_get_bump_gate(netid, i, p->gate_name));
        dml_hdinets_pt_struc pt = {0, 0, 0, -1};
        int exists = 0;
        GEN_RAISE(dml__hdinets_get_bump_point(netid, i, &pt, &exists));
        // Without a placed point, x, y and sym stay empty. read_point then reads the row back as
        // an EDA-pin bump.
        if (exists) {
            char sym[LEN_PATH + 1] = "";
            GEN_RAISE(dml__fsym_get_name(sym, units == DML_UNITS_MM ? 1 : 0, pt.sym_type, pt.sym));
            // The symbol name is read into a LEN_PATH buffer but must fit the LEN_NAME field.
            GEN_CHECK(STRLEN(sym) <= LEN_NAME);
            gen__str_cpy(p->bump_sym, sym, LEN_NAME);
            GEN_RAISE(coord_to_text(pt.x, units, p->bump_x));
            GEN_RAISE(coord_to_text(pt.y, units, p->bump_y));
        }
        GEN_RAISE(dml__hdinets_get_bump_dest(netid, i, p->dest_comp, p->dest_pin, p->dest_net));
    }
    // Destinations follow as rows with an empty net name, which read_point reads back as
    // destination-only rows.
    GEN_RAISE(dml__hdinets_get_num_dests(netid, &num));
    for (int i = 0; i < num; i++) {
        hdi_point_rec *p = nullptr;
        GEN_RAISE(image_append(&img->points, &img->num_points, &p));
        GEN_RAISE(dml__hdinets_get_dest(netid, i, p->dest_comp, p->dest_pin, p->dest_net, p->dest_gate));
    }

    GEN_RAISE(dml__hdinets_get_num_nets(netid, &num));
    for (int i = 0; i < num; i++) {
        hdi_net_rec *n = nullptr;
        GEN_RAISE(image_append(&img->nets, &img->num_nets, &n));
        int type = 0;
        GEN_RAISE(dml__hdinets_get_net(netid, i, n->name, &type));
        // The checked type indexes net_type_options directly.
        GEN_ASSERT(type >= HDI_NET_TYPE_NONE && type <= HDI_NET_TYPE_GROUND, IOL_HDINETS_STATUS_ARG);
        gen__str_cpy(n->type, net_type_options[type], LEN_NAME);
    }
    return E_OK;
}

/* Writes the image to a private temporary sibling of path (0600 while it
 * is written) and renames it into place with the mode a new file gets. */
int write_in_place(const char *path, const iol_hdinets_netlist_struc *img)
{
    // Example: "/a/b/net" gives the temporary "/a/b/.net.XXXXXX", and a bare "net" gives
    // "./.net.XXXXXX". The same directory keeps the rename on one file system.
    std::string p = path;
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash);
    std::string tmp = dir + "/." + (slash == std::string::npos ? p : p.substr(slash + 1)) + ".XXXXXX";
    GEN_ASSERT(tmp.size() <= LEN_PATH, IOL_HDINETS_STATUS_ARG);
    // mkstemp replaces the X's and creates the file with mode 0600.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        GEN_SYS_ERROR("mkstemp");
        return IOL_CORSANE_STATUS_OPEN;
    }
    ::close(fd);
    int status = gen__txt_write(tmp.c_str(), img, netlist_fields, 2);
    if (status == E_OK) {
        // umask can only be read by setting it, so it is set and restored. The final mode is what
        // a new file would get, e.g. 0644 under umask 022.
        mode_t mask = ::umask(0);
        ::umask(mask);
        // A chmod failure is logged but does not stop the rename.
        if (::chmod(tmp.c_str(), 0666 & ~mask) != 0)
            GEN_SYS_ERROR("chmod");
        // The rename replaces path in one step, so readers see either the old or the new file
        // whole.
        if (std::rename(tmp.c_str(), path) != 0) {
            GEN_SYS_ERROR("rename");
            status = IOL_CORSANE_STATUS_RENAME;
        }
    }
    // On any failure the temporary is removed and the old file is left.
    if (status != E_OK)
        std::remove(tmp.c_str());
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__hdinets_read
 *     Reads the step's HDI netlist file into its "hdi_netlist" entity, made
 *     when missing and emptied when present. A missing or empty file leaves
 *     the step without the entity. Returns 0, 812501, 812502, 812003 for a
 *     bad file content, or a callee's status. */
int iol__hdinets_read(int stpid)
{
    GEN_ASSERT(IS_STP(stpid), IOL_HDINETS_STATUS_ARG);
    int32_t exists = 0;
    int netid = NULL_DID;
    // An existing entity is reused and emptied, keeping its id. closed tells drop_netlist to log
    // that it was emptied.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_HDINET, "hdi_netlist", stpid, 0, &exists, &netid));
    bool closed = false;
    if (exists && netid != NULL_DID) {
        GEN_RAISE(dml__hdinets_free(netid));
        closed = true;
    } else {
        netid = NULL_DID;
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", stpid, 0, &netid));
        GEN_ASSERT(netid != NULL_DID, IOL_HDINETS_STATUS_ARG);
        // A new entity is marked as read.
        dml_table[netid].is_read = 1;
    }

    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_hdinet_path(netid, path));
    struct stat st;
    // A stat failure counts as missing and a zero size as empty. Both drop the entity and return
    // success.
    if (::stat(path, &st) != 0 || st.st_size <= 0) {
        GEN_RAISE(drop_netlist(stpid, netid, closed, nullptr, path));
        return E_OK;
    }

    // Tracking is turned off for the read and restored afterward on every path.
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    GEN_RAISE(dml__data_set_track(0));
    iol_hdinets_netlist_struc img;
    std::memset(&img, 0, sizeof(img));
    comp_name2id_struc *name2id = nullptr;
    // From here on, errors go into status instead of returning early. The name table, the image
    // and tracking are then released and restored before the status is raised.
    int status = gen__txt_read(path, &img, netlist_fields, nullptr, 2);
    // No components: the file must have no points either. With neither, the entity is dropped as
    // for an empty file.
    if (status == E_OK && img.num_comps == 0) {
        if (img.num_points != 0) {
            gen__log_report("INTERNAL", "(netlist->num_points == 0) at %s %d\n", __FILE__, __LINE__);
            status = IOL_HDINETS_STATUS_CONTENT;
        } else {
            status = drop_netlist(stpid, netid, closed, "contains empty HDI netlist file", nullptr);
        }
    } else if (status == E_OK) {
        // One zeroed name table entry per component.
        name2id = (comp_name2id_struc *)GEN_CALLOC(img.num_comps, (int)sizeof(comp_name2id_struc));
        if (!GEN_CHECK(L_PTR(name2id)))
            status = IOL_HDINETS_STATUS_ALLOC;
        else
            status = read_image(stpid, netid, &img, name2id);
    }
    if (name2id)
        GEN_FREE(name2id);
    image_free(&img);
    dml__data_set_track(track);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__hdinets_write
 *     Writes the netlist entity's file at path: into a private temporary
 *     sibling first, renamed into place once whole, so that a failed write
 *     leaves the old file. Returns 0, 812501, 812502 or a callee's status. */
int iol__hdinets_write(int netid, const char *path)
{
    GEN_ASSERT(IS_HDINET(netid), IOL_HDINETS_STATUS_ARG);
    GEN_ASSERT(L_PTR(path), IOL_HDINETS_STATUS_ARG);
    iol_hdinets_netlist_struc img;
    std::memset(&img, 0, sizeof(img));
    // The image is built fully before the file is touched, so a build failure leaves the old file.
    int status = build_image(netid, &img);
    if (status == E_OK)
        status = write_in_place(path, &img);
    image_free(&img);
    GEN_RAISE(status);
    return E_OK;
}
