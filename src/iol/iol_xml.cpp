/* iol_xml.cpp
 *     A small XML reader driven by static tag tables: the input is read whole,
 *     tokenized in place into (kind, offset) pairs and walked once, calling the
 *     handlers of the rows that match. It knows five entity references and no
 *     character references, CDATA sections or name spaces; names are compared
 *     without regard to case. One state per read, kept on a stack so that a
 *     handler may start a nested read. */
#include "iol.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// One entry of the element stack in process_do. Level 0 holds the root table, and each open
// element that has a separate end tag pushes one entry. A skipped level has no table, so all of
// its descendants are skipped too.
struct iol_xml_level_struc {
    const iol_xml_tag_struc *table; /* the children expected at this level */
    int32_t stag_ref;               /* the start tag that opened it */
    const iol_xml_tag_struc *row;   /* the open element's row in its parent's table */
    // Set when the element matched no row, or when its parent was skipped. While it is set,
    // neither the element's handlers nor those of anything inside it are called.
    bool skip;
};

// Holds everything one read owns: the file image, which the tokenizer cuts into NUL-terminated
// texts, the two parallel token arrays, the element stack and the line index. prev links to the
// read that was active when this one began, so nested reads form a stack headed by global_state.
struct iol_xml_state_struc {
    // kinds[i] and refs[i] describe token i. Both arrays grow together in grow_tokens and hold
    // alloc_tokens entries, of which num_tokens are used.
    uint8_t *kinds;
    // Byte offsets into file_str where each token's text begins. Handlers receive these offsets
    // and turn them into text through iol__xml_get_text.
    int32_t *refs;
    int32_t num_tokens;
    int32_t alloc_tokens;
    iol_xml_level_struc levels[MAX_XML_LEVEL];
    char *file_str;
    int32_t file_size;
    // May be null. call_event passes 0 before the attributes, 1 before start(), 2 after start()
    // and 3 after end().
    iol_xml_event_rtn event_cb;
    iol_xml_state_struc *prev;
    std::vector<int32_t> *line_starts; /* offsets where lines begin, indexed before tokenizing */
    int32_t cur_ref;                   /* the token being processed */
};

// The innermost active read. get_text, cur_line, ref_line and reading all consult it, so during a
// nested read they answer for the nested one.
iol_xml_state_struc *global_state = nullptr;

