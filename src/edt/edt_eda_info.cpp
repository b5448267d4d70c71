/* edt_eda_info.cpp
 *     Component information: the one-line description of a component in the
 *     editor's message area, the "Component Information Popup" with its
 *     identity, BOM, description, attribute and property lists, the
 *     component behind a snapped or selected feature, and panning or zooming
 *     the view onto a component. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Logs the failed condition text with the source file and line under "INTERNAL", then returns
// EDT_EDA_STATUS_ARG from the enclosing function, so it only fits functions that return a status
// int.
#define INFO_FAIL(cond_text)                                                                                        \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

// Caps the filter text; filter_text reads into a buffer of four bytes per character plus two, 258
// bytes, and cuts anything longer at 64 characters.
#define FILTER_MAX 64               /* characters of a filter field */
#define PAN_FACTOR 3.0              /* the zoom shows three times the component */
// Half an inch is 5080000 units, so an inch is 10160000 units, the same scale height_of uses for
// ".comp_height".
#define PAN_MIN_SIDE 5080000        /* and at least half an inch each way */
// Growth bounds for lines_add: each growth adds at least 50 slots and at most 1000000.
#define LINES_MIN_STEP 50
#define LINES_MAX_STEP 1000000
// Degrees per radian, used when a composed transform carries its angle in radians.
#define RAD_TO_DEG 57.29577951308232
// Values of an attribute's float units field, checked in edt__eda_attr_list_fill; the unit in
// brackets is what the value is shown in when the editor displays millimetres.
#define ATR_UNITS_INCH 1 /* a float attribute in inches (millimetres) */
#define ATR_UNITS_MIL 2  /* in mils (microns) */

// Gives the title for the popup's "layer" element; any side value other than EDA_SIDE_TOP gets the
// bottom title.
const char *side_title(int side)
{
    return side == EDA_SIDE_TOP ? "Top Components" : "Bottom Components";
}

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
long long round_away(double v)
{
    return v < 0 ? -(long long)std::floor(-v + 0.5) : (long long)std::floor(v + 0.5);
}

// Looks up the editor's record; a null record fails with EDT_EDA_STATUS_ARG, and *edt_p is set
// only on success.
int edt_in_use(int edt_num, edt_struc **edt_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        INFO_FAIL("(L_PTR(edt))");
    *edt_p = edt;
    return E_OK;
}

// Needs both the editor record and its EDA page record; a missing page record fails the same way
// as a missing editor.
int page_rec(int edt_num, edt_struc **edt_p, edt_eda_page_struc **page_p)
{
    GEN_RAISE(edt_in_use(edt_num, edt_p));
    if (!L_PTR((*edt_p)->eda_page))
        INFO_FAIL("(L_PTR(edt->g.eda.page))");
    *page_p = (*edt_p)->eda_page;
    return E_OK;
}

// The attribute table id is preset to NULL_DID before the read, so callers test it against
// NULL_DID rather than trusting an unset value.
int atrid_of(int id, int *atrid_p)
{
    *atrid_p = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", atrid_p);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

/* The option text of an option attribute on a feature ("" when the job
 * does not define it, the feature has no value or it is no option). */
int option_text_of(int atrid, int lyrid, int nf, const char *name, std::string *text)
{
    // Cleared first, so every early return below yields empty text.
    text->clear();
    int atr_num = -1;
    GEN_RAISE(dml__atr_find(atrid, name, DML_ATR_MASK_COMPONENT, &atr_num));
    // A name the job does not define (negative index) or a missing layer both give empty text.
    if (atr_num < 0 || lyrid == NULL_DID)
        return E_OK;
    dml_fatr_struc set{};
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, &set));
    if (set.num_val < 1)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    if (!L_PTR(elem) || elem->type != DML_ATR_TYPE_OPT)
        return E_OK;
    // Only the first value is used; an option index outside the attribute's option count gives
    // empty text instead of asking for a missing option.
    const int index = set.val[0].u.o;
    if (index < 0 || index >= elem->u.o.num_opts)
        return E_OK;
    // Sized at four bytes per name character plus the terminator.
    char buf[DML_ATR_LEN_NAME * 4 + 1] = "";
    GEN_RAISE(dml__atr_opt_text(atrid, atr_num, index, buf));
    *text = buf;
    return E_OK;
}

/* The type text of the information line: "_comp_type" or ".comp_type",
 * replaced by ".comp_type2" unless the job defines "_comp_type". */
int type_text(int atrid, int lyrid, int nf, std::string *text)
{
    text->clear();
    if (atrid == NULL_DID)
        return E_OK;
    int num = -1;
    // Picks the name to read first: "_comp_type" when the job defines it, ".comp_type" otherwise.
    GEN_RAISE(dml__atr_find(atrid, "_comp_type", DML_ATR_MASK_COMPONENT, &num));
    GEN_RAISE(option_text_of(atrid, lyrid, nf, num >= 0 ? "_comp_type" : ".comp_type", text));
    char name[DML_ATR_LEN_NAME + 1] = ".comp_type";
    int resolved = -1;
    // Resolves the ".comp_type" name; when it resolves to a name starting with '_', the first text
    // stands and ".comp_type2" is never read.
    GEN_RAISE(dml__atr_comp_name(atrid, name, &resolved));
    if (resolved >= 0 && name[0] == '_')
        return E_OK;
    std::string second;
    // Otherwise a non-empty ".comp_type2" text replaces the first text, and an empty one leaves
    // it.
    GEN_RAISE(option_text_of(atrid, lyrid, nf, ".comp_type2", &second));
    if (!second.empty())
        *text = second;
    return E_OK;
}

