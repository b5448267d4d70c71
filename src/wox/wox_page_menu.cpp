/* wox_page_menu.cpp
 *     The Windows menu (the job browser, the input and output pages and one
 *     submenu per open job), the recent-jobs menu with its file, the All Jobs
 *     menu and the placeholder menu. All share one serial counter: a window
 *     installs a menu only when it is newer than the one it shows. */
#include "wox.h"

#include "csn.h"
#include "dml.h"
#include "jox.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Window-extension table: each selectable Windows-menu item has one record here, found again from
// its menu id. Slot 0 is never filled, so num_win_ext counts it, and alloc_win_ext is the
// allocated capacity in records.
wox__page_win_ext_struc *win_ext = nullptr;
int num_win_ext = 0;
int alloc_win_ext = 0;

// The Windows menu currently handed out. win_menu_dirty is set through wox__page_win_menu_dirty,
// which the data-model change listener calls, and it is cleared only after a successful rebuild.
wox_page_menu_item_struc *win_menu = nullptr;
int win_menu_dirty = 0;
// Starts at 1 and only grows; a window holding serial s gets a menu only while s is below this
// value.
int menu_serial = 1;

wox_page_menu_item_struc *recent_menu = nullptr;
// Because this is 1, wox__page_recent_menu_get rereads the file and bumps the serial on every
// call.
const int recent_reread = 1;
wox_page_menu_item_struc *all_jobs_menu = nullptr;

const int recent_max = 10;
const int separator_id = 2147483647;

/* An item list under construction; the end item is added by finish. */
struct item_list {
    // Each item owns its strdup'd label and its submenu until finish hands them out or release
    // frees them.
    std::vector<wox_page_menu_item_struc> items;

    int add(int id, const char *label, int sensitive, wox_page_menu_item_struc *sub)
    {
        // Zeroed first, so every field not set below stays zero.
        wox_page_menu_item_struc it = {};
        it.id = id;
        it.text = GEN_STRDUP(label ? label : "");
        // A failed copy adds nothing, so the list holds only fully built items.
        if (!it.text)
            return 2;
        it.flags = sensitive ? 0 : GUI_QT_MENU_INSENSITIVE;
        it.sub_items = sub;
        it.item_class = 1; /* shown in every product */
        items.push_back(it);
        return E_OK;
    }

    /* Hands the list out as one allocated block ending at an item without
     * text; the list is empty afterwards. */
    int finish(wox_page_menu_item_struc **menu_p)
    {
        // One extra slot is allocated for the end marker, which is all zeros with a null text; an
        // empty label is a non-null string, so it never ends the list early.
        wox_page_menu_item_struc *menu =
            (wox_page_menu_item_struc *)GEN_MALLOC((items.size() + 1) * sizeof(wox_page_menu_item_struc));
        if (!menu) {
            // The items are freed here because, once the allocation has failed, no block will ever
            // own their labels.
            release();
            GEN_ASSERT(L_PTR(menu), WOX_PAGE_STATUS_ALLOC);
        }
        for (size_t i = 0; i < items.size(); i++)
            menu[i] = items[i];
        menu[items.size()] = wox_page_menu_item_struc{};
        // Clearing without freeing moves ownership to the returned block, so the destructor does
        // not free labels the menu still uses.
        items.clear();
        *menu_p = menu;
        return E_OK;
    }

    void release()
    {
        // Each item's submenu is freed together with its label, which matches wox__page_menu_free
        // for an item list that was never finished.
        for (wox_page_menu_item_struc &it : items) {
            GEN_FREE((void *)it.text);
            wox_page_menu_item_struc *sub = (wox_page_menu_item_struc *)it.sub_items;
            wox__page_menu_free(&sub);
        }
        items.clear();
    }

    // If an error return leaves a list unfinished, its items are freed here.
    ~item_list() { release(); }
};

