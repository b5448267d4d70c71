/* iol_eda.h
 *     The EDA files of a step (area header of iol.h): reading and writing a
 *     step's EDA data ("eda/data" or "eda/data.Z"), the record loop of the
 *     data file and its records, packages with pins and outlines, and the
 *     net constraints ("eda/net_prp", written private to its owner).
 *     Contract: a reading fills the step's EDA entity (created when missing,
 *     emptied when found) and either succeeds or, on a bad record, leaves the
 *     step without one; a step of the library job is never read. Numbers on
 *     disk are inches, kept in units (10,160,000 to the inch). Writing goes
 *     through a temporary sibling of the data file and one rename; the other
 *     form (".Z" or plain) is removed only after the new file is in place.
 *     The reader state (iol_eda_rd) belongs to the reading in progress and
 *     is shared with the component-file reader. Every routine returns a
 *     status: 0, 314001 (failed check, bad record), 314002 (failed
 *     allocation), 314003 (a file that cannot be opened) or a callee's. */
#ifndef JOX_IOL_EDA_H
#define JOX_IOL_EDA_H

#define IOL_EDA_STATUS_ARG 314001
#define IOL_EDA_STATUS_ALLOC 314002
#define IOL_EDA_STATUS_OPEN 314003

#define IOL_EDA_LINE_BUF 199999 /* a line holds at most 199,998 characters */
#define IOL_EDA_NAME_MAX 64     /* names of nets, packages, pins, layers */
#define IOL_EDA_WORD_MAX 99     /* keywords and other words */
#define IOL_EDA_UNITS_PER_INCH 10160000.0

/* The keyword table of the EDA files: the position is the code. */
enum iol_eda_keyword {
    IOL_EDA_KW_FID,
    IOL_EDA_KW_SNT,
    IOL_EDA_KW_TOP,
    IOL_EDA_KW_NET,
    IOL_EDA_KW_CMP,
    IOL_EDA_KW_FGR,
    IOL_EDA_KW_PKG,
    IOL_EDA_KW_PIN,
    IOL_EDA_KW_PRP,
    IOL_EDA_KW_LYR,
    IOL_EDA_KW_HDR,
    IOL_EDA_KW_CPN,
    IOL_EDA_KW_DSC,
    IOL_EDA_KW_IPN,
    IOL_EDA_KW_MPN,
    IOL_EDA_KW_VND,
    IOL_EDA_KW_RLQ_MPN,
    IOL_EDA_KW_RLQ_VND,
    IOL_EDA_KW_COMP_EXT,
    IOL_EDA_KW_COMP_EXT_DSC,
    IOL_EDA_KW_COMP_EXT_PTY,
    IOL_EDA_KW_COMP_EXT_MP_DSC,
    IOL_EDA_KW_PIN_EXT,
    IOL_EDA_KW_DIRECTION,
    IOL_EDA_KW_LENGTH,
    IOL_EDA_KW_FORM,
    IOL_EDA_KW_ETYPE,
    IOL_EDA_NUM_KEYWORDS
};
extern const char *const iol_eda_keywords[IOL_EDA_NUM_KEYWORDS];

/* The state of the reading in progress. */
struct iol_eda_read_state {
    dml_eda_props_struc *cur_props; /* the list the next PRP record fills */
    int32_t add_fid_mode;           /* 0 after SNT (last subnet), 1 after FGR (last group) */
    int32_t cur_comp_num;           /* the last component read from a component file */
    int32_t cur_side;
    bool read_from_string;          /* the parts-library package text is read */
    const char *path;               /* named in reports */
    int32_t line;                   /* the number of the line being read */
};
extern iol_eda_read_state iol_eda_rd;

/* The tables of one reading: "#@" attribute names, "#&" attribute texts, and
 * the warned-once flags of the PIN record. */
struct iol_eda_tables_struc {
    iol_atr_num_struc *atr_nums;
    int32_t num_atr_nums;
    int *tinds;
    int32_t num_tinds;
    bool etype_warned, mount_warned;
};

/* Where written text goes: the data file's buffered output or a growing text. */
struct iol_eda_sink {
    iol_out_struc *out;
    gen_str_sprintf_struc *text;
};

/* ---- iol_eda: a step's EDA data ---- */

int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name);
int iol__eda_write(int edaid, const char *path);
int iol__eda_in_lib_job(int id, bool *in_lib_p);

/* ---- iol_eda_data: the record loop and the records of the data file ---- */

/* The keyword code of a word (a leading "@" is skipped; no regard to case),
 * -1 when it is none. */
int iol__eda_keyword(const char *word);
/* A length in inches from the text at *p into units (half away from zero);
 * *p moves past it. 314001 when no number stands there. */
int iol__eda_read_len(const char **p, int32_t *value_p);
/* A length in units as inches, 7 decimals, trailing zeros removed, "0" for
 * zero; text holds at least 32 characters. */
void iol__eda_len_str(int32_t value, char *text);
/* The next word of *p (at most max characters; a longer word is 314001);
 * *p moves past it. An empty word means the line ended. */