/* The height of a component: ".comp_height" of its body feature, inches
 * to units; 0 without a value. */
int height_of(int atrid, int lyrid, int nf, int *height_p)
{
    *height_p = 0;
    // Height stays 0 without an attribute table or layer, and also when the attribute is undefined
    // or has no value.
    if (atrid == NULL_DID || lyrid == NULL_DID)
        return E_OK;
    int atr_num = -1;
    GEN_RAISE(dml__atr_find(atrid, ".comp_height", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc set{};
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, &set));
    if (set.num_val >= 1)
        *height_p = (int)round_away((double)set.val[0].u.f * 1000.0 * 10160.0);
    return E_OK;
}

/* The component, its name and its part name (override applied). */
int comp_names(int edaid, dml_eda_struc *eda, int side, int comp_num, dml_eda_comp_struc **comp_p,
               const char **name_p, const char **part_p)
{
    // Fails with EDT_EDA_STATUS_ARG when the component, its name or its part name comes back null;
    // on success all three outputs are set.
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, comp_p));
    if (!L_PTR(*comp_p))
        INFO_FAIL("(L_PTR(comp))");
    *name_p = EDA_NAME(eda, (*comp_p)->name_ix);
    if (!L_PTR(*name_p))
        INFO_FAIL("(L_PTR(comp_name))");
    *part_p = nullptr;
    // The part pointer is reset before the call, so a call that leaves it unset is caught as null
    // below.
    GEN_RAISE(dml__eda_get_cad_part_override(edaid, side, comp_num, *comp_p, part_p));
    if (!L_PTR(*part_p))
        INFO_FAIL("(L_PTR(part_name))");
    return E_OK;
}

int length_text(int val, int units, char *buf)
{
    // Formats a length in the given display units into the caller's buffer; callers pass 100-byte
    // buffers.
    GEN_RAISE(dml__data_val2str((int32_t)val, units, 0, 0, buf));
    return E_OK;
}

/* Appends a line to a growing array of lines. */
int lines_add(std::vector<std::string> *lines, std::string line)
{
    // Grows in steps of twice the capacity, at least 50 and at most 1000000: capacity 0 becomes
    // 50, then 150, then 450, tripling until the step reaches its cap.
    if (lines->size() == lines->capacity()) {
        const size_t step =
            std::min(std::max(2 * lines->capacity(), (size_t)LINES_MIN_STEP), (size_t)LINES_MAX_STEP);
        lines->reserve(lines->capacity() + step);
    }
    lines->push_back(std::move(line));
    return E_OK;
}

int list_fill(int pd, const char *name, const std::vector<std::string> &lines)
{
    // The pointer array points into the strings of lines, so lines must stay unchanged until the
    // list call returns.
    std::vector<const char *> texts;
    texts.reserve(lines.size());
    for (const std::string &l : lines)
        texts.push_back(l.c_str());
    // Clears first, so an empty vector leaves an empty list with no entries from a previous
    // component; set_items is skipped for zero items.
    GEN_RAISE(gui__page_list_clear(pd, name));
    if (!texts.empty())
        GEN_RAISE(gui__page_list_set_items(pd, name, texts.data(), nullptr, (int)texts.size()));
    return E_OK;
}

/* A filter field's text, at most 64 characters, without surrounding
 * blanks and tabs. */
int filter_text(int pd, const char *name, std::string *text)
{
    char buf[4 * FILTER_MAX + 2] = "";
    GEN_RAISE(gui__page_get_text(pd, name, buf, sizeof(buf)));
    // Text longer than 64 characters is logged and cut at 64 before trimming.
    if (std::strlen(buf) > FILTER_MAX) {
        gen__log_report("INTERNAL", "(STRLEN(resp.r.textf.text) <= (sizeof(filter)-1)) at %s %d\n", __FILE__,
                        __LINE__);
        buf[FILTER_MAX] = '\0';
    }
    std::string s = buf;
    // Trims blanks and tabs at both ends: "  R1\t" becomes "R1", and text of only blanks becomes
    // "".
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    *text = a == std::string::npos ? "" : s.substr(a, b - a + 1);
    return E_OK;
}

/* A double as the attribute list prints it: the format, trailing zeros
 * stripped. */
std::string dbl(double v, const char *fmt)
{
    // Formats through gen__str_format_double into a 128-byte buffer and returns it as a string.
    char buf[128] = "";
    gen__str_format_double(v, fmt, buf);
    return buf;
}

/* ---- the popup's element table ---- */

gui_page_struc info_page_desc = {};
// Shared list extension for the description, attribute and property lists.
gui_page_list_struc info_list_ext{6, 0, nullptr, 1, nullptr};
// Shared by both filter fields: any change in either calls edt__eda_info_filter_cb, which refills
// the whole popup.
gui_page_textf_struc filter_ext = {20, 1, "cbr12", 0, 0, 0, edt__eda_info_filter_cb, nullptr, 0, 0, nullptr, 0, 0,
                                   0, 0}; /* every change refills the popup */
// Each element array ends in one empty element as its terminator; they are file-level because the
// popup is created from pointers to them.
gui_page_e_struc attr_kids[4], prop_kids[4], paned_kids[3], info_elems[7];
// Set on the first build_info call so the tables are filled once for the process.
bool info_built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *font, const char *text, gui_page_cb cb,
                    const void *ext)
{
    return edt__gdi_page_element(type, name, font, text, 0, cb, ext);
}

