/* edt_eda.cpp
 *     The component display state of an editor: its record and defaults,
 *     the "Component Display Options" popup, the drawing of the components
 *     of a component layer (through nested step-and-repeat) and of the
 *     highlight list, and the font of component texts. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Logs the failed condition with file and line, then returns EDT_EDA_STATUS_ARG from the enclosing
// function, so it fits only functions that return a status. The do/while(0) makes it a single
// statement that is correct after an unbraced if.
#define EDA_FAIL(cond_text)                                                                                         \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

/* Option texts (catalogue keys), by index. */
const char *name_disp_bom[] = {"Component", "CAD Part", "Package", "None",   "CPN",
                               "IPN",       "Vendor/MPN", "RLQ Pkg", "BOM Pkg"};
// The first four texts match the first four of name_disp_bom, so a stored name_disp of 0 to 3
// means the same text in either popup table.
const char *name_disp_plain[] = {"Component", "Part", "Package", "None"};
// Index i becomes font_size 2*(7-i): "36" gives 14, "30" gives 12 and "24" gives 10.
// edt__eda_set_font maps these sizes to fonts.
const char *font_texts[] = {"36", "30", "24"};
const char *no_yes[] = {"No", "Yes"};
// show_pins holds the index into this table directly, from 0 for "No" to 7 for "Net".
const char *pins_texts[] = {"No", "Yes", "Name", "Mount", "Number", "Direction", "Geometry", "Net"};

// The five fields, in order, are name display, font, overflow, pins and pin #1 mark. With
// untranslated texts, "?" matches no option and gives index 0, and "yes" gives 1 for both
// show_pins and show_pin1.
#define COMP_DISP_OPTIONS_DEFAULT "?;?;?;yes;yes"
// Bounds on how many entries one growth of the highlight list adds; see edt__eda_add_highlight.
#define HIGHLIGHT_MIN_STEP 100
#define HIGHLIGHT_MAX_STEP 1000000

/* The index of the last option text (translated, cut to 24 characters,
 * lower-cased) that the token contains; 0 when none. */
int option_index(const char *token, const char *const *opts, int nopt)
{
    // The scan runs from the last text down, so when a token contains several texts the highest
    // index wins. Index 0 is returned both for a match on the first text and for no match, so an
    // unknown token falls back to the first option.
    for (int i = nopt - 1; i >= 0; i--) {
        char option[25];
        const char *text = gen__nls_nlst(opts[i]);
        // This check only logs. The snprintf below cuts a longer text to 24 characters, and
        // matching then uses the cut text.
        if (!(STRLEN(text) <= (sizeof(option) - 1)))
            gen__log_report("INTERNAL", "(STRLEN(gen__nls_nlst((opts[*nopt]))) <= (sizeof(option)-1)) at %s %d\n",
                            __FILE__, __LINE__);
        std::snprintf(option, sizeof(option), "%s", text ? text : "");
        // Lower-casing makes the match case-insensitive, because read_disp_options lower-cases the
        // token as well.
        for (char *c = option; *c; c++)
            *c = (char)std::tolower((unsigned char)*c);
        if (std::strstr(token, option) != nullptr)
            return i;
    }
    return 0;
}

/* The display options of a new record from "edt_comp_disp_options". */
void read_disp_options(edt_eda_page_struc *p)
{
    // The default string is used when the lookup fails, when the key is absent, or when its value
    // is null.
    const char *value = nullptr;
    bool found = false;
    if (gen__cfg_get("edt_comp_disp_options", &value, &found) != E_OK || !found || !L_PTR(value))
        value = COMP_DISP_OPTIONS_DEFAULT;
    char comp_disp_options[50];
    // This check only logs. snprintf keeps at most 49 characters, so any fields past the cut are
    // lost.
    if (!(STRLEN(value) <= (sizeof(comp_disp_options) - 1)))
        gen__log_report("INTERNAL", "(STRLEN(comp_disp_options_p) <= (sizeof(comp_disp_options)-1)) at %s %d\n",
                        __FILE__, __LINE__);
    std::snprintf(comp_disp_options, sizeof(comp_disp_options), "%s", value);
    for (char *c = comp_disp_options; *c; c++)
        *c = (char)std::tolower((unsigned char)*c);
    // These are the values for fields that are absent at the end of the string. A field that is
    // present but matches nothing gets 0 instead, so an unknown pins token gives 0 and not 1.
    int index[5] = {0, 0, 0, 1, 1};
    const char *const *opts[5] = {name_disp_bom, font_texts, no_yes, pins_texts, no_yes};
    const int nopts[5] = {9, 3, 2, 8, 2};
    int n = 0;
    char *save = nullptr;
    // strtok_r skips empty fields, so in "a;;b" the token "b" is read as the second field, not the
    // third. Parsing stops after five tokens.
    for (char *tok = strtok_r(comp_disp_options, ",.:;|", &save); tok && n < 5;
         tok = strtok_r(nullptr, ",.:;|", &save), n++)
        index[n] = option_index(tok, opts[n], nopts[n]);
    p->name_disp = index[0];
    // For example, a font token "30" gives index 1, and 2*(7-1) = 12.
    p->font_size = 2 * (7 - index[1]);
    // Any matched index other than 0 sets overflow_text to 1.
    p->overflow_text = (uint8_t)(index[2] != 0);
    p->show_pins = index[3];
    p->show_pin1 = index[4];
}

