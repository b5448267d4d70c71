/* iol_hxtx_out_comp.cpp
 *     HXT++(X) writer: the components of a step's CAD and parts-library
 *     placements with their attributes, properties and locations, the BOM
 *     item of a parts-library component, and the ATT element of one
 *     attribute value of a feature. */
#include "iol.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// Upper bound on the text of one attribute value; text below holds ATR_STR_LEN characters plus the
// terminator, and longer texts are cut to ATR_STR_LEN - 1 characters.
#define ATR_STR_LEN 10000

/* iol__hxtx_write_fatr
 *     One attribute value of a feature of layer lyr as ATT at ind. */
int iol__hxtx_write_fatr(iol_hxtx_out_state_struc *out, int lyr, int ind, const dml_fatr_val *val)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(val), IOL_HXTX_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    // The attribute's definition in the job attribute set gives both the value type chosen in the
    // switch and the name written as the ATT attribute.
    GEN_RAISE(dml__atr_get_elem(out->job_atrid, val->atr_num, &elem));
    GEN_ASSERT(L_PTR(elem), IOL_HXTX_STATUS_ARG);
    // Both buffers are static, so they are shared by every call and are not reentrant; text is
    // only valid until the next call.
    static char text[ATR_STR_LEN + 1];
    static char quoted[15000];
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        // Every boolean value is written as YES; the contents of val are not consulted for this
        // type.
        std::strcpy(text, "YES");
        break;
    case DML_ATR_TYPE_TXT: {
        const char *raw = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyr, val->u.tind, &raw));
        raw = raw ? raw : "";
        // An overlong text is only logged here; the snprintf below then keeps at most ATR_STR_LEN
        // - 1 characters of it.
        if (std::strlen(raw) > ATR_STR_LEN - 1)
            gen__log_report("INTERNAL", "(STRLEN(atr_str_p) <= (sizeof(atr_str)-1)) at %s %d\n", __FILE__, __LINE__);
        std::snprintf(text, ATR_STR_LEN, "%s", raw);
        // Escaping can lengthen the text, so it goes into the larger quoted buffer (limit sizeof
        // quoted - 1 = 14999) before being copied back into text.
        GEN_RAISE(iol__hxtx_escape(text, quoted, (int)sizeof quoted - 1));
        size_t len = std::strlen(quoted);
        // An escaped text longer than ATR_STR_LEN fails the call; one of exactly ATR_STR_LEN
        // characters is logged and cut to ATR_STR_LEN - 1 before the strcpy into text.
        GEN_ASSERT(len <= ATR_STR_LEN, IOL_HXTX_STATUS_ARG);
        if (len == ATR_STR_LEN) {
            gen__log_report("INTERNAL", "(STRLEN(quoted_result) <= (sizeof(atr_str)-1)) at %s %d\n", __FILE__,
                            __LINE__);
            quoted[ATR_STR_LEN - 1] = '\0';
        }
        std::strcpy(text, quoted);
        break;
    }
    case DML_ATR_TYPE_OPT: {
        char opt[LEN_PATH + 1] = "";
        GEN_RAISE(dml__atr_opt_text(out->job_atrid, val->atr_num, val->u.o, opt));
        /* option texts are escaped like every other text */
        GEN_RAISE(iol__hxtx_escape(opt, text, ATR_STR_LEN));
        break;
    }
    case DML_ATR_TYPE_INT:
        // Integers are written in decimal, e.g. 42 gives "42".
        std::snprintf(text, sizeof text, "%d", val->u.i);
        break;
    case DML_ATR_TYPE_FLT:
        // Floats always carry six decimals, e.g. 2.5 gives "2.500000".
        std::snprintf(text, sizeof text, "%.6f", (double)val->u.f);
        break;
    default:
        // The condition can never be true, so any other attribute type makes the assertion fail
        // with IOL_HXTX_STATUS_ARG and no ATT is written.
        GEN_ASSERT(elem->type != elem->type, IOL_HXTX_STATUS_ARG);
    }
    GEN_RAISE(iol__hxtx_tag_start(out, "ATT", ind));
    GEN_RAISE(iol__hxtx_attr(out, elem->name, text, 1));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_is_comp_atr
 *     *skip_p set for the attributes written on CAD_COMPONENT itself. */
