/* dml_smd_no90.cpp
 *     SMD construction through pad substitution: the candidate features of a
 *     layer go to the pad substitution service with a recognition setup
 *     whose families the caller's flags switch off. */
#include "dml_smd_build.h"

#include <cstring>

// Appends v to the index list and grows the buffer when it is full. The new capacity is twice the
// old one plus 16, so an empty list goes to 16 slots, then 48, then 112. If the realloc fails, the
// allocation status is raised before l->ind or the counts are touched.
static int dml_smd_ind_add(ind_str *l, int v)
{
    if (l->num_ind >= l->alloc_ind) {
        int want = l->alloc_ind * 2 + 16;
        int *_new_buf = (int *)GEN_REALLOC(l->ind, (size_t)want * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
        l->ind = _new_buf;
        l->alloc_ind = want;
    }
    l->ind[l->num_ind++] = v;
    return E_OK;
}

/* Whether one feature is a candidate. */
static int dml_smd_candidate(int lyr, int nf, int ref, const f_filter *filter, bool *keep_p)
{
    *keep_p = false;
    // dml__f_get fills f, and f must go back through dml__f_arr_free. For that reason the later
    // steps keep their status in st and raise it only after the free.
    dml_f_struc f;
    GEN_RAISE(dml__f_get(lyr, nf, &f, __FILE__, __LINE__));
    int st = E_OK;
    // A special-symbol feature is never a candidate. With a reference connectivity (ref >= 0), a
    // feature stays only when dml__smd_shape_on_layer finds its shape there. A failed shape
    // conversion leaves found at 0.
    bool keep = F_SYM_TYPE(&f) != DML_F_SYM_SPECIAL;
    if (keep && ref >= 0) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        int found = 0;
        st = dml__f_to_shape(&f, 0, &s);
        if (st == E_OK)
            st = dml__smd_shape_on_layer(&s, ref, nullptr, &found);
        keep = found != 0;
    }
    // The box filter is tried only on features that are still kept, and only when the caller
    // passes a filter.
    if (st == E_OK && keep && filter) {
        uint8_t match = 0;
        st = dml__f_filter_match(lyr, &f, filter, 1, 0, &match);
        keep = match != 0;
    }
    dml__f_arr_free(&f, 1);
    GEN_RAISE(st);
    *keep_p = keep;
    return E_OK;
}

/* dml__smd_candidates */
int dml__smd_candidates(int lyr, int ref_lyr, const mat_shape_struc *shape, char sel_only, int *find_mode_p,
                        ind_str *ind_p)
{
    GEN_ASSERT(IS_LYR(lyr), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(find_mode_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_p), DML_SMD_STATUS_ARG);
    *find_mode_p = 0;
    // ref stays -1 without a reference layer, and that -1 makes dml_smd_candidate skip the
    // reference test.
    int ref = -1;
    if (ref_lyr != NULL_DID)
        GEN_RAISE(dml_smd_fc_all.lyr_create(ref_lyr, 1, 1, &ref));
    f_filter filter;
    std::memset(&filter, 0, sizeof(filter));
    GEN_RAISE(dml__f_filter_init(&filter));
    /* the filter's area is freed on every way out */
    int st = E_OK;
    if (shape) {
        mat_limits_struc box;
        st = mat__trans_shape_limits(shape, &box);
        if (st == E_OK)
            st = dml__f_filter_set_box(lyr, &box, 4, &filter);
    }
    // The layer is scanned only when some restriction applies: a shape box, a reference layer or
    // selected-only. Otherwise ind stays empty and the find mode stays 0. Find mode 2 is set only
    // after a scan that ended without error.
    if (st == E_OK && (shape || ref >= 0 || sel_only)) {
        int cnum = 0, nf = -1;
        while (st == E_OK && dml__f_next_ind(lyr, sel_only ? 1 : 0, &cnum, nullptr, &nf)) {
            bool keep = false;
            st = dml_smd_candidate(lyr, nf, ref, shape ? &filter : nullptr, &keep);
            if (st == E_OK && keep)
                st = dml_smd_ind_add(ind_p, nf);
        }
        if (st == E_OK)
            *find_mode_p = 2;
    }
    // The filter is freed before either status is raised, so its area is released even after a
    // failed scan. If both steps fail, the scan's error is the one reported.
    const int st_free = dml__f_filter_free(&filter);
    GEN_RAISE(st);
    GEN_RAISE(st_free);
    return E_OK;
}