/* What the menus need of a job in memory; a temporary entity is reported. */
struct job_row {
    uint8_t temporary = 0;
    int32_t type = -1;
    int32_t is_lib = 0;
    char name[LEN_NAME + 1] = "";
};

// The properties are read in a single call. A temporary job is only logged, and each caller
// decides whether to skip it.
int read_job(int jobid, job_row *row)
{
    dml_data_arg args[] = {DML_ARG("temporary", &row->temporary), DML_ARG("type", &row->type),
                           DML_ARG("is_lib", &row->is_lib), DML_ARG("name", row->name)};
    GEN_RAISE(dml__data_get(jobid, args, (int)std::size(args)));
    // The row is still returned with E_OK; the menu builders skip temporary jobs themselves.
    if (row->temporary)
        gen__log_report("NONE", "*** Temporary entity with no parent, type: %d", row->type);
    return E_OK;
}

int get_props(int id, const dml_data_arg *args, int num)
{
    GEN_RAISE(dml__data_get(id, args, num));
    return E_OK;
}

} // namespace

/* ---- the Windows menu ---- */

int wox__page_win_menu_first_id(int *id_p)
{
    // Windows-menu item ids start at this value. The value itself is used as the id of headings
    // such as job names and type lists, and selecting it does nothing.
    GEN_ASSERT(L_PTR(id_p), WOX_PAGE_STATUS_ARG);
    *id_p = WOX_PAGE_WIN_FIRST_ID;
    return E_OK;
}

int wox__page_win_menu_dirty(void)
{
    win_menu_dirty = 1;
    return E_OK;
}

/* wox__page_win_ext_add
 *     Adds a record to the window-extension table; its menu item id is
 *     1000000 + its index (record 0 is never used). */
int wox__page_win_ext_add(const wox__page_win_ext_struc *rec, int *id_p)
{
    GEN_ASSERT(L_PTR(rec) && L_PTR(id_p), WOX_PAGE_STATUS_ARG);
    // Slot 0 is skipped, so the first record gets WOX_PAGE_WIN_FIRST_ID + 1 and never collides
    // with the heading id.
    if (num_win_ext == 0)
        num_win_ext = 1;
    if (num_win_ext >= alloc_win_ext) {
        // The table grows by 50 records at a time. The first add with capacity 0 allocates 50
        // records and stores the record in slot 1.
        const int grown = alloc_win_ext + 50;
        wox__page_win_ext_struc *p =
            (wox__page_win_ext_struc *)GEN_MALLOC((size_t)grown * sizeof(wox__page_win_ext_struc));
        GEN_ASSERT(L_PTR(p), WOX_PAGE_STATUS_ALLOC);
        std::memset(p, 0, (size_t)grown * sizeof(wox__page_win_ext_struc));
        if (win_ext) {
            // Only the old capacity is copied; the zeroed tail becomes the new free space.
            std::memcpy(p, win_ext, (size_t)alloc_win_ext * sizeof(wox__page_win_ext_struc));
            GEN_FREE(win_ext);
        }
        win_ext = p;
        alloc_win_ext = grown;
    }
    win_ext[num_win_ext] = *rec;
    *id_p = WOX_PAGE_WIN_FIRST_ID + num_win_ext;
    num_win_ext++;
    return E_OK;
}

/* wox__page_menu_free
 *     Frees an item list with its submenus and labels, depth first. */
int wox__page_menu_free(wox_page_menu_item_struc **menu_p)
{
    GEN_ASSERT(L_PTR(menu_p), WOX_PAGE_STATUS_ARG);
    wox_page_menu_item_struc *menu = *menu_p;
    if (!menu)
        return E_OK;
    // The walk stops at the end item with a null text. Submenus are freed before the label that
    // heads them.
    for (int i = 0; menu[i].text; i++) {
        wox_page_menu_item_struc *sub = (wox_page_menu_item_struc *)menu[i].sub_items;
        wox__page_menu_free(&sub);
        GEN_FREE((void *)menu[i].text);
    }
    GEN_FREE(menu);
    *menu_p = nullptr;
    return E_OK;
}

