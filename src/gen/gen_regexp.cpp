/* gen_regexp.cpp
 *     Classic backtracking regular expressions: an expression is compiled
 *     into a program of nodes (opcode, 16-bit offset to the next node,
 *     operand) and run against texts; "&" and "\n" substitution. In a
 *     multibyte language every step over a text takes a whole character. */
#include "gen.h"

#include <string>
#include <vector>

namespace
{

enum : unsigned char {
    END = 0,
    BOL = 1,
    EOL = 2,
    ANY = 3,
    ANYOF = 4,
    ANYBUT = 5,
    BRANCH = 6,
    BACK = 7,
    EXACTLY = 8,
    NOTHING = 9,
    STAR = 10,
    PLUS = 11,
    OPEN = 20,
    CLOSE = 30
};

// The first byte of every compiled program; gen__regexp_exec and gen__regexp_sub refuse a program
// that does not start with it, and matching begins one byte after it.
const unsigned char MAGIC = 0234;
// Characters that end a literal run in atom; the '\0' terminator of this array is not one of the
// searched characters for strcspn.
const char META[] = "^$.[()|?+*\\";

/* compile flags */
const int HASWIDTH = 1, SIMPLE = 2, SPSTART = 4, WORST = 0;

inline bool is_mult(char c)
{
    return c == '*' || c == '+' || c == '?';
}

inline unsigned char op_of(const char *p)
{
    return (unsigned char)p[0];
}

inline const char *operand(const char *p)
{
    return p + 3;
}

// The next-node offset is stored big-endian in bytes 1 and 2. Zero ends the chain. A BACK node
// points backward, to the start of a loop.
const char *next_node(const char *p)
{
    int offset = (((unsigned char)p[1]) << 8) + (unsigned char)p[2];
    if (offset == 0)
        return nullptr;
    return op_of(p) == BACK ? p - offset : p + offset;
}

void fail(const char *text)
{
    gen__log_report("INTERNAL", "gen_regexp: %s\n", text);
}

/* ---- compiling ---- */

struct compiler {
    // Read position in the expression; every parsing method advances it past what it consumed.
    const char *parse;
    // The next group number to hand out. Group 0 is the whole match, so numbering starts at 1.
    int npar = 1;
    std::vector<char> code;
    bool failed = false;

    // Appends a node header with its offset still zero (end of chain) and returns its index.
    // Indices are used instead of pointers because the vector can move its storage.
    int node(unsigned char op)
    {
        int at = (int)code.size();
        code.push_back((char)op);
        code.push_back(0);
        code.push_back(0);
        return at;
    }
    void byte(char c) { code.push_back(c); }
    int char_len(const char *p) const { return gen__i18n_char_len(p); }

    // Moves everything from opnd onward three bytes later and puts a new header at opnd. This
    // keeps links correct only because the moved piece is not yet linked from earlier nodes; its
    // internal offsets are relative and move with it.
    void insert(unsigned char op, int opnd)
    {
        code.insert(code.begin() + opnd, {(char)op, 0, 0});
    }
    int next_index(int p) const
    {
        int offset = (((unsigned char)code[(size_t)p + 1]) << 8) + (unsigned char)code[(size_t)p + 2];
        if (offset == 0)
            return -1;
        return (unsigned char)code[(size_t)p] == BACK ? p - offset : p + offset;
    }
    // Follows the chain from p to its last node and points that node at val. Offsets are relative,
    // so a BACK node stores scan-val. For example, tail at scan 40 toward val 10 stores 30 when
    // scan is BACK.
    void tail(int p, int val)
    {
        if (p < 0)
            return;
        int scan = p;
        for (int t; (t = next_index(scan)) >= 0;)
            scan = t;
        int offset = (unsigned char)code[(size_t)scan] == BACK ? scan - val : val - scan;
        code[(size_t)scan + 1] = (char)((offset >> 8) & 0377);
        code[(size_t)scan + 2] = (char)(offset & 0377);
    }
    // For a BRANCH, links the end of the alternative's own chain (its operand at p+3) to val. The
    // BRANCH chain itself is left alone.
    void optail(int p, int val)
    {
        if (p < 0 || (unsigned char)code[(size_t)p] != BRANCH)
            return;
        tail(p + 3, val);
    }