// The element names set here are the names the fill functions later address ("comp_id", "layer",
// "desc_list", "attr_list", "prop_list" and the two filters).
void build_info()
{
    if (info_built)
        return;
    info_built = true;
    info_page_desc.bg = 608585;
    info_page_desc.close_cb = edt__eda_info_close_cb;
    attr_kids[0] = el(GUI_PAGE_E_LABELS, "attr_label", "cbr14", "ATTRIBUTES", nullptr, nullptr);
    attr_kids[1] = el(GUI_PAGE_E_TEXTF, "attr_filter", "cbr12", "Filter: ", nullptr, &filter_ext);
    attr_kids[2] = el(GUI_PAGE_E_LIST, "attr_list", "cbr12", nullptr, nullptr, &info_list_ext);
    attr_kids[3] = gui_page_e_struc{};
    prop_kids[0] = el(GUI_PAGE_E_LABELS, "prop_label", "cbr14", "PROPERTIES", nullptr, nullptr);
    prop_kids[1] = el(GUI_PAGE_E_TEXTF, "prop_filter", "cbr12", "Filter: ", nullptr, &filter_ext);
    prop_kids[2] = el(GUI_PAGE_E_LIST, "prop_list", "cbr12", nullptr, nullptr, &info_list_ext);
    prop_kids[3] = gui_page_e_struc{};
    // The paned element holds two forms, each a label, a filter field and a list, so attributes
    // and properties can be filtered separately.
    paned_kids[0] = el(GUI_PAGE_E_FORM, "attr_form", "cbr12", nullptr, nullptr, attr_kids);
    paned_kids[1] = el(GUI_PAGE_E_FORM, "prop_form", "cbr12", nullptr, nullptr, prop_kids);
    paned_kids[2] = gui_page_e_struc{};
    // The two label elements start as a blank until a component is described.
    info_elems[0] = el(GUI_PAGE_E_LABELS, "layer", "cbr12", " ", nullptr, nullptr);
    info_elems[1] = el(GUI_PAGE_E_LABELS, "comp_id", "cbr12", " ", nullptr, nullptr);
    info_elems[2] = el(GUI_PAGE_E_LABELS, "desc_label", "cbr14", "DESCRIPTION", nullptr, nullptr);
    info_elems[3] = el(GUI_PAGE_E_LIST, "desc_list", "cbr12", nullptr, nullptr, &info_list_ext);
    info_elems[4] = el(GUI_PAGE_E_PANED, "attr_prop_paned", "cbr12", nullptr, nullptr, paned_kids);
    // The Close button uses the same callback as closing the page, so both only hide it.
    info_elems[5] = el(GUI_PAGE_E_BUTTON, "close", "cbr12", "Close", edt__eda_info_close_cb, nullptr);
    info_elems[6] = gui_page_e_struc{};
}

/* The description lines of a component with BOM data. */
int desc_lines(int stpid, int edaid, int side, int comp_num, const char *vendor, const char *mpn,
               std::vector<std::string> *lines)
{
    int bomid = NULL_DID;
    // A missing BOM is not an error here; any other failure status is raised.
    const int status = edt__eda_get_effect_bom(stpid, &bomid, nullptr);
    if (status != E_OK && status != EDT_EDA_STATUS_NO_BOM)
        GEN_RAISE(status);
    /* The BOM store keeps no description names in this system: every line
     * goes under its numbered label. */
    const char *desc[EDT_EDA_DESC_MAX] = {};
    // num goes in as the array capacity and comes back as the count; the loop clips it to
    // EDT_EDA_DESC_MAX again in case it comes back larger.
    int num = EDT_EDA_DESC_MAX;
    GEN_RAISE(dml__eda_get_comp_desc(edaid, side, comp_num, desc, &num));
    // Numbering is 1-based by array slot: desc[0] "10K 1%" gives "desc1: 10K 1%"; null or empty
    // slots are skipped, so the numbers can have gaps.
    for (int j = 0; j < std::min(num, EDT_EDA_DESC_MAX); j++)
        if (L_PTR(desc[j]) && desc[j][0] != '\0')
            GEN_RAISE(lines_add(lines, "desc" + std::to_string(j + 1) + ": " + desc[j]));
    // AVL part descriptions are read only when vendor and MPN both have at least two characters.
    if (L_PTR(vendor) && L_PTR(mpn) && std::strlen(vendor) >= 2 && std::strlen(mpn) >= 2) {
        const char *part[EDT_EDA_DESC_MAX] = {};
        int n = EDT_EDA_DESC_MAX;
        GEN_RAISE(dml__eda_get_comp_avl_desc(edaid, side, comp_num, vendor, mpn, part, &n));
        for (int j = 0; j < std::min(n, EDT_EDA_DESC_MAX); j++)
            if (L_PTR(part[j]) && part[j][0] != '\0')
                GEN_RAISE(lines_add(lines, "part_desc" + std::to_string(j + 1) + ": " + part[j]));
    }
    return E_OK;
}

} // namespace

/* The component of feature f_ind of the side's component layer, -1 when the
 * side has no component layer or the component is not shown while only
 * placed components are. */
static int shown_comp_of_feat(edt_struc *edt, int edt_num, int edaid, int side, int f_ind, int *comp_num_p)
{
    *comp_num_p = -1;
    // A side without a component layer gives -1.
    int comp_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &comp_lyrid));
    if (comp_lyrid == NULL_DID)
        return E_OK;
    int comp_num = -1;
    GEN_RAISE(dml__eda_get_f_comp_num(comp_lyrid, f_ind, &comp_num));
    // The page record holds the placed-only setting checked next.
    if (!L_PTR(edt->eda_page))
        INFO_FAIL("(L_PTR(edt->g.eda.page))");
    // When only placed components are shown, a component that is not shown gives -1, so it is
    // neither described nor highlighted.
    if (edt->eda_page->use_placed_comp_only) {
        int shown = 0;
        GEN_RAISE(edt__eda_comp_is_shown(comp_lyrid, edt_num, side, comp_num, &shown));
        if (!shown)
            return E_OK;
    }
    *comp_num_p = comp_num;
    return E_OK;
}

