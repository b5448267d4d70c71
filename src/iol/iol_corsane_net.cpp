/* iol_corsane_net.cpp
 *     Netlist files: a step's netlists/<name>/netlist, with a header line of
 *     two switches, the net names ("$<index> <name>") and one line per net
 *     point (pad, via or test point: net, size, position, side and letters
 *     of properties), sizes and positions in inches. */
#include "iol.h"
#include "iol_corsane_ecmp.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#define NET_LINE_LEN 199 /* read buffer of one line */
#define NET_OUT_LEN 200  /* a written point line */
#define NET_MAX_NET 100000
#define OPTIMIZE_DEF_STR "optimize"
#define STAGGERED_DEF_STR "staggered"

/* A cursor over the tokens of a line. */
struct net_cursor {
    const char *pos;
};

static const char *net_skip(const char *p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        p++;
    return p;
}

/* The next blank-separated token, at most size - 1 characters; false when
 * there is none or it does not fit. */
static bool net_word(net_cursor *c, char *word, int size)
{
    const char *p = net_skip(c->pos);
    int n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n')
        n++;
    if (n == 0 || n >= size)
        return false;
    std::memcpy(word, p, (size_t)n);
    word[n] = '\0';
    c->pos = p + n;
    return true;
}

static int net_rest_len(const net_cursor *c)
{
    return (int)std::strlen(c->pos);
}

/* The next token as an integer within [lo, hi]: 60033 for no number,
 * range_status for one outside. */
static int net_int(net_cursor *c, int lo, int hi, int range_status, int *val_p)
{
    char word[64];
    if (!net_word(c, word, sizeof(word)))
        return IOL_CORSANE_STATUS_READ;
    char *end = NULL;
    errno = 0;
    long v = std::strtol(word, &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return IOL_CORSANE_STATUS_READ;
    if (v < lo || v > hi)
        return range_status;
    *val_p = (int)v;
    return E_OK;
}

/* The next token as a length in inches, into units; 60033 for no number or
 * one outside the coordinate range. */
static int net_inch(net_cursor *c, int *val_p)
{
    char word[64];
    if (!net_word(c, word, sizeof(word)))
        return IOL_CORSANE_STATUS_READ;
    char *end = NULL;
    errno = 0;
    double v = std::strtod(word, &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v))
        return IOL_CORSANE_STATUS_READ;
    int32_t u = 0;
    if (!iol_inches_to_units(v, &u))
        return IOL_CORSANE_STATUS_READ;
    *val_p = u;
    return E_OK;
}

/* The next one-letter token; false when there is none. */
static bool net_char(net_cursor *c, char *ch)
{
    char word[NET_LINE_LEN + 1];
    net_cursor save = *c;
    if (!net_word(c, word, sizeof(word))) {
        *c = save;
        return false;
    }
    *ch = word[0];
    return true;
}

/* net_letter
 *     With more than 3 characters left, sets *flag_p when the next token is
 *     the letter and passes it; any other token stays. */
static int net_letter(net_cursor *c, char letter, bool *flag_p)
{
    *flag_p = false;
    if (net_rest_len(c) <= 3)
        return E_OK;
    net_cursor save = *c;
    char ch = 0;
    if (net_char(c, &ch) && ch == letter)
        *flag_p = true;
    else
        *c = save;
    return E_OK;
}

/* iol__corsane_netlist_header
 *     The rest of an "H" line: "optimize" y or n, then optionally
 *     "staggered" y or n. Returns 0 or 60001. */
