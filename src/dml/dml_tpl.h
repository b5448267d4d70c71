/* dml_tpl.h
 *     Package templates of the parts library (module dml_tpl): the record a
 *     template is read into and the services that read it, used to make a
 *     parts-library package (dml__eda_make_rlq_pkg). Template files belong
 *     to the full system; here the record is built by its callers.
 *     Contract: the services read the record and hand out shapes that stay
 *     the template's. Statuses: 0, 230001 (failed check) or 230014 (a
 *     template without pins), 230002 (failed allocation). */
#ifndef JOX_DML_TPL_H
#define JOX_DML_TPL_H

#include "dml.h"

/* A pin group: its kind (0..6 the mount kinds), its type (0, 1 the
 * electrical types) and the direction, form and length of its pins. */
struct dml_tpl_pgroup_struc {
    int32_t kind;
    int32_t type;
    int32_t direction;
    int32_t form;
    int32_t length;
};

/* One pin: its group, its number in the group, its centre and shape. */
struct dml_tpl_pin_struc {
    int32_t group;
    int32_t num;
    int32_t x, y;
    mat_shape_struc shape;
};

struct dml_tpl_struc {
    char name[LEN_NAME + 1];
    uint8_t has_data;
    int32_t kind; /* the origin of packages made from it: 1 maker's library, 2 user's */
    mat_shape_struc outline;
    dml_tpl_pgroup_struc *pgroups;
    int32_t num_pgroups;
    dml_tpl_pin_struc *pins; /* in iteration order */
    int32_t num_pins;
};

int dml__tpl_get_pin_count(const dml_tpl_struc *tpl, int *count_p);
int dml__tpl_get_package_outline(const dml_tpl_struc *tpl, const mat_shape_struc **shape_p);
/* The shape and centre of pin num of a group; 230001 when there is none. */
int dml__tpl_get_pin_outline(const dml_tpl_struc *tpl, int group, int num, const mat_shape_struc **shape_p,
                             mat_point_struc *center_p);
/* The pin at *pos_p (from 0) and *pos_p advanced; *more_p false past the last. */
int dml__tpl_get_next_pin(const dml_tpl_struc *tpl, int *pos_p, int *group_p, int *num_p, bool *more_p);
int dml__tpl_get_pgroup(const dml_tpl_struc *tpl, int group, const dml_tpl_pgroup_struc **pgroup_p);

/* dml__eda_make_rlq_pkg
 *     Makes the parts-library package "*<template name>" from a template
 *     (its outline moved by trans when given; its first pin the template's
 *     pin (pin1_group, pin1_num), then the others in iteration order, all
 *     named "PIN"), or takes the existing one unless replace is set, and
 *     gives it to the component's parts-library counterpart with one
 *     toeprint per pin. */
int dml__eda_make_rlq_pkg(int edaid, int side, int comp_num, const dml_tpl_struc *rlq_pkg,
                          const mat_trans_struc *trans, int pin1_group, int pin1_num, int replace);

#endif