    int err(const char *text)
    {
        if (!failed)
            fail(text);
        failed = true;
        return -1;
    }

    // Parses alternatives up to ')' or the end of the expression. paren wraps them in OPEN n /
    // CLOSE n; otherwise the list ends with END. The result loses HASWIDTH if any alternative can
    // be empty.
    int reg(bool paren, int *flagp)
    {
        *flagp = HASWIDTH;
        int ret = -1, parno = 0;
        if (paren) {
            if (npar >= NSUBEXP)
                return err("too many ()");
            parno = npar++;
            ret = node((unsigned char)(OPEN + parno));
        }
        int flags;
        int br = branch(&flags);
        if (br < 0)
            return -1;
        if (ret >= 0)
            tail(ret, br);
        else
            ret = br;
        if (!(flags & HASWIDTH))
            *flagp &= ~HASWIDTH;
        *flagp |= flags & SPSTART;
        while (*parse == '|') {
            parse++;
            br = branch(&flags);
            if (br < 0)
                return -1;
            tail(ret, br);
            if (!(flags & HASWIDTH))
                *flagp &= ~HASWIDTH;
            *flagp |= flags & SPSTART;
        }
        // Every BRANCH in the list and the end of each alternative are pointed at this ender.
        // Matching therefore continues after the group whichever alternative succeeded.
        int ender = node(paren ? (unsigned char)(CLOSE + parno) : (unsigned char)END);
        tail(ret, ender);
        for (int b = ret; b >= 0; b = next_index(b))
            optail(b, ender);
        // In a group, parse is advanced even when the character is not ')', but the error return
        // makes that harmless.
        if (paren && *parse++ != ')')
            return err("unmatched ()");
        if (!paren && *parse != '\0')
            return err(*parse == ')' ? "unmatched ()" : "junk on end");
        return ret;
    }

    // Each alternative starts with its own BRANCH node. Its pieces follow immediately, so the
    // BRANCH operand is the first piece. An empty alternative gets a NOTHING node so that there is
    // a node to link.
    int branch(int *flagp)
    {
        *flagp = WORST;
        int ret = node(BRANCH);
        int chain = -1;
        while (*parse != '\0' && *parse != '|' && *parse != ')') {
            int flags;
            int latest = piece(&flags);
            if (latest < 0)
                return -1;
            *flagp |= flags & HASWIDTH;
            if (chain < 0)
                *flagp |= flags & SPSTART;
            else
                tail(chain, latest);
            chain = latest;
        }
        if (chain < 0)
            node(NOTHING);
        return ret;
    }

    // Wraps an atom followed by *, + or ?. A single-character atom gets a STAR or PLUS node
    // inserted in front of it. Anything else is built from BRANCH, BACK and NOTHING loops. * and ?
    // make the piece possibly empty (SPSTART).
    int piece(int *flagp)
    {
        int flags;
        int ret = atom(&flags);
        if (ret < 0)
            return -1;
        char op = *parse;
        if (!is_mult(op)) {
            *flagp = flags;
            return ret;
        }
        // x* or x+ over an operand that can match empty would loop without consuming input; x? is
        // allowed.
        if (!(flags & HASWIDTH) && op != '?')
            return err("*+ operand could be empty");
        *flagp = op != '+' ? (WORST | SPSTART) : (WORST | HASWIDTH);
        if (op == '*' && (flags & SIMPLE)) {
            insert(STAR, ret);
        } else if (op == '*') {
            insert(BRANCH, ret);
            optail(ret, node(BACK));
            optail(ret, ret);
            tail(ret, node(BRANCH));
            tail(ret, node(NOTHING));
        } else if (op == '+' && (flags & SIMPLE)) {
            insert(PLUS, ret);
        } else if (op == '+') {
            int next = node(BRANCH);
            tail(ret, next);
            tail(node(BACK), ret);
            tail(next, node(BRANCH));
            tail(ret, node(NOTHING));
        } else {
            insert(BRANCH, ret);
            tail(ret, node(BRANCH));
            int next = node(NOTHING);
            tail(ret, next);
            optail(ret, next);
        }
        parse++;
        if (is_mult(*parse))
            return err("nested *?+");
        return ret;
    }