/* edt__eda_comp_part
 *     The side (0 top, 1 bottom) of a component layer and the part text
 *     (override applied) of one of its components, for the pick list. A
 *     layer of no EDA: side 0, no text. */
int edt__eda_comp_part(int edt_num, int lyrid, int comp_num, int *side_p, char *part, int size)
{
    // Rejects null outputs and a non-positive size with EDT_DATA_STATUS_ARG.
    GEN_ASSERT(L_PTR(side_p) && L_PTR(part) && size > 0, EDT_DATA_STATUS_ARG);
    *side_p = 0;
    // Defaults are written before any lookup, so a layer of no EDA returns side 0 and empty text.
    part[0] = '\0';
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    int edaid = NULL_DID, side = -1;
    GEN_RAISE(dml__eda_get_lyr_side(lyrid, &edaid, &side));
    if (edaid == NULL_DID)
        return E_OK;
    *side_p = side;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    const char *name = nullptr, *part_name = nullptr;
    GEN_RAISE(comp_names(edaid, eda, side, comp_num, &comp, &name, &part_name));
    // The part text is truncated to size - 1 characters if longer.
    std::snprintf(part, (size_t)size, "%s", part_name);
    return E_OK;
}

/* edt__eda_comp_info_line
 *     Writes the component's line ("TOP #3 U3 Part: ...", or " " with the
 *     clear flag) to the message area and the information text, updates
 *     the popup without showing it and marks the message line as a
 *     component description. A step without EDA data: nothing. */
int edt__eda_comp_info_line(int edt_num, int stpid, int side, int comp_num, const mat_trans_struc *trans,
                            int clear)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    // A single blank is what the clear flag writes, blanking the message area and information
    // text.
    std::string line = " ";
    if (!clear) {
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        // A step without EDA data returns before any window routine or popup is touched.
        if (edaid == NULL_DID)
            return E_OK;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        // Only EDA_SIDE_TOP and EDA_SIDE_BOT are accepted; anything else fails with
        // EDT_EDA_STATUS_ARG.
        if (side != EDA_SIDE_TOP && side != EDA_SIDE_BOT)
            INFO_FAIL("(side & 0)");
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        dml_eda_comp_struc *comp = nullptr;
        const char *name = nullptr, *part = nullptr;
        GEN_RAISE(comp_names(edaid, eda, side, comp_num, &comp, &name, &part));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(edt__eda_get_pkg_rec(eda, comp->pkg_num, &pkg));
        const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));
        // Without a transform the component's own position, rotation and mirror flag are printed.
        int x = comp->x, y = comp->y;
        double rotation = comp->rotation;
        bool mirror = (comp->flags & EDA_COMP_MIRROR) != 0;
        if (L_PTR(trans)) {
            // The angle must lie from -1 to 3; a negative composed angle means the rotation is in
            // rad_angle, otherwise it is in quarter turns.
            if (!(trans->angle >= -1 && trans->angle <= 3))
                INFO_FAIL("(trans->angle >= -1 && trans->angle <= 3)");
            mat_trans_struc placed{};
            GEN_RAISE(dml__eda_get_comp_trans(comp, &placed));
            // The component's placement transform is composed with the given one to get where it
            // is drawn.
            GEN_RAISE(mat__trans_compose(&placed, trans));
            x = placed.offset.x;
            y = placed.offset.y;
            // Quarter turns become degrees, angle 3 giving 270.0; a radian angle of 0.5 gives
            // about 28.6.
            rotation = placed.angle >= 0 ? placed.angle * 90.0 : placed.rad_angle * RAD_TO_DEG;
            mirror = placed.mirror != 0;
            // Bottom components have their mirror flag flipped on this transformed path only.
            if (side == EDA_SIDE_BOT)
                mirror = !mirror;
        }
        char xs[100] = "", ys[100] = "", ls[100] = "", ws[100] = "", hs[100] = "", ps[100] = "";
        GEN_RAISE(edt__gcoord_x_to_s(edt_num, x, 1, xs));
        GEN_RAISE(edt__gcoord_y_to_s(edt_num, y, 1, ys));
        mat_limits_struc box{};
        GEN_RAISE(mat__trans_shape_limits(&pkg->outline, &box));
        // L is the longer and W the shorter side of the package outline box: an outline 120 by 300
        // prints L=300 W=120 whichever way it runs.
        const int dx = box.x_max - box.x_min, dy = box.y_max - box.y_min;
        GEN_RAISE(length_text(std::max(dx, dy), edt->units, ls));
        GEN_RAISE(length_text(std::min(dx, dy), edt->units, ws));
        int atrid = NULL_DID, height = 0;
        GEN_RAISE(atrid_of(stpid, &atrid));
        // The height and type are read from the component's body feature comp->nf on its side's
        // component layer.
        GEN_RAISE(height_of(atrid, lyrid, comp->nf, &height));
        GEN_RAISE(length_text(height, edt->units, hs));
        std::string type;
        GEN_RAISE(type_text(atrid, lyrid, comp->nf, &type));
        GEN_RAISE(length_text(pkg->pitch, edt->units, ps));
        char rot[64];
        // Rotation is printed with one decimal.
        std::snprintf(rot, sizeof(rot), "%.1f", rotation);
        // The component number is shown 1-based, comp_num 2 giving "#3"; " M" appears only when
        // mirrored.
        line = std::string(side == EDA_SIDE_TOP ? "TOP" : "BOT") + " #" + std::to_string(comp_num + 1) + " " + name +
               " Part: " + part + "  Pkg: " + (cad_pkg ? cad_pkg : "") + "  " + std::to_string(pkg->num_pins) +
               " Pins  X=" + xs + " Y=" + ys + " L=" + ls + " W=" + ws + " H=" + hs + " Rot=" + rot +
               (mirror ? " M" : "") + " T=" + type + " P=" + ps;
    }
    // Each window routine is optional and skipped when null.
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    if (w->message)
        GEN_RAISE(w->message(edt_num, line.c_str()));
    if (w->info_text)
        GEN_RAISE(w->info_text(edt_num, line.c_str()));
    // The popup is refreshed with the same clear flag but not shown; it is created here first if
    // the editor has a page.
    GEN_RAISE(edt__eda_info_popup(edt_num, stpid, side, comp_num, 0, clear));
    // The message line is marked as a component description only after the popup update.
    if (w->comp_message)
        GEN_RAISE(w->comp_message(edt_num, 1));
    return E_OK;
}