/* "use_placed_comp_only": yes, no, or (auto) whether the step names a
 * current variant. */
int read_placed_only(int stpid, int edaid, uint8_t *flag_p)
{
    *flag_p = 0;
    // Without EDA data the flag stays 0, and the configuration is not read.
    if (edaid == NULL_DID)
        return E_OK;
    const char *value = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("use_placed_comp_only", &value, &found));
    // The value is compared exactly and case-sensitively. Any other value, such as "Yes", falls
    // through to the detection from the step's attribute.
    if (found && L_PTR(value) && std::strcmp(value, "yes") == 0) {
        *flag_p = 1;
        return E_OK;
    }
    if (found && L_PTR(value) && std::strcmp(value, "no") == 0)
        return E_OK;
    // Detection reads the step's job attribute record. If there is none, or ".current_variant" is
    // not defined for steps, the flag stays 0.
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    int atr_num = -1;
    if (atrid == NULL_DID || dml__atr_name2num_try(atrid, ".current_variant", 1 << DML_ENT_TYPE_STP, &atr_num) != E_OK ||
        atr_num < 0)
        return E_OK;
    // The flag becomes 1 only when the step has a non-empty ".current_variant" value.
    char text[4096] = "";
    GEN_RAISE(dml__etr_get_str(stpid, atr_num, text));
    *flag_p = text[0] != '\0' ? 1 : 0;
    return E_OK;
}

/* The record of an editor in use, with the failed precondition reported. */
int page_of(int edt_num, edt_struc **edt_p, edt_eda_page_struc **page_p)
{
    // Both the editor and its record must exist. The edt_p output is optional, but page_p must not
    // be null.
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDA_FAIL("(L_PTR(edt))");
    if (!L_PTR(edt->eda_page))
        EDA_FAIL("(L_PTR(eda_page))");
    if (edt_p)
        *edt_p = edt;
    *page_p = edt->eda_page;
    return E_OK;
}

// The popup page's data holds the editor number. *edt_num_p is written only when both lookups
// succeed.
int page_of_pd(int pd, int *edt_num_p, edt_struc **edt_p, edt_eda_page_struc **page_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    GEN_RAISE(page_of(edt_num, edt_p, page_p));
    *edt_num_p = edt_num;
    return E_OK;
}

// Takes the first selected option index of a response, and fails with EDT_EDA_STATUS_ARG when none
// is selected.
int chosen(const gui_page_resp_struc *resp, int *index_p)
{
    GEN_ASSERT(L_PTR(resp) && resp->r.opt.num >= 1, EDT_EDA_STATUS_ARG);
    *index_p = resp->r.opt.opts[0];
    return E_OK;
}

/* ---- the options popup ---- */

gui_page_struc options_page_desc = {};
gui_page_opt_struc opt_exts[2][5];
gui_page_e_struc opt_kids[2][7], opt_elems[2][2];
bool opts_built = false;

// Every popup element uses font "cbr12".
gui_page_e_struc element(unsigned type, const char *name, const char *text, gui_page_cb cb, const void *ext)
{
    return edt__gdi_page_element(type, name, "cbr12", text, 0, cb, ext); /* each on a row of its own */
}