/* The replacement texts, searched in this order. */
const struct {
    const char *name;
    char c;
} xml_symbols_table[] = {{"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Frees the buffers and pops this state by restoring global_state to prev. It must therefore be
// given the innermost state, or the stack loses the newer reads. Deleting a null line_starts does
// nothing.
void state_free(iol_xml_state_struc *st)
{
    if (st->file_str)
        GEN_FREE(st->file_str);
    if (st->kinds)
        GEN_FREE(st->kinds);
    if (st->refs)
        GEN_FREE(st->refs);
    delete st->line_starts;
    global_state = st->prev;
    GEN_FREE(st);
}

// Gives a 1-based line number: upper_bound counts the line starts at or before ref. With starts
// {0, 6, 12}, ref 7 gives 2 and ref 0 gives 1. Without a state or an index the answer is 0.
int line_of(const iol_xml_state_struc *st, int32_t ref)
{
    if (!st || !st->line_starts)
        return 0;
    const std::vector<int32_t> &ls = *st->line_starts;
    return (int)(std::upper_bound(ls.begin(), ls.end(), ref) - ls.begin());
}

/* Loads a file whole into a new buffer of size + 1; refuses a file too big
 * for the token offsets before allocating anything. */
int load_file(iol_xml_state_struc *st, const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        GEN_SYS_ERROR("open");
    GEN_ASSERT(fd >= 0, IOL_XML_STATUS_ARG);
    struct stat sb;
    // Only regular files are accepted, so st_size is the length that will be read. A directory or
    // a pipe is refused.
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        close(fd);
        gen__log_report("ERROR", "%s is not a file", path);
        return IOL_XML_STATUS_ARG;
    }
    long long size = (long long)sb.st_size;
    if (size > IOL_XML_MAX_FILE_SIZE) {
        close(fd);
        gen__log_report("ERROR", "File %s is too big (%lld bytes)", path, size);
        return IOL_XML_STATUS_ARG;
    }
    // One byte more than the file, for the NUL written below. The tokenizer and the string
    // searches depend on that NUL.
    st->file_str = (char *)GEN_MALLOC(size + 1);
    if (!st->file_str)
        close(fd);
    GEN_ASSERT(st->file_str != NULL, IOL_XML_STATUS_ALLOC);
    // A short read, from an error or from a file that shrank, fails the load instead of parsing a
    // partial image.
    long long actual = iol__xml_read_fd(fd, st->file_str, size);
    if (actual != size)
        GEN_SYS_ERROR("read");
    close(fd);
    GEN_ASSERT(actual == size, IOL_XML_STATUS_ARG);
    st->file_str[size] = '\0';
    // The narrowing is exact because of the size bound checked above.
    st->file_size = (int32_t)size;
    return E_OK;
}

// Used between tokens. space(), which also accepts \v and \f, is used inside tags.
inline bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* Replaces the five references of a token text in place. */
int replace_refs(char *text)
{
    // With no '&' in the text, nothing moves.
    char *amp = std::strchr(text, '&');
    if (!amp)
        return E_OK;
    // Compacts in place behind the read pointer. Each reference of n + 2 characters becomes one
    // character, so the output never overtakes the input. For example, "a&lt;b" becomes "a<b".
    char *out = amp;
    for (const char *in = amp; *in;) {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        int i = 0;
        for (; i < LENGTH(xml_symbols_table); i++) {
            size_t n = std::strlen(xml_symbols_table[i].name);
            // The name must be followed directly by ';'. So "&amp" without ';', or any numeric
            // reference, matches no row and fails the whole read at the assertion below.
            if (std::strncmp(in + 1, xml_symbols_table[i].name, n) == 0 && in[1 + n] == ';') {
                *out++ = xml_symbols_table[i].c;
                in += n + 2;
                break;
            }
        }
        GEN_ASSERT(i < LENGTH(xml_symbols_table), IOL_XML_STATUS_ARG);
    }
    *out = '\0';
    return E_OK;
}

// Adds the current capacity (at least 10, at most 1,000,000), so capacity doubles up to a million
// and then grows linearly: 10, 20, 40 and so on. alloc_tokens changes only after both
// reallocations succeed.
int grow_tokens(iol_xml_state_struc *st)
{
    int32_t more = std::min<int32_t>(std::max<int32_t>(st->alloc_tokens, 10), 1000000);
    void *_new_buf = GEN_REALLOC(st->kinds, (size_t)(st->alloc_tokens + more) * sizeof(uint8_t));
    GEN_ASSERT(L_PTR(_new_buf), IOL_XML_STATUS_ALLOC);
    st->kinds = (uint8_t *)_new_buf;
    _new_buf = GEN_REALLOC(st->refs, (size_t)(st->alloc_tokens + more) * sizeof(int32_t));
    GEN_ASSERT(L_PTR(_new_buf), IOL_XML_STATUS_ALLOC);
    st->refs = (int32_t *)_new_buf;
    st->alloc_tokens += more;
    return E_OK;
}

// The states of the tokenizer's single-pass character machine. A token ends where its closing
// character is overwritten with a NUL.
enum scan_state {
    S_BETWEEN,
    S_TEXT,
    S_TAG_OPEN,
    S_BANG,
    S_BANG_DASH,
    S_COMMENT,
    S_COMMENT_DASH,
    S_COMMENT_DASH_DASH,
    S_DECL,
    S_PI,
    S_START_NAME,
    S_END_NAME,
    S_IN_TAG,
    S_ATTR_NAME,
    S_AFTER_NAME,
    S_BEFORE_VALUE,
    S_DQ_VALUE,
    S_SQ_VALUE,
    S_BARE_VALUE,
    S_EMPTY_END
};

/* Where the input ended, for the report of an unfinished construct. */
const char *unfinished_what(int state)
{
    switch (state) {
    case S_COMMENT:
    case S_COMMENT_DASH:
    case S_COMMENT_DASH_DASH:
    case S_BANG:
    case S_BANG_DASH:
        return "a comment";
    case S_DECL:
        return "a declaration";
    case S_PI:
        return "a processing instruction";
    case S_END_NAME:
        return "an end tag";
    default:
        return "a tag";
    }
}

// Scans file_str once. NULs are written over the character that ends each token, so every token is
// a C string at its recorded offset. For `<a x="1">hi</a>` the tokens are STAG "a", ATTR "x",
// ATTRVAL "1", TEXT "hi" and ETAG "a". References are replaced in all tokens except tag names.
int tokenize(iol_xml_state_struc *st)
{
    const char *frame = "Tokenizing Input XML file ...";
    int stop = 0;
    progress_open_frame(frame, st->file_size > 0 ? st->file_size : 1, __FILE__, __LINE__, &stop);
    // The first guess is one token per 8 bytes, with a minimum of 10. grow_tokens extends the
    // arrays when needed.
    int32_t reserve = std::max<int32_t>(st->file_size / 8, 10);
    st->kinds = (uint8_t *)GEN_MALLOC(reserve * sizeof(uint8_t));
    st->refs = (int32_t *)GEN_MALLOC(reserve * sizeof(int32_t));
    if (!st->kinds || !st->refs) {
        progress_frame_close(frame, __FILE__, __LINE__, nullptr);
        GEN_ASSERT(st->kinds && st->refs, IOL_XML_STATUS_ALLOC);
    }
    st->alloc_tokens = reserve;

    char *buf = st->file_str;
    const int32_t size = st->file_size;
    int state = S_BETWEEN;
    // last_stag remembers the latest start tag. "<x/>" uses it to emit an end token at the same
    // offset, and the report of a cut-off file uses it to name the tag.
    int32_t start = 0, last_stag = 0, next_check = 5000;
    int status = E_OK;

    // Ends the token that began at start, with its NUL at position at. start must already point to
    // the token's first character.
    auto end_token = [&](int kind, int32_t at) -> int {
        buf[at] = '\0';
        if (st->num_tokens >= st->alloc_tokens) {
            int s = grow_tokens(st);
            if (s != E_OK)
                return s;
        }
        if (kind != T_STAG && kind != T_ETAG) {
            int s = replace_refs(buf + start);
            if (s != E_OK) {
                gen__log_report("ERROR", "%s in line %d", "Error", line_of(st, start));
                return s;
            }
        }
        st->kinds[st->num_tokens] = (uint8_t)kind;
        st->refs[st->num_tokens] = start;
        st->num_tokens++;
        return E_OK;
    };
    auto fail_char = [&](const char *cond, int32_t at) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, __LINE__);
        gen__log_report("ERROR", "%s in line %d", "Error", line_of(st, at));
        return IOL_XML_STATUS_CHAR;
    };

    int32_t i = 0;
    // The loop stops at the first failure. i is then left at the failing character.
    for (; i < size && status == E_OK; i++) {
        // Every 5,000 characters the progress frame is stepped, and the user may cancel the read
        // there.
        if (i >= next_check) {
            next_check += 5000;
            progress_step_open(frame, 5000, 1, __FILE__, __LINE__, &stop);
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
            if (stop) {
                status = IOL_XML_STATUS_CANCEL;
                break;
            }
            gen__log_progress_rate(i, 50000, "characters", size, "%d tokens", st->num_tokens);
        }
        char c = buf[i];
        switch (state) {
        case S_BETWEEN:
            // Blanks between tokens are dropped, so whitespace-only text makes no token. A text
            // token keeps its trailing blanks.
            if (blank(c))
                break;
            if (c == '<') {
                state = S_TAG_OPEN;
                break;
            }
            start = i;
            state = S_TEXT;
            break;
        case S_TEXT:
            if (c == '<') {
                status = end_token(T_TEXT, i);
                state = S_TAG_OPEN;
            }
            break;
        case S_TAG_OPEN:
            if (c == '!')
                state = S_BANG;
            else if (c == '/') {
                start = i + 1;
                state = S_END_NAME;
            } else if (c == '?') {
                start = i + 1;
                state = S_PI;
            } else if (c == '_' || std::isalpha((unsigned char)c)) {
                start = i;
                state = S_START_NAME;
            } else
                status = fail_char("c == '_' || isalpha(&c)", i);
            break;
        case S_BANG:
            if (c == '-')
                state = S_BANG_DASH;
            else {
                start = i;
                state = S_DECL;
                // Stepping i back makes S_DECL see this character again. So "<!DOCTYPE x>" yields
                // a declaration token that starts at 'D'.
                i--;
            }
            break;
        case S_BANG_DASH:
            if (c == '-') {
                // Comment text begins after "<!--". The token ends at the closing '>', so "<!-- hi
                // -->" is stored as " hi --".
                start = i + 1;
                state = S_COMMENT;
            } else {
                start = i;
                state = S_DECL;
                i--;
            }
            break;
        case S_COMMENT:
            if (c == '-')
                state = S_COMMENT_DASH;
            break;
        case S_COMMENT_DASH:
            state = c == '-' ? S_COMMENT_DASH_DASH : S_COMMENT;
            break;
        // Extra dashes keep this state, so "--->" also ends a comment.
        case S_COMMENT_DASH_DASH:
            if (c == '>') {
                status = end_token(T_COMMENT, i);
                state = S_BETWEEN;
            } else if (c != '-')
                state = S_COMMENT;
            break;
        case S_DECL:
            if (c == '>') {
                status = end_token(T_DECL, i);
                state = S_BETWEEN;
            }
            break;
        // Holds the text after "<?" up to the '>', including any '?' just before it.
        case S_PI:
            if (c == '>') {
                status = end_token(T_PI, i);
                state = S_BETWEEN;
            }
            break;
        case S_START_NAME:
            // An embedded NUL, possible in a text of given length, is treated as white space here
            // and inside tags.
            if (c == '>' || c == '/' || space(c) || c == '\0') {
                last_stag = start;
                status = end_token(T_STAG, i);
                state = c == '/' ? S_EMPTY_END : c == '>' ? S_BETWEEN : S_IN_TAG;
            }
            break;
        case S_END_NAME:
            if (c == '>') {
                status = end_token(T_ETAG, i);
                state = S_BETWEEN;
            }
            break;
        case S_IN_TAG:
            if (space(c) || c == '\0')
                break;
            if (c == '/')
                state = S_EMPTY_END;
            else if (c == '>')
                state = S_BETWEEN;
            else {
                start = i;
                state = S_ATTR_NAME;
            }
            break;
        case S_ATTR_NAME:
            // An attribute must have a value. After a name without '=', the next character that is
            // not a blank must be '='; otherwise the read fails with IOL_XML_STATUS_CHAR, as in
            // "<a x>".
            if (c == '=' || space(c) || c == '\0') {
                status = end_token(T_ATTR, i);
                state = c == '=' ? S_BEFORE_VALUE : S_AFTER_NAME;
            }
            break;
        case S_AFTER_NAME:
            if (c == '=')
                state = S_BEFORE_VALUE;
            else if (!(space(c) || c == '\0'))
                status = fail_char("isspace(c) || c == '\\\\0'", i);
            break;
        case S_BEFORE_VALUE:
            if (space(c) || c == '\0')
                break;
            if (c == '"') {
                start = i + 1;
                state = S_DQ_VALUE;
            } else if (c == '\'') {
                start = i + 1;
                state = S_SQ_VALUE;
            } else {
                start = i;
                state = S_BARE_VALUE;
            }
            break;
        case S_DQ_VALUE:
            if (c == '"') {
                status = end_token(T_ATTRVAL, i);
                state = S_IN_TAG;
            }
            break;
        case S_SQ_VALUE:
            if (c == '\'') {
                status = end_token(T_ATTRVAL, i);
                state = S_IN_TAG;
            }
            break;
        case S_BARE_VALUE:
            if (c == '>' || space(c) || c == '\0') {
                status = end_token(T_ATTRVAL, i);
                state = c == '>' ? S_BETWEEN : S_IN_TAG;
            }
            break;
        // A self-closing tag produces an end token whose offset equals its start tag's offset. No
        // name text is stored for it, so no NUL is written at the start tag.
        case S_EMPTY_END:
            if (c == '>') {
                start = last_stag;
                buf[i] = '\0';
                if (st->num_tokens >= st->alloc_tokens)
                    status = grow_tokens(st);
                if (status == E_OK) {
                    st->kinds[st->num_tokens] = T_ETAG;
                    st->refs[st->num_tokens] = last_stag;
                    st->num_tokens++;
                }
                state = S_BETWEEN;
            } else
                status = fail_char("c == '>'", i);
            break;
        default:
            gen__log_report("INTERNAL", "(state != state) at %s %d\n", __FILE__, __LINE__);
            status = IOL_XML_STATUS_ARG;
            break;
        }
    }
    // Text that runs to the end of the input ends at size, where the loader's NUL already sits.
    if (status == E_OK && state == S_TEXT)
        status = end_token(T_TEXT, size);
    else if (status == E_OK && state != S_BETWEEN) {
        /* A file cut inside a tag or a comment is not a complete document. */
        const char *what = unfinished_what(state);
        // The tag is named only when its name was complete before the input ended. Otherwise the
        // generic wording is used.
        if (std::strcmp(what, "a tag") == 0 && last_stag > 0 && state != S_TAG_OPEN && state != S_START_NAME)
            gen__log_report("ERROR", "Input ends inside the tag %s in line %d", buf + last_stag,
                            line_of(st, size > 0 ? size - 1 : 0));
        else
            gen__log_report("ERROR", "Input ends inside %s in line %d", what, line_of(st, size > 0 ? size - 1 : 0));
        status = IOL_XML_STATUS_ARG;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

// A table ends at a row with a null name. Names are compared without regard to case, and the first
// match wins.
const iol_xml_tag_struc *find_row(const iol_xml_tag_struc *table, const char *name)
{
    for (const iol_xml_tag_struc *row = table; row && row->name; row++)
        if (gen__str_cmp_nc(row->name, name) == 0)
            return row;
    return nullptr;
}

int call_event(iol_xml_state_struc *st, int event)
{
    if (!st->event_cb)
        return E_OK;
    GEN_RAISE(st->event_cb(event));
    return E_OK;
}

// Walks the tokens. For a start tag: event 0, attribute handlers, the handler for a directly
// following text, event 1, start(), event 2. If the next token closes the element, end() and event
// 3 follow at once without a push; otherwise a level is pushed. level is passed by pointer so that
// process can name the innermost open element.
int process_do(iol_xml_state_struc *st, int *level_p)
{
    const char *frame = "Processing XML data ...";
    const int32_t n = st->num_tokens;
    int &level = *level_p;
    int stop = 0;
    for (int32_t i = 0; i < n;) {
        if (i % 1000 == 0 && i > 0) {
            progress_step_open(frame, 1000, 1, __FILE__, __LINE__, &stop);
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
            if (stop)
                return IOL_XML_STATUS_CANCEL;
            gen__log_progress_rate(i, 10000, "XML tokens", n, "%d", i);
        }
        // Makes iol__xml_cur_line report the line of the token that the handlers are working on.
        st->cur_ref = st->refs[i];
        int kind = st->kinds[i];
        if (kind == T_STAG) {
            const char *name = st->file_str + st->refs[i];
            const iol_xml_level_struc &cur = st->levels[level];
            const iol_xml_tag_struc *row = nullptr;
            if (!cur.skip && cur.table) {
                row = find_row(cur.table, name);
                // The warning is given only where the parent has a table. Children of a skipped
                // element are skipped silently.
                if (!row)
                    gen__log_report("WARNING", "Unrecognized tag (%s)", name);
            }
            bool skip = row == nullptr;
            int32_t stag_ref = st->refs[i];
            if (!skip)
                GEN_RAISE(call_event(st, 0));
            i++;
            while (i < n && st->kinds[i] == T_ATTR) {
                st->cur_ref = st->refs[i];
                // The tokenizer always emits an ATTRVAL right after each ATTR. The assertion holds
                // the walk to that pairing.
                GEN_ASSERT(i + 1 < n && st->kinds[i + 1] == T_ATTRVAL, IOL_XML_STATUS_ARG);
                // Attributes not listed in the row are ignored. A handler receives the offset of
                // the value, not of the name.
                if (!skip && row->attributes) {
                    const char *aname = st->file_str + st->refs[i];
                    for (const iol_xml_attr_struc *a = row->attributes; a->name; a++)
                        if (gen__str_cmp_nc(a->name, aname) == 0) {
                            if (a->handler)
                                GEN_RAISE(a->handler(st->refs[i + 1]));
                            break;
                        }
                }
                i += 2;
            }
            // Only a text token right after the attributes is handed over, and only to a first
            // attribute named "the_text". Text after a child element, and comments, declarations
            // and processing instructions, fall through to the i++ at the loop's end and are
            // ignored.
            if (i < n && st->kinds[i] == T_TEXT) {
                if (!skip && row->attributes && row->attributes[0].name &&
                    std::strcmp(row->attributes[0].name, "the_text") == 0 && row->attributes[0].handler)
                    GEN_RAISE(row->attributes[0].handler(st->refs[i]));
                i++;
            }
            // Start and end handlers see the line of the start tag.
            st->cur_ref = stag_ref;
            if (!skip) {
                GEN_RAISE(call_event(st, 1));
                GEN_RAISE(row->start());
                GEN_RAISE(call_event(st, 2));
            }
            if (i < n && st->kinds[i] == T_ETAG) {
                if (!skip) {
                    GEN_RAISE(row->end());
                    GEN_RAISE(call_event(st, 3));
                }
                i++;
                continue;
            }
            // The deepest nesting is MAX_XML_LEVEL - 1, because level 0 is the root table.
            GEN_ASSERT(level < MAX_XML_LEVEL - 1, IOL_XML_STATUS_ARG);
            level++;
            st->levels[level].skip = skip;
            st->levels[level].stag_ref = stag_ref;
            st->levels[level].row = row;
            st->levels[level].table = skip ? nullptr : row->children;
            continue;
        }
        if (kind == T_ETAG) {
            // An end tag with no open element, as in "</a>" at the top, fails the read.
            GEN_ASSERT(level > 0, IOL_XML_STATUS_ARG);
            iol_xml_level_struc &lv = st->levels[level];
            // When the offsets differ, the names must match without regard to case. "<a></b>"
            // fails.
            if (st->refs[i] != lv.stag_ref) {
                const char *stag_name = st->file_str + lv.stag_ref;
                const char *etag_name = st->file_str + st->refs[i];
                GEN_ASSERT(gen__str_cmp_nc(stag_name, etag_name) == 0, IOL_XML_STATUS_ARG);
            }
            if (!lv.skip) {
                GEN_RAISE(lv.row->end());
                GEN_RAISE(call_event(st, 3));
            }
            level--;
        }
        i++;
    }
    return E_OK;
}

int process(iol_xml_state_struc *st)
{
    const char *frame = "Processing XML data ...";
    int stop = 0;
    progress_open_frame(frame, st->num_tokens > 0 ? st->num_tokens : 1, __FILE__, __LINE__, &stop);
    int level = 0;
    int status = process_do(st, &level);
    // A level above 0 after all tokens means the input ended while elements were still open.
    if (status == E_OK && level > 0) {
        /* A partial document is no success: the innermost open element is named. */
        const iol_xml_level_struc &lv = st->levels[level];
        st->cur_ref = lv.stag_ref;
        gen__log_report("ERROR", "Element %s opened in line %d is not closed", st->file_str + lv.stag_ref,
                        line_of(st, lv.stag_ref));
        status = IOL_XML_STATUS_ARG;
    } else if (status != E_OK)
        gen__log_report("ERROR", "%s in line %d", "Error", line_of(st, st->cur_ref));
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

} // namespace

/* iol__xml_read
 *     Reads a file (len -1) or a text of len characters through the tag
 *     tables; see the module header. */
int iol__xml_read(const char *path_or_str, int len, const iol_xml_tag_struc *tags_root_table,
                  iol_xml_event_rtn event_cb)
{
    GEN_ASSERT(L_PTR(path_or_str), IOL_XML_STATUS_ARG);
    GEN_ASSERT(L_PTR(tags_root_table), IOL_XML_STATUS_ARG);
    GEN_ASSERT(len >= -1, IOL_XML_STATUS_ARG);
    // The zeroed allocation leaves every count, pointer and level empty, apart from what is set
    // below.
    iol_xml_state_struc *cur_global_state = (iol_xml_state_struc *)GEN_CALLOC(1, sizeof(iol_xml_state_struc));
    GEN_ASSERT(cur_global_state != NULL, IOL_XML_STATUS_ALLOC);
    // The state is pushed before loading, so state_free pops it on every path, including a failed
    // load.
    cur_global_state->prev = global_state;
    cur_global_state->event_cb = event_cb;
    cur_global_state->levels[0].table = tags_root_table;
    global_state = cur_global_state;
    iol_xml_state_struc *st = cur_global_state;

    int status = E_OK;
    if (len == -1)
        status = load_file(st, path_or_str);
    else {
        // The text is copied, so the tokenizer's NUL writes never touch the caller's buffer.
        st->file_str = (char *)GEN_MALLOC((size_t)len + 1);
        if (!GEN_CHECK(st->file_str != NULL))
            status = IOL_XML_STATUS_ALLOC;
        else {
            std::memcpy(st->file_str, path_or_str, (size_t)len);
            st->file_str[len] = '\0';
            st->file_size = len;
        }
    }
    if (status == E_OK) {
        /* Lines are indexed first: the tokenizer writes NULs over some line feeds. */
        st->line_starts = new std::vector<int32_t>();
        st->line_starts->push_back(0);
        // Each line feed starts a line at the following offset. "a\nb" gives {0, 2}.
        for (const char *p = st->file_str, *e = st->file_str + st->file_size;
             (p = (const char *)std::memchr(p, '\n', (size_t)(e - p))) != nullptr; p++)
            st->line_starts->push_back((int32_t)(p - st->file_str) + 1);
    }

    const char *frame = "XML Interface ...";
    int stop = 0;
    gen__com_progress_show(1);
    progress_open_frame(frame, 100, __FILE__, __LINE__, &stop);
    if (status == E_OK) {
        progress_step_open(frame, 20, 0, __FILE__, __LINE__, &stop);
        status = tokenize(st);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    if (status == E_OK) {
        progress_step_open(frame, 50, 0, __FILE__, __LINE__, &stop);
        status = process(st);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    progress_step_open(frame, 15, 0, __FILE__, __LINE__, &stop);
    // Freed whether or not the read succeeded, so global_state returns to the outer read.
    state_free(st);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

int iol__xml_read_file(const char *path, const iol_xml_tag_struc *tags_root_table, iol_xml_event_rtn event_cb)
{
    GEN_RAISE(iol__xml_read(path, -1, tags_root_table, event_cb));
    return E_OK;
}

int iol__xml_read_str(const char *str, int len, const iol_xml_tag_struc *tags_root_table, iol_xml_event_rtn event_cb)
{
    GEN_ASSERT(len >= 0, IOL_XML_STATUS_ARG);
    GEN_RAISE(iol__xml_read(str, len, tags_root_table, event_cb));
    return E_OK;
}

// The pointer is into the innermost read's buffer. It is valid only until that read's state is
// freed, so a handler that keeps the text must copy it.
int iol__xml_get_text(int ref, char **text_p)
{
    GEN_ASSERT(L_PTR(text_p), IOL_XML_STATUS_ARG);
    GEN_ASSERT(global_state != nullptr, IOL_XML_STATUS_ARG);
    // The offset must lie inside the buffer, and offset 0 is refused.
    GEN_ASSERT(ref > 0 && ref < global_state->file_size, IOL_XML_STATUS_ARG);
    *text_p = global_state->file_str + ref;
    return E_OK;
}

int iol__xml_cur_line(void)
{
    return global_state ? line_of(global_state, global_state->cur_ref) : 0;
}

int iol__xml_ref_line(int ref)
{
    return global_state ? line_of(global_state, ref) : 0;
}

// Loops because read may return fewer bytes than asked. It reads at most 1 GiB per call, retries
// on EINTR, and stops at end of file or on an error. It returns the count read, which the caller
// compares with size.
long long iol__xml_read_fd(int fd, char *buf, long long size)
{
    long long actual = 0;
    while (actual < size) {
        ssize_t n = read(fd, buf + actual, (size_t)std::min<long long>(size - actual, 1 << 30));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        actual += n;
    }
    return actual;
}

// True while any read, outer or nested, is in progress.
bool iol__xml_reading(void)
{
    return global_state != nullptr;
}
