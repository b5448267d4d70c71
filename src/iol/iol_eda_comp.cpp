/* iol_eda_comp.cpp
 *     Component files: reading one side's "components" file and its
 *     parts-library companion into the side's component layers (components,
 *     toeprints, properties, attributes and BOM data), writing them back,
 *     and the state of a step's parts-library files. */
#include "iol.h"
#include "iol_commit.h"
#include "iol_eda_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace
{

const char *const side_names[2] = {"top", "bot"};
const char *const side_words[2] = {"top", "bottom"};

/* The BOM values gathered while one component file is read. */
struct comp_read_state {
    int force_mode;
    std::string cpn;
    int desc_num;
    std::string vendor, rlq_mpn, rlq_vcode;
    int priority;
    std::string mp_desc[IOL_EDA_COMP_MAX_MP_DSC];
    int num_mp_desc;
};
comp_read_state crd;

void clear_avl(void)
{
    crd.vendor.clear();
    crd.rlq_mpn.clear();
    crd.rlq_vcode.clear();
    crd.priority = 0;
    for (std::string &d : crd.mp_desc)
        d.clear();
    crd.num_mp_desc = 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

/* A text from the rest of a line: at most max characters (a longer one is
 * the internal error cond), blanks removed at both ends. */
int rest_text(const char *rest, int max, const char *cond, std::string *text)
{
    while (is_blank(*rest))
        rest++;
    size_t len = std::strlen(rest);
    while (len > 0 && is_blank(rest[len - 1]))
        len--;
    if ((int)len > max) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, __LINE__);
        return IOL_EDA_STATUS_ARG;
    }
    text->assign(rest, len);
    return E_OK;
}

/* The next word of *p as an integer. */
int next_int(const char **p, int *value_p)
{
    char word[IOL_EDA_WORD_MAX + 1];
    GEN_RAISE(iol__eda_next_word(p, word, IOL_EDA_WORD_MAX));
    const char *end = word + std::strlen(word);
    auto r = std::from_chars(word, end, *value_p);
    GEN_ASSERT(word[0] && r.ec == std::errc() && r.ptr == end, IOL_EDA_STATUS_ARG);
    return E_OK;
}

/* The next word of *p as an angle in degrees, normalised into 0 to 360. */
int next_angle(const char **p, double *value_p)
{
    char word[IOL_EDA_WORD_MAX + 1];
    GEN_RAISE(iol__eda_next_word(p, word, IOL_EDA_WORD_MAX));
    const char *end = word + std::strlen(word);
    double v = 0;
    auto r = std::from_chars(word, end, v);
    GEN_ASSERT(word[0] && r.ec == std::errc() && r.ptr == end && std::isfinite(v), IOL_EDA_STATUS_ARG);
    v = std::fmod(v, 360.0);
    if (v < 0)
        v += 360.0;
    *value_p = v;
    return E_OK;
}

/* The next word of *p as a one-character flag word: true for letter. */
int next_flag(const char **p, char letter, bool *flag_p)
{
    char word[IOL_EDA_WORD_MAX + 1];
    GEN_RAISE(iol__eda_next_word(p, word, IOL_EDA_WORD_MAX));
    GEN_ASSERT(std::strlen(word) == 1, IOL_EDA_STATUS_ARG);
    *flag_p = word[0] == letter;
    return E_OK;
}

/* Fails with the line report unless a component is current. */
int need_comp(void)
{
    if (iol_eda_rd.cur_comp_num < 0) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", "cur_comp_num >= 0", __FILE__, __LINE__);
        return IOL_EDA_STATUS_ARG;
    }
    return E_OK;
}