// Keeps a pointer to the option texts, which are static arrays here, and their count n.
gui_page_opt_struc option_ext(const char **texts, int n)
{
    return gui_page_opt_struc{0, 0, 0, 2, 0, n, texts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
}

/* The two element tables: with BOM data (nine Name Display texts) and
 * without (four). */
void build_options()
{
    // This guard makes the tables get built once, on the first popup opened.
    if (opts_built)
        return;
    opts_built = true;
    options_page_desc.bg = 608585;
    // The same routine serves as the page's close callback and as the Close button's callback.
    options_page_desc.close_cb = edt__eda_comp_options_close_cb;
    for (int t = 0; t < 2; t++) {
        opt_exts[t][0] = t == 0 ? option_ext(name_disp_bom, 9) : option_ext(name_disp_plain, 4);
        opt_exts[t][1] = option_ext(font_texts, 3);
        opt_exts[t][2] = option_ext(no_yes, 2);
        opt_exts[t][3] = option_ext(pins_texts, 8);
        opt_exts[t][4] = option_ext(no_yes, 2);
        opt_kids[t][0] = element(GUI_PAGE_E_OPTION, "name_disp", "Name Display", edt__eda_opt_name_disp_cb,
                                 &opt_exts[t][0]);
        opt_kids[t][1] = element(GUI_PAGE_E_OPTION, "font_size", "Font Size", edt__eda_opt_font_size_cb,
                                 &opt_exts[t][1]);
        opt_kids[t][2] = element(GUI_PAGE_E_OPTION, "overflow_text", "Overflow Text", edt__eda_opt_overflow_cb,
                                 &opt_exts[t][2]);
        opt_kids[t][3] = element(GUI_PAGE_E_OPTION, "show_pins", "Show Pins", edt__eda_opt_show_pins_cb,
                                 &opt_exts[t][3]);
        opt_kids[t][4] = element(GUI_PAGE_E_OPTION, "show_pin1", "Show Pin #1 Mark", edt__eda_opt_show_pin1_cb,
                                 &opt_exts[t][4]);
        opt_kids[t][5] = element(GUI_PAGE_E_BUTTON, "close", "Close", edt__eda_comp_options_close_cb, nullptr);
        // A zeroed element follows the last child of the form, and another follows the form
        // itself.
        opt_kids[t][6] = gui_page_e_struc{};
        opt_elems[t][0] = element(GUI_PAGE_E_FORM, "form", nullptr, nullptr, opt_kids[t]);
        opt_elems[t][1] = gui_page_e_struc{};
    }
}

/* After an option was set: the component layers redrawn. */
int option_set(int pd, const gui_page_resp_struc *resp, int32_t edt_eda_page_struc::*field, int kind)
{
    // kind 0 stores the index in field, kind 1 sets the font size, kind 2 sets overflow, and kind
    // 3 stores it in field and also refreshes the pin #1 mark. Kinds 1 and 2 pass a null field,
    // which their branches never use.
    int edt_num = -1, index = 0;
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of_pd(pd, &edt_num, &edt, &p));
    GEN_RAISE(chosen(resp, &index));
    if (kind == 1) {
        // A font index outside 0 to 2 leaves the size unchanged.
        if (index >= 0 && index <= 2)
            p->font_size = 2 * (7 - index);
    } else if (kind == 2) {
        // Only index 1 ("Yes") turns overflow on.
        p->overflow_text = (uint8_t)(index == 1);
    } else {
        p->*field = index;
    }
    if (kind == 3)
        GEN_RAISE(edt__rot_refresh_show_pin1(edt_num));
    // The change becomes visible only through a refresh of the displayed component layers, which
    // also empties the highlight list.
    GEN_RAISE(edt__eda_comp_lyrs_refresh(edt_num, edt, p));
    return E_OK;
}

/* ---- drawing ---- */

gdm_eda_disp_struc disp_of(const edt_eda_page_struc *p)
{
    // Aggregate initialisation, so the order here must follow the order of the fields in
    // gdm_eda_disp_struc.
    return {p->name_disp, p->font_size, p->overflow_text, p->show_pins, p->show_pin1, p->outline_mode};
}

/* Common start of a drawing into a descriptor: font, ratio, visible box. */
int draw_setup(int edt_num, int gd, int *char_width_p, double *ratio_p, mat_limits_struc *box_p)
{
    // The font is set before anything else, so the character width returned belongs to the font
    // used for component texts.
    GEN_RAISE(edt__eda_set_font(edt_num, gd, char_width_p));
    GEN_RAISE(gui__x_get_ratio(gd, ratio_p));
    int v[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, v));
    *box_p = {v[0], v[1], v[2], v[3]};
    return E_OK;
}

/* The nested steps of a drawing request, each repeat with its own
 * composed placement. */