    int atom(int *flagp)
    {
        *flagp = WORST;
        int ret;
        char c = *parse++;
        switch (c) {
        case '^':
            return node(BOL);
        case '$':
            return node(EOL);
        case '.':
            ret = node(ANY);
            *flagp |= HASWIDTH | SIMPLE;
            return ret;
        case '[': {
            if (*parse == '^') {
                ret = node(ANYBUT);
                parse++;
            } else {
                ret = node(ANYOF);
            }
            // A ']' or '-' right after '[' or '[^' is a literal member of the class.
            if (*parse == ']' || *parse == '-')
                byte(*parse++);
            while (*parse != '\0' && *parse != ']') {
                if (*parse == '-') {
                    parse++;
                    if (*parse == ']' || *parse == '\0') {
                        byte('-');
                    } else {
                        // The range start is the byte before the '-', which is already emitted, so
                        // emission starts one above it. "[a-c]" emits a, then b and c. "[c-a]"
                        // gives cls 'd' > 'a'+1, an error. Ranges work on single bytes.
                        int cls = (unsigned char)parse[-2] + 1;
                        int clsend = (unsigned char)parse[0];
                        if (cls > clsend + 1)
                            return err("invalid [] range");
                        for (; cls <= clsend; cls++)
                            byte((char)cls);
                        parse++;
                    }
                } else {
                    // Any other member is copied as a whole character, so multibyte members can be
                    // compared whole while matching.
                    int l = char_len(parse);
                    for (int k = 0; k < l && *parse; k++)
                        byte(*parse++);
                }
            }
            byte('\0');
            if (*parse != ']')
                return err("unmatched []");
            parse++;
            *flagp |= HASWIDTH | SIMPLE;
            return ret;
        }
        case '(': {
            int flags;
            ret = reg(true, &flags);
            if (ret < 0)
                return -1;
            *flagp |= flags & (HASWIDTH | SPSTART);
            return ret;
        }
        // reg and branch never call piece on these characters, so reaching them here is an
        // internal error.
        case '\0':
        case '|':
        case ')':
            return err("internal urp");
        case '?':
        case '+':
        case '*':
            return err("?+* follows nothing");
        // A backslash makes the next whole character a literal of its own, one-character EXACTLY,
        // so it is SIMPLE.
        case '\\': {
            if (*parse == '\0')
                return err("trailing \\");
            ret = node(EXACTLY);
            int l = char_len(parse);
            for (int k = 0; k < l && *parse; k++)
                byte(*parse++);
            byte('\0');
            *flagp |= HASWIDTH | SIMPLE;
            return ret;
        }
        default: {
            // Steps back onto the first character of the run, which the switch already consumed.
            parse--;
            int len = (int)gen__i18n_strcspn(parse, META);
            if (len <= 0)
                return err("internal disaster");
            char ender = parse[len];
            /* the last character before a repetition stands alone */
            int last = (int)(gen__i18n_prev(parse, parse + len) - parse);
            // In "abc*" the run is 3 bytes and last is 2. The EXACTLY takes "ab", and 'c' is left
            // as the next atom so that the '*' applies only to it.
            if (last > 0 && is_mult(ender))
                len = last;
            *flagp |= HASWIDTH;
            // Only a one-character literal is SIMPLE and can be used directly by STAR or PLUS.
            if (gen__i18n_char_len(parse) == len)
                *flagp |= SIMPLE;
            ret = node(EXACTLY);
            for (int k = 0; k < len; k++)
                byte(*parse++);
            byte('\0');
            return ret;
        }
        }
    }
};

/* ---- matching ---- */

struct matcher {
    // The compiled program, whose startp and endp receive group positions.
    gen_regexp_struc *prog;
    // Current position in the text; it advances while matching and is restored when backtracking.
    const char *input;
    // Start of the whole text; BOL matches only there.
    const char *bol;