int iol__corsane_netlist_header(int netid, const char *rest)
{
    GEN_ASSERT(L_PTR(rest), IOL_CORSANE_STATUS_ARG);
    net_cursor c = {rest};
    char comm[50] = "";
    if (!net_word(&c, comm, sizeof(comm)) || std::strcmp(comm, OPTIMIZE_DEF_STR) != 0) {
        gen__log_report("INTERNAL", "(!strcmp(comm, OPTIMIZE_DEF_STR)) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    char ch = 0;
    if (!net_char(&c, &ch))
        return E_OK;
    if (ch == 'y' || ch == 'Y')
        GEN_RAISE(dml__net_set_flag(netid));
    if (!net_word(&c, comm, sizeof(comm)) || std::strcmp(comm, STAGGERED_DEF_STR) != 0)
        return E_OK;
    if (net_char(&c, &ch) && (ch == 'y' || ch == 'Y'))
        GEN_RAISE(dml__net_set_staggered(netid));
    return E_OK;
}

/* iol__corsane_netlist_net
 *     The rest of a "$" line: the net's index (0 to 99999, else 60034) and
 *     its name (not empty, else 60033). */
int iol__corsane_netlist_net(int netid, const char *rest)
{
    GEN_ASSERT(L_PTR(rest), IOL_CORSANE_STATUS_ARG);
    net_cursor c = {rest};
    int num = 0;
    int status = net_int(&c, 0, NET_MAX_NET - 1, IOL_CORSANE_STATUS_NET_NUM, &num);
    if (status != E_OK)
        return status;
    std::string name = net_skip(c.pos);
    while (!name.empty() && std::strchr(" \t\r\n", name.back()))
        name.pop_back();
    if (name.empty()) {
        gen__log_report("INTERNAL", "(!STREMPTY(str)) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_READ;
    }
    GEN_RAISE(dml__net_add_net(netid, num, name.c_str()));
    return E_OK;
}

/* iol__corsane_netlist_point
 *     A point line (after any "@i"): net, size, x, y, side, the inner
 *     layer, width and height, then the optional letters. Returns 0, 60001,
 *     60033, 60034 or 60035. */
int iol__corsane_netlist_point(int netid, const char *line)
{
    GEN_ASSERT(L_PTR(line), IOL_CORSANE_STATUS_ARG);
    net_cursor c = {line};
    int net = 0, size = 0, x = 0, y = 0, layer = 0, w = 0, h = 0;
    int status = net_int(&c, -1, NET_MAX_NET, IOL_CORSANE_STATUS_NET_NUM, &net);
    if (status == E_OK)
        status = net_inch(&c, &size);
    if (status == E_OK)
        status = net_inch(&c, &x);
    if (status == E_OK)
        status = net_inch(&c, &y);
    if (status != E_OK)
        return status;
    char side = 0;
    if (!net_char(&c, &side))
        return IOL_CORSANE_STATUS_READ;
    if (side == 'I' && (status = net_int(&c, 0, 9999, IOL_CORSANE_STATUS_READ, &layer)) != E_OK)
        return status;
    if (net_rest_len(&c) > 6 && size == 0) {
        if ((status = net_inch(&c, &w)) != E_OK || (status = net_inch(&c, &h)) != E_OK)
            return status;
        if (w < 0 || h < 0)
            return IOL_CORSANE_STATUS_READ;
    }
    bool end = true, cf = false, v = false, f = false, t = false;
    int kind = 0;
    if (net_rest_len(&c) > 3) {
        char me = 0, k = 0;
        if (net_char(&c, &me))
            end = !(me == 'm' || me == 'M');
        if (net_char(&c, &k)) {
            switch (k | 0x20) {
            case 'c': kind = 3; break;
            case 'p': kind = 1; break;
            case 's': kind = 2; break;
            default: kind = 0; break;
            }
        }
    }
    GEN_RAISE(net_letter(&c, 'c', &cf));
    int sx = 0, sy = 0, sr = -1;
    if (net_rest_len(&c) > 4) {
        net_cursor save = c;
        char word[150];
        if (net_word(&c, word, sizeof(word)) && std::strcmp(word, STAGGERED_DEF_STR) == 0) {
            if ((status = net_inch(&c, &sx)) != E_OK || (status = net_inch(&c, &sy)) != E_OK ||
                (status = net_inch(&c, &sr)) != E_OK)
                return status;
        } else {
            c = save;
        }
    }
    GEN_RAISE(net_letter(&c, 'v', &v));
    GEN_RAISE(net_letter(&c, 'f', &f));
    GEN_RAISE(net_letter(&c, 't', &t));
    char s = 0;
    switch (side) {
    case 'B': s = 'b'; break;
    case 'D': s = 'd'; break;
    case 'I': s = 'i'; break;
    case 'T': s = 'u'; break;
    default: return IOL_CORSANE_STATUS_NET_SIDE;
    }
    if (size != 0) {
        if (net == -1)
            GEN_RAISE(dml__net_add_tool(netid, x, y, size, cf));
        else
            GEN_RAISE(dml__net_add_pt_and_via(netid, net, x, y, size, s, end, kind, cf, v, f, t));
        return E_OK;
    }
    if (!(w != 0 || h != 0)) {
        gen__log_report("INTERNAL", "(i_w != 0 || i_h != 0) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    if (s == 'i')
        GEN_RAISE(dml__net_add_pt_short(netid, net, x, y, w, h, layer));
    else
        GEN_RAISE(dml__net_add_pt_full(netid, net, x, y, w, h, s, end, kind, cf, f, t, sr, sx, sy));
    return E_OK;
}

/* Parses the lines of an open netlist file; *line_p counts them. The older
 * form (every > 0: a progress step each every lines) skips every "@" line. */
static int net_parse(int netid, FILE *fp, int *line_p, bool *header_misplaced_p, int every = 0)
{
    char buf[NET_LINE_LEN];
    while (std::fgets(buf, sizeof(buf), fp)) {
        (*line_p)++;
        if (every > 0 && *line_p % every == 0)
            gen_progress_step step("Read Netlist");
        const char *p = net_skip(buf);
        if (every > 0 && *p == '@')
            continue;
        int status = E_OK;
        switch (*p) {
        case '\0':
        case '#':
            continue;
        case 'H':
            if (*line_p != 1) {
                gen__log_report("INTERNAL", "(counter == 1) at %s %d\n", __FILE__, __LINE__);
                *header_misplaced_p = true;
                return IOL_CORSANE_STATUS_ARG;
            }
            status = iol__corsane_netlist_header(netid, p + 1);
            break;
        case '$':
            status = iol__corsane_netlist_net(netid, p + 1);
            break;
        case '@': {
            net_cursor c = {p + 1};
            char ch = 0;
            if (!net_char(&c, &ch) || ch != 'i')
                continue;
            status = iol__corsane_netlist_point(netid, c.pos);
            break;
        }
        default:
            status = iol__corsane_netlist_point(netid, p);
            break;
        }
        if (status != E_OK)
            return status;
    }
    if (std::ferror(fp))
        return IOL_CORSANE_STATUS_READ;
    return E_OK;
}

/* Parses a netlist file into the store: the current parser, or the older
 * one (old: "@" lines skipped, progress "Read Netlist" every (file size /
 * 2000 + 10) lines, no line number on failure). */
static int net_read_file(int netid, const char *path, bool old)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp) {
        gen__log_report("ERROR", "unable to open netlist file - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int line = 0;
    bool misplaced = false;
    int status;
    if (old) {
        long size = 0;
        if (std::fseek(fp, 0, SEEK_END) == 0)
            size = std::ftell(fp);
        std::rewind(fp);
        int every = (int)(size / 2000 + 10);
        gen_progress_frame frame("Read Netlist", (double)(size / every + 1));
        status = net_parse(netid, fp, &line, &misplaced, every);
    } else {
        status = net_parse(netid, fp, &line, &misplaced);
    }
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        if (!misplaced && !old)
            gen__log_report("ERROR", "Error in file - %s line %d", path, line);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* iol__corsane_read_netlist_file
 *     Parses a netlist file into the store of netlist netid. Returns 0,
 *     60005 or the status of the failing line (reported with its number). */
int iol__corsane_read_netlist_file(int netid, const char *path)
{
    GEN_RAISE(net_read_file(netid, path, false));
    return E_OK;
}

/* iol__corsane_read_netlist_old
 *     The older parser of a netlist file. Returns 0, 60005 or the status of
 *     the failing line. */
int iol__corsane_read_netlist_old(int netid, const char *path)
{
    GEN_RAISE(net_read_file(netid, path, true));
    return E_OK;
}

/* iol__corsane_net_read
 *     Reads a step's netlist of a name into the store. A damaged or missing
 *     netlist is reported and left out; it never fails the step. *netid_p
 *     stays -1. Returns 0, 60001 or the store's failing status. */
int iol__corsane_net_read(int stpid, const char *name, int *netid_p)
{
    if (!(L_PTR(name) && L_PTR(netid_p))) {
        gen__log_report("INTERNAL", "(L_PTR (name) && L_PTR (id_p)) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    *netid_p = NULL_DID;
    int netid = NULL_DID, type = DML_ENT_TYPE_NONE;
    char path[LEN_PATH + 1] = "";
    int status = dml__net_set_type(stpid, name, &netid);
    if (status == E_OK) {
        dml_data_arg a = DML_ARG("type", &type);
        status = dml__data_get(netid, &a, 1);
    }
    if (status == E_OK && type != DML_ENT_TYPE_NET) {
        gen__log_report("INTERNAL", "(type == DML_ENT_TYPE_NET) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    if (status == E_OK)
        status = iol__corsane_net_path(netid, path);
    if (status == E_OK && gen__fs_path_type(path) == 0)
        return E_OK;
    if (status != E_OK || gen__fs_path_type(path) != 2) {
        gen__log_report("ERROR", "error occurred while reading netlist - %s", name);
        return E_OK;
    }
    GEN_RAISE(iol_path_fmt(path, "%s/netlist", std::string(path).c_str()));
    GEN_RAISE(dml__net_close(netid));
    if (iol__corsane_read_netlist_file(netid, path) != E_OK) {
        GEN_RAISE(dml__net_close(netid));
        return E_OK;
    }
    int state = 0;
    GEN_RAISE(dml__net_name_state(netid, &state));
    if (state == 0 || state == 1) {
        dml_data_arg r = DML_ARG("is_read", 1);
        GEN_RAISE(dml__data_set(netid, &r, 1));
    }
    GEN_RAISE(dml__net_begin(netid));
    return E_OK;
}

/* Appends a length in inches and a blank. */
static int net_put_len(std::string *line, int val)
{
    char text[64];
    GEN_RAISE(dml__data_val2str(val, 0, 0, 1, text));
    *line += text;
    *line += ' ';
    return E_OK;
}

/* iol__corsane_write_net_point
 *     Formats one point line and writes it to the buffered output. A
 *     rectangular point smaller than one unit is reported and left out.
 *     Returns 0, 60001 or 60025. */
int iol__corsane_write_net_point(iol_out_struc *out, const dml_net_pt_struc *pt)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(pt), IOL_CORSANE_STATUS_ARG);
    if (pt->size == 0 && (pt->width < 1 || pt->height < 1)) {
        gen__log_report("INTERNAL", "(1 == 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("ERROR", "Bad feature at location (%8.1f, %8.1f) w = %5f h=%5f", pt->x / 10160.0,
                        pt->y / 10160.0, pt->width / 10160.0, pt->height / 10160.0);
        return E_OK;
    }
    std::string line;
    if (pt->side == 'i')
        line += "@i ";
    line += std::to_string(pt->net) + " ";
    GEN_RAISE(net_put_len(&line, pt->size));
    GEN_RAISE(net_put_len(&line, pt->x));
    GEN_RAISE(net_put_len(&line, pt->y));
    switch (pt->side) {
    case 'u': line += "T "; break;
    case 'd': line += "D "; break;
    case 'b': line += "B "; break;
    case 'i': line += "I "; break;
    default: line += "N "; break;
    }
    if (pt->side == 'i')
        line += std::to_string((unsigned)pt->flags >> DML_NET_PT_LAYER_SHIFT) + " ";
    if (pt->size == 0) {
        GEN_RAISE(net_put_len(&line, pt->width));
        GEN_RAISE(net_put_len(&line, pt->height));
    }
    line += (pt->flags & DML_NET_PT_MID) ? "m " : "e ";
    line += "epsc"[pt->flags & DML_NET_PT_KIND];
    line += ' ';
    if (pt->flags & DML_NET_PT_C)
        line += "c ";
    if (pt->stag_r >= 0) {
        if (!((int)line.size() + 48 + (int)std::strlen(STAGGERED_DEF_STR) < NET_OUT_LEN)) {
            gen__log_report("INTERNAL", "(c_len < IN_BUFF_LEN) at %s %d\n", __FILE__, __LINE__);
            return IOL_CORSANE_STATUS_ARG;
        }
        line += STAGGERED_DEF_STR " ";
        GEN_RAISE(net_put_len(&line, pt->stag_x));
        GEN_RAISE(net_put_len(&line, pt->stag_y));
        GEN_RAISE(net_put_len(&line, pt->stag_r));
    }
    if (pt->flags & DML_NET_PT_V)
        line += "v ";
    if (pt->flags & DML_NET_PT_F)
        line += "f ";
    if (pt->flags & DML_NET_PT_T)
        line += "t ";
    line += "\n";
    if (iol__corsane_out_write(out, "%s", line.c_str()) < 1)
        return IOL_CORSANE_STATUS_WRITE;
    return E_OK;
}

/* Writes the whole file to an open buffered output; point_rtn gives the
 * points of a net. */
static int net_write_body(int netid, iol_out_struc *out, bool optimize, bool staggered, int num,
                          int (*point_rtn)(int, int, int *, dml_net_pt_struc *, bool *))
{
    if (iol__corsane_out_write(out, "%c %s %c %s %c\n", 'H', OPTIMIZE_DEF_STR, optimize ? 'y' : 'n',
                               STAGGERED_DEF_STR, staggered ? 'y' : 'n') < 1)
        return IOL_CORSANE_STATUS_WRITE;
    for (int i = 0; i < num; i++) {
        char name[LEN_NAME + 1];
        GEN_RAISE(dml__net_get_name(netid, i, name));
        if (iol__corsane_out_write(out, "$%d %s\n", i, name) < 1)
            return IOL_CORSANE_STATUS_WRITE;
    }
    if (iol__corsane_out_write(out, "#\n#Netlist points\n#\n") < 1)
        return IOL_CORSANE_STATUS_WRITE;
    dml_net_pt_struc pt;
    bool more = false;
    for (int i = 0; i < num; i++) {
        int pos = 0;
        while (true) {
            GEN_RAISE(point_rtn(netid, i, &pos, &pt, &more));
            if (!more)
                break;
            GEN_RAISE(iol__corsane_write_net_point(out, &pt));
        }
    }
    int pos = 0;
    while (true) {
        GEN_RAISE(dml__net_next_free_pt(netid, &pos, &pt, &more));
        if (!more)
            break;
        GEN_RAISE(iol__corsane_write_net_point(out, &pt));
    }
    if (iol__corsane_out_write(out, NULL) != 0)
        return IOL_CORSANE_STATUS_WRITE;
    return E_OK;
}

/* Opens path, writes the netlist and closes it (the close after an error
 * deletes the temporary file). */
static int net_write_file(int netid, const char *path, int (*point_rtn)(int, int, int *, dml_net_pt_struc *, bool *))
{
    int num = 0;
    bool optimize = false, staggered = false;
    GEN_RAISE(dml__net_get_num(netid, &num));
    GEN_RAISE(dml__net_get_optimize(netid, &optimize));
    GEN_RAISE(dml__net_get_staggered(netid, &staggered));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    iol_out_struc *out = (iol_out_struc *)GEN_MALLOC(sizeof(iol_out_struc));
    if (!GEN_CHECK(out != NULL)) {
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ALLOC;
    }
    out->fp = fp;
    out->size = 0;
    int status = net_write_body(netid, out, optimize, staggered, num, point_rtn);
    GEN_FREE(out);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* iol__corsane_write_netlist
 *     Writes a step's netlist (a netlist of a layer, or one without nets, is
 *     not written). Returns 0, 60001, 60005, 60025 or the failing status. */
int iol__corsane_write_netlist(int netid)
{
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID, p_type = DML_ENT_TYPE_NONE;
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("parent", &parent)};
    GEN_RAISE(dml__data_get(netid, a, 2));
    dml_data_arg pt = DML_ARG("type", &p_type);
    GEN_RAISE(dml__data_get(parent, &pt, 1));
    if (p_type == DML_ENT_TYPE_LYR)
        return E_OK;
    if (!(type == DML_ENT_TYPE_NET && p_type == DML_ENT_TYPE_STP)) {
        gen__log_report("INTERNAL", "(type == DML_ENT_TYPE_NET && p_type == DML_ENT_TYPE_STP) at %s %d\n", __FILE__,
                        __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    int num = 0;
    GEN_RAISE(dml__net_get_num(netid, &num));
    if (num <= 0)
        return E_OK;
    char dir[LEN_PATH + 1], stp_dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(parent, stp_dir));
    GEN_RAISE(iol_path_fmt(path, "%s/netlists", stp_dir));
    GEN_RAISE(iol__corsane_mkdir(path));
    GEN_RAISE(iol__corsane_net_path(netid, dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(path, "%s/netlist", dir));
    GEN_RAISE(net_write_file(netid, path, dml__net_next_pt));
    return E_OK;
}

/* iol__corsane_write_netlist_path
 *     Writes a netlist to a path of the caller's, without checks or folders.
 *     Returns 0, 60005, 60025 or the failing status. */
int iol__corsane_write_netlist_path(int netid, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(net_write_file(netid, path, dml__net_get_net_pt));
    return E_OK;
}

/* iol__corsane_read_netlist_path
 *     Reads a netlist file of the caller's into netlist netid; -1 does
 *     nothing. A file that does not parse leaves the store empty. Returns 0
 *     or 60001. */
int iol__corsane_read_netlist_path(int ignored, const char *path, int netid)
{
    (void)ignored;
    if (netid == NULL_DID)
        return E_OK;
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__net_close(netid));
    if (iol__corsane_read_netlist_old(netid, path) != E_OK) {
        GEN_RAISE(dml__net_close(netid));
        return E_OK;
    }
    GEN_RAISE(dml__net_begin(netid));
    return E_OK;
}