int draw_nested(edt_eda_draw_req_struc *req)
{
    dml_sr_struc sr = {nullptr, 0};
    char lyr_name[LEN_NAME + 1] = "";
    dml_data_arg args[2] = {DML_ARG("sr", &sr), DML_ARG("name", lyr_name)};
    // A failure to read the layer name is kept in status. It skips the loop, but sr.s is still
    // freed before the status is raised.
    GEN_RAISE(dml__data_get(req->stpid, &args[0], 1));
    int status = dml__data_get(req->lyrid, &args[1], 1);
    for (int line = 0; status == E_OK && line < sr.num_s; line++) {
        const dml_sr_line_struc &s = sr.s[line];
        int x_datum = 0, y_datum = 0;
        dml_data_arg datum[2] = {DML_ARG("x_datum", &x_datum), DML_ARG("y_datum", &y_datum)};
        // The nested step's datum becomes the origin of the copy's transform.
        status = dml__data_get(s.id, datum, 2);
        if (status != E_OK)
            break;
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "%s", lyr_name);
        // A flipped repeat draws the nested step's flipped counterpart of the layer, found by its
        // mapped name.
        if (s.flip) {
            status = dml__lst_flip_lyr_name(s.id, lyr_name, name);
            if (status != E_OK)
                break;
        }
        int32_t exists = 0;
        int nested_lyrid = NULL_DID;
        // The layer is looked up by name in the nested step. A line whose step lacks the layer is
        // skipped without error.
        status = dml__data_find(DML_ENT_TYPE_LYR, name, s.id, 0, &exists, &nested_lyrid);
        if (status != E_OK)
            break;
        if (!exists || nested_lyrid == NULL_DID)
            continue;
        // Each repeat line places an nx by ny grid. For example, x = 1000 and dx = 500 put the
        // copy with j = 2 at x = 2000.
        for (int j = 0; status == E_OK && j < s.nx; j++)
            for (int k = 0; status == E_OK && k < s.ny; k++) {
                // Each copy works on its own copy of the request, so one copy's transform never
                // leaks into the next.
                edt_eda_draw_req_struc sub = *req;
                mat_trans_struc &t = sub.trans;
                std::memset(&t, 0, sizeof(t));
                t.origin = {x_datum, y_datum};
                t.offset = {s.x + j * s.dx, s.y + k * s.dy};
                t.angle = s.orient;
                // An orient of -1 means a free angle, taken from s.angle and passed to std::sin
                // and std::cos, which work in radians.
                if (s.orient == -1) {
                    t.rad_angle = s.angle;
                    t.sin_angle = std::sin(s.angle);
                    t.cos_angle = std::cos(s.angle);
                }
                // Mirroring is the exclusive-or of flip and mirror, so a line with both set is
                // drawn unmirrored.
                t.mirror = (s.flip != 0) != (s.mirror != 0) ? 1 : 0;
                // Composing with the parent's transform lets placements add up through every level
                // of nesting.
                status = mat__trans_compose(&t, &req->trans);
                if (status != E_OK)
                    break;
                sub.stpid = s.id;
                sub.lyrid = nested_lyrid;
                // This recursion also draws the copies nested inside the nested step before its
                // own components. A failure breaks only the inner loop, but every outer loop
                // condition then sees the status and stops.
                status = edt__eda_draw_side(&sub);
            }
    }
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    return E_OK;
}

/* The components of one side of a step's EDA into the request's descriptor. */
int draw_one_side(edt_eda_draw_req_struc *req, edt_eda_page_struc *p, int edaid, int side)
{
    // The colour is set first, then the pixel index used for drawing.
    const int gd = req->gd;
    GEN_RAISE(edt__gdisp_gd_set_fg(gd, req->colour));
    GEN_RAISE(gui__x_set_fg_index(gd, req->pixel));
    int char_width = 0;
    double ratio = 1.0;
    mat_limits_struc box{};
    GEN_RAISE(draw_setup(req->edt_num, gd, &char_width, &ratio, &box));
    int lyrid = NULL_DID;
    // req->lyrid is replaced by the side's component layer, and the caller sees the new value.
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
    req->lyrid = lyrid;
    // With a clip box, the box is widened by gdm__eda_grow_limits and cut to the view. When the
    // two do not overlap, nothing is drawn and E_OK is returned.
    if (L_PTR(req->clip)) {
        mat_limits_struc wide{};
        GEN_RAISE(gdm__eda_grow_limits(gd, req->clip, &wide));
        int found = 0;
        mat_limits_struc cut{};
        GEN_RAISE(edt__eda_box_intersect(&wide, &box, &cut, &found));
        if (!found)
            return E_OK;
        box = cut;
    }
    const gdm_eda_disp_struc disp = disp_of(p);
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
    for (int n = 0; n < num; n++) {
        dml_eda_comp_struc *comp = nullptr;
        // A null component is skipped. This lookup also applies the record's placed-only flag.
        GEN_RAISE(dml__eda_get_active_comp(edaid, side, n, p->use_placed_comp_only, &comp));
        bool draw = comp != nullptr;
        // With selected_only and no component layer, selected stays 0, so nothing is drawn.
        if (draw && req->selected_only) {
            uint8_t selected = 0;
            if (lyrid != NULL_DID)
                GEN_RAISE(dml__f_is_selected(lyrid, comp->nf, &selected));
            draw = selected != 0;
        }
        if (draw)
            GEN_RAISE(gdm__eda_draw_comp(edaid, side, n, -1, &req->trans, gd, &disp, &box, char_width, ratio));
        // A break is checked at n = 0 and every 100 components after it. A nonzero result ends the
        // drawing and becomes the returned status.
        if (n % 100 == 0) {
            const int stop = dml__data_break(100);
            if (stop != 0)
                return stop;
        }
    }
    return E_OK;
}

} // namespace