/* One record of a component file, by keyword. */
int read_record(int kw, const char *rest, int edaid, int side)
{
    switch (kw) {
    case IOL_EDA_KW_CMP: GEN_RAISE(iol__eda_read_cmp(rest, edaid, side, crd.force_mode)); break;
    case IOL_EDA_KW_TOP: GEN_RAISE(iol__eda_read_top(rest, edaid)); break;
    case IOL_EDA_KW_PRP: GEN_RAISE(iol__eda_read_prp(rest, iol_eda_rd.path, iol_eda_rd.line, edaid)); break;
    case IOL_EDA_KW_MPN: GEN_RAISE(iol__eda_read_mpn(rest, edaid)); break;
    case IOL_EDA_KW_CPN: {
        GEN_RAISE(need_comp());
        GEN_RAISE(rest_text(rest, IOL_EDA_COMP_TEXT_MAX, "STRLEN(line_p) <= (sizeof(cpn)-1)", &crd.cpn));
        GEN_RAISE(dml__eda_set_comp_bom(edaid, iol_eda_rd.cur_side, iol_eda_rd.cur_comp_num, crd.cpn.c_str(),
                                        nullptr, nullptr, 0, nullptr));
        crd.desc_num = 0;
        for (std::string &d : crd.mp_desc)
            d.clear();
        crd.num_mp_desc = 0;
        crd.priority = 0;
        break;
    }
    case IOL_EDA_KW_PKG:
    case IOL_EDA_KW_IPN: {
        GEN_RAISE(need_comp());
        std::string text;
        GEN_RAISE(rest_text(rest, IOL_EDA_COMP_TEXT_MAX,
                            kw == IOL_EDA_KW_PKG ? "STRLEN(line_p) <= (sizeof(pkg)-1)"
                                                 : "STRLEN(line_p) <= (sizeof(ipn)-1)",
                            &text));
        bool pkg = kw == IOL_EDA_KW_PKG;
        GEN_RAISE(dml__eda_set_comp_bom(edaid, iol_eda_rd.cur_side, iol_eda_rd.cur_comp_num, crd.cpn.c_str(),
                                        pkg ? text.c_str() : nullptr, nullptr, 0, pkg ? nullptr : text.c_str()));
        break;
    }
    case IOL_EDA_KW_DSC:
    case IOL_EDA_KW_COMP_EXT_DSC: {
        GEN_RAISE(need_comp());
        int num = crd.desc_num;
        if (kw == IOL_EDA_KW_COMP_EXT_DSC && num < 5)
            num = 5;
        const char *text = rest;
        while (is_blank(*text))
            text++;
        GEN_RAISE(dml__eda_set_comp_bom(edaid, iol_eda_rd.cur_side, iol_eda_rd.cur_comp_num, crd.cpn.c_str(),
                                        nullptr, text, num, nullptr));
        crd.desc_num = num + 1;
        break;
    }
    case IOL_EDA_KW_VND:
        GEN_RAISE(rest_text(rest, IOL_EDA_COMP_TEXT_MAX, "STRLEN(line_p) <= (sizeof(vendor)-1)", &crd.vendor));
        break;
    case IOL_EDA_KW_RLQ_MPN:
        GEN_RAISE(rest_text(rest, IOL_EDA_COMP_TEXT_MAX, "STRLEN(line_p) <= (sizeof(rlq_mpn)-1)", &crd.rlq_mpn));
        break;
    case IOL_EDA_KW_RLQ_VND:
        GEN_RAISE(
            rest_text(rest, IOL_EDA_COMP_TEXT_MAX, "STRLEN(line_p) <= (sizeof(rlq_vcode)-1)", &crd.rlq_vcode));
        break;
    case IOL_EDA_KW_COMP_EXT_PTY: {
        std::string text;
        GEN_RAISE(rest_text(rest, 19, "STRLEN(line_p) <= (sizeof(priority)-1)", &text));
        bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
        int value = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        crd.priority = digits && r.ec == std::errc() && value >= 0 ? value : 0;
        break;
    }
    case IOL_EDA_KW_COMP_EXT_MP_DSC: {
        GEN_ASSERT(crd.num_mp_desc < IOL_EDA_COMP_MAX_MP_DSC, IOL_EDA_STATUS_ARG);
        const char *text = rest;
        while (is_blank(*text))
            text++;
        crd.mp_desc[crd.num_mp_desc++] = text;
        break;
    }
    default: GEN_ASSERT(kw & 0, IOL_EDA_STATUS_ARG);
    }
    return E_OK;
}

/* The keywords a component file holds. */
bool comp_keyword(int kw)
{
    switch (kw) {
    case IOL_EDA_KW_CMP:
    case IOL_EDA_KW_TOP:
    case IOL_EDA_KW_PRP:
    case IOL_EDA_KW_CPN:
    case IOL_EDA_KW_PKG:
    case IOL_EDA_KW_IPN:
    case IOL_EDA_KW_DSC:
    case IOL_EDA_KW_COMP_EXT_DSC:
    case IOL_EDA_KW_VND:
    case IOL_EDA_KW_RLQ_MPN:
    case IOL_EDA_KW_RLQ_VND:
    case IOL_EDA_KW_COMP_EXT_PTY:
    case IOL_EDA_KW_COMP_EXT_MP_DSC:
    case IOL_EDA_KW_MPN: return true;
    default: return false;
    }
}

/* A line without its line end. */
void chop(char *buf)
{
    size_t len = std::strlen(buf);
    while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r'))
        buf[--len] = '\0';
}

/* The attribute tables of a component file. */
struct comp_tables {
    iol_atr_num_struc *atr_nums = nullptr;
    int num_atr_nums = 0;
    int *tinds = nullptr;
    int num_tinds = 0;
    ~comp_tables()
    {
        if (atr_nums)
            GEN_FREE(atr_nums);
        if (tinds)
            GEN_FREE(tinds);
    }
};