static int ext_item(item_list &list, int kind, const char *job, int type, const char *name, const char *label,
                    int sensitive)
{
    wox__page_win_ext_struc rec = {};
    rec.kind = kind;
    // The job and entity names are stored by value, so a selection works from names rather than
    // from data-model ids.
    std::snprintf(rec.job, sizeof(rec.job), "%s", job ? job : "");
    rec.type = type;
    std::snprintf(rec.name, sizeof(rec.name), "%s", name ? name : "");
    int id = 0;
    GEN_RAISE(wox__page_win_ext_add(&rec, &id));
    GEN_RAISE(list.add(id, label, sensitive, nullptr));
    return E_OK;
}

/* wox__page_job_submenu_entry
 *     One entry of a job's submenu: the job itself, its matrix, attributes,
 *     panel classes, or a list of the job's entities of one type. */
int wox__page_job_submenu_entry(int jobid, int type, wox_page_menu_item_struc *item_p)
{
    // The type indexes dml_ent_type_plurals below, so it must lie within the entity types.
    GEN_ASSERT(type >= 0 && type < DML_ENT_TYPE_NUM && L_PTR(item_p), WOX_PAGE_STATUS_ARG);
    char job[LEN_NAME + 1] = "";
    int32_t is_lib = 0, lstid = NULL_DID;
    dml_data_arg args[] = {DML_ARG("name", job), DML_ARG("is_lib", &is_lib), DML_ARG("job_lstid", &lstid)};
    GEN_RAISE(get_props(jobid, args, (int)std::size(args)));
    item_list list;
    // Kind 0 records are opened through the job by name and type; the job entry opens the job
    // itself.
    if (type == DML_ENT_TYPE_JOB) {
        GEN_RAISE(ext_item(list, 0, job, type, job, "job", 1));
    } else if (type == DML_ENT_TYPE_LST && !is_lib && lstid != NULL_DID) {
        char lst[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lstid, lst));
        GEN_RAISE(ext_item(list, 0, job, type, lst, lst, 1));
    } else if (type == DML_ENT_TYPE_ATR) {
        int32_t atrid = NULL_DID;
        dml_data_arg arg = DML_ARG("job_atrid", &atrid);
        GEN_RAISE(get_props(jobid, &arg, 1));
        // A job is expected to have an attributes entity; without one the entry is refused.
        GEN_ASSERT(atrid != NULL_DID, WOX_PAGE_STATUS_ARG);
        GEN_RAISE(ext_item(list, 0, job, type, "", "attributes", 1));
    } else if (type == DML_ENT_TYPE_PCL) {
        int32_t pclid = NULL_DID;
        dml_data_arg arg = DML_ARG("job_pclid", &pclid);
        GEN_RAISE(get_props(jobid, &arg, 1));
        GEN_ASSERT(pclid != NULL_DID, WOX_PAGE_STATUS_ARG);
        GEN_RAISE(ext_item(list, 0, job, type, "", "panel_classes", 1));
    } else {
        // Any other type gives a heading labelled with the type's plural, with one entry per
        // entity name as its submenu.
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_list_names(jobid, type, nullptr, false, false, &names, &num));
        item_list sub;
        int status = E_OK;
        // The loop stops at the first failure. The name list is still freed before that failure is
        // raised, and sub frees any entries already added.
        for (int i = 0; i < num && status == E_OK; i++)
            status = ext_item(sub, 0, job, type, names[i], names[i], 1);
        if (names)
            gen__str_list_free(names, num);
        GEN_RAISE(status);
        wox_page_menu_item_struc *submenu = nullptr;
        // Without names no submenu is built. The heading still appears, but it is insensitive
        // because num > 0 is false.
        if (num > 0)
            GEN_RAISE(sub.finish(&submenu));
        status = list.add(WOX_PAGE_WIN_FIRST_ID, dml_ent_type_plurals[type], num > 0, submenu);
        // The finished submenu is not yet owned by list, so it is freed here when the heading
        // cannot be added.
        if (status != E_OK)
            wox__page_menu_free(&submenu);
        GEN_RAISE(status);
    }
    *item_p = list.items[0];
    list.items.clear();
    return E_OK;
}

