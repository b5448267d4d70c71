/* iol_env.h
 *     An environment variable set for a scope (tests/test_env.h), by the name
 *     the iol tests use. */
#ifndef JOX_TESTS_IOL_ENV_H
#define JOX_TESTS_IOL_ENV_H

#include "../test_env.h"

namespace iol_test
{

using env_setting = test_env_setting;

} // namespace iol_test

#endif