/* The flag bits 1 to 12 and the family switch each clears. */
static const int dml_smd_flag_switch[13] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16};

/* Sets up the substitution and recognition and runs the substitution. */
static int dml_smd_substitute(int lyr, int find_mode, const ind_str *ind, int tol, int a, int b, int flags,
                              dml_f_struc **pads_p, int *num_pads_p, void *c)
{
    // setup points at the type-0 blaze setup. recog is zeroed and given the default recognition
    // setup before the tolerance and the two words are set, so families not switched off keep
    // their defaults.
    dml_blaze_setup_struc setup_rec{};
    void *setup = &setup_rec;
    GEN_RAISE(dml_smd_fc_all.blaze_setup_by_type(0, &setup_rec));
    dml_smd_recog_struc recog;
    std::memset(&recog, 0, sizeof(recog));
    GEN_RAISE(dml__fsymlib_recog_setup_init(&recog.setup));
    recog.setup.tolerance = tol;
    recog.word_a = a;
    recog.word_b = b;
    // Bit 0 and any bit above 12 of flags have no effect here.
    for (int bit = 1; bit <= 12; bit++)
        if (flags & (1 << bit))
            recog.setup.families[dml_smd_flag_switch[bit]] = 0;
    GEN_RAISE(dml_smd_fc_all.blaze_pad_substitute(lyr, find_mode, ind, setup, &recog, pads_p, num_pads_p, c));
    return E_OK;
}

/* dml__smd_construct_auto_no90 */
int dml__smd_construct_auto_no90(int lyr, int ref_lyr, char sel_only, int tol, const mat_shape_struc *shape, int a,
                                 int b, int unused, int flags, dml_f_struc **pads_p, int *num_pads_p, void *c)
{
    (void)unused;
    GEN_ASSERT(L_PTR(pads_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_pads_p), DML_SMD_STATUS_ARG);
    *pads_p = nullptr;
    *num_pads_p = 0;
    // ind owns the buffer that dml_smd_ind_add grows. It is freed below, whether the candidate
    // scan or the substitution failed.
    ind_str ind = {nullptr, 0, 0};
    int find_mode = 0, stop = 0;
    gen__com_progress_show(1);
    // The frame counts 14 units: the candidate step takes 2 of them and the substitution step 6.
    progress_open_frame("Construct/Automatic no 90", 14, __FILE__, __LINE__, &stop);
    progress_step_open("Construct/Automatic no 90", 2, 1, __FILE__, __LINE__, &stop);
    int st = dml__smd_candidates(lyr, ref_lyr, shape, sel_only, &find_mode, &ind);
    progress_step_close("Construct/Automatic no 90", 0, __FILE__, __LINE__, &stop);
    // The substitution runs only after a successful candidate scan. The frame is closed on every
    // path before the status is raised.
    if (st == E_OK) {
        progress_step_open("Construct/Automatic no 90", 6, 1, __FILE__, __LINE__, &stop);
        st = dml_smd_substitute(lyr, find_mode, &ind, tol, a, b, flags, pads_p, num_pads_p, c);
        progress_step_close("Construct/Automatic no 90", 0, __FILE__, __LINE__, &stop);
    }
    if (ind.ind)
        GEN_FREE(ind.ind);
    progress_frame_close("Construct/Automatic no 90", __FILE__, __LINE__, nullptr);
    GEN_RAISE(st);
    return E_OK;
}