    // Compares a whole character of s against each character of the class operand, by byte length
    // and bytes.
    bool class_has(const char *opnd, const char *s) const
    {
        int l = gen__i18n_char_len(s);
        for (const char *p = opnd; *p; p += gen__i18n_char_len(p))
            if (gen__i18n_char_len(p) == l && std::memcmp(p, s, (size_t)l) == 0)
                return true;
        return false;
    }

    /* Positions after each of the longest run of the operand, from input. */
    bool repeat(const char *p, std::vector<const char *> &ends)
    {
        // ends[0] is the start position. Each further entry is one more matched character later,
        // so ends[k] follows k repetitions.
        const char *scan = input;
        const char *opnd = operand(p);
        ends.push_back(scan);
        while (*scan) {
            int l = gen__i18n_char_len(scan);
            bool ok;
            switch (op_of(p)) {
            case ANY:
                ok = true;
                break;
            case EXACTLY:
                ok = (int)std::strlen(opnd) == l && std::memcmp(opnd, scan, (size_t)l) == 0;
                break;
            case ANYOF:
                ok = class_has(opnd, scan);
                break;
            case ANYBUT:
                ok = !class_has(opnd, scan);
                break;
            default:
                fail("internal foulup");
                return false;
            }
            if (!ok)
                break;
            scan += l;
            ends.push_back(scan);
        }
        return true;
    }

    // Walks one chain iteratively and recurses at each choice point (BRANCH, STAR/PLUS, group
    // marks). A false return leaves input unspecified, so callers reset it themselves.
    bool match(const char *p)
    {
        const char *scan = p;
        while (scan) {
            const char *next = next_node(scan);
            unsigned char op = op_of(scan);
            switch (op) {
            case BOL:
                if (input != bol)
                    return false;
                break;
            case EOL:
                if (*input != '\0')
                    return false;
                break;
            case ANY:
                if (*input == '\0')
                    return false;
                input += gen__i18n_char_len(input);
                break;
            case EXACTLY: {
                const char *opnd = operand(scan);
                // A quick check on the first byte before comparing the whole operand.
                if (*opnd != *input)
                    return false;
                size_t len = std::strlen(opnd);
                if (len > 1 && std::strncmp(opnd, input, len) != 0)
                    return false;
                input += len;
                break;
            }
            case ANYOF:
                if (*input == '\0' || !class_has(operand(scan), input))
                    return false;
                input += gen__i18n_char_len(input);
                break;
            case ANYBUT:
                if (*input == '\0' || class_has(operand(scan), input))
                    return false;
                input += gen__i18n_char_len(input);
                break;
            case NOTHING:
            case BACK:
                break;
            case BRANCH: {
                // A lone alternative has no choice to make, so matching simply continues into its
                // operand without a backtracking point.
                if (op_of(next) != BRANCH) {
                    next = operand(scan);
                    break;
                }
                do {
                    const char *save = input;
                    if (match(operand(scan)))
                        return true;
                    input = save;
                    scan = next_node(scan);
                } while (scan && op_of(scan) == BRANCH);
                return false;
            }
            case STAR:
            case PLUS: {
                // If a literal follows, only repetition counts after which the text shows its
                // first byte are tried; this skips useless recursion.
                char nextch = op_of(next) == EXACTLY ? *operand(next) : '\0';
                size_t min = op == STAR ? 0 : 1;
                std::vector<const char *> ends;
                if (!repeat(operand(scan), ends))
                    return false;
                // Greedy: the longest run is tried first, then shorter ones down to min (1 for
                // PLUS). The no==0 check stops the unsigned counter before it wraps.
                for (size_t no = ends.size() - 1;; no--) {
                    if (no < min)
                        return false;
                    input = ends[no];
                    if (nextch == '\0' || *input == nextch)
                        if (match(next))
                            return true;
                    if (no == 0)
                        return false;
                }
            }
            case END:
                return true;
            default:
                if (op >= OPEN + 1 && op < OPEN + NSUBEXP) {
                    int no = op - OPEN;
                    const char *save = input;
                    if (match(next)) {
                        // Positions are recorded only after the rest of the pattern has matched,
                        // and only the first time during unwinding. In a repeated group this keeps
                        // the positions of its last pass.
                        if (!prog->startp[no])
                            prog->startp[no] = save;
                        return true;
                    }
                    return false;
                }
                if (op >= CLOSE + 1 && op < CLOSE + NSUBEXP) {
                    int no = op - CLOSE;
                    const char *save = input;
                    if (match(next)) {
                        if (!prog->endp[no])
                            prog->endp[no] = save;
                        return true;
                    }
                    return false;
                }
                fail("memory corruption");
                return false;
            }
            scan = next;
        }
        // A chain that ends without reaching END.
        fail("corrupted pointers");
        return false;
    }

