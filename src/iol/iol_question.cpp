/* iol_question.cpp
 *     The question the job database asks the user (a doubtful compressed
 *     file, among others): start-up hands over the GUI's "OK"/"Cancel"
 *     question, whose int answer is handed on as the reader's yes flag. */
#include "iol.h"

namespace
{

iol_question_rtn question_rtn = nullptr;

int ask(int parent, const char *text, bool *ok)
{
    int answer = 0;
    GEN_ASSERT(L_PTR(ok), IOL_CORSANE_STATUS_ARG);
    *ok = false;
    if (!question_rtn)
        return E_OK;
    GEN_RAISE(question_rtn(parent, text, &answer));
    *ok = answer != 0;
    return E_OK;
}

} // namespace

/* iol__set_question_rtn
 *     The question routine of the job database (none: no question is
 *     asked and the reader's own answer applies). */
int iol__set_question_rtn(iol_question_rtn rtn)
{
    question_rtn = rtn;
    GEN_RAISE(iol__corsane_set_question_cb(rtn ? ask : nullptr));
    return E_OK;
}