/* edt__eda_comp_box
 *     The bounding box of a component of the editor's step. */
int edt__eda_comp_box(int edt_num, int side, int comp_num, mat_limits_struc *limits)
{
    // Limits are left as given when the editor's step has no EDA data.
    if (!L_PTR(limits))
        INFO_FAIL("(L_PTR(limits))");
    if (!(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT))
        INFO_FAIL("(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT)");
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    if (!L_PTR(comp))
        INFO_FAIL("(L_PTR(comp))");
    GEN_RAISE(dml__eda_get_comp_limits(eda, comp, limits));
    return E_OK;
}

/* edt__eda_pan_comp
 *     Pans (zoom 0) or zooms onto a component; with the highlight flag the
 *     component is drawn highlighted until the next redraw, leaving no entry
 *     in the highlight list. */
int edt__eda_pan_comp(int edt_num, int edaid, int side, int comp_num, int zoom, int highlight)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    // An editor without a page does nothing.
    if (edt->page < 0)
        return E_OK;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    if (!(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT))
        INFO_FAIL("(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT)");
    int stpid = NULL_DID;
    // The EDA's parent is its step, which the highlight needs.
    dml_data_arg arg = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(edaid, &arg, 1));
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    if (!L_PTR(comp))
        INFO_FAIL("(L_PTR(comp))");
    mat_limits_struc box{};
    GEN_RAISE(dml__eda_get_comp_limits(eda, comp, &box));
    // The view box is three times the component and at least PAN_MIN_SIDE on each side; zoom 0
    // only pans to it.
    GEN_RAISE(edt__gdisp_view_box(edt_num, &box, PAN_FACTOR, PAN_MIN_SIDE, zoom));
    if (highlight) {
        // The highlight is temporary: it is added, drawn and counted out again at once.
        GEN_RAISE(edt__eda_add_highlight(edt, stpid, side, comp_num, nullptr));
        const int status = edt__gdisp_draw_items(edt_num);
        // The count is decremented before the draw status is raised, so even a failed draw leaves
        // no entry counted.
        p->num_highlights--;
        GEN_RAISE(status);
        // Pan-tagged highlights are cleared without a redraw, so the drawn highlight lasts until
        // the next redraw.
        GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PAN, 0));
    }
    return E_OK;
}

/* edt__eda_snap_comp
 *     The feature under the pointer in the feature-highlight state lies on
 *     a component layer (or, index negative, the pointer left all
 *     features): the component is highlighted and described, or forgotten. */
int edt__eda_snap_comp(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    // A negative index forgets the remembered component, so refreshes and filter callbacks then do
    // nothing, and blanks the message area; the popup keeps its text.
    if (f_ind < 0) {
        if (!L_PTR(edt->eda_page))
            INFO_FAIL("(L_PTR(edt->g.eda.page))");
        edt->eda_page->info_comp = -1;
        const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
        if (w->message)
            GEN_RAISE(w->message(edt_num, " "));
        return E_OK;
    }
    int stpid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    // Finds the side whose component layer is lyrid; the loop ends at EDA_SIDE_BOT + 1 when
    // neither side matches, which fails below.
    int ns = EDA_SIDE_TOP;
    for (; ns <= EDA_SIDE_BOT; ns++) {
        int ok = 0;
        GEN_RAISE(dml__eda_is_side_comp_lyr(edaid, ns, lyrid, &ok));
        if (ok)
            break;
    }
    if (!(ns <= EDA_SIDE_BOT))
        INFO_FAIL("(ns <= EDA_SIDE_BOT)");
    int comp_num = -1;
    GEN_RAISE(shown_comp_of_feat(edt, edt_num, edaid, ns, f_ind, &comp_num));
    // A component that is not shown, or a side without a component layer, leaves everything as it
    // was.
    if (comp_num < 0)
        return E_OK;
    GEN_RAISE(edt__eda_show_snapped_comp(edt_num, ns, comp_num, trans, stpid));
    return E_OK;
}

/* edt__eda_show_snapped_comp
 *     Makes the component the only highlighted one, draws the highlight
 *     items (not the layers), describes it and hands its name to the BOM
 *     highlight. */
