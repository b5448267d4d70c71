/* edt_fselect_answers.h
 *     The answers the next questions get and the questions asked (kept by
 *     fsel_util_fx), under the short names the selection window tests use:
 *     one definition here, so that those tests compile together in one unity
 *     batch. */
#ifndef JOX_TEST_EDT_FSELECT_ANSWERS_H
#define JOX_TEST_EDT_FSELECT_ANSWERS_H

#include "edt_fselect_fixture_util.h"

#include <deque>
#include <string>

namespace
{

std::deque<int> &answers = fsel_util_fx::answers();
std::string &asked = fsel_util_fx::asked();
using fsel_util_fx::test_question;

} // namespace

#endif