/* The first pass: every record of the file into the target layer. */
int read_records(FILE *fp, int edaid, int side, int lyrid, comp_tables *tables, char *buf)
{
    int line = 0;
    while (std::fgets(buf, IOL_EDA_COMP_LINE_BUF, fp)) {
        iol_eda_rd.line = ++line;
        chop(buf);
        const char *s = buf;
        if (s[0] == '@' || s[0] == '&') {
            int status = s[0] == '@' ? iol__corsane_str2atr_nums(lyrid, s + 1, &tables->atr_nums, &tables->num_atr_nums)
                                     : iol__corsane_str2txt_inds(lyrid, s + 1, &tables->tinds, &tables->num_tinds);
            if (status != E_OK) {
                iol__eda_report_line(iol_eda_rd.path, line);
                GEN_TRACE();
                return status;
            }
            continue;
        }
        if (s[0] == '\0' || is_blank(s[0]))
            continue;
        if (s[0] == '#') {
            if (std::strncmp(s, "#COM", 4) != 0 || iol_eda_rd.cur_comp_num < 0)
                continue;
            s++;
        }
        const char *p = s;
        char word[IOL_EDA_WORD_MAX + 1] = "";
        int status = iol__eda_next_word(&p, word, IOL_EDA_WORD_MAX);
        int kw = status == E_OK ? iol__eda_keyword(word) : -1;
        if (status == E_OK && !comp_keyword(kw))
            status = IOL_EDA_STATUS_ARG;
        if (status == E_OK)
            status = read_record(kw, p, edaid, side);
        if (status != E_OK) {
            iol__eda_report_line(iol_eda_rd.path, line);
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

/* The second pass: the attribute assignments after the last ";" of every
 * CMP line go on that component's feature of the layer being read (given
 * straight to the layer: asking the EDA record for the side's layer would
 * read the layer again, as it is not marked read yet). */
int read_comp_attrs(FILE *fp, int lyrid, const comp_tables *tables, char *buf)
{
    if (tables->num_atr_nums <= 0)
        return E_OK;
    std::rewind(fp);
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    dml_fatr_struc *fatr = (dml_fatr_struc *)GEN_MALLOC(sizeof(dml_fatr_struc));
    GEN_ASSERT(fatr != NULL, IOL_EDA_STATUS_ALLOC);
    int status = E_OK, comp_num = -1;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    while (status == E_OK && std::fgets(buf, IOL_EDA_COMP_LINE_BUF, fp)) {
        if (std::strncmp(buf, "CMP", 3) != 0)
            continue;
        comp_num++;
        char *semi = std::strrchr(buf, ';');
        if (!semi || !IS_BOUNDED(comp_num, lyr->num_comps))
            continue;
        chop(semi);
        fatr->num_val = 0;
        status = iol__corsane_str2fatr(lyrid, atrid, lyr->comps[comp_num].nf, semi + 1, tables->atr_nums,
                                       tables->num_atr_nums, tables->tinds, tables->num_tinds, fatr);
        if (status == E_OK && fatr->num_val > 0)
            status = dml__fatr_set_f(lyrid, fatr, lyr->comps[comp_num].nf, 0, nullptr);
    }
    GEN_FREE(fatr);
    GEN_RAISE(status);
    return E_OK;
}

/* The file to read for a path: the path itself with data, else its ".Z"
 * form uncompressed into temp. *found_p false: no file. */
int find_comp_file(const char *path, char *file, char *temp, bool *found_p)
{
    *found_p = false;
    temp[0] = '\0';
    GEN_RAISE(iol_path_fmt(file, "%s", path));
    if (gen__fs_file_size(file) > 0) {
        *found_p = true;
        return E_OK;
    }
    GEN_RAISE(iol_path_fmt(file, "%s.Z", path));
    if (gen__fs_path_missing(file) || gen__fs_file_size(file) < 1)
        return E_OK;
    int status = iol__corsane_uncompress_file(file, temp);
    if (status != E_OK) {
        if (temp[0])
            ::unlink(temp);
        temp[0] = '\0';
        GEN_TRACE();
        return status;
    }
    *found_p = true;
    return E_OK;
}

/* Whether a file or its ".Z" form holds data. */
bool file_or_z(const char *path)
{
    if (gen__fs_file_size(path) > 0)
        return true;
    std::string z = std::string(path) + ".Z";
    return gen__fs_file_size(z.c_str()) > 0;
}

/* Removes a file when it exists (during a save, when the save ends). */
void remove_file(const char *path)
{
    if (::access(path, F_OK) == 0)
        iol__corsane_commit_unlink(path);
}

/* Whether any feature of a layer carries an attribute. */
int lyr_has_attrs(int lyrid, bool *has_p)
{
    *has_p = false;
    int num_lists = dml_table[lyrid].ptr.lyr->fatr_lyr.num_list;
    for (int k = 0; k < num_lists && !*has_p; k++) {
        int has = 0;
        GEN_RAISE(dml__fatr_lyr_has(lyrid, k, &has));
        *has_p = has != 0;
    }
    return E_OK;
}

/* A name-pool text, NULL when the reference is not valid. */
const char *ref_text(const dml_eda_struc *eda, const dml_eda_name_ref_struc &ref)
{
    return EDA_NAME(eda, ref.name_ix);
}

/* Writes, failing with "(wstatus >= 0)". */
#define COMP_WRITE(out, ...)                                          \
    do {                                                              \
        int wstatus = iol__corsane_out_write((out), __VA_ARGS__);     \
        GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);                 \
    } while (0)

/* The body of a component file. */
int write_comp_body(iol_out_struc *out, int edaid, int lyrid, int force_mode)
{
    bool has_attrs = false;
    GEN_RAISE(lyr_has_attrs(lyrid, &has_attrs));
    iol_atr_num_struc *atr_nums = nullptr;
    int num_atr_nums = 0;
    if (has_attrs)
        GEN_RAISE(iol__corsane_write_atr_tables(lyrid, out, &atr_nums, &num_atr_nums, false));
    int status = E_OK;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int c = 0; status == E_OK && c < lyr->num_comps; c++)
        status = iol__eda_write_cmp(out, edaid, lyrid, force_mode, &lyr->comps[c], atr_nums, num_atr_nums);
    if (atr_nums)
        GEN_FREE(atr_nums);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__eda_read_cmp
 *     A CMP record: a new component of the side's layer of the force mode,
 *     which becomes the current one. */
int iol__eda_read_cmp(const char *rest, int edaid, int side, int force_mode)
{
    GEN_ASSERT(L_PTR(rest), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    std::string line(rest);
    size_t semi = line.rfind(';');
    if (semi != std::string::npos)
        line.resize(semi);
    const char *p = line.c_str();
    int pkg_num = -1;
    int32_t x = 0, y = 0;
    double rotation = 0;
    bool mirror = false;
    GEN_RAISE(next_int(&p, &pkg_num));
    GEN_ASSERT(IS_BOUNDED(pkg_num, eda->num_pkgs), IOL_EDA_STATUS_ARG);
    GEN_RAISE(iol__eda_read_len(&p, &x));
    GEN_RAISE(iol__eda_read_len(&p, &y));
    GEN_RAISE(next_angle(&p, &rotation));
    GEN_RAISE(next_flag(&p, 'M', &mirror));
    char comp_name[IOL_EDA_NAME_MAX + 1], part_name[1001];
    GEN_RAISE(iol__eda_next_word(&p, comp_name, IOL_EDA_NAME_MAX));
    GEN_ASSERT(STRLEN(comp_name) > 0, IOL_EDA_STATUS_ARG);
    GEN_RAISE(iol__eda_next_word(&p, part_name, 1000));
    if (!part_name[0])
        std::strcpy(part_name, "???");
    int name_ix = 0, hash = 0, part_ix = 0, part_hash = 0;
    GEN_RAISE(dml__eda_add_name(edaid, comp_name, &name_ix, &hash));
    GEN_RAISE(dml__eda_add_name(edaid, part_name, &part_ix, &part_hash));
    dml_eda_comp_struc *comp = nullptr;
    int comp_num = -1;
    GEN_RAISE(dml__eda_add_comp(edaid, side, force_mode, &comp, &comp_num));
    comp->pkg_num = pkg_num;
    comp->x = x;
    comp->y = y;
    comp->rotation = rotation;
    if (mirror)
        comp->flags |= EDA_COMP_MIRROR;
    comp->name_ix = name_ix;
    comp->hash = hash;
    comp->part_name_ix = part_ix;
    comp->side = side;
    iol_eda_rd.cur_comp_num = comp_num;
    iol_eda_rd.cur_side = side;
    iol_eda_rd.cur_props = &comp->props;
    return E_OK;
}

/* iol__eda_read_top
 *     A TOP record: a new toeprint of the current component. */
int iol__eda_read_top(const char *rest, int edaid)
{
    GEN_ASSERT(L_PTR(rest), IOL_EDA_STATUS_ARG);
    GEN_RAISE(need_comp());
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const char *p = rest;
    int pin_num = 0, net_num = 0, subnet_num = 0;
    int32_t x = 0, y = 0;
    double rotation = 0;
    bool mirror = false;
    GEN_RAISE(next_int(&p, &pin_num));
    GEN_RAISE(iol__eda_read_len(&p, &x));
    GEN_RAISE(iol__eda_read_len(&p, &y));
    GEN_RAISE(next_angle(&p, &rotation));
    GEN_RAISE(next_flag(&p, 'M', &mirror));
    GEN_RAISE(next_int(&p, &net_num));
    GEN_ASSERT(net_num == EDA_NET_NONE || IS_BOUNDED(net_num, eda->num_nets), IOL_EDA_STATUS_ARG);
    GEN_RAISE(next_int(&p, &subnet_num));
    char top_name[IOL_EDA_NAME_MAX + 1];
    GEN_RAISE(iol__eda_next_word(&p, top_name, IOL_EDA_NAME_MAX));
    GEN_ASSERT(STRLEN(top_name) > 0, IOL_EDA_STATUS_ARG);
    int name_ix = 0, hash = 0;
    GEN_RAISE(dml__eda_add_name(edaid, top_name, &name_ix, &hash));
    dml_eda_toep_struc *toep = nullptr;
    int toep_num = -1;
    GEN_RAISE(dml__eda_add_toep(edaid, iol_eda_rd.cur_side, crd.force_mode, iol_eda_rd.cur_comp_num, &toep,
                                &toep_num));
    toep->pin_num = pin_num;
    toep->x = x;
    toep->y = y;
    toep->rotation = rotation;
    toep->mirror = mirror ? 1 : 0;
    toep->net_num = net_num;
    toep->subnet_num = subnet_num;
    toep->name_ix = name_ix;
    toep->hash = hash;
    return E_OK;
}

/* iol__eda_read_mpn
 *     An MPN record: one AVL entry of the current component's part with
 *     everything gathered since the previous MPN. */
int iol__eda_read_mpn(const char *rest, int edaid)
{
    GEN_ASSERT(L_PTR(rest), IOL_EDA_STATUS_ARG);
    const char *p = rest;
    int qualify = 0;
    bool chosen = false;
    GEN_RAISE(next_int(&p, &qualify));
    GEN_RAISE(next_flag(&p, 'Y', &chosen));
    std::string mpn;
    GEN_RAISE(rest_text(p, IOL_EDA_COMP_TEXT_MAX, "STRLEN(line) <= (sizeof(mpn)-1)", &mpn));
    GEN_RAISE(need_comp());
    const char *descs[IOL_EDA_COMP_MAX_MP_DSC];
    for (int i = 0; i < crd.num_mp_desc; i++)
        descs[i] = crd.mp_desc[i].c_str();
    GEN_RAISE(dml__eda_set_comp_mpn(edaid, iol_eda_rd.cur_side, iol_eda_rd.cur_comp_num, crd.cpn.c_str(), mpn.c_str(),
                                    crd.vendor.c_str(), crd.rlq_mpn.empty() ? nullptr : crd.rlq_mpn.c_str(),
                                    crd.rlq_vcode.empty() ? nullptr : crd.rlq_vcode.c_str(), qualify, chosen,
                                    crd.priority, descs, crd.num_mp_desc));
    clear_avl();
    return E_OK;
}

/* iol__eda_read_comp_file
 *     Reads one component file into the side's layer of a force mode (the
 *     parts-library layer is made when its file holds data). *has_data_p
 *     tells whether a file with data was found. Library-job steps and steps
 *     without EDA data are left alone. */
int iol__eda_read_comp_file(int stpid, int side, int force_mode, int cad_lyrid, const char *path, bool *has_data_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(has_data_p), IOL_EDA_STATUS_ARG);
    *has_data_p = false;
    bool in_lib = false;
    GEN_RAISE(iol__eda_in_lib_job(stpid, &in_lib));
    int edaid = NULL_DID;
    if (!in_lib)
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (in_lib || edaid == NULL_DID)
        return E_OK;
    char file[LEN_PATH + 1], temp[LEN_PATH + 1];
    bool found = false;
    GEN_RAISE(find_comp_file(path, file, temp, &found));
    *has_data_p = found;
    int lyrid = cad_lyrid;
    if (force_mode == COMP_FORCE_MODE_RLQ) {
        if (!found)
            return E_OK;
        int status = dml__eda_create_rlq_lyr(edaid, side, 0, &lyrid);
        if (status != E_OK) {
            if (temp[0])
                ::unlink(temp);
            GEN_TRACE();
            return status;
        }
    }
    FILE *fp = nullptr;
    if (found) {
        gen__log_print(GEN_LOG_TYPE_PLAIN, "read file - %s\n", file);
        fp = std::fopen(temp[0] ? temp : file, "r");
        if (!fp) {
            GEN_SYS_ERROR("fopen");
            if (temp[0])
                ::unlink(temp);
            return IOL_EDA_STATUS_OPEN;
        }
    }
    auto done = [&](int status) {
        if (fp)
            std::fclose(fp);
        if (temp[0])
            ::unlink(temp);
        if (status != E_OK)
            GEN_TRACE();
        return status;
    };
    iol_eda_rd.cur_comp_num = -1;
    iol_eda_rd.cur_side = side;
    iol_eda_rd.cur_props = nullptr;
    iol_eda_rd.path = file;
    iol_eda_rd.line = 0;
    crd.force_mode = force_mode;
    crd.cpn.clear();
    crd.desc_num = 0;
    clear_avl();
    comp_tables tables;
    std::string buffer(IOL_EDA_COMP_LINE_BUF + 1, '\0');
    if (fp) {
        int status = read_records(fp, edaid, side, lyrid, &tables, buffer.data());
        if (status != E_OK)
            return done(status);
    }
    int status = dml__eda_update_side_feats_mode(edaid, side, force_mode);
    if (status != E_OK)
        return done(status);
    dml_data_arg unread = DML_ARG("is_read", 0);
    if ((status = dml__data_set(lyrid, &unread, 1)) != E_OK)
        return done(status);
    if (fp)
        status = read_comp_attrs(fp, lyrid, &tables, buffer.data());
    dml_data_arg read = DML_ARG("is_read", 1);
    int st = dml__data_set(lyrid, &read, 1);
    return done(status != E_OK ? status : st);
}

/* iol__eda_comp_files_exist
 *     Whether the "2" and the "3" form of a component file path (each also
 *     with ".Z") hold data. */
int iol__eda_comp_files_exist(const char *path, bool *exists2_p, bool *exists3_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(exists2_p) && L_PTR(exists3_p), IOL_EDA_STATUS_ARG);
    *exists2_p = file_or_z((std::string(path) + "2").c_str());
    *exists3_p = file_or_z((std::string(path) + "3").c_str());
    return E_OK;
}

/* iol__eda_read_comps
 *     Reads a side's component files into its CAD layer lyrid: "components"
 *     (path), then the parts-library file, "3" while the EDA was read with a
 *     parts-library package text, else "2". */
int iol__eda_read_comps(int stpid, const char *path, int lyrid, int side)
{
    GEN_ASSERT(L_PTR(path) && (side == EDA_SIDE_TOP || side == EDA_SIDE_BOT), IOL_EDA_STATUS_ARG);
    bool has_data = false;
    GEN_RAISE(iol__eda_read_comp_file(stpid, side, COMP_FORCE_MODE_CAD, lyrid, path, &has_data));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    bool exists2 = false, exists3 = false;
    GEN_RAISE(iol__eda_comp_files_exist(path, &exists2, &exists3));
    const dml_eda_struc *eda = DML_EDA_REC(edaid);
    if (!eda->rlq_pkg_file && !exists2 && exists3) {
        char job[LEN_PATH + 1] = "", stp[LEN_PATH + 1] = "";
        dml_data_arg js = DML_ARG("db_name", job), ss = DML_ARG("db_name", stp);
        GEN_RAISE(dml__data_get(ENT_PARENT(stpid), &js, 1));
        GEN_RAISE(dml__data_get(stpid, &ss, 1));
        gen__log_print(GEN_LOG_TYPE_WARNING, "<Job %s> <step %s>: inconsistent component files for %s side\n", job,
                       stp, side_words[side]);
    }
    std::string rlq_path = std::string(path) + "3";
    if (eda->rlq_pkg_file) {
        GEN_RAISE(iol__eda_read_comp_file(stpid, side, COMP_FORCE_MODE_RLQ, lyrid, rlq_path.c_str(), &has_data));
        if (has_data)
            return E_OK;
    }
    rlq_path.back() = '2';
    GEN_RAISE(iol__eda_read_comp_file(stpid, side, COMP_FORCE_MODE_RLQ, lyrid, rlq_path.c_str(), &has_data));
    return E_OK;
}

/* ---- Writing ---- */

/* iol__eda_write_bom
 *     The BOM block of a component: its parts with descriptions and AVL
 *     entries. A part whose CPN is not a valid name is reported and written
 *     with an empty CPN; the parts-library values of an AVL entry are
 *     written only when it has them. */
int iol__eda_write_bom(iol_out_struc *out, int edaid, const dml_eda_comp_struc *comp)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(comp), IOL_EDA_STATUS_ARG);
    const dml_eda_comp_ext_struc *ext = &comp->ext;
    GEN_ASSERT(L_PTR(ext), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    COMP_WRITE(out, "# BOM DATA\n");
    for (int k = 0; k < ext->num_cp; k++) {
        const dml_eda_cp_struc *cp = &ext->cp[k];
        const char *cpn = ref_text(eda, cp->cust_part_num);
        if (!cpn) {
            const char *name = EDA_NAME(eda, comp->name_ix);
            gen__log_report("ERROR", "component %s: a BOM part without a valid CPN is saved with an empty one",
                            name ? name : "");
            cpn = "";
        }
        const char *pkg = ref_text(eda, cp->bom_pkg_name), *ipn = ref_text(eda, cp->intrn_part_num);
        COMP_WRITE(out, "CPN %s\nPKG %s\nIPN %s\n", cpn, pkg ? pkg : "", ipn ? ipn : "");
        for (int d = 0; d < cp->desc.num; d++) {
            const char *desc = ref_text(eda, cp->desc.elem[d]);
            if (d < 5)
                COMP_WRITE(out, "DSC %s\n", desc ? desc : "");
            else
                COMP_WRITE(out, "#%s %s\n", "COMP_EXT_DSC", desc ? desc : "");
        }
        for (int m = 0; m < cp->num_mp; m++) {
            const dml_eda_mp_struc *mp = &cp->mp[m];
            const char *rlq_mpn = ref_text(eda, mp->rlq_mpn), *rlq_vcode = ref_text(eda, mp->rlq_vcode);
            const char *mpn = ref_text(eda, mp->manufact_part), *vendor = ref_text(eda, mp->vendor_name);
            GEN_ASSERT(mpn != NULL, IOL_EDA_STATUS_ARG);
            GEN_ASSERT(vendor != NULL, IOL_EDA_STATUS_ARG);
            if (rlq_vcode && *rlq_vcode)
                COMP_WRITE(out, "RLQ_VND %s\n", rlq_vcode);
            if (rlq_mpn && *rlq_mpn)
                COMP_WRITE(out, "RLQ_MPN %s\n", rlq_mpn);
            if (mp->priority > 0)
                COMP_WRITE(out, "#%s %d\n", "COMP_EXT_PTY", mp->priority);
            for (int d = 0; d < mp->desc.num; d++) {
                const char *desc = ref_text(eda, mp->desc.elem[d]);
                COMP_WRITE(out, "#%s %s\n", "COMP_EXT_MP_DSC", desc ? desc : "");
            }
            COMP_WRITE(out, "VND %s\nMPN %d %c %s\n", vendor, mp->qualify, mp->chosen ? 'Y' : 'N', mpn);
        }
    }
    return E_OK;
}