int iol__eda_next_word(const char **p, char *word, int max);
int iol__eda_report_line(const char *path, int line);
int iol__eda_str_line(const char **cursor_p, char *line, int max_line_len);
int iol__eda_sink_write(const iol_eda_sink *sink, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int iol__eda_read_lines(FILE *fp, const char **text_p, bool pkg_flag, int *line_count_p, int net_attr_lyrid,
                        int edaid, int stpid, const char *path, iol_eda_tables_struc *tables);
int iol__eda_read_hdr(const char *rest, const char *path, int line, int edaid);
int iol__eda_read_lyr(const char *rest, const char *path, int line, int edaid, int stpid);
int iol__eda_read_net(const char *rest, const char *path, int line, int edaid);
int iol__eda_read_snt(const char *rest, const char *path, int line, int edaid);
int iol__eda_read_fid(const char *rest, const char *path, int line, int edaid);
int iol__eda_read_fgr(const char *rest, const char *path, int line, int edaid);
int iol__eda_read_prp(const char *rest, const char *path, int line, int edaid);
int iol__eda_write_hdr(iol_out_struc *out, int edaid);
int iol__eda_write_lyrs(iol_out_struc *out, int edaid);
int iol__eda_write_net(iol_out_struc *out, int edaid, const dml_eda_net_struc *net, int net_num,
                       const iol_atr_num_struc *atr_nums, int num_atr_nums);
int iol__eda_write_subnet(iol_out_struc *out, int edaid, const dml_eda_subnet_struc *subnet);
int iol__eda_write_fid(iol_out_struc *out, int edaid, const dml_eda_fid_struc *fid);
int iol__eda_write_fgr(iol_out_struc *out, int edaid, const dml_eda_fgroup_struc *fgroup, int fgroup_num);
int iol__eda_write_prp(const iol_eda_sink *sink, int edaid, const dml_eda_props_struc *props);

/* ---- iol_eda_pkg: packages, pins and outlines ---- */

int iol__eda_read_pkg(FILE *fp, const char **text_p, bool pkg_flag, const char *rest, const char *path,
                      int *line_count_p, int edaid);
int iol__eda_read_pin(FILE *fp, const char **text_p, bool pkg_flag, const char *rest, const char *path,
                      int *line_count_p, int edaid, iol_eda_tables_struc *tables);
int iol__eda_read_pin_ext(const char *rest, int edaid);
int iol__eda_read_outline(FILE *fp, const char **text_p, const char *path, int *line_count_p,
                          mat_shape_struc *shape);
int iol__eda_read_contour_str(const char **text_p, int *line_count_p, mat_cont_struc **contour_p);
int iol__eda_report_pkg_line(const char *path, int line);
int iol__eda_write_pkg(const iol_eda_sink *sink, int edaid, const dml_eda_pkg_struc *pkg, int pkg_num);
int iol__eda_write_outline(const iol_eda_sink *sink, const mat_shape_struc *outline);
int iol__eda_write_contour(const iol_eda_sink *sink, const mat_cont_struc *contour);
int iol__eda_write_text(const iol_eda_sink *sink, const char *text);
/* name holds at least IOL_EDA_NAME_MAX + 2 characters. */
int iol__eda_out_name(const char *in_name, char *name);
int iol__eda_write_outline_file(FILE *fp, const mat_shape_struc *outline);

/* ---- iol_eda_rlq: the parts-library package file, package order ----
 * The package file "rlq_pkgs" (or "rlq_pkgs.gz") of a step's folder "eda"
 * holds the maker-library packages as a text with a header of counts and a
 * trailer, compressed into the container and enciphered. It is written
 * privately (0600) through a temporary sibling and one rename; reading never
 * deletes it. IOL_EDA_RLQ_COMPRESS is the compression flag the EDA reader
 * and writer add to the cipher's mode word. */

#define IOL_EDA_RLQ_COMPRESS 1

int iol__eda_job_has_rlq_pkgs(int jobid, bool *needed_p);
int iol__eda_write_rlq_hdr(gen_str_sprintf_struc *text, int edaid, uint8_t *written_p);
int iol__eda_write_rlq_trailer(gen_str_sprintf_struc *text);
int iol__eda_write_rlq_pkgs(int compress, int mode, const char *text, int len, const char *eda_path, int gzip);
int iol__eda_read_rlq_pkgs(int compress, int mode, const char *eda_path, char **text_p, int *len_p);
int iol__eda_read_rlq_hdr(const char *text, gen_str_sprintf_struc *hdr, const char **rest_p);
int iol__eda_cut_rlq_trailer(char *rest);
int iol__eda_check_rlq_counts(int edaid, uint8_t read_flag, const char *hdr_text);
int iol__eda_renumber_comp_pkgs(int edaid, int side, int force_mode, const int32_t *conformity_table);
int iol__eda_pin_type_override(int edaid);

/* ---- iol_eda_netprp: the net properties file "net_prp" ---- */

int iol__eda_read_net_prp(int edaid, const char *eda_path);
int iol__eda_write_net_prp(int edaid, const char *eda_path, char *written_path);

#endif