/* wox__page_job_submenu
 *     A job's submenu: the job, matrix, attributes, steps, symbols, wheels and
 *     stackups; a library job also panel classes and footprints. */
int wox__page_job_submenu(int jobid, wox_page_menu_item_struc **submenu_p)
{
    GEN_ASSERT(L_PTR(submenu_p), WOX_PAGE_STATUS_ARG);
    int32_t is_lib = 0, type = -1;
    dml_data_arg args[] = {DML_ARG("is_lib", &is_lib), DML_ARG("type", &type)};
    GEN_RAISE(get_props(jobid, args, (int)std::size(args)));
    GEN_ASSERT(type == DML_ENT_TYPE_JOB, WOX_PAGE_STATUS_ARG);
    // The last two types, panel classes and footprints, are included only for a library job: count
    // 9 covers the whole array, while 7 stops before them.
    static const int types[] = {DML_ENT_TYPE_JOB, DML_ENT_TYPE_LST, DML_ENT_TYPE_ATR, DML_ENT_TYPE_STP,
                                DML_ENT_TYPE_SYM, DML_ENT_TYPE_WHL, DML_ENT_TYPE_STK, DML_ENT_TYPE_PCL,
                                DML_ENT_TYPE_FTP};
    const int count = is_lib ? 9 : 7;
    item_list list;
    for (int i = 0; i < count; i++) {
        wox_page_menu_item_struc item = {};
        GEN_RAISE(wox__page_job_submenu_entry(jobid, types[i], &item));
        // Ownership of the entry passes to list, so on a later failure the destructor frees it
        // with its submenu.
        list.items.push_back(item);
    }
    GEN_RAISE(list.finish(submenu_p));
    return E_OK;
}

/* wox__page_win_menu_build
 *     Rebuilds the Windows menu from the jobs in memory. */
int wox__page_win_menu_build(void)
{
    GEN_RAISE(wox__page_menu_free(&win_menu));
    // The extension table is refilled from slot 1 along with the menu, so ids only match records
    // of the current menu.
    num_win_ext = 0;
    const bool view_only = csn__ver_is_view_only(0);
    item_list list;
    // The fixed entries use kinds 2, 3 and 4, which wox__page_win_menu_select dispatches to the
    // clipboard, the input page and the output page.
    GEN_RAISE(ext_item(list, 2, "", 0, "", gen__nls_nlst(GEN_NLS_KEY("Main Clipboard")), 1));
    // In view-only mode the Input and Output entries are shown but insensitive.
    GEN_RAISE(ext_item(list, 3, "", 0, "", gen__nls_nlst(GEN_NLS_KEY("Input")), !view_only));
    GEN_RAISE(ext_item(list, 4, "", 0, "", gen__nls_nlst(GEN_NLS_KEY("Output")), !view_only));
    // The separator gets its own fixed id. That id is at or above WOX_PAGE_WIN_FIRST_ID, so it
    // passes the first check in wox__page_win_menu_select.
    GEN_RAISE(list.add(separator_id, "", 1, nullptr));

    dml_id_list_struc jobs = {nullptr, 0};
    GEN_RAISE(dml__data_jobs(&jobs));
    int status = E_OK;
    for (int i = 0; i < jobs.num_ids && status == E_OK; i++) {
        const int jobid = jobs.ids[i];
        if (jobid < 0)
            continue;
        job_row row;
        // A failed read stops the loop without setting status, so the menu is still built with the
        // jobs added so far.
        if (!GEN_CHECK(read_job(jobid, &row) == E_OK))
            break;
        // Temporary jobs never appear, and library jobs are left out in view-only mode.
        if (row.temporary || (view_only && row.is_lib))
            continue;
        const char *name = row.name;
        wox_page_menu_item_struc *sub = nullptr;
        status = wox__page_job_submenu(jobid, &sub);
        if (status == E_OK) {
            // The job heading uses the shared heading id; only the entries in its submenu carry
            // their own records.
            status = list.add(WOX_PAGE_WIN_FIRST_ID, name, 1, sub);
            if (status != E_OK)
                wox__page_menu_free(&sub);
        }
    }
    if (jobs.ids)
        GEN_FREE(jobs.ids);
    GEN_RAISE(status);
    GEN_RAISE(list.finish(&win_menu));
    return E_OK;
}