/* iol__eda_write_cmp
 *     One component with its attributes, properties and toeprints, then, on
 *     the parts-library layer, its BOM block. */
int iol__eda_write_cmp(iol_out_struc *out, int edaid, int lyrid, int force_mode, const dml_eda_comp_struc *comp,
                       const iol_atr_num_struc *atr_nums, int num_atr_nums)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(comp), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    char x[32], y[32], name[IOL_EDA_NAME_MAX + 2];
    iol__eda_len_str(comp->x, x);
    iol__eda_len_str(comp->y, y);
    const char *comp_name = EDA_NAME(eda, comp->name_ix);
    GEN_RAISE(iol__eda_out_name(comp_name ? comp_name : "", name));
    const char *part = EDA_NAME(eda, comp->part_name_ix);
    COMP_WRITE(out, "# CMP %d\nCMP %d %s %s %.1f %c %s %s ", comp->comp_num, comp->pkg_num, x, y, comp->rotation,
               (comp->flags & EDA_COMP_MIRROR) ? 'M' : 'N', name, part && *part ? part : "??");
    if (atr_nums && num_atr_nums > 0)
        GEN_RAISE(iol__corsane_write_atr_vals(lyrid, out, comp->nf, atr_nums, num_atr_nums));
    COMP_WRITE(out, "\n");
    iol_eda_sink sink = {out, nullptr};
    GEN_RAISE(iol__eda_write_prp(&sink, edaid, &comp->props));
    for (int t = 0; t < comp->num_toeprints; t++) {
        const dml_eda_toep_struc *toep = &comp->toeprints[t];
        iol__eda_len_str(toep->x, x);
        iol__eda_len_str(toep->y, y);
        const char *top_name = EDA_NAME(eda, toep->name_ix);
        GEN_RAISE(iol__eda_out_name(top_name ? top_name : "", name));
        COMP_WRITE(out, "TOP %d %s %s %.1f %c %d %d %s\n", toep->pin_num, x, y, toep->rotation,
                   toep->mirror ? 'M' : 'N', toep->net_num, toep->subnet_num, name);
    }
    COMP_WRITE(out, "#\n");
    if (force_mode == COMP_FORCE_MODE_RLQ)
        GEN_RAISE(iol__eda_write_bom(out, edaid, comp));
    return E_OK;
}