int iol__hxtx_is_comp_atr(const iol_hxtx_out_state_struc *out, const dml_fatr_val *val, int *skip_p)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(val) && L_PTR(skip_p), IOL_HXTX_STATUS_ARG);
    int n = val->atr_num;
    *skip_p = n == out->comp_mount_type_atr || n == out->comp_height_atr || n == out->comp_weight_atr;
    return E_OK;
}

/* iol__hxtx_write_comp_atts
 *     The component's ATT_LIST at ind; none without other attributes. */
int iol__hxtx_write_comp_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals, int ind)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(vals), IOL_HXTX_STATUS_ARG);
    int written = 0;
    for (int i = 0; i < vals->num_val; i++) {
        int skip = 0;
        GEN_RAISE(iol__hxtx_is_comp_atr(out, &vals->val[i], &skip));
        if (skip)
            continue;
        // The list is opened on the first value that is not skipped, so a component whose only
        // attributes are the three physical ones gets no empty ATT_LIST.
        if (written++ == 0)
            GEN_RAISE(iol__hxtx_elem_open(out, "ATT_LIST", ind));
        // Each ATT is nested two columns deeper than its list.
        GEN_RAISE(iol__hxtx_write_fatr(out, lyr, ind + 2, &vals->val[i]));
    }
    if (written)
        GEN_RAISE(iol__hxtx_elem_close(out, "ATT_LIST", ind));
    return E_OK;
}

/* One plain attribute with a text escaped first. */
static int attr_escaped(iol_hxtx_out_state_struc *out, const char *name, const char *text)
{
    // The escaped text is bounded by IOL_HXTX_MAX_XML_STR characters before it is written as a
    // plain attribute.
    char esc[IOL_HXTX_MAX_XML_STR + 1] = "";
    GEN_RAISE(iol__hxtx_escape(text, esc, IOL_HXTX_MAX_XML_STR));
    GEN_RAISE(iol__hxtx_attr(out, name, esc, 0));
    return E_OK;
}

/* MOUNT_TYPE, WEIGHT and HEIGHT from the component feature's attributes. */
static int comp_phys_attrs(iol_hxtx_out_state_struc *out, int lyr, int nf)
{
    dml_fatr_struc fatr;
    // fatr is zeroed before each read so that num_val stays 0 when the feature has no value for
    // that attribute, and a previous attribute's value cannot be reused.
    std::memset(&fatr, 0, sizeof fatr);
    if (out->comp_mount_type_atr >= 0) {
        GEN_RAISE(dml__fatr_get_f(lyr, out->comp_mount_type_atr, nf, &fatr));
        // Only the first value of the attribute is used; with no value the XML attribute is left
        // out.
        if (fatr.num_val > 0) {
            char opt[LEN_PATH + 1] = "";
            GEN_RAISE(dml__atr_opt_text(out->job_atrid, out->comp_mount_type_atr, fatr.val[0].u.o, opt));
            // Only ASCII bytes are upper-cased; bytes of 128 and above are left untouched so
            // multibyte text is not altered.
            for (char *p = opt; *p; p++)
                if ((unsigned char)*p < 128)
                    *p = (char)std::toupper((unsigned char)*p);
            GEN_RAISE(iol__hxtx_attr(out, "MOUNT_TYPE", opt, 0));
        }
    }
    if (out->comp_weight_atr >= 0) {
        std::memset(&fatr, 0, sizeof fatr);
        GEN_RAISE(dml__fatr_get_f(lyr, out->comp_weight_atr, nf, &fatr));
        if (fatr.num_val > 0) {
            double w = fatr.val[0].u.f;
            // Outside imperial output the weight is multiplied by 28.35, e.g. 2.0 becomes 56.700;
            // imperial output writes the stored value.
            if (!out->imperial)
                w *= 28.35;
            char s[64];
            std::snprintf(s, sizeof s, "%.3f", w);
            GEN_RAISE(iol__hxtx_attr(out, "WEIGHT", s, 0));
        }
    }
    if (out->comp_height_atr >= 0) {
        std::memset(&fatr, 0, sizeof fatr);
        GEN_RAISE(dml__fatr_get_f(lyr, out->comp_height_atr, nf, &fatr));
        if (fatr.num_val > 0)
            GEN_RAISE(iol__hxtx_attr_inch(out, "HEIGHT", fatr.val[0].u.f));
    }
    return E_OK;
}

/* iol__hxtx_write_comp
 *     One CAD_COMPONENT at ind: component comp (number comp_num) of side on
 *     component layer lyr; ss_refdes, when given, adds its SS_REFDES. */