/* wox__page_win_menu_get
 *     The Windows menu for a window that shows the menu of *serial_p: null
 *     when it is not newer. A dirty menu is rebuilt first. */
int wox__page_win_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p)
{
    GEN_ASSERT(L_PTR(serial_p) && L_PTR(menu_p), WOX_PAGE_STATUS_ARG);
    if (win_menu_dirty) {
        // The watch cursor is restored before any build failure is raised.
        gui__page_set_watch_cursor(1);
        const int status = wox__page_win_menu_build();
        gui__page_set_watch_cursor(0);
        GEN_RAISE(status);
        // The dirty flag is cleared only after a successful build, so a failed build is tried
        // again on the next call.
        win_menu_dirty = 0;
        menu_serial++;
    }
    *menu_p = *serial_p < menu_serial ? win_menu : nullptr;
    *serial_p = menu_serial;
    return E_OK;
}

/* wox__page_win_menu_select
 *     Carries out a chosen item of the Windows menu. */
int wox__page_win_menu_select(int id)
{
    GEN_ASSERT(id >= WOX_PAGE_WIN_FIRST_ID, WOX_PAGE_STATUS_ARG);
    // Headings and job names carry this id, and selecting them does nothing.
    if (id == WOX_PAGE_WIN_FIRST_ID)
        return E_OK;
    const int index = id - WOX_PAGE_WIN_FIRST_ID;
    GEN_ASSERT(index < num_win_ext, WOX_PAGE_STATUS_ARG);
    // The record is copied, so it stays valid even if a command run below rebuilds the table.
    const wox__page_win_ext_struc rec = win_ext[index];
    int cnum = -1;
    switch (rec.kind) {
    case 0: {
        int jobid = NULL_DID;
        GEN_RAISE(jox__db_get_job_id(rec.job, &jobid));
        // Attributes and panel classes are shown through the job's own entity ids, which are
        // looked up again at selection time.
        if (rec.type == DML_ENT_TYPE_ATR || rec.type == DML_ENT_TYPE_PCL) {
            int32_t eid = NULL_DID;
            dml_data_arg arg = DML_ARG(rec.type == DML_ENT_TYPE_ATR ? "job_atrid" : "job_pclid", &eid);
            GEN_RAISE(get_props(jobid, &arg, 1));
            if (rec.type == DML_ENT_TYPE_ATR)
                GEN_RAISE(wox__page_user_attributes(eid));
            else
                GEN_RAISE(wox__page_panel_classes(eid));
        } else {
            // Steps, symbols, the matrix and the other listed types are opened by job, type and
            // name.
            GEN_RAISE(jox__comm_open_entity(jobid, rec.type, rec.name));
        }
        break;
    }
    case 2:
        GEN_RAISE(jox__clipb_show_main());
        break;
    case 3:
    case 4:
        // Kinds 3 and 4 run a line command by name with no arguments.
        GEN_RAISE(gen__line_find(rec.kind == 3 ? "input_show_page" : "output_show_page", -1, &cnum));
        GEN_RAISE(gen__line_set_args(cnum, nullptr, 0, 0));
        GEN_RAISE(gen__line_exec_cnum(cnum, 0, nullptr, nullptr));
        break;
    default:
        GEN_ASSERT(rec.type & 0, WOX_PAGE_STATUS_ARG);
    }
    return E_OK;
}