    bool try_at(const char *s)
    {
        // Positions of an earlier attempt must not leak into this one, because matching only fills
        // positions that are still unset.
        for (int i = 0; i < NSUBEXP; i++)
            prog->startp[i] = prog->endp[i] = nullptr;
        input = s;
        if (match(prog->program + 1)) {
            prog->startp[0] = s;
            prog->endp[0] = input;
            return true;
        }
        return false;
    }
};

// Shared scratch buffer for gen__regexp_quote. It grows to the largest text quoted so far and is
// kept between calls.
char *quote_buf = nullptr;
size_t quote_buf_size = 0;

} // namespace

/* gen__regexp_comp
 *     Compiles exp into a new program at *re_p (freed by the caller through
 *     the memory layer). 13001 missing argument, 13002 not compiled (the
 *     reason reported). */
int gen__regexp_comp(const char *exp, gen_regexp_struc **re_p)
{
    GEN_ASSERT(L_PTR(exp) && L_PTR(re_p), GEN_REGEXP_STATUS_ARG);
    *re_p = nullptr;
    compiler c;
    c.parse = exp;
    // The MAGIC byte goes first; the top-level reg call then appends the program after it.
    c.code.push_back((char)MAGIC);
    int flags;
    if (c.reg(false, &flags) < 0 || c.failed)
        return GEN_REGEXP_STATUS_COMPILE;
    // Node offsets are stored in two bytes, so the program is limited in size.
    if (c.code.size() >= 32767) {
        fail("regexp too big");
        return GEN_REGEXP_STATUS_COMPILE;
    }
    // Only the fields before program are zeroed. program is filled with the code right after.
    size_t size = offsetof(gen_regexp_struc, program) + c.code.size();
    auto *r = (gen_regexp_struc *)GEN_MALLOC(size);
    if (!L_PTR(r)) {
        fail("out of space");
        return GEN_REGEXP_STATUS_COMPILE;
    }
    std::memset(r, 0, offsetof(gen_regexp_struc, program));
    std::memcpy(r->program, c.code.data(), c.code.size());

    const char *scan = r->program + 1;
    // The hints apply only when there is a single top-level alternative, that is, when the first
    // BRANCH is followed directly by END.
    if (op_of(next_node(scan)) == END) {
        scan = operand(scan);
        if (op_of(scan) == EXACTLY)
            r->first_char = *operand(scan);
        else if (op_of(scan) == BOL)
            r->anchored = 1;
        // For an expression that starts with a repetition, the longest literal in the top-level
        // chain becomes must, with ties going to the later one. must points into r->program, so it
        // lives as long as r.
        if (flags & SPSTART) {
            const char *longest = nullptr;
            size_t len = 0;
            for (; scan; scan = next_node(scan))
                if (op_of(scan) == EXACTLY && std::strlen(operand(scan)) >= len) {
                    longest = operand(scan);
                    len = std::strlen(operand(scan));
                }
            r->must = longest;
            r->must_len = (int)len;
        }
    }
    *re_p = r;
    return E_OK;
}