/* iol__eda_write_comp_file
 *     Writes the side's layer of a force mode to path (then "path.Z" when
 *     compressed files are asked for); a side without that layer has both
 *     forms of the file removed. */
int iol__eda_write_comp_file(int edaid, int side, int force_mode, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_EDA_STATUS_ARG);
    GEN_ASSERT(side <= EDA_SIDE_BOT, IOL_EDA_STATUS_ARG);
    std::string packed = std::string(path) + ".Z";
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID) {
        remove_file(path);
        remove_file(packed.c_str());
        return E_OK;
    }
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    struct body_args {
        int edaid, lyrid, force_mode;
    } args{edaid, lyrid, force_mode};
    GEN_RAISE(iol__eda_write_text_file(
        path,
        [](iol_out_struc *out, void *ctx) {
            const body_args *c = (const body_args *)ctx;
            return write_comp_body(out, c->edaid, c->lyrid, c->force_mode);
        },
        &args));
    int done = 0;
    const int status = iol__corsane_commit_packed(path, packed.c_str(), &done);
    if (status == E_OK && done)
        gen__log_print(GEN_LOG_TYPE_PLAIN, "write file - %s\n", packed.c_str());
    else
        gen__log_print(GEN_LOG_TYPE_PLAIN, "write file - %s\n", path);
    return E_OK;
}