int edt__eda_show_snapped_comp(int edt_num, int side, int comp_num, const mat_trans_struc *trans, int stpid)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (!(edaid != NULL_DID))
        INFO_FAIL("(edaid != NULL_DID)");
    // Pick-tagged highlights are cleared and the count reset to 0 before adding, so this component
    // is the only highlighted one.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 1));
    p->num_highlights = 0;
    GEN_RAISE(edt__eda_add_highlight(edt, stpid, side, comp_num, trans));
    // Draws the highlight items before describing, so the highlight shows even if describing fails
    // later.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    // The information line also fills the popup and makes this the remembered component.
    GEN_RAISE(edt__eda_comp_info_line(edt_num, stpid, side, comp_num, trans, 0));
    // Buffer of four bytes per name character plus the terminator.
    char name[LEN_NAME * 4 + 1] = "";
    GEN_RAISE(dml__eda_get_comp_name(edaid, side, comp_num, name, sizeof(name)));
    GEN_RAISE(edt__eda_bom_highlight(edt_num, name));
    return E_OK;
}

/* edt__eda_feat_comp_info
 *     A feature selected on a component layer: its component described and
 *     the selection information page refreshed. */
int edt__eda_feat_comp_info(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    int edaid = NULL_DID, side = -1;
    // A layer that belongs to no EDA gives NULL_DID and nothing is done.
    GEN_RAISE(dml__eda_get_lyr_side(lyrid, &edaid, &side));
    if (edaid == NULL_DID)
        return E_OK;
    int stpid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &stpid);
    // The step is the EDA's parent.
    GEN_RAISE(dml__data_get(edaid, &arg, 1));
    int comp_num = -1;
    GEN_RAISE(shown_comp_of_feat(edt, edt_num, edaid, side, f_ind, &comp_num));
    if (comp_num < 0)
        return E_OK;
    GEN_RAISE(edt__eda_comp_info_line(edt_num, stpid, side, comp_num, trans, 0));
    // Passes page -1 when the editor has no component edit record.
    GEN_RAISE(edt__fselect_comp_page_refresh(edt->edit_comp_p ? edt->edit_comp_p->page : -1, edt_num));
    return E_OK;
}

/* edt__eda_info_popup
 *     Creates the "Component Information Popup" when needed and fills it
 *     for a component (or blanks it); shows it with the show flag. */
int edt__eda_info_popup(int edt_num, int stpid, int side, int comp_num, int show, int clear)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    // The popup is created lazily; without an editor page nothing happens, and once create_popup
    // stores the page number in info_page it is never created again here.
    if (p->info_page < 0) {
        if (edt->page < 0)
            return E_OK;
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_EDA_STATUS_ARG);
        build_info();
        GEN_RAISE(w->create_popup(edt_num, edt->page, "mouse", &info_page_desc, info_elems,
                                  "Component Information Popup", 0, 0, 0, 0, &p->info_page, 0));
    }
    const int pd = p->info_page;
    // Clearing blanks both labels and all three lists but leaves the remembered component
    // unchanged.
    if (clear) {
        GEN_RAISE(gui__page_set_label(pd, "comp_id", " "));
        GEN_RAISE(gui__page_set_label(pd, "layer", " "));
        for (const char *list : {"desc_list", "attr_list", "prop_list"})
            GEN_RAISE(gui__page_list_clear(pd, list));
    } else {
        // The component is remembered before the EDA check, so refreshes and filter callbacks use
        // it even if the step has no EDA data.
        p->info_stpid = stpid;
        p->info_side = side;
        p->info_comp = comp_num;
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        if (edaid == NULL_DID)
            return E_OK;
        if (side != EDA_SIDE_TOP && side != EDA_SIDE_BOT)
            INFO_FAIL("(side & 0)");
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        dml_eda_comp_struc *comp = nullptr;
        const char *name = nullptr, *part = nullptr;
        GEN_RAISE(comp_names(edaid, eda, side, comp_num, &comp, &name, &part));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(edt__eda_get_pkg_rec(eda, comp->pkg_num, &pkg));
        const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));
        if (!L_PTR(cad_pkg))
            cad_pkg = "";
        if (!L_PTR(rlq_pkg))
            rlq_pkg = "";
        const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr,
                   *rlq_mpn = nullptr, *rlq_vcode = nullptr;
        int exists = 0;
        GEN_RAISE(dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, &rlq_mpn,
                                        &rlq_vcode, &exists));
        // Turns null BOM fields into empty text.
        auto s = [](const char *t) { return L_PTR(t) ? t : ""; };
        char num[16];
        // Pads the 1-based number to five characters: comp_num 6 gives "    7".
        std::snprintf(num, sizeof(num), "%5d", comp_num + 1);
        std::string id = std::string("Comp #") + num + " : " + name + "\nPart        : " + part +
                         "\nPackage     : " + cad_pkg;
        std::vector<std::string> lines;
        // With BOM data the BOM and RLQ block and description lines are added; without it only the
        // RLQ package is shown and the description list is emptied.
        if (exists) {
            id += std::string("\n\nBOM INFO:\nCPN         : ") + s(cpn) + " \nIPN         : " + s(ipn) +
                  " \nMPN         : " + s(mpn) + " \nVendor      : " + s(vendor) + " \nBOM Package : " + s(bom_pkg) +
                  " \n\nRLQ INFO:\nMPN         : " + s(rlq_mpn) + " \nVcode       : " + s(rlq_vcode) +
                  " \nRLQ Package : " + rlq_pkg + " \n";
            GEN_RAISE(desc_lines(stpid, edaid, side, comp_num, vendor, mpn, &lines));
        } else {
            id += std::string("\n\nBOM INFO: Not Available\nRLQ Package : ") + rlq_pkg + " \n";
        }
        // Filled even when lines is empty, removing the previous component's description.
        GEN_RAISE(list_fill(pd, "desc_list", lines));
        GEN_RAISE(gui__page_set_label(pd, "comp_id", id.c_str()));
        int cad_lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &cad_lyrid));
        const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
        // The layer title is drawn by layer_elem when present, otherwise set as a plain label.
        if (w->layer_elem)
            GEN_RAISE(w->layer_elem(edt_num, cad_lyrid, pd, "layer", side_title(side)));
        else
            GEN_RAISE(gui__page_set_label(pd, "layer", side_title(side)));
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        // The attribute and property lists reread their filter fields on every fill.
        GEN_RAISE(edt__eda_attr_list_fill(edt_num, pd, lyrid, comp->nf));
        GEN_RAISE(edt__eda_prop_list_fill(pd, eda, comp, pkg));
    }
    // Only the show flag raises the page; fills alone update it in place.
    if (show)
        GEN_RAISE(gui__page_show(pd));
    return E_OK;
}