/* ---- the record ---- */

/* edt__eda_init
 *     Creates the component display state of an editor from the
 *     configuration, or, when it exists, takes the step's EDA id when it was
 *     lost and empties the highlight list (every option and page stays). */
int edt__eda_init(int edt_num)
{
    // A missing editor is reported as an argument failure.
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDA_FAIL("(L_PTR(edt))");
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    // For an existing record only edaid (when unset) and the highlight count change. The highlight
    // buffer stays allocated for reuse.
    if (L_PTR(edt->eda_page)) {
        if (edt->eda_page->edaid == NULL_DID)
            edt->eda_page->edaid = edaid;
        edt->eda_page->num_highlights = 0;
        return E_OK;
    }
    // The zero-filled allocation leaves the highlight list empty: a null buffer, capacity 0 and
    // count 0.
    auto *p = (edt_eda_page_struc *)GEN_CALLOC(1, sizeof(edt_eda_page_struc));
    if (p == nullptr) {
        gen__log_report("INTERNAL", "(eda_page != NULL) at %s %d\n", __FILE__, __LINE__);
        return EDT_EDA_STATUS_ALLOC;
    }
    read_disp_options(p);
    p->edaid = edaid;
    // -1 marks a page not yet created, which edt__eda_comp_options_open tests with < 0.
    p->options_page = p->script_page = p->info_page = p->reg_page = -1;
    p->info_stpid = NULL_DID;
    p->info_comp = -1;
    p->reg_pick = 0;
    p->hmap_index = -1;
    for (int32_t &page : p->hist_pages)
        page = -1;
    // When the placed-only flag cannot be read, the new record is freed and edt->eda_page stays
    // null, so a later call starts again.
    const int status = read_placed_only(edt->stpid, edaid, &p->use_placed_comp_only);
    if (status != E_OK) {
        GEN_FREE(p);
        GEN_RAISE(status);
    }
    edt->eda_page = p;
    return E_OK;
}

/* edt__eda_free
 *     Frees the highlight list and the record; destroys no popup page. */
int edt__eda_free(int edt_num)
{
    // A missing record is logged, but E_OK is still returned.
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(edt->eda_page)) {
        gen__log_report("INTERNAL", "(L_PTR(eda_page)) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    if (edt->eda_page->highlights)
        GEN_FREE(edt->eda_page->highlights);
    // The popup page ids in the record are dropped with it and their pages stay as they are.
    GEN_FREE(edt->eda_page);
    edt->eda_page = nullptr;
    return E_OK;
}

// Returns null when the editor or its record does not exist.
edt_eda_page_struc *edt__eda_page(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) ? edt->eda_page : nullptr;
}

/* ---- the options popup ---- */

/* edt__eda_comp_options_open
 *     Shows "Component Display Options", creating it on first use; a step
 *     without EDA data is refused (152007). */
int edt__eda_comp_options_open(int edt_num)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of(edt_num, &edt, &p));
    int edaid = NULL_DID;
    // The EDA of the editor's current step is checked on every call, independently of p->edaid.
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID) {
        GEN_TRACE();
        return EDT_EDA_STATUS_NO_EDA;
    }
    // The popup is created once per editor, and later calls only show it. Only show_pins and
    // show_pin1 are pushed into the new popup from the record.
    if (p->options_page < 0) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_EDA_STATUS_ARG);
        build_options();
        // With table 0 the Name Display option has all nine texts, so a stored name_disp from 0 to
        // 8 can be shown.
        const int t = 0; /* BOM data are always enabled */
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &options_page_desc, opt_elems[t],
                                  "Component Display Options", 0, 0, 0, 0, &p->options_page, 0));
        int opt = p->show_pins;
        GEN_RAISE(gui__page_set_options(p->options_page, "show_pins", &opt, 1));
        opt = p->show_pin1;
        GEN_RAISE(gui__page_set_options(p->options_page, "show_pin1", &opt, 1));
    }
    GEN_RAISE(gui__page_show(p->options_page));
    return E_OK;
}

