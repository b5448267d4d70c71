/* test_progress.h
 *     A progress callback of one test: registered when made, and when it goes
 *     the open frames, a pending stop and the callback are forgotten, so the
 *     next test registers its own in any order. */
#pragma once

#include "gen.h"

struct test_progress_callback {
    int status;
    explicit test_progress_callback(gen_progress_callback cb)
    {
        gen__com_progress_forget();
        status = gen__com_progress_init(cb, 0, 0, 1, 1e-9, 100);
    }
    ~test_progress_callback() { gen__com_progress_forget(); }
    test_progress_callback(const test_progress_callback &) = delete;
    test_progress_callback &operator=(const test_progress_callback &) = delete;
};
