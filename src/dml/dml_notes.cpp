/* dml_notes.cpp
 *     Layer notes: short texts pinned at a position of a layer, with their
 *     author and time, kept in the layer's "notes" child entity. Notes are
 *     numbered from 0 in the order they were added; a deletion closes the
 *     gap. Records passed in stay the caller's; records copied out own a
 *     text that the caller frees with dml__notes_free_note. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

/* Set while a notes file is being read: changes then only mark the entity. */
static bool dml_notes_reading = false;

static dml_notes_struc *dml_notes_rec(int notid) { return (dml_notes_struc *)ENT_PTR(notid).any; }

/* dml__notes_init
 *     Type initialiser: no notes. */
int dml__notes_init(int notid)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    dml_notes_struc *n = dml_notes_rec(notid);
    n->notes = nullptr;
    n->num_notes = 0;
    n->num_alloc = 0;
    return E_OK;
}

/* dml__notes_free_note
 *     Frees a note's text and zero-fills the record. */
int dml__notes_free_note(dml_note_struc *note)
{
    GEN_ASSERT(L_PTR (note), DML_NOTES_STATUS_ARG);
    if (note->text)
        GEN_FREE(note->text);
    std::memset(note, 0, sizeof(*note));
    return E_OK;
}

/* dml__notes_free
 *     Type free: every note and the array go; the entity is marked changed. */
int dml__notes_free(int notid)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    dml_notes_struc *n = dml_notes_rec(notid);
    for (int i = 0; i < n->num_notes; i++)
        dml__notes_free_note(&n->notes[i]);
    if (n->notes)
        GEN_FREE(n->notes);
    n->notes = nullptr;
    n->num_notes = 0;
    n->num_alloc = 0;
    GEN_RAISE(dml__data_mark_changed(notid));
    return E_OK;
}

/* dml__notes_check_note
 *     Checks one record: pointers, author length and time (233001), the
 *     position (233002) and the text length (233003). */
int dml__notes_check_note(const dml_note_struc *note)
{
    GEN_ASSERT(L_PTR (note), DML_NOTES_STATUS_ARG);
    GEN_ASSERT(L_PTR (note->text), DML_NOTES_STATUS_ARG);
    GEN_ASSERT(strnlen(note->user, sizeof(note->user)) < sizeof(note->user), DML_NOTES_STATUS_ARG);
    GEN_ASSERT(note->cre_time >= 0, DML_NOTES_STATUS_ARG);
    if (!DML_LEGAL_COORD(note->x) || !DML_LEGAL_COORD(note->y))
        GEN_RAISE(DML_NOTES_STATUS_COORD);
    if (std::strlen(note->text) > DML_NOTES_MAX_TEXT)
        GEN_RAISE(DML_NOTES_STATUS_TEXT);
    return E_OK;
}

/* dml__notes_copy_note
 *     Copies one record into another, whose text is freed first (so the
 *     destination is zero-filled or holds a note obtained before). */
int dml__notes_copy_note(dml_note_struc *d_note, const dml_note_struc *s_note)
{
    GEN_ASSERT(L_PTR(s_note) && L_PTR(d_note), DML_NOTES_STATUS_ARG);
    dml__notes_free_note(d_note);
    d_note->x = s_note->x;
    d_note->y = s_note->y;
    GEN_CHECK(strnlen(s_note->user, sizeof(s_note->user)) <= (sizeof(d_note->user)-1));
    gen__str_cpy(d_note->user, s_note->user, LEN_NAME);
    d_note->text = GEN_STRDUP(s_note->text ? s_note->text : "");
    GEN_ASSERT((d_note->text) != NULL, 2);
    d_note->cre_time = s_note->cre_time;
    return E_OK;
}

/* dml__notes_changed
 *     Marks the notes entity changed; outside a notes-file read the layer's
 *     features are read first, so that the layer is complete when saved. */
int dml__notes_changed(int notid)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    if (!dml_notes_reading) {
        int lyrid = dml_table[notid].parent;
        GEN_ASSERT(lyrid != NULL_DID, DML_NOTES_STATUS_ARG);
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    }
    GEN_RAISE(dml__data_mark_changed(notid));
    return E_OK;
}

/* dml__notes_add
 *     Appends a checked copy of a note; *ind_p is its number. The array grows
 *     by twice its length, at least 5 and at most 1,000,000 records. */
int dml__notes_add(int notid, const dml_note_struc *note, int *ind_p)
{
    GEN_ASSERT(IS_NOT (notid) && L_PTR (note) && L_PTR (ind_p), DML_NOTES_STATUS_ARG);
    GEN_RAISE(dml__notes_check_note(note));
    dml_notes_struc *n = dml_notes_rec(notid);
    if (n->num_notes >= n->num_alloc) {
        long inc = std::min(std::max(2L * n->num_alloc, 5L), 1000000L);
        void *_new_buf = GEN_REALLOC(n->notes, (size_t)(n->num_alloc + inc) * sizeof(dml_note_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_NOTES_STATUS_ARG);
        n->notes = (dml_note_struc *)_new_buf;
        n->num_alloc += (int32_t)inc;
    }
    dml_note_struc *slot = &n->notes[n->num_notes];
    *slot = *note;
    slot->text = GEN_STRDUP(note->text);
    if (!GEN_CHECK((slot->text) != NULL)) {
        slot->text = nullptr;
        return 2;
    }
    *ind_p = n->num_notes++;
    GEN_RAISE(dml__notes_changed(notid));
    return E_OK;
}

/* dml__notes_delete
 *     Removes a note; the later ones move down by one. */
int dml__notes_delete(int notid, int not_ind)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    dml_notes_struc *n = dml_notes_rec(notid);
    GEN_ASSERT(IS_BOUNDED(not_ind, n->num_notes), DML_NOTES_STATUS_ARG);
    dml__notes_free_note(&n->notes[not_ind]);
    std::memmove(&n->notes[not_ind], &n->notes[not_ind + 1], (size_t)(n->num_notes - not_ind - 1) * sizeof(dml_note_struc));
    n->num_notes--;
    GEN_RAISE(dml__notes_changed(notid));
    return E_OK;
}