int edt__eda_comp_options_close(int edt_num)
{
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of(edt_num, nullptr, &p));
    // The popup is hidden, not destroyed, so options_page stays valid for the next open.
    GEN_RAISE(gui__page_hide(p->options_page));
    return E_OK;
}

int edt__eda_opt_name_disp_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Kind 0: the chosen index is stored as name_disp unchanged.
    return option_set(pd, resp, &edt_eda_page_struc::name_disp, 0);
}

int edt__eda_opt_font_size_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Kind 1: the index becomes a font size, and a null field is passed because the field is not
    // used.
    return option_set(pd, resp, nullptr, 1);
}

int edt__eda_opt_overflow_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Kind 2: only "Yes" sets overflow_text.
    return option_set(pd, resp, nullptr, 2);
}

int edt__eda_opt_show_pins_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Kind 0: the chosen index is stored as show_pins.
    return option_set(pd, resp, &edt_eda_page_struc::show_pins, 0);
}

int edt__eda_opt_show_pin1_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Kind 3 also refreshes the pin #1 mark through edt__rot_refresh_show_pin1.
    return option_set(pd, resp, &edt_eda_page_struc::show_pin1, 3);
}

/* edt__eda_comp_options_close_cb
 *     Runs "comp_options_close" of the editor's group with its current
 *     fields, so that the journal records it. */
int edt__eda_comp_options_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    int cnum = -1;
    // When the editor's group has no "comp_options_close" line, nothing runs and E_OK is returned.
    if (gen__line_find("comp_options_close", edt_num, &cnum) != E_OK)
        return E_OK;
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(w) && L_PTR(w->exec), EDT_EDA_STATUS_ARG);
    GEN_RAISE(w->exec(edt_num, "comp_options_close"));
    return E_OK;
}

/* Sets an option, in the popup too when it exists, then redraws. */
static int set_option(int edt_num, int32_t edt_eda_page_struc::*field, const char *name, int value)
{
    edt_struc *edt = nullptr;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of(edt_num, &edt, &p));
    // The value is stored without a range check. When the popup exists, its option is set to
    // match.
    p->*field = value;
    if (p->options_page >= 0)
        GEN_RAISE(gui__page_set_options(p->options_page, name, &value, 1));
    GEN_RAISE(edt__eda_comp_lyrs_refresh(edt_num, edt, p));
    return E_OK;
}

int edt__eda_set_show_pins(int edt_num, int value)
{
    return set_option(edt_num, &edt_eda_page_struc::show_pins, "show_pins", value);
}

int edt__eda_set_show_pin1(int edt_num, int value)
{
    return set_option(edt_num, &edt_eda_page_struc::show_pin1, "show_pin1", value);
}

/* edt__eda_comp_lyrs_refresh
 *     Marks the displayed CAD component layers for refresh and redraws them;
 *     a highlight list is emptied first. */
int edt__eda_comp_lyrs_refresh(int edt_num, edt_struc *edt, edt_eda_page_struc *p)
{
    // Returns E_OK at once when the record has no EDA id.
    GEN_ASSERT(L_PTR(edt) && L_PTR(p), EDT_EDA_STATUS_ARG);
    if (p->edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(p->edaid, &eda));
    bool any = false;
    // Only sides whose component layer is displayed in the editor (slot >= 0) are marked for
    // refresh and selection.
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        const int lyrid = eda->side[side].lyrid;
        if (lyrid == NULL_DID)
            continue;
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
        if (slot < 0)
            continue;
        any = true;
        GEN_RAISE(edt__lyr_set_refresh(edt_num, lyrid, 1));
        GEN_RAISE(edt__glyrs_sel_mark(edt_num, lyrid));
    }
    // When neither side is displayed, nothing is redrawn and the highlight list is kept.
    if (!any)
        return E_OK;
    // Highlights are cleared and the items redrawn before the layers, so no highlight from the old
    // options stays drawn.
    if (p->num_highlights > 0) {
        GEN_RAISE(edt__eda_clear_highlight(edt_num));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}