/* ---- recent jobs ---- */

/* wox__page_recent_path
 *     The recent-jobs file of the user's configuration directory. */
int wox__page_recent_path(char *path, size_t size)
{
    GEN_ASSERT(L_PTR(path) && size > 0, WOX_PAGE_STATUS_ARG);
    const char *dir = csn__fwutil_get_user_dir();
    // In direct-access mode the file name gets a "_dir" suffix, so the two modes keep separate
    // recent lists. Without a user directory the current directory is used.
    std::snprintf(path, size, "%s/recent_jobs%s", dir ? dir : ".", csn__ver_is_direct_access(0) ? "_dir" : "");
    return E_OK;
}

int wox__page_menu_free_items(wox_page_menu_item_struc **menu_p)
{
    // Only labels and the block are freed, not submenus, which suits the recent and All Jobs menus
    // because their items never have one.
    GEN_ASSERT(L_PTR(menu_p), WOX_PAGE_STATUS_ARG);
    if (*menu_p) {
        for (int i = 0; (*menu_p)[i].text; i++)
            GEN_FREE((void *)(*menu_p)[i].text);
        GEN_FREE(*menu_p);
        *menu_p = nullptr;
    }
    return E_OK;
}

/* Reads the recent-jobs file line by line; a line may be longer than an entry
 * (it is then cut at 512 characters). */
static bool read_line(FILE *fp, std::string &line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(fp)) != EOF && c != '\n')
        line += (char)c;
    // A last line without a newline is still returned. False comes only at end of file when
    // nothing was read, so an empty line returns true with an empty string.
    if (c == EOF && line.empty())
        return false;
    if (line.size() > LEN_PATH)
        line.resize(LEN_PATH);
    return true;
}

/* wox__page_recent_menu_read
 *     Builds the recent-jobs menu from the file: at most 10 entries; outside
 *     direct-access mode only lines that are valid entity names. A missing
 *     file gives no menu. */
int wox__page_recent_menu_read(int *num_items_p)
{
    GEN_ASSERT(L_PTR(num_items_p), WOX_PAGE_STATUS_ARG);
    *num_items_p = 0;
    char path[LEN_PATH + 1];
    GEN_RAISE(wox__page_recent_path(path, sizeof(path)));
    FILE *fp = std::fopen(path, "r");
    if (!fp)
        return E_OK;
    const bool direct = csn__ver_is_direct_access(0);
    item_list list;
    std::string line;
    int status = E_OK;
    // Skipped lines do not count toward the limit of 10; reading stops once 10 items are kept.
    while ((int)list.items.size() < recent_max && status == E_OK && read_line(fp, line)) {
        if (line.empty())
            continue;
        if (!direct) {
            if (line.size() > LEN_NAME)
                continue;
            char valid[LEN_PATH + 1] = "";
            // The line is kept only if the name check succeeds and its valid form equals the line,
            // ignoring case.
            if (dml__data_valid_name(line.c_str(), '_', valid, true) != E_OK ||
                strcasecmp(valid, line.c_str()) != 0)
                continue;
        }
        // Item ids run consecutively from WOX_PAGE_RECENT_FIRST_ID, so the fourth kept line gets
        // FIRST_ID + 3, which wox__page_recent_index turns back into 3.
        status = list.add(WOX_PAGE_RECENT_FIRST_ID + (int)list.items.size(), line.c_str(), 1, nullptr);
    }
    std::fclose(fp);
    GEN_RAISE(status);
    const int num = (int)list.items.size();
    // With no items recent_menu stays null, because the caller freed it before reading.
    if (num > 0)
        GEN_RAISE(list.finish(&recent_menu));
    *num_items_p = num;
    return E_OK;
}

