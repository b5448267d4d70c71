/* The start shared by the editor benchmarks: an offscreen Qt with the
 * viewer's licence mode, and a job holding its attribute table and one
 * step. Built once per benchmark program, never freed. */
#ifndef EDT_BENCH_FIXTURE_H
#define EDT_BENCH_FIXTURE_H

#include "csn.h"
#include "edt.h"
#include "gui_qt_p.h"

#include <cstdlib>

/* Offscreen Qt, viewer mode, a display. */
inline void edt_bench_qt_start(void)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__x_set_no_display(0);
    gui__qt_init();
}

/* A job named job_name with its attribute table and a step step_name;
 * returns the step, the job in *job_p when given. */
inline int edt_bench_job_step(const char *job_name, const char *step_name, int *job_p = nullptr)
{
    int job = NULL_DID, attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, job_name, ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, step_name, job, 0, &stp);
    if (job_p)
        *job_p = job;
    return stp;
}

#endif