/* gen__regexp_exec
 *     *success_p 1 when string holds a match (positions filled), else 0. */
int gen__regexp_exec(gen_regexp_struc *prog, const char *string, int *success_p)
{
    if (!(L_PTR(prog) && L_PTR(string) && L_PTR(success_p))) {
        fail("NULL parameter");
        GEN_ASSERT(L_PTR(prog) && L_PTR(string) && L_PTR(success_p), GEN_REGEXP_STATUS_ARG);
    }
    *success_p = 0;
    if ((unsigned char)prog->program[0] != MAGIC) {
        fail("corrupted program");
        return E_OK;
    }
    // Quick rejection: a text lacking the required literal cannot match.
    if (prog->must && !gen__i18n_strstr(string, prog->must))
        return E_OK;
    // input and bol both start at the text start, so BOL matches only there.
    matcher m{prog, string, string};
    if (prog->anchored) {
        *success_p = m.try_at(string);
        return E_OK;
    }
    // With a known first byte below 0x80, only the places where that byte occurs are tried.
    if (prog->first_char && (unsigned char)prog->first_char < 0x80) {
        for (const char *s = string; (s = gen__i18n_strchr(s, prog->first_char)); s++)
            if (m.try_at(s)) {
                *success_p = 1;
                return E_OK;
            }
        return E_OK;
    }
    // Otherwise every character position is tried, including the terminating '\0', so an
    // expression that can match empty still matches at the end.
    const char *s = string;
    do {
        if (m.try_at(s)) {
            *success_p = 1;
            return E_OK;
        }
        if (!*s)
            break;
        s += gen__i18n_char_len(s);
    } while (true);
    return E_OK;
}

/* gen__regexp_sub
 *     Writes source to dest with "&" the whole last match and "\n" group n. */
int gen__regexp_sub(gen_regexp_struc *prog, const char *source, char *dest)
{
    if (!(L_PTR(prog) && L_PTR(source) && L_PTR(dest))) {
        fail("NULL parm to regsub");
        return GEN_REGEXP_STATUS_ARG;
    }
    if ((unsigned char)prog->program[0] != MAGIC) {
        fail("damaged regexp fed to regsub");
        return GEN_REGEXP_STATUS_DAMAGED;
    }
    const char *src = source;
    char *dst = dest;
    while (*src) {
        char c = *src;
        int l = gen__i18n_char_len(src);
        int no = -1;
        // "&" stands for group 0, "\0" to "\9" for groups 0 to 9. "\\" and "\&" below give a
        // literal backslash or ampersand. A backslash before anything else is copied as it is.
        if (l == 1 && c == '&')
            no = 0;
        else if (l == 1 && c == '\\' && src[1] >= '0' && src[1] <= '9')
            no = src[1] - '0';
        if (no < 0) {
            if (l == 1 && c == '\\' && (src[1] == '\\' || src[1] == '&')) {
                src++;
                l = 1;
            }
            std::memcpy(dst, src, (size_t)l);
            dst += l;
            src += l;
            continue;
        }
        // Skips "&" (1 byte) or the backslash and digit (2 bytes). A group without both positions
        // inserts nothing.
        src += no == 0 ? 1 : 2;
        if (prog->startp[no] && prog->endp[no]) {
            size_t len = (size_t)(prog->endp[no] - prog->startp[no]);
            std::memcpy(dst, prog->startp[no], len);
            // A NUL inside the copied span means the positions do not point into an intact match
            // text.
            if (len != 0 && std::memchr(dst, '\0', len)) {
                fail("damaged match string");
                return GEN_REGEXP_STATUS_MATCH;
            }
            dst += len;
        }
    }
    *dst = '\0';
    return E_OK;
}

/* gen__regexp_subexp
 *     Copies the text of group num_subexp (0 the whole match) of the last
 *     match into dest; empty for a group without positions. */