/* edt__eda_info_popup_refresh
 *     Fills and shows the popup for the remembered component, if any. */
int edt__eda_info_popup_refresh(int edt_num)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    // Nothing remembered means nothing to show; otherwise the popup is refilled and shown.
    if (p->info_comp < 0)
        return E_OK;
    GEN_RAISE(edt__eda_info_popup(edt_num, p->info_stpid, p->info_side, p->info_comp, 1, 0));
    return E_OK;
}

/* edt__eda_info_attr_refresh
 *     Refills only the attribute list for the remembered component. */
int edt__eda_info_attr_refresh(int edt_num)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    // Needs both a remembered component and an existing popup.
    if (p->info_comp < 0 || p->info_page < 0)
        return E_OK;
    GEN_RAISE(edt__eda_info_attr_list(edt_num, p->info_stpid, p->info_side, p->info_comp));
    return E_OK;
}

int edt__eda_info_attr_list(int edt_num, int stpid, int side, int comp_num)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID || p->info_page < 0)
        return E_OK;
    int lyrid = NULL_DID;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    if (!L_PTR(comp))
        INFO_FAIL("(L_PTR(comp))");
    // Only the attribute list is refilled; identity, description and properties stay as they are.
    GEN_RAISE(edt__eda_attr_list_fill(edt_num, p->info_page, lyrid, comp->nf));
    return E_OK;
}

/* edt__eda_lyr_title
 *     The popup's "layer" element for the remembered side, coloured like
 *     that side's CAD component layer. */
int edt__eda_lyr_title(int edt_num)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    int edaid = NULL_DID;
    // Uses the editor's current step, not the remembered step info_stpid.
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID || p->info_page < 0)
        return E_OK;
    if (!(p->info_side >= EDA_SIDE_TOP && p->info_side <= EDA_SIDE_BOT))
        INFO_FAIL("(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT)");
    int cad_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, p->info_side, COMP_FORCE_MODE_CAD, &cad_lyrid));
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    // Without a layer_elem routine the label is left unchanged.
    if (w->layer_elem)
        GEN_RAISE(w->layer_elem(edt_num, cad_lyrid, p->info_page, "layer", side_title(p->info_side)));
    return E_OK;
}

/* edt__eda_attr_list_fill
 *     The attribute values of a component's body feature, one line each,
 *     kept when they match the "attr_filter" text; sorted. */
int edt__eda_attr_list_fill(int edt_num, int pd, int lyrid, int f_ind)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(edt_in_use(edt_num, &edt));
    // The list is cleared and the filter read before the layer check, so a NULL layer leaves an
    // empty list.
    GEN_RAISE(gui__page_list_clear(pd, "attr_list"));
    std::string filter;
    GEN_RAISE(filter_text(pd, "attr_filter", &filter));
    if (lyrid == NULL_DID)
        return E_OK;
    dml_fatr_struc set{};
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, f_ind, &set));
    // Labels default to attribute prompts; only a configured value of exactly "no" switches to
    // names, and a missing or unreadable setting keeps prompts.
    bool by_prompt = true;
    {
        const char *value = nullptr;
        bool found = false;
        if (gen__cfg_get("edt_disp_attr_by_prompt", &value, &found) == E_OK && found && L_PTR(value))
            by_prompt = std::strcmp(value, "no") != 0;
    }
    int atrid = NULL_DID;
    GEN_RAISE(atrid_of(edt->stpid, &atrid));
    std::vector<std::string> lines;
    for (int i = 0; i < set.num_val; i++) {
        const dml_fatr_val &v = set.val[i];
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, v.atr_num, &elem));
        if (!L_PTR(elem))
            INFO_FAIL("(L_PTR(elem))");
        // The prompt is used only when enabled and non-empty; otherwise the attribute name.
        const char *label = by_prompt && elem->prompt[0] ? elem->prompt : elem->name;
        std::string line;
        switch (elem->type) {
        // A boolean attribute shows just its label.
        case DML_ATR_TYPE_BOL:
            line = label;
            break;
        case DML_ATR_TYPE_TXT: {
            const char *txt = nullptr;
            GEN_RAISE(dml__fatr_get_txt(lyrid, v.u.tind, &txt));
            if (!L_PTR(txt))
                INFO_FAIL("(L_PTR(txt))");
            line = std::string(label) + " = " + txt;
            break;
        }
        case DML_ATR_TYPE_OPT: {
            char opt[DML_ATR_LEN_NAME * 4 + 1] = "";
            GEN_RAISE(dml__atr_opt_text(atrid, v.atr_num, v.u.o, opt));
            line = std::string(label) + " = " + opt;
            break;
        }
        case DML_ATR_TYPE_INT:
            line = std::string(label) + " = " + std::to_string(v.u.i);
            break;
        case DML_ATR_TYPE_FLT: {
            const double d = v.u.f;
            // Display units value 1 is taken as millimetres.
            const bool mm = edt->units == 1;
            std::string text;
            // An inch value shown in millimetres is scaled by 25.4: 0.25 gives 6.35 from "6.3500"
            // with zeros stripped; in inches it prints from "0.25000".
            if (elem->u.f.units == ATR_UNITS_INCH)
                text = mm ? dbl(d * 25.4, "%.4f") : dbl(d, "%.5f");
            else if (elem->u.f.units == ATR_UNITS_MIL)
                text = mm ? dbl(d * 25.4, "%.1f") : dbl(d, "%.2f");
            else
                text = dbl(d, "%.4f");
            line = std::string(label) + " = " + text;
            break;
        }
        default:
            // An unknown attribute type fails the whole fill, leaving the list cleared.
            INFO_FAIL("(elem->type & 0)");
        }
        // Each line is matched against the trimmed filter text with gen__str_match; lines that do
        // not match are dropped.
        if (gen__str_match(line.c_str(), filter.c_str()))
            GEN_RAISE(lines_add(&lines, std::move(line)));
    }
    GEN_RAISE(list_fill(pd, "attr_list", lines));
    // Sorted after filling, so the order of the attribute set does not matter.
    GEN_RAISE(gui__page_list_sort(pd, "attr_list", 1));
    return E_OK;
}