/* ---- drawing ---- */

/* edt__eda_draw_side
 *     Draws the components of a component layer of req->stpid: first the
 *     copies in the nested steps (when the editor shows step-and-repeat),
 *     then the side of the layer. A user stop is the status; the component
 *     mode of the EDA is put back on every path. */
int edt__eda_draw_side(edt_eda_draw_req_struc *req)
{
    GEN_ASSERT(L_PTR(req), EDT_EDA_STATUS_ARG);
    // Returns E_OK without drawing when the editor record does not exist or its drawing is off.
    req->interrupted = 0;
    edt_struc *edt = edt__data_rec(req->edt_num);
    if (!L_PTR(edt))
        return E_OK;
    if (edt__gdisp_off(edt))
        return E_OK;
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of(req->edt_num, nullptr, &p));
    // Nested copies are drawn only when sr_display is 0, and before the step's own components.
    if (edt->sr_display == 0)
        GEN_RAISE(draw_nested(req));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(req->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    // The saved mode is restored after the side lookup and the drawing, including on failure. A
    // failure in draw_nested or in getting the EDA happens before the save.
    const int saved_mode = eda->comp_mode;
    if (req->pre_rlq)
        eda->comp_mode = 0;
    int status = E_OK;
    int side = EDA_SIDE_TOP;
    // Finds the first side whose component layer is req->lyrid. When none matches, side ends at
    // EDA_SIDE_BOT + 1.
    for (; side <= EDA_SIDE_BOT; side++) {
        int ok = 0;
        status = dml__eda_is_side_comp_lyr(edaid, side, req->lyrid, &ok);
        if (status != E_OK || ok)
            break;
    }
    if (status == E_OK) {
        if (side <= EDA_SIDE_BOT) {
            status = draw_one_side(req, p, edaid, side);
        } else {
            gen__log_report("INTERNAL", "(ns <= EDA_SIDE_BOT) at %s %d\n", __FILE__, __LINE__);
            status = EDT_EDA_STATUS_ARG;
        }
    }
    eda->comp_mode = saved_mode;
    GEN_RAISE(status);
    return E_OK;
}

/* edt__eda_draw_highlight
 *     Draws the highlighted components on the highlight plane, those of a
 *     side whose CAD component layer is displayed. */
int edt__eda_draw_highlight(int edt_num, int gd)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        return E_OK;
    if (edt__gdisp_off(edt))
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    edt_eda_page_struc *p = edt->eda_page;
    // Nothing is drawn without EDA data for the current step or without a record.
    if (edaid == NULL_DID || !L_PTR(p))
        return E_OK;
    GEN_RAISE(edt__gdisp_set_fg_role(gd, 5));
    GEN_RAISE(gui__x_set_fg_index(gd, 255));
    int char_width = 0;
    double ratio = 1.0;
    mat_limits_struc box{};
    GEN_RAISE(draw_setup(edt_num, gd, &char_width, &ratio, &box));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const gdm_eda_disp_struc disp = disp_of(p);
    // Visibility is computed once from the current step's EDA. Highlights of other steps use the
    // same per-side visibility.
    bool shown[2] = {false, false};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        const int lyrid = eda->side[side].lyrid;
        int slot = -1;
        if (lyrid != NULL_DID)
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
        shown[side] = slot >= 0;
    }
    for (int i = 0; i < p->num_highlights; i++) {
        const edt_eda_highlight_struc &h = p->highlights[i];
        // An invalid side aborts the whole drawing with EDT_EDA_STATUS_ARG, and the remaining
        // highlights are not drawn.
        if (!(h.side >= EDA_SIDE_TOP && h.side <= EDA_SIDE_BOT))
            EDA_FAIL("(ns >= EDA_SIDE_TOP && ns <= EDA_SIDE_BOT)");
        if (!shown[h.side])
            continue;
        int h_edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(h.stpid, &h_edaid));
        if (h_edaid == NULL_DID)
            continue;
        // With placed-only set, a highlight whose component is not active is skipped.
        if (p->use_placed_comp_only) {
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_active_comp(h_edaid, h.side, h.comp_num, 1, &comp));
            if (comp == nullptr)
                continue;
        }
        // Each highlight is drawn with its own transform and toep_num, which
        // edt__eda_add_highlight sets to -1.
        GEN_RAISE(gdm__eda_draw_comp(h_edaid, h.side, h.comp_num, h.toep_num, &h.trans, gd, &disp, &box,
                                     char_width, ratio));
    }
    return E_OK;
}