/* iol__eda_write_comps
 *     Writes the component files of a CAD component layer into its folder:
 *     "components", and the parts-library layer as "components3" when the
 *     step needs the parts-library package file, else as "components2"; a
 *     step without EDA data gets an empty "components".
 *     An existing "3" file is left alone while the package file is not
 *     written. */
int iol__eda_write_comps(int lyrid, const char *dir)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(dir), IOL_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "components"));
    if (edaid == NULL_DID) {
        /* a step without EDA data (a panel under a job-wide component row)
         * has no components: its file is written empty */
        FILE *fp = iol__corsane_file_open(path, "w");
        if (!fp)
            return IOL_EDA_STATUS_OPEN;
        GEN_RAISE(iol__corsane_file_close(fp));
        return E_OK;
    }
    bool needed = false;
    GEN_RAISE(iol__eda_has_rlq_pkgs(edaid, &needed));
    const dml_eda_struc *eda = DML_EDA_REC(edaid);
    int side = eda->side[EDA_SIDE_TOP].lyrid == lyrid ? EDA_SIDE_TOP
               : eda->side[EDA_SIDE_BOT].lyrid == lyrid ? EDA_SIDE_BOT
                                                        : EDA_SIDE_BOT + 1;
    GEN_ASSERT(side <= EDA_SIDE_BOT, IOL_EDA_STATUS_ARG);
    GEN_RAISE(iol__eda_write_comp_file(edaid, side, COMP_FORCE_MODE_CAD, path));
    std::string rlq = std::string(path) + (needed ? "3" : "2");
    GEN_RAISE(iol__eda_write_comp_file(edaid, side, COMP_FORCE_MODE_RLQ, rlq.c_str()));
    if (needed) {
        std::string other = std::string(path) + "2";
        remove_file(other.c_str());
        remove_file((other + ".Z").c_str());
    }
    return E_OK;
}