/* edt__eda_prop_lines
 *     Appends a line "name = text ( v1  v2 )" for each property of a list
 *     that is not skipped and matches the pattern. */
int edt__eda_prop_lines(const dml_eda_struc *eda, const dml_eda_props_struc *props, const char *pattern,
                        std::vector<std::string> *lines)
{
    for (int i = 0; i < props->num; i++) {
        const dml_eda_prop_struc &pr = props->p[i];
        // Deleted properties are skipped.
        if (pr.deleted)
            continue;
        // A name index outside the EDA's property name table fails with EDT_EDA_STATUS_ARG.
        if (!(pr.prop_name_num >= 0 && pr.prop_name_num < eda->num_prop_names))
            INFO_FAIL("(IS_BOUNDED(prop_name_num, eda->num_prop_names))");
        const char *pname = EDA_NAME(eda, eda->prop_names[pr.prop_name_num].name_ix);
        // A null name or text value prints as empty.
        std::string line = std::string(pname ? pname : "") + " = " + (pr.text_value ? pr.text_value : "");
        if (pr.num_dvalues > 0) {
            line += " (";
            // Each value is wrapped in one space on each side, so two values show as "( v1  v2 )"
            // with two spaces between.
            for (int k = 0; k < pr.num_dvalues; k++)
                line += " " + dbl(pr.dvalues[k], "%f") + " ";
            line += ")";
        }
        if (gen__str_match(line.c_str(), pattern))
            GEN_RAISE(lines_add(lines, std::move(line)));
    }
    return E_OK;
}

/* edt__eda_prop_list_fill
 *     The package's and then the component's properties; a filter that
 *     begins with "COMP" or "PKG" keeps to one kind. */
int edt__eda_prop_list_fill(int pd, const dml_eda_struc *eda, const dml_eda_comp_struc *comp,
                            const dml_eda_pkg_struc *pkg)
{
    // Both the EDA and the component must be given; the package may be null.
    GEN_ASSERT(L_PTR(eda) && L_PTR(comp), EDT_EDA_STATUS_ARG);
    GEN_RAISE(gui__page_list_clear(pd, "prop_list"));
    std::string filter;
    GEN_RAISE(filter_text(pd, "prop_filter", &filter));
    bool want_pkg = true, want_comp = true;
    std::string pattern = filter;
    // A "COMP" prefix keeps component properties and drops the prefix plus the character after it:
    // "COMP R*" gives pattern "R*", "COMP" alone gives "", and "COMPONENT" gives "NENT".
    if (filter.compare(0, 4, "COMP") == 0) {
        want_pkg = false;
        pattern = filter.size() > 5 ? filter.substr(5) : "";
    } else if (filter.compare(0, 3, "PKG") == 0) {
        want_comp = false;
        pattern = filter.size() > 4 ? filter.substr(4) : "";
    }
    std::vector<std::string> lines;
    // Package properties come first; a null package skips them.
    if (want_pkg && L_PTR(pkg))
        GEN_RAISE(edt__eda_prop_lines(eda, &pkg->props, pattern.c_str(), &lines));
    if (want_comp)
        GEN_RAISE(edt__eda_prop_lines(eda, &comp->props, pattern.c_str(), &lines));
    GEN_RAISE(list_fill(pd, "prop_list", lines));
    return E_OK;
}

/* The popup's filter fields: the whole popup refilled for its component. */
int edt__eda_info_filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    // The editor number is stored as the page's data.
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_rec(edt_num, &edt, &p));
    // Nothing remembered means the filter change is ignored.
    if (p->info_comp < 0)
        return E_OK;
    // Refills the whole popup without raising it, so both lists reflect both filter fields.
    GEN_RAISE(edt__eda_info_popup(edt_num, p->info_stpid, p->info_side, p->info_comp, 0, 0));
    return E_OK;
}

int edt__eda_info_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Only hides the page; info_page stays valid, so the next popup call reuses it instead of
    // creating another.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}