/* edt__eda_add_highlight
 *     Appends a component to the highlight list; the list grows by twice its
 *     capacity, at least 100 and at most 1,000,000 entries. */
int edt__eda_add_highlight(edt_struc *edt, int stpid, int side, int comp_num, const mat_trans_struc *trans)
{
    if (!L_PTR(edt) || !L_PTR(edt->eda_page))
        EDA_FAIL("(L_PTR(eda_page))");
    edt_eda_page_struc *p = edt->eda_page;
    if (p->num_highlights >= p->alloc_highlights) {
        // The step is twice the current capacity, kept between 100 and 1,000,000, so capacity goes
        // 0, 100, 300, 900 and so on.
        const int step = std::min(std::max(2 * p->alloc_highlights, HIGHLIGHT_MIN_STEP), HIGHLIGHT_MAX_STEP);
        // The cast to size_t happens before the multiplication. On failure the old buffer, its
        // capacity and the count are all kept.
        void *_new_buf = GEN_REALLOC(p->highlights, (size_t)(p->alloc_highlights + step) *
                                                        sizeof(edt_eda_highlight_struc));
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            return EDT_EDA_STATUS_ALLOC;
        }
        p->highlights = (edt_eda_highlight_struc *)_new_buf;
        p->alloc_highlights += step;
    }
    edt_eda_highlight_struc &h = p->highlights[p->num_highlights];
    // The entry is zeroed, so with a null trans its transform stays all zero.
    std::memset(&h, 0, sizeof(h));
    h.stpid = stpid;
    h.side = side;
    h.comp_num = comp_num;
    // -1 is the same toep value that draw_one_side passes.
    h.toep_num = -1;
    if (L_PTR(trans))
        h.trans = *trans;
    p->num_highlights++;
    return E_OK;
}

int edt__eda_highlight_comp(int edt_num, int stpid, int side, int comp_num, const mat_trans_struc *trans)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // A missing editor is reported as an argument failure.
    if (!L_PTR(edt))
        EDA_FAIL("(L_PTR(edt))");
    GEN_RAISE(edt__eda_add_highlight(edt, stpid, side, comp_num, trans));
    return E_OK;
}

/* edt__eda_clear_highlight
 *     Empties the highlight list (kept allocated); while the editor's
 *     drawing is off only a redraw is left pending. */
int edt__eda_clear_highlight(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // A missing editor returns E_OK silently, but a missing record is an argument failure.
    if (!L_PTR(edt))
        return E_OK;
    if (edt__gdisp_off(edt))
        return E_OK;
    if (!L_PTR(edt->eda_page))
        EDA_FAIL("(L_PTR(eda_page))");
    // Only the count is reset, and the buffer and capacity stay for later appends.
    edt->eda_page->num_highlights = 0;
    return E_OK;
}

/* edt__eda_set_font
 *     The component text font of the record's size on a descriptor and its
 *     average character width. */
int edt__eda_set_font(int edt_num, int gd, int *char_width_p)
{
    GEN_ASSERT(L_PTR(char_width_p), EDT_EDA_STATUS_ARG);
    edt_eda_page_struc *p = nullptr;
    GEN_RAISE(page_of(edt_num, nullptr, &p));
    // Size 14, and any size not listed below, uses "..cbr14".
    const char *font = "..cbr14";
    switch (p->font_size) {
    case 10:
        font = "..cbr10";
        break;
    case 12:
        font = "..cbr12";
        break;
    case 18:
        font = "..cbr18";
        break;
    default:
        break;
    }
    GEN_RAISE(gui__x_set_font(gd, font));
    // The width is read after the font is set, so it is measured in the font chosen here.
    GEN_RAISE(gui__x_get_char_width(gd, char_width_p));
    return E_OK;
}

/* edt__eda_box_intersect
 *     The intersection of two limits boxes; *out is written only when it is
 *     not empty. */
int edt__eda_box_intersect(const mat_limits_struc *a, const mat_limits_struc *b, mat_limits_struc *out,
                           int *found_p)
{
    // Bounds are inclusive, so boxes that only touch count as found. For example, x 0 to 10 and x
    // 10 to 20 give x 10 to 10.
    const mat_limits_struc r = {std::max(a->x_min, b->x_min), std::max(a->y_min, b->y_min),
                                std::min(a->x_max, b->x_max), std::min(a->y_max, b->y_max)};
    *found_p = r.x_min <= r.x_max && r.y_min <= r.y_max ? 1 : 0;
    if (*found_p)
        *out = r;
    return E_OK;
}