/* ---- Parts-library file states ---- */

/* iol__eda_rlq_file_state
 *     Which parts-library files a step has: read_p whether the package text
 *     is to be read ("3" files and no "2" file); without a package file and
 *     without "3" files, missing_p is set and top2_p/bot2_p tell which side
 *     has a "2" file. Out bytes not given are skipped. A package file is
 *     never deleted here. */
int iol__eda_rlq_file_state(int stpid, int edaid, const char *eda_path, const char *lyrs_name,
                            const char *comps_name, uint8_t *read_p, uint8_t *missing_p, uint8_t *top2_p,
                            uint8_t *bot2_p)
{
    uint8_t *outs[4] = {read_p, missing_p, top2_p, bot2_p};
    for (uint8_t *o : outs)
        if (L_PTR(o))
            *o = 0;
    GEN_ASSERT(edaid != NULL_DID, IOL_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda_path) && L_PTR(lyrs_name) && L_PTR(comps_name), IOL_EDA_STATUS_ARG);
    std::string pkg_file = std::string(eda_path) + "/rlq_pkgs";
    bool pkg_present = gen__fs_file_size(pkg_file.c_str()) > 0 || gen__fs_file_size((pkg_file + ".gz").c_str()) > 0;
    bool has2[2] = {false, false}, has3[2] = {false, false};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &lyrid));
        char dir[LEN_PATH + 1] = "";
        if (lyrid != NULL_DID) {
            GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
        } else if (stpid != NULL_DID) {
            char stp_dir[LEN_PATH + 1];
            GEN_RAISE(iol__corsane_stp_path(stpid, stp_dir));
            GEN_RAISE(iol_path_fmt(dir, "%s/%s/%s%s", stp_dir, lyrs_name, "comp_+_", side_names[side]));
        } else {
            continue;
        }
        std::string base = std::string(dir) + (comps_name[0] == '/' ? "" : "/") + comps_name;
        has2[side] = file_or_z((base + "2").c_str());
        has3[side] = file_or_z((base + "3").c_str());
    }
    bool any3 = has3[0] || has3[1], any2 = has2[0] || has2[1];
    if (L_PTR(read_p))
        *read_p = any3 && !any2;
    if (!pkg_present && !any3) {
        if (L_PTR(missing_p))
            *missing_p = 1;
        if (L_PTR(top2_p))
            *top2_p = has2[EDA_SIDE_TOP];
        if (L_PTR(bot2_p))
            *bot2_p = has2[EDA_SIDE_BOT];
    }
    return E_OK;
}

/* iol__eda_check_comp_files
 *     The check made when a job is opened: a step whose parts-library
 *     package file is missing while its EDA data holds parts-library
 *     packages has its EDA and the component layers of its "2" files marked
 *     changed (mark set), so that the next save writes them all. */
int iol__eda_check_comp_files(int stpid, int edaid, const char *eda_path, const char *lyrs_name,
                              const char *comps_name, bool mark)
{
    GEN_ASSERT(edaid != NULL_DID, IOL_EDA_STATUS_ARG);
    uint8_t missing = 0, has2[2] = {0, 0};
    GEN_RAISE(iol__eda_rlq_file_state(stpid, edaid, eda_path, lyrs_name, comps_name, nullptr, &missing, &has2[0],
                                      &has2[1]));
    if (!missing || !mark)
        return E_OK;
    int cad = 0, user = 0, maker = 0;
    GEN_RAISE(dml__eda_count_rlq_pkgs(edaid, &cad, &user, &maker));
    if (user == 0 && maker == 0)
        return E_OK;
    GEN_RAISE(dml__data_mark_changed_attr(edaid));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if (!has2[side])
            continue;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
        GEN_RAISE(dml__data_mark_changed_attr(lyrid));
    }
    return E_OK;
}
