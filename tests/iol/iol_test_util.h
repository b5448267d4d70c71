/* iol_test_util.h
 *     The mil in database units and a substring count, which many iol tests
 *     share: one definition here, so that the tests compile together in one
 *     unity batch. */
#ifndef JOX_TEST_IOL_TEST_UTIL_H
#define JOX_TEST_IOL_TEST_UTIL_H

#include <string>

/* Database units in a mil. */
inline constexpr int MIL = 10160;

/* The number of places where part begins in text (overlapping ones too). */
inline int count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        n++;
    return n;
}

#endif