int gen__regexp_subexp(gen_regexp_struc *prog, const char *source, int num_subexp, char *dest, int dest_size)
{
    (void)source;
    // dest_size bounds the copy: with dest_size 10, at most 8 bytes of group text are accepted.
    GEN_ASSERT(L_PTR(prog) && L_PTR(dest) && num_subexp >= 0 && num_subexp < NSUBEXP, GEN_REGEXP_STATUS_ARG);
    if (!prog->startp[num_subexp] || !prog->endp[num_subexp]) {
        dest[0] = '\0';
        return E_OK;
    }
    GEN_ASSERT(prog->endp[num_subexp] - prog->startp[num_subexp] < dest_size-1, GEN_REGEXP_STATUS_ARG);
    size_t len = (size_t)(prog->endp[num_subexp] - prog->startp[num_subexp]);
    std::memcpy(dest, prog->startp[num_subexp], len);
    dest[len] = '\0';
    return E_OK;
}

int gen__regexp_is_meta(int c, int *out)
{
    GEN_ASSERT(L_PTR(out), GEN_REGEXP_STATUS_ARG);
    *out = c != '\0' && std::strchr("$()*+.?[\\]^|", c) != nullptr;
    return E_OK;
}

/* gen__regexp_quote
 *     A backslash before every meta character of s, in place (s must have
 *     room for the longer text). */
int gen__regexp_quote(char *s)
{
    GEN_ASSERT(L_PTR(s), GEN_REGEXP_STATUS_ARG);
    // Worst case every byte gains a backslash, plus the terminator. "a.b" becomes "a\.b".
    size_t need = 2 * std::strlen(s) + 1;
    if (need > quote_buf_size) {
        char *b = (char *)GEN_REALLOC(quote_buf, need);
        GEN_ASSERT(L_PTR(b), GEN_REGEXP_STATUS_ARG);
        quote_buf = b;
        quote_buf_size = need;
    }
    char *o = quote_buf;
    for (const char *p = s; *p;) {
        int l = gen__i18n_char_len(p);
        int meta = 0;
        // Only single-byte characters can be meta; bytes inside a multibyte character are never
        // escaped.
        if (l == 1)
            gen__regexp_is_meta((unsigned char)*p, &meta);
        if (meta)
            *o++ = '\\';
        std::memcpy(o, p, (size_t)l);
        o += l;
        p += l;
    }
    *o = '\0';
    // The copy back includes the terminator, which is why s needs room for up to twice its length
    // plus one.
    std::memcpy(s, quote_buf, (size_t)(o - quote_buf) + 1);
    return E_OK;
}

// Wraps s in parentheses in place. s needs room for two more bytes, and the group takes the next
// group number when compiled.
int gen__regexp_group(char *s)
{
    GEN_ASSERT(L_PTR(s), GEN_REGEXP_STATUS_ARG);
    size_t n = std::strlen(s);
    std::memmove(s + 1, s, n);
    s[0] = '(';
    s[n + 1] = ')';
    s[n + 2] = '\0';
    return E_OK;
}

/* gen__regexp_file_match
 *     *success_p 1 at the first line of the file (upper-cased, at most 299
 *     characters) that expr matches, else 0. */
int gen__regexp_file_match(gen_regexp_struc *expr, const char *path, int *success_p)
{
    GEN_ASSERT(L_PTR(expr) && L_PTR(path) && L_PTR(success_p), GEN_REGEXP_STATUS_ARG);
    *success_p = 0;
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    GEN_ASSERT(fp != NULL, GEN_REGEXP_STATUS_ARG);
    char line[300];
    // fgets keeps the newline, so an expression ending in "$" does not match directly after a
    // line's text. A line longer than 299 bytes is read and tested in pieces.
    while (std::fgets(line, sizeof(line), fp)) {
        // The text is upper-cased before matching, so letters in expr only match when written in
        // upper case.
        gen__str_upper(line);
        int ok = 0;
        gen__regexp_exec(expr, line, &ok);
        if (ok) {
            *success_p = 1;
            break;
        }
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return E_OK;
}
