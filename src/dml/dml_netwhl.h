/* dml_netwhl.h
 *     The netlist store (nets, points, tools and the two switches of a
 *     netlist entity) and the wheel store (the D-codes of a wheel entity),
 *     kept in the order the job database hands them over so that a save
 *     writes back what was read. Included from dml.h. Statuses: dml_net
 *     245000, dml_whl 246000. Texts copied out are the caller's buffers.
 */
#ifndef JOX_DML_NETWHL_H
#define JOX_DML_NETWHL_H

#include <cstdint>

#define DML_NET_STATUS_ARG 245001   /* not a netlist, bad argument */
#define DML_NET_STATUS_ALLOC 245002 /* no memory */
#define DML_WHL_STATUS_ARG 246001   /* not a wheel, bad argument */
#define DML_WHL_STATUS_ALLOC 246002 /* no memory */

/* Point flags: bits 0-1 the exp-point kind (0 e, 1 p, 2 s, 3 c), then the
 * letters of a point line; the inner layer number from bit 17. */
#define DML_NET_PT_KIND 0x3
#define DML_NET_PT_MID 0x8
#define DML_NET_PT_C 0x400
#define DML_NET_PT_V 0x1000
#define DML_NET_PT_T 0x2000
#define DML_NET_PT_F 0x4000
#define DML_NET_PT_LAYER_SHIFT 17

/* One net point as the netlist writer reads it. side: 'u' top, 'd' bottom,
 * 'b' both, 'i' inner. A staggered radius below 0: not staggered. */
typedef struct dml_net_pt_struc {
    int32_t x, y;
    int32_t net;
    char side;
    int32_t size;
    int32_t width, height;
    int32_t flags;
    int32_t stag_x, stag_y, stag_r;
} dml_net_pt_struc;

int dml__net_set_type(int stpid, const char *name, int *netid_p);
int dml__net_close(int netid);
int dml__net_begin(int netid);
int dml__net_name_state(int netid, int *state_p);
int dml__net_set_flag(int netid);
int dml__net_set_staggered(int netid);
int dml__net_get_optimize(int netid, bool *on_p);
int dml__net_get_staggered(int netid, bool *on_p);
int dml__net_add_net(int netlist, int net_num, const char *name);
int dml__net_add_tool(int netid, int x, int y, int size, bool c);
int dml__net_add_pt_and_via(int netid, int net, int x, int y, int size, char side, bool end, int kind, bool c, bool v,
                            bool f, bool t);
int dml__net_add_pt_full(int netid, int net, int x, int y, int width, int height, char side, bool end, int kind,
                         bool c, bool f, bool t, int stag_r, int stag_x, int stag_y);
int dml__net_add_pt_short(int netid, int net, int x, int y, int width, int height, int layer);
int dml__net_get_num(int netid, int *num_p);
int dml__net_get_name(int netid, int index, char *name);
int dml__net_next_pt(int netid, int net, int *pos_p, dml_net_pt_struc *pt, bool *more_p);
int dml__net_get_net_pt(int netid, int net, int *pos_p, dml_net_pt_struc *pt, bool *more_p);
int dml__net_next_free_pt(int netid, int *pos_p, dml_net_pt_struc *pt, bool *more_p);
int dml__net_num_pts(int netid, int *num_p);

/* One D-code of a wheel and the symbol it draws. */
typedef struct dml_whl_dcode_struc {
    int32_t dcode;
    int32_t sym_type;
    int32_t sym;
} dml_whl_dcode_struc;

int dml__whl_free(int whlid);
int dml__whl_add_dcode(int whlid, int dcode, int sym_type, int sym, int a, int b);
/* The D-code at *pos_p (from 0) and *pos_p advanced; 0 when there is none. */
int dml__whl_next_dcode(int whlid, int *pos_p, int *dcode_p, int *sym_type_p, int *sym_p);
int dml__whl_num_dcodes(int whlid, int *num_p);
/* The kept array (the store's, valid until the wheel changes) and count. */
int dml__whl_dcodes(int whlid, const dml_whl_dcode_struc **dcodes_p, int *num_p);
/* Hands the store an allocated array (null for none) in place of the old. */
int dml__whl_put_dcodes(int whlid, dml_whl_dcode_struc *dcodes, int num);

/* A wheel template as read: ten headline slots, the program name (LEN_PATH
 * + 1 bytes, allocated by the reader when the template has no description)
 * and the user-template flag. */
typedef struct dml_wtp_struc {
    char headline[10][151];
    char *program_name;
    uint8_t user;
} dml_wtp_struc;

/* A BOM template as the full system's reader fills it. */
typedef struct dml_btp_struc {
    char name[LEN_NAME + 1];
} dml_btp_struc;

/* The full system's template stores (stubs: nothing is kept). */
int dml__wtp_set_wtp(int wtpid, const dml_wtp_struc *wtp);
int dml__btp_set_btp(int btpid, const dml_btp_struc *btp);

#endif
