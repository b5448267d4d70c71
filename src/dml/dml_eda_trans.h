/* dml_eda_trans.h (included at the end of dml.h)
 *     What the editor's operations on the selection need of the data model
 *     (dml_eda_trans.cpp), and the full system's drawn-data and net services
 *     they call, which are stubs here (dml_stubs_sys.cpp). */
#ifndef JOX_DML_EDA_TRANS_H
#define JOX_DML_EDA_TRANS_H

/* ---- dml_eda_trans: what the operations on the selection need ---- */

int dml__f_edit_ctx_set(int units, int stpid);
int dml__f_edit_ctx_reset(void);
int dml__eda_comp_trans(int lyrid, int mode, const dml_f_change_struc *change, const mat_trans_struc *trans,
                        int *count_p);
int dml__eda_comps_changed(int edaid);

/* ---- dml_stubs_sys: the full system's drawn-data and net services (stubs:
 * they write no out-argument) ---- */

/* The setup of a drawn-data conversion: the kind of drawn data, a size, the
 * contourizing setup and the two thermal flags. */
struct dml_blaze_setup_struc {
    int32_t type;
    int32_t size;
    dml_cont_setup cont;
    uint8_t therm1, therm2;
};
/* The parameters of a drawn-data selection. */
struct dml_blaze_select_struc {
    int32_t type;
    int32_t therm_analyze;
    const char *frame;
};
int dml__blaze_setup_by_type(int type, dml_blaze_setup_struc *setup);
int dml__blaze_lyr(int lyrid, int mode, const dml_blaze_setup_struc *setup, void *ochk);
int dml__blaze_select_drawn(int lyrid, dml_blaze_select_struc *params, int *count_p);
int dml__fcg_get_fcnet_by_point(int lyrid, int x, int y, int tol, int *net_p);


#endif