int iol__hxtx_write_comp(iol_hxtx_out_state_struc *out, int edaid, dml_eda_struc *eda, int side, int lyr,
                         const dml_eda_comp_struc *comp, int comp_num, int ind, int mode,
                         const iol_hxtx_label_struc *ss_refdes)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(eda) && L_PTR(comp), IOL_HXTX_STATUS_ARG);
    // The component name, package name and part name are all required; a missing one fails the
    // call after CAD_COMPONENT has already been started.
    const char *name = EDA_NAME(eda, comp->name_ix);
    GEN_ASSERT(name != NULL, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_COMPONENT", ind));
    GEN_RAISE(attr_escaped(out, "NAME", name));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
    const char *pkg_name = pkg ? EDA_NAME(eda, pkg->name_ix) : nullptr;
    GEN_ASSERT(L_PTR(pkg_name), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(attr_escaped(out, "PACKAGE", pkg_name));
    const char *part_name = nullptr;
    // The part name depends on the placement mode and on the component's number on its side, not
    // only on the component record.
    GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, comp_num, comp, mode, &part_name));
    GEN_ASSERT(part_name != NULL, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(attr_escaped(out, "PART", part_name));
    // Side 0 is TOP and any other side value is BOTTOM.
    GEN_RAISE(iol__hxtx_attr(out, "SIDE", side == 0 ? "TOP" : "BOTTOM", 0));
    char angle[64];
    // Rotation is written with two decimals, e.g. 90 gives "90.00".
    std::snprintf(angle, sizeof angle, "%.2f", comp->rotation);
    GEN_RAISE(iol__hxtx_attr(out, "ANGLE", angle, 0));
    // Only bit 0 of flags decides MIRROR.
    GEN_RAISE(iol__hxtx_attr(out, "MIRROR", (comp->flags & 1) ? "YES" : "NO", 0));
    GEN_RAISE(comp_phys_attrs(out, lyr, comp->nf));
    // Flag 0 leaves CAD_COMPONENT open for the children written below, which are closed at the
    // end; the leaf tags in this file pass 1.
    GEN_RAISE(iol__hxtx_tag_end(out, 0));
    dml_fatr_struc fatr;
    std::memset(&fatr, 0, sizeof fatr);
    // -1 is passed in place of a single attribute number, and the result is filtered by
    // iol__hxtx_write_comp_atts, which drops the physical attributes already written on the tag.
    GEN_RAISE(dml__fatr_get_f(lyr, -1, comp->nf, &fatr));
    GEN_RAISE(iol__hxtx_write_comp_atts(out, lyr, &fatr, ind));
    GEN_RAISE(iol__hxtx_write_prp_list(out, &comp->props, ind));
    mat_point_struc loc = {comp->x, comp->y};
    GEN_RAISE(iol__hxtx_tag_start(out, "LOCATION", ind + 2));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &loc, "X", "Y"));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    // ss_refdes is indexed by comp_num, so when given it must have an entry for every component
    // number of this side; only entries marked found produce SS_REFDES.
    if (ss_refdes && ss_refdes[comp_num].found) {
        const iol_hxtx_label_struc *r = &ss_refdes[comp_num];
        GEN_RAISE(iol__hxtx_tag_start(out, "SS_REFDES", ind + 2));
        GEN_RAISE(iol__hxtx_attr_dist(out, "LLX", r->box.x_min));
        GEN_RAISE(iol__hxtx_attr_dist(out, "LLY", r->box.y_min));
        GEN_RAISE(iol__hxtx_attr_dist(out, "URX", r->box.x_max));
        GEN_RAISE(iol__hxtx_attr_dist(out, "URY", r->box.y_max));
        char o[64];
        // Orientation uses the default %f format, six decimals, e.g. 30 gives "30.000000".
        std::snprintf(o, sizeof o, "%f", r->angle);
        GEN_RAISE(iol__hxtx_attr(out, "ORIENTATION", o, 0));
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_COMPONENT", ind));
    return E_OK;
}