/* dml__notes_replace
 *     Puts a copy of a note in place of note note_n. The new note is checked
 *     as an added one is, so that no note the reader would refuse is kept. */
int dml__notes_replace(int notid, int note_n, const dml_note_struc *note)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    dml_notes_struc *n = dml_notes_rec(notid);
    GEN_ASSERT(note_n >= 0 && note_n < n->num_notes, DML_NOTES_STATUS_ARG);
    GEN_RAISE(dml__notes_check_note(note));
    dml_note_struc copy;
    std::memset(&copy, 0, sizeof(copy));
    GEN_RAISE(dml__notes_copy_note(&copy, note));
    dml__notes_free_note(&n->notes[note_n]);
    n->notes[note_n] = copy;
    GEN_RAISE(dml__notes_changed(notid));
    return E_OK;
}

/* dml__notes_get
 *     Copies note num into the caller's record (see dml__notes_copy_note). */
int dml__notes_get(int notid, int num, dml_note_struc *note_p)
{
    GEN_ASSERT(IS_NOT (notid) && L_PTR (note_p), DML_NOTES_STATUS_ARG);
    dml_notes_struc *n = dml_notes_rec(notid);
    GEN_ASSERT(IS_BOUNDED(num, n->num_notes), DML_NOTES_STATUS_ARG);
    GEN_RAISE(dml__notes_copy_note(note_p, &n->notes[num]));
    return E_OK;
}

/* dml__notes_num
 *     The number of notes. */
int dml__notes_num(int notid, int *num_p)
{
    GEN_ASSERT(IS_NOT (notid) && L_PTR (num_p), DML_NOTES_STATUS_ARG);
    *num_p = dml_notes_rec(notid)->num_notes;
    return E_OK;
}

/* dml__notes_get_notid
 *     The notes entity of a layer, NULL_DID when it has none. */
int dml__notes_get_notid(int lyrid, int *notid_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (notid_p), DML_NOTES_STATUS_ARG);
    *notid_p = NULL_DID;
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_NOT, "notes", lyrid, 0, &exists, notid_p));
    if (!exists)
        *notid_p = NULL_DID;
    return E_OK;
}

/* dml__notes_find
 *     The nearest note of a layer not farther than max_dist from (x, y); the
 *     earlier note wins a tie; -1 when none. */
int dml__notes_find(int lyrid, int x, int y, int max_dist, int *ind_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (ind_p), DML_NOTES_STATUS_ARG);
    *ind_p = -1;
    int notid = NULL_DID;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    const dml_notes_struc *n = dml_notes_rec(notid);
    long double best = 2147483647.0L;
    for (int i = 0; i < n->num_notes; i++) {
        long double dx = std::fabs((long double)n->notes[i].x - x);
        long double dy = std::fabs((long double)n->notes[i].y - y);
        long double dist = std::sqrt(dx * dx + dy * dy);
        if (dist < best && dist <= (long double)max_dist) {
            best = dist;
            *ind_p = i;
        }
    }
    return E_OK;
}

/* dml__notes_val
 *     Type check: the first bad note is named in the extended error text
 *     ("Step=%s,Layer=%s,Note=%d", counted from 1); the check still passes,
 *     so one bad note does not stop a save's check. */
int dml__notes_val(int notid)
{
    GEN_ASSERT(IS_NOT (notid), DML_NOTES_STATUS_ARG);
    const dml_notes_struc *n = dml_notes_rec(notid);
    if (n->num_notes == 0)
        return E_OK;
    GEN_ASSERT(L_PTR (n->notes), DML_NOTES_STATUS_ARG);
    for (int i = 0; i < n->num_notes; i++) {
        if (dml__notes_check_note(&n->notes[i]) == E_OK)
            continue;
        int lyrid = dml_table[notid].parent;
        int stpid = VALID_ID(lyrid) ? dml_table[lyrid].parent : NULL_DID;
        char lyr_name[LEN_NAME + 1] = "", stp_name[LEN_NAME + 1] = "";
        if (VALID_ID(lyrid))
            GEN_RAISE(dml__data_get_name(lyrid, lyr_name));
        if (VALID_ID(stpid))
            GEN_RAISE(dml__data_get_name(stpid, stp_name));
        gen__err_ext_set(E_OK, "Step=%s,Layer=%s,Note=%d", stp_name, lyr_name, i + 1);
        break;
    }
    return E_OK;
}

/* dml__notes_copy
 *     Type copy: d's notes are replaced by copies of s's, in order. */
int dml__notes_copy(int s_notid, int d_notid)
{
    GEN_ASSERT(IS_NOT (s_notid) && IS_NOT (d_notid), DML_NOTES_STATUS_ARG);
    GEN_RAISE(dml__notes_free(d_notid));
    for (int i = 0; i < dml_notes_rec(s_notid)->num_notes; i++) {
        int ind = -1;
        GEN_RAISE(dml__notes_add(d_notid, &dml_notes_rec(s_notid)->notes[i], &ind));
    }
    GEN_RAISE(dml__data_mark_changed(d_notid));
    return E_OK;
}

/* dml__notes_set_reading
 *     Sets the flag that a notes file is being read. */
int dml__notes_set_reading(bool flag)
{
    dml_notes_reading = flag;
    return E_OK;
}
