/* jox_fw.cpp
 *     The framework's "Send Message Popup": a text sent to users of the
 *     message channel (the sending itself is csn's, csn_fw.cpp). */
#include "csn.h"
#include "gui.h"
#include "gui_util.h"
#include "jox.h"

#include <string>

namespace
{

// Descriptor of the one Send Message Popup page; it stays -1 until csn__fw_msg_popup creates the
// page, and user_chosen writes nothing while it is -1.
int msg_pd = -1;
gui_page_textf_struc dest_ext = {40, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, nullptr, 0, 0, 0, 0};
gui_page_textf_struc mesg_ext = {40, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_e_struc msg_elems[7];
// Set by build_tables so the element tables and the chooser hook are filled only once.
bool tables = false;

std::string trimmed(const char *text)
{
    // A null text is read as empty.
    std::string s = L_PTR(text) ? text : "";
    const size_t a = s.find_first_not_of(" \t\r\n");
    // An empty or all-blank text gives an empty string.
    if (a == std::string::npos)
        return "";
    // Example: "  hi \n" gives a = 2 and last = 3, so substr(2, 2) yields "hi".
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

int send_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    char dest[1000] = "", mesg[LEN_PATH * 4] = "";
    GEN_RAISE(gui__page_get_text(pd, "dest", dest, sizeof(dest)));
    GEN_RAISE(gui__page_get_text(pd, "mesg", mesg, sizeof(mesg)));
    // Only the message is trimmed; the destination goes as typed.
    GEN_RAISE(csn__fw_send_message(trimmed(mesg).c_str(), dest));
    // Ok carries client_data 0 and hides the page; Apply carries 1 and leaves it open, and so does
    // a null response.
    if (L_PTR(resp) && resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

// Called with the user picked in "User Selection"; an empty pick leaves the field as it was.
int user_chosen(int, const char *text)
{
    if (msg_pd >= 0 && !STREMPTY(text))
        GEN_RAISE(gui__page_set_text(msg_pd, "dest", text));
    return E_OK;
}

/* The chooser of "Send to": none does nothing, one fills the field,
 * several open "User Selection". */
int dest_choose(int pd, const char *name, gui_page_resp_struc *)
{
    char **users = nullptr;
    int num = 0;
    GEN_RAISE(csl__com_user_list(&users, &num));
    int st = E_OK;
    if (num == 1 && L_PTR(users)) {
        st = gui__page_set_text(pd, "dest", users[0]);
    } else if (num > 1 && L_PTR(users)) {
        gui_util_list_ext_struc ext{};
        ext.title = "User Selection";
        ext.ok_cb = user_chosen;
        st = gui__util_list_popup(pd, name, users, num, 0, &ext);
    }
    // The list is freed before the status is raised, so it is also freed when filling the field or
    // opening the popup fails.
    if (L_PTR(users))
        csl__com_user_list_free(users, num);
    GEN_RAISE(st);
    return E_OK;
}

void build_tables()
{
    if (tables)
        return;
    tables = true;
    dest_ext.button_cb = dest_choose;
    msg_elems[0] = gui__util_elem(GUI_PAGE_E_TEXTF, "dest", 608585, "cbr12", "Send to : ", 0, -1, -2, -1, -1, nullptr,
                                  0, &dest_ext);
    msg_elems[1] = gui__util_elem(GUI_PAGE_E_LABELS, "mesg_title", 608585, "cbr12", "Message :", 0, -1, -2, -1, -1,
                                  nullptr, 0, nullptr);
    msg_elems[2] = gui__util_elem(GUI_PAGE_E_TEXTF, "mesg", 608585, "cbr12", nullptr, 0, -1, -2, -1, -1, nullptr, 0,
                                  &mesg_ext);
    msg_elems[3] = gui__util_elem(GUI_PAGE_E_BUTTON, "screen_ok", 608585, "cbr12", "  Ok  ", 0, -2, -1, -1, -2,
                                  send_cb, 0, nullptr);
    msg_elems[4] = gui__util_elem(GUI_PAGE_E_BUTTON, "screen_apply", 608585, "cbr12", " Apply ", 1, -2, -1, -3, -2,
                                  send_cb, 1, nullptr);
    msg_elems[5] = gui__util_elem(GUI_PAGE_E_BUTTON, "screen_close", 608585, "cbr12", " Close ", 1, -2, -1, -3, -1,
                                  close_cb, 0, nullptr);
    msg_elems[6] = gui_page_e_struc{};
}

} // namespace

/* csn__fw_msg_popup
 *     Opens "Send Message Popup" under a page, the destination filled when
 *     given; Ok and Apply send the message (Ok then closes). */
int csn__fw_msg_popup(int pd, const char *dest)
{
    // The tables are built even when there is no display.
    build_tables();
    if (gui__x_no_display())
        return E_OK;
    // The page is created on the first call and reused later, so pd is only the parent at that
    // first call.
    if (msg_pd < 0) {
        gui_page_struc page{};
        page.bg = 328068;
        GEN_RAISE(gui__page_create_dialog("Send Message Popup", 0, pd, "", 0, 0, 420, 0, 1, &page, msg_elems, &msg_pd,
                                          nullptr, nullptr, 0));
    }
    // Without a destination, the field keeps its earlier text.
    if (L_PTR(dest))
        GEN_RAISE(gui__page_set_text(msg_pd, "dest", dest));
    GEN_RAISE(gui__page_show(msg_pd));
    return E_OK;
}
