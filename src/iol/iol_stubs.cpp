/* iol_stubs.cpp
 *     The full system's BOM and report readers and writers, which the viewer
 *     does not carry: each reports that it was reached and succeeds. */
#include "iol.h"

int iol__bom_read(int bomid, const char *path, const char *name)
{
    (void)bomid, (void)path, (void)name;
    jox__stubs_print("iol__bom_read");
    return E_OK;
}

int iol__bom_write(int bomid, const char *path)
{
    (void)bomid, (void)path;
    jox__stubs_print("iol__bom_write");
    return E_OK;
}

int iol__rep_read(int repid, const char *path)
{
    (void)repid, (void)path;
    jox__stubs_print("iol__rep_read");
    return E_OK;
}

int iol__rep_write(int repid, const char *path)
{
    (void)repid, (void)path;
    jox__stubs_print("iol__rep_write");
    return E_OK;
}

/* iol__inp_files2lst
 *     Identifying a job's input files is not carried: no rows come back. */
int iol__inp_files2lst(int, char **, int, int *, int, dml_lst_elem **)
{
    jox__stubs_print("iol__inp_files2lst");
    return E_OK;
}

/* The full system's wheel-template and BOM-template readers. */
int iol__wtp_read_file(const char *path, dml_wtp_struc *wtp)
{
    (void)path, (void)wtp;
    jox__stubs_print("iol__wtp_read_file");
    return E_OK;
}

int iol__wtp_path(const char *name, int kind, char *program)
{
    (void)name, (void)kind, (void)program;
    jox__stubs_print("iol__wtp_path");
    return E_OK;
}

int iol__btp_read_btp(const char *name, dml_btp_struc *btp, int flag)
{
    (void)name, (void)btp, (void)flag;
    jox__stubs_print("iol__btp_read_btp");
    return E_OK;
}
