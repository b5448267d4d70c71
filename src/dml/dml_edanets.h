/* dml_edanets.h
 *     The net-attribute layer of an EDA record (included at the end of
 *     dml_eda.h).
 *     Contract: a net's attributes are the attributes of its pad on the
 *     EDA's net-attribute layer, one pad a net in net order (net_attr_lyrid,
 *     the net's dummy_nf). The layer is a temporary unnamed layer of the
 *     step, or, while NSOMS_IQO_RERS holds exactly "nsoms_iqo_rers", the
 *     ordinary layer "nsoms_iqo_rers" with a matrix row. An EDA copied
 *     within its step shares the layer with its source (net_attr_lyr_shared
 *     set): only the EDA that made the layer deletes it. A nets backup is an
 *     array of alloc_nets records owned by the caller. Every routine returns
 *     0, 230001 (failed check), 230002 (failed allocation) or a callee's
 *     status with its trace line. */
#ifndef JOX_DML_EDANETS_H
#define JOX_DML_EDANETS_H

/* The entity-mask bit of attribute definitions that nets may carry. */
#define DML_ATR_MASK_NET 0x10000000

/* The pad of net k lies in blocks of 10 x 10 cells, five blocks a row. */
#define DML_EDANETS_PAD_RADIUS 50800
#define DML_EDANETS_PAD_PITCH 152400

int dml__edanets_reset_net_attr(int edaid);
int dml__edanets_get_net_attr_lyr_create(int edaid, int *lyrid_p);
int dml__edanets_get_net_attr_lyr(int stp_lyr_id, int *lyrid_p);
int dml__edanets_net_attr_lyr_changed(int lyrid);
int dml__edanets_net_pad_center(int net_num, mat_point_struc *pc_p);
int dml__edanets_add_net_feature(int edaid);
int dml__edanets_get_net_fatr(int edaid, int net_num, int *lyrid_p, int *nf_p);
int dml__edanets_get_net_atr_vals(int edaid, int net_num, int atr_num, dml_fatr_struc *fatr_p);
int dml__edanets_set_net_atr_vals(int edaid, int net_num, int replace, dml_fatr_struc *fatr);
/* attr_str holds DML_EDANETS_ATR_TEXT_MAX + 1 characters. */
#define DML_EDANETS_ATR_TEXT_MAX DML_FATR_LEN_VAL_TEXT
int dml__edanets_get_net_atr_text(int edaid, int net_num, int atr_num, char *attr_str);
int dml__edanets_get_net_atr_text_by_name(int edaid, int net_num, const char *attr_name, char *attr_str);
int dml__edanets_select_net_feature(int edaid, int net_num, int select);
int dml__edanets_copy_nets(int s_edaid, int d_edaid);
int dml__edanets_copy_net_attr_lyr(dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid);
int dml__edanets_free_nets(dml_eda_struc *eda);
int dml__edanets_clear_nets(int edaid);
int dml__edanets_backup_nets(int edaid, dml_eda_net_struc **backup_p);
int dml__edanets_free_nets_backup(dml_eda_net_struc *backup, int num_nets);
int dml__edanets_backup_net_attr(int edaid, int *backup_edaid_p);
int dml__edanets_restore_net_attr(int edaid, int backup_edaid);

#include "dml_edanets_cns.h"

#endif