/* A description list of a part or a vendor part. */
static int write_descs(iol_hxtx_out_state_struc *out, const dml_eda_desc_struc *desc, const char *list,
                       const char *tag, int ind)
{
    // An empty description list writes nothing, not even the list tags.
    if (desc->num <= 0)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, list, ind));
    for (int k = 0; k < desc->num; k++) {
        // Description texts are looked up in out->eda, not in the eda passed to
        // iol__hxtx_write_comp.
        const char *text = EDA_NAME(out->eda, desc->elem[k].name_ix);
        GEN_ASSERT(text != NULL, IOL_HXTX_STATUS_ARG);
        GEN_RAISE(iol__hxtx_tag_start(out, tag, ind + 2));
        GEN_RAISE(attr_escaped(out, "V", text));
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, list, ind));
    return E_OK;
}

/* One CAD_VMPN with its part descriptions. */
static int write_vmpn(iol_hxtx_out_state_struc *out, const dml_eda_mp_struc *mp, int ind)
{
    // All four names are required before anything is written, so a missing one leaves no partial
    // CAD_VMPN.
    const char *rlq_mpn = EDA_NAME(out->eda, mp->rlq_mpn.name_ix);
    GEN_ASSERT(L_PTR(rlq_mpn), IOL_HXTX_STATUS_ARG);
    const char *rlq_vcode = EDA_NAME(out->eda, mp->rlq_vcode.name_ix);
    GEN_ASSERT(L_PTR(rlq_vcode), IOL_HXTX_STATUS_ARG);
    const char *mpn = EDA_NAME(out->eda, mp->manufact_part.name_ix);
    GEN_ASSERT(L_PTR(mpn), IOL_HXTX_STATUS_ARG);
    const char *vendor = EDA_NAME(out->eda, mp->vendor_name.name_ix);
    GEN_ASSERT(L_PTR(vendor), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_VMPN", ind + 2));
    GEN_RAISE(attr_escaped(out, "CAD_AVL_MPN", mpn));
    GEN_RAISE(attr_escaped(out, "CAD_AVL_VENDOR", vendor));
    GEN_RAISE(attr_escaped(out, "CAD_RLQ_MPN", rlq_mpn));
    GEN_RAISE(attr_escaped(out, "CAD_RLQ_VENDOR", rlq_vcode));
    // QUALIFY is three-valued: positive gives YES, negative NO, zero UNKNOWN.
    GEN_RAISE(iol__hxtx_attr(out, "QUALIFY", mp->qualify > 0 ? "YES" : mp->qualify < 0 ? "NO" : "UNKNOWN", 0));
    GEN_RAISE(iol__hxtx_attr(out, "CHOSEN", mp->chosen ? "YES" : "NO", 0));
    char prio[16];
    // Any priority below 1 is written as 0, e.g. -3 gives "0".
    std::snprintf(prio, sizeof prio, "%d", mp->priority < 1 ? 0 : mp->priority);
    GEN_RAISE(iol__hxtx_attr(out, "PRIORITY", prio, 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    // The description list is written after the closed CAD_VMPN at the caller's indentation, while
    // CAD_VMPN itself sits two columns deeper.
    GEN_RAISE(write_descs(out, &mp->desc, "CAD_AVL_MPN_DESC_LIST", "CAD_AVL_MPN_DESC", ind));
    return E_OK;
}

/* iol__hxtx_write_bom_item
 *     The component's BOM item at ind; nothing without a customer part. */
int iol__hxtx_write_bom_item(iol_hxtx_out_state_struc *out, const dml_eda_comp_ext_struc *ext, int ind)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(out->eda), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(ext), IOL_HXTX_STATUS_ARG);
    // A component carries at most one customer part; more than one fails the call.
    GEN_ASSERT(ext->num_cp >= 0 && ext->num_cp <= 1, IOL_HXTX_STATUS_ARG);
    if (ext->num_cp == 0)
        return E_OK;
    const dml_eda_cp_struc *cp = &ext->cp[0];
    const char *cpn = EDA_NAME(out->eda, cp->cust_part_num.name_ix);
    GEN_ASSERT(L_PTR(cpn), IOL_HXTX_STATUS_ARG);
    // Unlike the customer part number, the internal part number and BOM package may be missing and
    // are then written as empty texts.
    const char *ipn = EDA_NAME(out->eda, cp->intrn_part_num.name_ix);
    const char *pkg = EDA_NAME(out->eda, cp->bom_pkg_name.name_ix);
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_BOM_ITEM", ind));
    GEN_RAISE(iol__hxtx_attr_text(out, "CPN", cpn));
    GEN_RAISE(iol__hxtx_attr_text(out, "IPN", ipn ? ipn : ""));
    GEN_RAISE(iol__hxtx_attr_text(out, "PKG", pkg ? pkg : ""));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    GEN_RAISE(write_descs(out, &cp->desc, "CAD_BOM_DESC_LIST", "CAD_BOM_DESC", ind));
    // The vendor part list is only opened when there is at least one vendor part.
    if (cp->num_mp > 0) {
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_VMPN_LIST", ind));
        for (int i = 0; i < cp->num_mp; i++)
            GEN_RAISE(write_vmpn(out, &cp->mp[i], ind));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_VMPN_LIST", ind));
    }
    return E_OK;
}

/* The components of the sides first to last in placement mode under the
 * list tag; with active_only the ignored ones are left out (still
 * counted, so the list is opened). */
static int comps_section(iol_hxtx_out_state_struc *out, int mode, int first_side, int last_side,
                         const iol_hxtx_label_struc *top_labels, const iol_hxtx_label_struc *bottom_labels,
                         const char *tag)
{
    gen__log_print(2, " Writing step %s components section\n", out->stp_name);
    // Without component data for the step the section is silently left out.
    if (out->edaid == NULL_DID || !out->eda)
        return E_OK;
    // lyrs is indexed by side, so first_side and last_side must lie in 0..1; sides outside the
    // range stay NULL_DID.
    int lyrs[2] = {NULL_DID, NULL_DID}, count = 0;
    for (int side = first_side; side <= last_side; side++) {
        // The first pass only counts components, so the progress total and the decision to open
        // the list are known before anything is written.
        GEN_RAISE(dml__eda_get_comp_lyr_mode(out->edaid, side, mode, &lyrs[side]));
        if (lyrs[side] == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(out->edaid, side, mode, 1, &num));
        count += num;
    }
    iol_hxtx_progress progress(GEN_NLS_KEY("Exporting (Components)"), count);
    // count includes inactive components, so with active_only the list can be opened and closed
    // with nothing inside.
    if (count > 0)
        GEN_RAISE(iol__hxtx_elem_open(out, tag, 10));
    int running = 0;
    for (int side = first_side; side <= last_side; side++) {
        if (lyrs[side] == NULL_DID)
            continue;
        const iol_hxtx_label_struc *labels = side == 0 ? top_labels : bottom_labels;
        int num = 0;
        // The count is read again here because only the total was kept from the first pass.
        GEN_RAISE(dml__eda_get_num_comps_mode(out->edaid, side, mode, 1, &num));
        for (int k = 0; k < num; k++) {
            // Progress advances for every component, including those skipped as inactive, so it
            // reaches the total counted above.
            GEN_RAISE(progress.step(running++, 100));
            if (out->active_only) {
                int active = 1;
                GEN_RAISE(dml__eda_is_comp_active(out->edaid, side, k, &active));
                if (!active)
                    continue;
            }
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp_mode(out->edaid, side, mode, k, &comp));
            // In CAD mode each component is written bare at 12; in the other mode it is wrapped in
            // CAD_RLQ_COMPONENT at 12, with the component and its BOM item at 14.
            if (mode == COMP_FORCE_MODE_CAD) {
                GEN_RAISE(iol__hxtx_write_comp(out, out->edaid, out->eda, side, lyrs[side], comp, k, 12, mode,
                                               labels));
                continue;
            }
            GEN_RAISE(iol__hxtx_elem_open(out, "CAD_RLQ_COMPONENT", 12));
            GEN_RAISE(iol__hxtx_write_comp(out, out->edaid, out->eda, side, lyrs[side], comp, k, 14, mode, labels));
            GEN_RAISE(iol__hxtx_write_bom_item(out, &comp->ext, 14));
            GEN_RAISE(iol__hxtx_elem_close(out, "CAD_RLQ_COMPONENT", 12));
        }
        /* the parts-library layers are made in memory: no row, no files */
        if (mode == COMP_FORCE_MODE_CAD)
            GEN_RAISE(iol__hxtx_drop_ent_files(out, lyrs[side]));
    }
    if (count > 0)
        GEN_RAISE(iol__hxtx_elem_close(out, tag, 10));
    return E_OK;
}