int wox__page_recent_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p, int *num_items_p)
{
    GEN_ASSERT(L_PTR(serial_p) && L_PTR(menu_p) && L_PTR(num_items_p), WOX_PAGE_STATUS_ARG);
    // The previous menu is freed before reading, so a window must not keep using a recent menu it
    // received earlier.
    GEN_RAISE(wox__page_menu_free_items(&recent_menu));
    *num_items_p = 0;
    if (recent_reread) {
        GEN_RAISE(wox__page_recent_menu_read(num_items_p));
        menu_serial++;
    }
    *menu_p = *serial_p < menu_serial ? recent_menu : nullptr;
    *serial_p = menu_serial;
    return E_OK;
}

/* wox__page_recent_remove
 *     Removes a job from the recent-jobs file, keeping at most 10 entries.
 *     Entries are whole lines, so a name holding a blank stays one entry. */
int wox__page_recent_remove(const char *job)
{
    GEN_ASSERT(L_PTR(job), WOX_PAGE_STATUS_ARG);
    // This name is never removed from the file; the call returns at once.
    if (strcasecmp(job, "corsanelib") == 0)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(wox__page_recent_path(path, sizeof(path)));
    FILE *fp = std::fopen(path, "r");
    if (!fp) {
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Recent_jobs file cannot be updated")));
        return E_OK;
    }
    char key[LEN_PATH + 1] = "";
    if (csn__ver_is_direct_access(0)) {
        /* the full system adjusts the job's path here; its stub leaves the key empty */
        GEN_RAISE(wox__db_adjust_direct_mode_path(key));
    } else {
        std::snprintf(key, sizeof(key), "%s", job);
    }
    std::vector<std::string> kept;
    std::string line;
    // Only the first 10 lines that do not match are kept, so rewriting the file also cuts it to 10
    // entries.
    while ((int)kept.size() < recent_max && read_line(fp, line))
        if (!line.empty() && strcasecmp(line.c_str(), key) != 0)
            kept.push_back(line);
    std::fclose(fp);
    // The file is read fully and closed before it is rewritten, because opening it with "w"
    // truncates it.
    fp = std::fopen(path, "w");
    if (!fp) {
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Recent_jobs file cannot be written")));
        return E_OK;
    }
    for (const std::string &s : kept)
        std::fprintf(fp, "%s\n", s.c_str());
    std::fclose(fp);
    return E_OK;
}

int wox__page_recent_is_item(int id, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), WOX_PAGE_STATUS_ARG);
    *flag_p = id >= WOX_PAGE_RECENT_FIRST_ID && id < WOX_PAGE_ALL_JOBS_FIRST_ID;
    return E_OK;
}

int wox__page_recent_index(int id, int *index_p)
{
    GEN_ASSERT(id >= 0 && L_PTR(index_p), WOX_PAGE_STATUS_ARG);
    *index_p = id - WOX_PAGE_RECENT_FIRST_ID;
    return E_OK;
}

/* ---- the All Jobs menu ---- */

/* wox__page_all_jobs_menu_get
 *     All open jobs, last opened first (the current job first of all), then
 *     "All Jobs". */
int wox__page_all_jobs_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p)
{
    GEN_ASSERT(L_PTR(serial_p) && L_PTR(menu_p), WOX_PAGE_STATUS_ARG);
    GEN_RAISE(wox__page_menu_free_items(&all_jobs_menu));
    dml_id_list_struc jobs = {nullptr, 0};
    GEN_RAISE(dml__data_jobs(&jobs));
    item_list list;
    int status = E_OK;
    // Walking from the end gives the last job in memory first. With jobs a, b and c the menu
    // starts c, b, a.
    for (int i = jobs.num_ids - 1; i >= 0 && status == E_OK; i--) {
        if (jobs.ids[i] < 0)
            continue;
        job_row row;
        if (!GEN_CHECK(read_job(jobs.ids[i], &row) == E_OK))
            break;
        // Library and temporary jobs are not offered here.
        if (row.temporary || row.is_lib)
            continue;
        status = list.add(WOX_PAGE_ALL_JOBS_FIRST_ID + (int)list.items.size(), row.name, 1, nullptr);
    }
    if (jobs.ids)
        GEN_FREE(jobs.ids);
    GEN_RAISE(status);
    char job[LEN_NAME + 1] = "", step[LEN_NAME + 1] = "";
    GEN_RAISE(wox__clipb_get_job_step_name(job, step));
    if (job[0])
        for (size_t i = 1; i < list.items.size(); i++)
            if (strcasecmp(list.items[i].text, job) == 0) {
                // Only labels are swapped, so ids stay in position order. With c, b, a and current
                // job b, the menu becomes b, c, a with ids FIRST+0, FIRST+1, FIRST+2.
                std::swap(list.items[0].text, list.items[i].text);
                break;
            }
    // The "All Jobs" item always comes last; its index equals the number of jobs listed.
    GEN_RAISE(list.add(WOX_PAGE_ALL_JOBS_FIRST_ID + (int)list.items.size(), gen__nls_nlst(GEN_NLS_KEY("All Jobs")), 1,
                       nullptr));
    GEN_RAISE(list.finish(&all_jobs_menu));
    // The counter is bumped on every call, so each call hands out a freshly built menu.
    menu_serial++;
    *menu_p = *serial_p < menu_serial ? all_jobs_menu : nullptr;
    *serial_p = menu_serial;
    return E_OK;
}

int wox__page_single_job(int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), WOX_PAGE_STATUS_ARG);
    dml_id_list_struc jobs = {nullptr, 0};
    GEN_RAISE(dml__data_jobs(&jobs));
    int count = 0;
    for (int i = 0; i < jobs.num_ids; i++) {
        uint8_t temporary = 0;
        dml_data_arg arg = DML_ARG("temporary", &temporary);
        // Negative ids, temporary jobs and jobs whose flag cannot be read are not counted.
        if (jobs.ids[i] >= 0 && dml__data_get(jobs.ids[i], &arg, 1) == E_OK && !temporary)
            count++;
    }
    if (jobs.ids)
        GEN_FREE(jobs.ids);
    *flag_p = count < 2;
    return E_OK;
}

int wox__page_all_jobs_is_item(int id, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), WOX_PAGE_STATUS_ARG);
    *flag_p = id >= WOX_PAGE_ALL_JOBS_FIRST_ID;
    return E_OK;
}

int wox__page_all_jobs_index(int id, int *index_p)
{
    GEN_ASSERT(id >= 0 && L_PTR(index_p), WOX_PAGE_STATUS_ARG);
    *index_p = id - WOX_PAGE_ALL_JOBS_FIRST_ID;
    return E_OK;
}

/* wox__page_blank_menu
 *     A placeholder of four unlabelled items as the current Windows menu. */
int wox__page_blank_menu(int *serial_p, wox_page_menu_item_struc **menu_p)
{
    GEN_ASSERT(L_PTR(serial_p) && L_PTR(menu_p), WOX_PAGE_STATUS_ARG);
    // The placeholder replaces the Windows menu itself. win_menu_dirty is not touched, so a
    // pending rebuild still happens on the next wox__page_win_menu_get.
    GEN_RAISE(wox__page_menu_free(&win_menu));
    item_list list;
    for (int i = 0; i < 4; i++)
        GEN_RAISE(list.add(WOX_PAGE_RECENT_FIRST_ID, "", 1, nullptr));
    GEN_RAISE(list.finish(&win_menu));
    *menu_p = win_menu;
    *serial_p = menu_serial;
    return E_OK;
}