/* iol__hxtx_write_comps
 *     The component list of placement mode (1 CAD, 2 parts library) of the
 *     current step at indentation 10, top side first. */
int iol__hxtx_write_comps(iol_hxtx_out_state_struc *out, int mode)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    // The extended parts-library tag is only chosen here, when the step has parts-library
    // packages; iol__hxtx_out_components never uses it.
    const char *tag = mode == COMP_FORCE_MODE_CAD ? "CAD_COMPONENT_LIST"
                      : out->has_rlq_pkgs         ? "CAD_EXT_RLQ_COMPONENT_LIST"
                                                  : "CAD_RLQ_COMPONENT_LIST";
    // Both sides are written, top first, and no label boxes are passed, so no SS_REFDES is written
    // from this path.
    GEN_RAISE(comps_section(out, mode, 0, 1, nullptr, nullptr, tag));
    return E_OK;
}

/* iol__hxtx_out_components
 *     The components section of the fragments: mode 1 the CAD components,
 *     any other the parts-library ones, of the sides first to last, with
 *     the label boxes of each side when given. */
int iol__hxtx_out_components(iol_hxtx_out_state_struc *out, int mode, int first_side, int last_side,
                             const iol_hxtx_label_struc *top_labels, const iol_hxtx_label_struc *bottom_labels)
{
    GEN_ASSERT(L_PTR(out) && first_side >= 0 && last_side <= 1, IOL_HXTX_STATUS_ARG);
    // Any mode other than CAD is treated as the parts-library mode.
    int m = mode == COMP_FORCE_MODE_CAD ? COMP_FORCE_MODE_CAD : COMP_FORCE_MODE_RLQ;
    GEN_RAISE(comps_section(out, m, first_side, last_side, top_labels, bottom_labels,
                            m == COMP_FORCE_MODE_CAD ? "CAD_COMPONENT_LIST" : "CAD_RLQ_COMPONENT_LIST"));
    return E_OK;
}

/* A copy of f turned by degrees about the origin, its limits united into
 * box. */
static int unite_turned(const dml_f_struc *f, double degrees, mat_limits_struc *box)
{
    // The feature is copied so the caller's feature keeps its geometry; only the copy is turned.
    dml_f_struc copy = *f;
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    tr.cos_angle = 1;
    // The angle is reduced modulo 360, e.g. 450 becomes 90, and a multiple of 360 skips the
    // transform; negative angles stay negative after fmod.
    double d = std::fmod(degrees, 360.0);
    if (d != 0)
        GEN_RAISE(mat__trans_set_angle(&tr, d));
    if (d != 0)
        GEN_RAISE(dml__f_transform(&copy, &tr));
    mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(dml__f_limits(&copy, &lim));
    // The copy's limits are merged into box, which the caller starts as an empty limits value and
    // which grows over several features.
    GEN_RAISE(mat__trans_limits_union(&lim, box));
    return E_OK;
}

/* The label boxes of one side's n components from the silk-screen layer
 * silk; the first component of a name takes its texts. */
static int side_labels(iol_hxtx_out_state_struc *out, int side, int n, int silk, iol_hxtx_label_struc *labels)
{
    int td = -1;
    // The table maps each component name to a component number; the find before the add keeps the
    // first component of a repeated name.
    GEN_RAISE(gen__sort_ttable_create(&td, "comp_list", n, 1));
    int st = E_OK;
    // Status is carried in st rather than raised so that the table is always freed before an error
    // is returned.
    for (int k = 0; k < n && st == E_OK; k++) {
        char name[LEN_PATH + 1] = "";
        st = dml__eda_get_comp_name(out->edaid, side, k, name, LEN_PATH);
        int value = 0, found = 0;
        if (st == E_OK)
            st = gen__sort_ttable_find(td, name, &value, &found);
        if (st == E_OK && !found)
            st = gen__sort_ttable_add(td, name, k);
    }
    if (st == E_OK)
        st = dml__f_lyr_read(silk, 0);
    int cnum = 0;
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    // Each silk-screen feature is matched to a component through the text of its string attribute;
    // features without that attribute or text are passed over.
    while (st == E_OK && dml__f_next(silk, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        dml_fatr_struc fatr;
        std::memset(&fatr, 0, sizeof fatr);
        const char *text = nullptr;
        int k = -1, found = 0;
        if (F_HAS_ATTR(&f) && out->string_atr >= 0)
            st = dml__fatr_get_f(silk, out->string_atr, cnum - 1, &fatr);
        if (st == E_OK && fatr.num_val > 0)
            st = dml__fatr_get_txt(silk, fatr.val[0].u.tind, &text);
        if (st == E_OK && L_PTR(text))
            st = gen__sort_ttable_find(td, text, &k, &found);
        if (st == E_OK && found && k >= 0 && k < n) {
            iol_hxtx_label_struc *l = &labels[k];
            // The angle is taken from the first feature matched to a component; later features of
            // the same component reuse it, and a missing angle attribute counts as 0.
            if (!l->found) {
                l->found = 1;
                std::memset(&fatr, 0, sizeof fatr);
                if (out->string_angle_atr >= 0)
                    st = dml__fatr_get_f(silk, out->string_angle_atr, cnum - 1, &fatr);
                l->angle = st == E_OK && fatr.num_val > 0 ? fatr.val[0].u.f : 0;
            }
            if (st == E_OK)
                st = unite_turned(&f, l->angle != 0 ? 360.0 - l->angle : 0, &l->box);
        }
        // The feature's arrays are freed on every pass, matched or not.
        dml__f_arr_free(&f, 1);
    }
    gen__sort_ttable_free(td);
    GEN_RAISE(st);
    // Boxes of turned labels are moved afterwards: the lower-left corner is turned by the label
    // angle and the unturned width and height are kept, so SS_REFDES gives that corner plus the
    // box size along with ORIENTATION.
    for (int k = 0; k < n; k++) {
        iol_hxtx_label_struc *l = &labels[k];
        if (!l->found || l->angle == 0)
            continue;
        // Width and height are taken before the corner moves, since the new box is rebuilt from
        // them.
        int w = l->box.x_max - l->box.x_min, h = l->box.y_max - l->box.y_min;
        mat_trans_struc tr;
        std::memset(&tr, 0, sizeof tr);
        tr.cos_angle = 1;
        GEN_RAISE(mat__trans_set_angle(&tr, l->angle));
        int x = l->box.x_min, y = l->box.y_min;
        GEN_RAISE(dml__trans_point(&x, &y, &tr));
        l->box = {x, y, x + w, y + h};
    }
    return E_OK;
}

/* iol__hxtx_label_boxes
 *     The label boxes of the components of the sides first to last into
 *     *top_p and *bottom_p (the caller frees them); a side without
 *     components or without a silk-screen layer gets none. */
int iol__hxtx_label_boxes(iol_hxtx_out_state_struc *out, int first_side, int last_side,
                          iol_hxtx_label_struc **top_p, iol_hxtx_label_struc **bottom_p)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(top_p) && L_PTR(bottom_p) && first_side >= 0 && last_side <= 1,
               IOL_HXTX_STATUS_ARG);
    *top_p = *bottom_p = nullptr;
    if (out->edaid == NULL_DID)
        return E_OK;
    for (int side = first_side; side <= last_side; side++) {
        int lyr = NULL_DID, n = 0, silk = NULL_DID;
        // Mode 0 is used for the component layer and count, so label numbers follow the side's
        // components in that mode.
        int st = dml__eda_get_comp_lyr_mode(out->edaid, side, 0, &lyr);
        if (st == E_OK && lyr != NULL_DID)
            st = dml__eda_get_num_comps_mode(out->edaid, side, 0, 1, &n);
        if (st == E_OK && n > 0)
            st = dml__lst_side_lyr(out->stpid, side, DML_LYR_TYPE_SILK_SCREEN, &silk);
        iol_hxtx_label_struc *labels = nullptr;
        if (st == E_OK && n > 0 && silk != NULL_DID) {
            // One zeroed entry per component, so found starts at 0 for every component, and every
            // box is then set to the empty limits value so unions start fresh.
            labels = (iol_hxtx_label_struc *)GEN_CALLOC((size_t)n, sizeof *labels);
            if (!labels) {
                gen__log_report("INTERNAL", "(ss_labels != NULL) at %s %d\n", __FILE__, __LINE__);
                st = IOL_HXTX_STATUS_ALLOC;
            }
            for (int k = 0; labels && k < n; k++)
                labels[k].box = MAT_LIMITS_EMPTY_INIT;
            if (st == E_OK)
                st = side_labels(out, side, n, silk, labels);
        }
        // On failure this side's labels and any top labels already stored are freed and the
        // outputs left null; bottom labels are never stored before a failure, since the bottom
        // side is handled last.
        if (st != E_OK) {
            if (labels)
                GEN_FREE(labels);
            if (*top_p)
                GEN_FREE(*top_p);
            *top_p = nullptr;
            GEN_RAISE(st);
        }
        (side == 0 ? *top_p : *bottom_p) = labels;
    }
    return E_OK;
}
